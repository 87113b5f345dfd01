/*
 * Checks and reads whole files with a size cap, throwing FileError with the path and a reason on
 * any refusal. On POSIX the file is opened first and its kind and size are judged on the opened
 * descriptor. On Windows the path is checked and then read through a stream. KindReason and
 * TooLargeReason give both paths the same messages.
 */
#include "files/bounded_read.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "files/file_error.h"
#include "files/paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fstream>
#include <iterator>
#endif

namespace bw {
namespace fs = std::filesystem;
namespace {

// The fifo, device and socket cases get their own text; any other kind, including not found, gets
// the general one.
std::string KindReason(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory:
      return "is a folder, not a file";
    case fs::file_type::fifo:
      return "is a named pipe, not a regular file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "is a device, not a regular file";
    case fs::file_type::socket:
      return "is a socket, not a regular file";
    default:
      return "is not a regular file";
  }
}

#ifndef _WIN32
// Maps a stat mode to a filesystem file_type so the POSIX path can share KindReason's texts.
fs::file_type TypeOf(mode_t mode) {
  if (S_ISDIR(mode)) return fs::file_type::directory;
  if (S_ISFIFO(mode)) return fs::file_type::fifo;
  if (S_ISCHR(mode)) return fs::file_type::character;
  if (S_ISBLK(mode)) return fs::file_type::block;
  if (S_ISSOCK(mode)) return fs::file_type::socket;
  if (S_ISREG(mode)) return fs::file_type::regular;
  return fs::file_type::unknown;
}
#endif

}  // namespace

// Whole MiB by integer division: a 64 MiB cap reads "64", and any cap under 1 MiB reads "0".
std::string TooLargeReason(std::uintmax_t maxBytes) {
  return "is larger than " + std::to_string(maxBytes / (1024 * 1024)) +
         " MiB, more than any file of this program";
}

std::string NotARegularFileReason(const std::string& path) {
  std::error_code ec;
  // A failed status is not reported separately: its type falls through to the general "is not a
  // regular file".
  return KindReason(fs::status(FsPath(path), ec).type());
}

// Checks the kind first, because file_size is asked only of a regular file.
void CheckReadableFile(const std::string& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(FsPath(path), ec);
  if (ec) throw FileError(path, ec.message());
  if (status.type() != fs::file_type::regular) throw FileError(path, KindReason(status.type()));
  const std::uintmax_t size = fs::file_size(FsPath(path), ec);
  if (ec) throw FileError(path, ec.message());
  if (size > maxBytes) throw FileError(path, TooLargeReason(maxBytes));
}

std::string ReadWholeFile(const std::string& path, std::uintmax_t maxBytes) {
#ifndef _WIN32
  // Non-blocking, so that opening a named pipe cannot wait for a writer; the kind of file is
  // then checked on what was actually opened.
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw FileError(path, SystemReason(errno));
  // Closes the descriptor on every exit from the function, throws included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw FileError(path, SystemReason(errno));
  if (!S_ISREG(info.st_mode)) throw FileError(path, KindReason(TypeOf(info.st_mode)));
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    throw FileError(path, TooLargeReason(maxBytes));
  std::string content;
  // Sized to what fstat reported; the loop still keeps reading in case the file grew.
  content.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  for (;;) {
    // A file that grows while it is read is read up to the cap and one byte more.
    if (have == content.size()) {
      // Once the buffer is full and already larger than the cap, the file has grown past it, so
      // reading stops there.
      if (content.size() > maxBytes) throw FileError(path, TooLargeReason(maxBytes));
      content.resize(content.size() + 4096);
    }
    const ssize_t got = ::read(fd, content.data() + have, content.size() - have);
    if (got < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      throw FileError(path, SystemReason(errno));
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  content.resize(have);
  // Catches growth that arrived within the last 4096-byte extension.
  if (content.size() > maxBytes) throw FileError(path, TooLargeReason(maxBytes));
  return content;
#else
  // The size is checked on the path before opening, so the final check is what bounds a file that
  // grew in between.
  CheckReadableFile(path, maxBytes);
  errno = 0;
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) throw FileError(path, SystemReason(errno));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(path, SystemReason(errno));
  if (content.size() > maxBytes) throw FileError(path, TooLargeReason(maxBytes));
  return content;
#endif
}

}  // namespace bw
