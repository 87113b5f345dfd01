/*
 * Default write, flush and rename steps that report failure through errno. A process-wide pointer
 * lets ScopedFileLayer swap in another layer and put the previous one back.
 */
#include "files/file_layer.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace bw {
namespace {

FileLayer& SystemLayer() {
  static FileLayer layer;
  return layer;
}

FileLayer* active = nullptr;

}  // namespace

bool FileLayer::Write(std::FILE* file, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
  // A short write that sets no errno gets EIO, so the caller always has a reason to show.
  if (errno == 0) errno = EIO;
  return false;
}

bool FileLayer::Flush(std::FILE* file, bool syncToDisk) {
  errno = 0;
  if (std::fflush(file) != 0) return false;
  // Without syncToDisk the bytes only reach the system; fsync or _commit asks it to write them to
  // the device.
  if (!syncToDisk) return true;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return ::fsync(fileno(file)) == 0;
#endif
}

bool FileLayer::Rename(const std::string& from, const std::string& to) {
  errno = 0;
#ifdef _WIN32
  // rename() on Windows refuses an existing target; MoveFileEx replaces it in one step.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // Every MoveFileEx failure is reported as EACCES, whatever its cause.
  errno = EACCES;
  return false;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

FileLayer& ActiveFileLayer() {
  return active != nullptr ? *active : SystemLayer();
}

// Saving the previous layer lets nested scopes restore in reverse order.
ScopedFileLayer::ScopedFileLayer(FileLayer& layer) : previous_(active) {
  active = &layer;
}

ScopedFileLayer::~ScopedFileLayer() {
  active = previous_;
}

}  // namespace bw
