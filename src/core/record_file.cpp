/*
 * Implements FileError and RecordFile, a file of fixed-size records handled through C stdio with a
 * current position counted in records. Open and Rewind manage the single FILE handle, and Count
 * works out the number of records from the file size on every call. Read and Write seek to
 * position times record size, move one record and advance the position by one. Every failure
 * throws FileError carrying the path and the system's reason.
 */
#include "record_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "safe_write.h"

namespace bw {
namespace {

std::string SystemReason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

}  // namespace

// An empty path is replaced only in the message text; the stored path stays empty.
FileError::FileError(std::string path, std::string reason)
    : std::runtime_error((path.empty() ? std::string("(no file name)") : path) + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

RecordFile::RecordFile(std::size_t recordSize) : recordSize_(recordSize) {}

// Errors from closing here are lost; only Close reports them.
RecordFile::~RecordFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void RecordFile::Open(const std::string& path) {
  if (file_ != nullptr) Close();
  path_ = path;
  position_ = 0;
  errno = 0;
  // "r+b" opens an existing file for reading and writing without truncating it; creating is only
  // tried when the file is missing.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr && errno == ENOENT) {
    // Exclusive create, so a file that appears in the meantime is opened, never emptied.
    errno = 0;
    file = std::fopen(path.c_str(), "w+bx");
    if (file == nullptr && errno == EEXIST) {
      errno = 0;
      file = std::fopen(path.c_str(), "r+b");
    }
  }
  if (file == nullptr) throw FileError(path, SystemReason(errno));
  file_ = file;
}

void RecordFile::Close() {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  // The handle is taken out before fclose, so even a failed close never lets the destructor or a
  // later Close close it a second time.
  std::FILE* file = std::exchange(file_, nullptr);
  position_ = 0;
  errno = 0;
  if (std::fclose(file) != 0) throw FileError(path_, SystemReason(errno));
}

void RecordFile::Rewind() {
  // A failing Close throws before the reopen, leaving the file closed.
  if (file_ != nullptr) Close();
  // Reopening never creates: a file that vanished meanwhile is an error worth reporting.
  errno = 0;
  std::FILE* file = std::fopen(path_.c_str(), "r+b");
  if (file == nullptr) throw FileError(path_, SystemReason(errno));
  file_ = file;
  position_ = 0;
}

bool RecordFile::IsOpen() const {
  return file_ != nullptr;
}

bool RecordFile::Eof() const {
  return position_ >= Count();
}

// Count moves the stdio position to the end, which is harmless because Read and Write always seek
// before they transfer. For example, 1050 bytes of 100-byte records count as 10; the trailing 50
// bytes are ignored, and any count above INT32_MAX is clamped to it.
std::int32_t RecordFile::Count() const {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  errno = 0;
  if (std::fseek(file_, 0, SEEK_END) != 0) throw FileError(path_, SystemReason(errno));
  const long size = std::ftell(file_);
  if (size < 0) throw FileError(path_, SystemReason(errno));
  const auto count = static_cast<unsigned long>(size) / recordSize_;
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

std::int32_t RecordFile::Position() const {
  return position_;
}

// Only sets the position; a record beyond the end is accepted here and refused later by Read or
// Write.
void RecordFile::Seek(std::int32_t record) {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  if (record < 0) throw FileError(path_, "invalid record number " + std::to_string(record));
  position_ = record;
}

RecordBytes RecordFile::Read() {
  if (position_ >= Count()) {
    throw FileError(path_, "read past end of file (record " + std::to_string(position_) + ")");
  }
  // The product is taken in long long so that it cannot overflow, then checked against LONG_MAX
  // because fseek takes a long.
  const auto offset = static_cast<long long>(position_) * static_cast<long long>(recordSize_);
  if (offset > LONG_MAX) throw FileError(path_, "file too large");
  RecordBytes record(recordSize_);
  errno = 0;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
    throw FileError(path_, SystemReason(errno));
  }
  errno = 0;
  // A short read without a stream error means the file shrank after Count was taken.
  if (std::fread(record.data(), 1, recordSize_, file_) != recordSize_) {
    const int error = errno;
    throw FileError(
        path_, std::ferror(file_) ? SystemReason(error) : std::string("read past end of file"));
  }
  ++position_;
  return record;
}

void RecordFile::Write(const RecordBytes& record) {
  if (record.size() != recordSize_) {
    throw FileError(path_, "record of " + std::to_string(record.size()) +
                               " bytes does not fit a file of " + std::to_string(recordSize_) +
                               "-byte records");
  }
  // Writing beyond the end would leave a hole of undefined records.
  if (position_ > Count()) {
    throw FileError(path_, "write past end of file (record " + std::to_string(position_) + ")");
  }
  const auto offset = static_cast<long long>(position_) * static_cast<long long>(recordSize_);
  if (offset > LONG_MAX) throw FileError(path_, "file too large");
  errno = 0;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
    throw FileError(path_, SystemReason(errno));
  }
  errno = 0;
  // Flushing each record makes a full disk show up at this write, not at some later close.
  if (std::fwrite(record.data(), 1, recordSize_, file_) != recordSize_ || std::fflush(file_) != 0) {
    const int error = errno;
    // The stream's error flag stays set once raised, so it is cleared to keep later reads and
    // writes from failing because of it.
    std::clearerr(file_);
    throw FileError(path_, SystemReason(error));
  }
  ++position_;
}

void RecordFile::Flush() {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  // FlushToDisk flushes the stdio buffer and then asks the system to write the data to the disk,
  // which goes further than the per-record fflush in Write.
  if (!FlushToDisk(file_)) throw FileError(path_, SystemReason(errno));
}

}  // namespace bw
