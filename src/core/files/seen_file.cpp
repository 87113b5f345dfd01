/*
 * Keeps a file's size and byte hash, or notes that there was no file, and rewrites the file only
 * when a fresh read under its change lock still matches that record. Look turns any read failure
 * into an unknown record that matches nothing, so such a file is never overwritten from it.
 */
#include "files/seen_file.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "files/file_error.h"
#include "files/file_lock.h"
#include "files/paths.h"
#include "files/safe_write.h"

namespace bw {
namespace {

// The file's bytes; nothing when there is no file. Throws FileError.
std::optional<std::string> ReadIfThere(const std::string& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is missing still counts as
  // present.
  const auto status = std::filesystem::symlink_status(FsPath(path), ec);
  if (ec && ec != std::errc::no_such_file_or_directory) throw FileError(path, ec.message());
  if (!std::filesystem::exists(status)) return std::nullopt;
  return ReadWholeFile(path, maxBytes);
}

}  // namespace

SeenFile SeenFile::Of(const std::optional<std::string>& content) {
  SeenFile seen;
  if (!content) {
    seen.state_ = State::NoFile;
    return seen;
  }
  seen.state_ = State::Content;
  seen.size_ = content->size();
  seen.hash_ = std::hash<std::string_view>{}(*content);
  return seen;
}

SeenFile SeenFile::Look(const std::string& path, std::uintmax_t maxBytes) {
  try {
    return Of(ReadIfThere(path, maxBytes));
  } catch (const FileError&) {
    return SeenFile();
  }
}

bool SeenFile::Matches(const SeenFile& other) const {
  // Two unknown records never match, not even each other.
  return state_ != State::Unknown && state_ == other.state_ && size_ == other.size_ && hash_ == other.hash_;
}

SeenFile ReplaceFileIfUnchanged(const std::string& path, const SeenFile& seen, std::string_view content,
                                std::uintmax_t maxBytes) {
  std::optional<FileLock> lock;
  std::error_code ec;
  // A missing file has no lock to take; the check below then passes only when seen recorded
  // NoFile.
  if (std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), ec)))
    lock = FileLock::Lock(path, kChangeLockPatience);
  // By name, under the lock: what another program put there is seen, whatever it did.
  if (!seen.Matches(SeenFile::Of(ReadIfThere(path, maxBytes)))) throw FileChangedError(path);
  WriteFileAtomically(path, content, Durability::Synced);
  // Built from content rather than re-read, so the next call compares against exactly what was
  // written.
  return SeenFile::Of(std::string(content));
}

}  // namespace bw
