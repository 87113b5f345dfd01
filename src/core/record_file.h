// A file of fixed-size records with one current position, counted in records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "records.h"

namespace bw {

// Every failure of a file operation: carries the file name and the system's reason.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, std::string reason);
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

class RecordFile {
 public:
  explicit RecordFile(std::size_t recordSize);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens path for reading and writing at record 0, creating it empty when missing.
  void Open(const std::string& path);
  void Close();   // throws FileError when the file is not open or closing fails
  void Rewind();  // reopen at record 0 (closing first when open)
  bool IsOpen() const;
  bool Eof() const;            // position at or beyond the last whole record
  std::int32_t Count() const;  // file size / record size, rounded down
  std::int32_t Position() const;
  void Seek(std::int32_t record);
  RecordBytes Read();                     // the record at the position; throws at or past the end
  void Write(const RecordBytes& record);  // at the position (replace or append)
  void Flush();                           // pushes written records to the disk
  const std::string& Path() const { return path_; }
  std::size_t RecordSize() const { return recordSize_; }

 private:
  std::size_t recordSize_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::int32_t position_ = 0;
};

}  // namespace bw
