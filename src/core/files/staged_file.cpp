#include "staged_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "file_error.h"
#include "file_layer.h"
#include "paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bw {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kMark = ".~bw";
constexpr std::string_view kTail = ".tmp";
constexpr std::size_t kRandomLetters = 6;

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// After a rename the directory entry itself must reach the disk too, or a crash can bring
// back the old name. Best effort: not every file system lets a directory be synced.
void SyncFolderOf(const std::string& path) {
#ifndef _WIN32
  fs::path folder = FsPath(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)path;
#endif
}

// The target's permission bits, so a rewrite does not change who may read the file.
void CopyPermissions(const std::string& target, std::FILE* file) {
#ifndef _WIN32
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    ::fchmod(fileno(file), info.st_mode & 07777);
#else
  (void)target;
  (void)file;
#endif
}

bool RemoveFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

}  // namespace

std::string TemporaryPathFor(const std::string& target) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = target;
  name += kMark;
  for (std::size_t i = 0; i < kRandomLetters; ++i) name += kLetters[random() % kLetters.size()];
  name += kTail;
  return name;
}

bool IsOwnTemporary(const std::string& folder, std::string_view fileName) {
  if (fileName == "Proj.tmp") return true;
  const std::size_t patternTail = kMark.size() + kRandomLetters + kTail.size();
  if (fileName.size() > patternTail && fileName.ends_with(kTail)) {
    const std::string_view end = fileName.substr(fileName.size() - patternTail);
    bool letters = end.starts_with(kMark);
    for (std::size_t i = 0; letters && i < kRandomLetters; ++i)
      letters = IsLetterOrDigit(end[kMark.size() + i]);
    if (letters) return true;
  }
  // A delete's rewrite file is the project's name + ".tmp", beside that project's file.
  if (fileName.size() > kTail.size() && fileName.ends_with(kTail)) {
    const std::string project(fileName.substr(0, fileName.size() - kTail.size()));
    std::error_code ec;
    return fs::is_regular_file(FsPath(folder) / FsPath(project + ".738"), ec);
  }
  return false;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder) {
  std::vector<std::string> removed;
  std::error_code ec;
  fs::directory_iterator entries(FsPath(folder), ec);
  if (ec) return removed;
  for (const fs::directory_entry& entry : entries) {
    std::error_code entryError;
    // Links are never followed: only our own plain files are cleared.
    if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
    if (!IsOwnTemporary(folder, Utf8(entry.path().filename()))) continue;
    const std::string path = Utf8(entry.path());
    if (RemoveFile(path)) removed.push_back(path);
  }
  return removed;
}

StagedReplacement::StagedReplacement(std::string target, std::string_view content,
                                     Durability durability)
    : target_(std::move(target)), durability_(durability) {
  Write(content, durability, target_);
}

StagedReplacement::StagedReplacement(std::string target, std::string temporary,
                                     std::string_view content, Durability durability)
    : target_(std::move(target)), temporary_(std::move(temporary)), durability_(durability) {
  errno = 0;
  if (!RemoveFile(temporary_) && errno != ENOENT) {
    const int error = errno;
    const std::string path = std::exchange(temporary_, std::string());
    throw FileError(path, SystemReason(error));
  }
  Write(content, durability, temporary_);
}

void StagedReplacement::Write(std::string_view content, Durability durability,
                              const std::string& errorPathRef) {
  const std::string errorPath = errorPathRef;  // may be temporary_, which is cleared below
  const bool fixedName = !temporary_.empty();
  std::FILE* file = nullptr;
  int error = 0;
  // Exclusive create, so nothing of anyone else's is ever overwritten.
  if (fixedName) {
    errno = 0;
    file = std::fopen(temporary_.c_str(), "wbx");
    error = errno;
  } else {
    for (int attempt = 0; attempt < 16 && file == nullptr; ++attempt) {
      temporary_ = TemporaryPathFor(target_);
      errno = 0;
      file = std::fopen(temporary_.c_str(), "wbx");
      error = errno;
      if (file == nullptr && error != EEXIST) break;
    }
  }
  if (file == nullptr) {
    temporary_.clear();
    throw FileError(errorPath, SystemReason(error));
  }
  CopyPermissions(target_, file);
  FileLayer& layer = ActiveFileLayer();
  bool written = layer.Write(file, content);
  if (written) written = layer.Flush(file, durability == Durability::Synced);
  error = errno;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    RemoveFile(temporary_);
    temporary_.clear();
    throw FileError(errorPath, SystemReason(error));
  }
}

StagedReplacement::~StagedReplacement() {
  if (!committed_ && !temporary_.empty()) RemoveFile(temporary_);
}

void StagedReplacement::Commit() {
  if (committed_ || temporary_.empty()) throw FileError(target_, "nothing to put in place");
  if (!ActiveFileLayer().Rename(temporary_, target_)) {
    const int error = errno;
    RemoveFile(temporary_);
    temporary_.clear();
    throw FileError(target_, SystemReason(error));
  }
  committed_ = true;
  if (durability_ == Durability::Synced) SyncFolderOf(target_);
}

void CommitTogether(StagedReplacement& first, StagedReplacement& second) {
  // The first target's old content is kept under a second name (a hard link costs nothing)
  // until the second target is in place.
  const std::string backup = TemporaryPathFor(first.Target());
  std::error_code ec;
  const bool hadOld = fs::exists(FsPath(first.Target()), ec);
  bool backedUp = false;
  if (hadOld) {
    fs::create_hard_link(FsPath(first.Target()), FsPath(backup), ec);
    backedUp = !ec;
    if (!backedUp) {
      // A file system without hard links: a copy serves as well.
      fs::copy_file(FsPath(first.Target()), FsPath(backup), ec);
      backedUp = !ec;
      if (!backedUp) throw FileError(first.Target(), ec.message());
    }
  }
  try {
    first.Commit();
  } catch (...) {
    if (backedUp) RemoveFile(backup);
    throw;
  }
  try {
    second.Commit();
  } catch (...) {
    if (backedUp) {
      if (!ActiveFileLayer().Rename(backup, first.Target())) RemoveFile(backup);
    } else if (!hadOld) {
      RemoveFile(first.Target());
    }
    throw;
  }
  if (backedUp) RemoveFile(backup);
}

}  // namespace bw
