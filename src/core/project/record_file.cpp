#include "project/record_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include "files/bounded_read.h"
#include "files/staged_file.h"
#include "files/safe_write.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace bw {

RecordFile::RecordFile(std::size_t recordSize) : recordSize_(recordSize) {}

RecordFile::~RecordFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void RecordFile::OpenExisting() {
  // Checked before opening, so a named pipe is refused instead of waited on.
  CheckReadableFile(path_);
  errno = 0;
  std::FILE* file = std::fopen(path_.c_str(), "r+b");
  if (file == nullptr) throw FileError(path_, SystemReason(errno));
#ifndef _WIN32
  // And again on what was opened, in case the name was swapped in between.
  struct stat info {};
  if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > kMaxReadableFileBytes) {
    std::fclose(file);
    CheckReadableFile(path_);
    throw FileError(path_, "changed while it was opened");
  }
#endif
  file_ = file;
}

void RecordFile::Open(const std::string& path) {
  if (file_ != nullptr) Close();
  path_ = path;
  position_ = 0;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    // Exclusive create, so a file that appears in the meantime is opened, never emptied.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "w+bx");
    if (file != nullptr) {
      file_ = file;
      seen_ = Fingerprint::Of(std::string());
      return;
    }
    if (errno != EEXIST) throw FileError(path, SystemReason(errno));
  }
  OpenExisting();
  NoteSeen();
}

void RecordFile::Close() {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  std::FILE* file = std::exchange(file_, nullptr);
  position_ = 0;
  errno = 0;
  if (std::fclose(file) != 0) throw FileError(path_, SystemReason(errno));
}

void RecordFile::Rewind() {
  if (file_ != nullptr) Close();
  // Reopening never creates: a file that vanished meanwhile is an error worth reporting.
  OpenExisting();
  position_ = 0;
  NoteSeen();
}

bool RecordFile::IsOpen() const {
  return file_ != nullptr;
}

bool RecordFile::Eof() const {
  return position_ >= Count();
}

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

void RecordFile::Seek(std::int32_t record) {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  if (record < 0) throw FileError(path_, "invalid record number " + std::to_string(record));
  position_ = record;
}

RecordBytes RecordFile::Read() {
  if (position_ >= Count()) {
    throw FileError(path_, "read past end of file (record " + std::to_string(position_) + ")");
  }
  const auto offset = static_cast<long long>(position_) * static_cast<long long>(recordSize_);
  if (offset > LONG_MAX) throw FileError(path_, "file too large");
  RecordBytes record(recordSize_);
  errno = 0;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
    throw FileError(path_, SystemReason(errno));
  }
  errno = 0;
  if (std::fread(record.data(), 1, recordSize_, file_) != recordSize_) {
    const int error = errno;
    throw FileError(
        path_, std::ferror(file_) ? SystemReason(error) : std::string("read past end of file"));
  }
  ++position_;
  return record;
}

std::string RecordFile::Content() const {
  errno = 0;
  if (std::fseek(file_, 0, SEEK_END) != 0) throw FileError(path_, SystemReason(errno));
  const long size = std::ftell(file_);
  if (size < 0) throw FileError(path_, SystemReason(errno));
  if (static_cast<std::uintmax_t>(size) > kMaxReadableFileBytes)
    throw FileError(path_, TooLargeReason(kMaxReadableFileBytes));
  std::string content(static_cast<std::size_t>(size), '\0');
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fread(content.data(), 1, content.size(), file_) != content.size()) {
    const int error = errno;
    std::clearerr(file_);
    throw FileError(path_, error != 0 ? SystemReason(error) : "file shrank while it was read");
  }
  return content;
}

RecordFile::Fingerprint RecordFile::Fingerprint::Of(const std::string& content) {
  return {content.size(), std::hash<std::string_view>{}(content)};
}

void RecordFile::NoteSeen() {
  seen_ = Fingerprint::Of(Content());
}

RecordFile::ChangeScope RecordFile::HoldChangeLock() {
  if (changeScopes_ == 0) changeLock_ = FileLock::Lock(path_, kChangeLockPatience);
  ++changeScopes_;
  return ChangeScope(this);
}

RecordFile::ChangeScope::ChangeScope(ChangeScope&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)) {}

RecordFile::ChangeScope::~ChangeScope() {
  if (file_ != nullptr && --file_->changeScopes_ == 0) file_->changeLock_.Release();
}

std::string RecordFile::ContentForChange() const {
  // By name, not through the open handle: a file another program renamed over ours is only
  // seen that way.
  std::string current = ReadWholeFile(path_);
  if (!(Fingerprint::Of(current) == seen_)) throw FileChangedError(path_);
  return current;
}

void RecordFile::PutInPlace(StagedReplacement& staged, const std::string& content) {
  // Closed first: Windows cannot rename over a file that is still open.
  std::fclose(std::exchange(file_, nullptr));
  try {
    staged.Commit();
  } catch (...) {
    OpenExisting();  // the old file, still whole
    throw;
  }
  // The new file is locked already (its writer locked it), so the lock goes on with it.
  changeLock_ = staged.TakeLock();
  OpenExisting();
  // What was written, not what the handle reads: a change slipped in after the rename is
  // caught by the next change.
  seen_ = Fingerprint::Of(content);
}

void RecordFile::Write(const RecordBytes& record) {
  if (record.size() != recordSize_) {
    throw FileError(path_, "record of " + std::to_string(record.size()) +
                               " bytes does not fit a file of " + std::to_string(recordSize_) +
                               "-byte records");
  }
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  const ChangeScope locked = HoldChangeLock();
  std::string content = ContentForChange();
  // Writing beyond the end would leave a hole of undefined records.
  if (position_ > static_cast<std::int64_t>(content.size() / recordSize_)) {
    throw FileError(path_, "write past end of file (record " + std::to_string(position_) + ")");
  }
  const std::size_t offset = static_cast<std::size_t>(position_) * recordSize_;
  // An append overwrites a trailing partial record, as a write in place would.
  if (content.size() < offset + recordSize_) content.resize(offset + recordSize_);
  std::memcpy(content.data() + offset, record.data(), recordSize_);
  StagedReplacement staged(path_, content, Durability::Synced);
  PutInPlace(staged, content);
  ++position_;
}

void RecordFile::ReplaceAll(const std::vector<RecordBytes>& records, const std::string& temporary) {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  const ChangeScope locked = HoldChangeLock();
  ContentForChange();
  std::string content;
  content.reserve(records.size() * recordSize_);
  for (const RecordBytes& record : records) content.append(record.begin(), record.end());
  StagedReplacement staged(path_, temporary, content, Durability::Synced);
  PutInPlace(staged, content);
  position_ = 0;
}

void RecordFile::ReplaceContentIf(const std::string& expected, const std::string& content) {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  const ChangeScope locked = HoldChangeLock();
  if (ReadWholeFile(path_) != expected) throw FileChangedError(path_);
  StagedReplacement staged(path_, content, Durability::Synced);
  PutInPlace(staged, content);
  position_ = 0;
}

void RecordFile::CheckUnchanged() {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  const ChangeScope locked = HoldChangeLock();
  ContentForChange();
}

void RecordFile::Flush() {
  if (file_ == nullptr) throw FileError(path_, "file is not open");
  if (!FlushToDisk(file_)) throw FileError(path_, SystemReason(errno));
}

}  // namespace bw
