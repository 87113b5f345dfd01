#include "safe_write.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "paths.h"
#include "record_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bw {
namespace {

std::string Reason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

// After a rename the directory entry itself must reach the disk too, or a crash can bring
// back the old name. Best effort: not every file system lets a directory be synced.
void SyncDirectoryOf(const std::string& path) {
#ifndef _WIN32
  std::filesystem::path folder = FsPath(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)path;
#endif
}

// Creates a fresh temporary file beside path; exclusive, so nothing of anyone else's is
// overwritten.
std::FILE* CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  std::random_device seed;
  std::mt19937 random(seed());
  int error = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = path + "." + std::to_string(random() % 1000000u) + ".tmp";
    errno = 0;
    if (std::FILE* file = std::fopen(tempPath.c_str(), "wbx")) return file;
    error = errno;
    if (error != EEXIST) break;
  }
  throw FileError(path, Reason(error));
}

}  // namespace

bool FlushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return ::fsync(fileno(file)) == 0;
#endif
}

void WriteFileAtomically(const std::string& path, std::string_view content, Durability durability) {
  std::string tempPath;
  std::FILE* file = CreateTemporaryBeside(path, tempPath);
  errno = 0;
  const bool written =
      std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
      (durability == Durability::Synced ? FlushToDisk(file) : std::fflush(file) == 0);
  const int writeError = errno;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  if (!written || !closed) {
    std::remove(tempPath.c_str());
    throw FileError(path, Reason(!written ? writeError : closeError));
  }
  try {
    if (durability == Durability::Synced) {
      ReplaceFileAtomically(tempPath, path);
    } else {
      std::error_code error;
      std::filesystem::rename(tempPath, path, error);
      if (error) throw FileError(path, error.message());
    }
  } catch (...) {
    std::remove(tempPath.c_str());
    throw;
  }
}

void ReplaceFileAtomically(const std::string& from, const std::string& to) {
  std::error_code error;
  // Replaces an existing target in one step on every platform we build for.
  std::filesystem::rename(from, to, error);
  if (error) throw FileError(to, error.message());
  SyncDirectoryOf(to);
}

}  // namespace bw
