// A file of fixed-size records with one current position, counted in records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "records.h"

namespace bw {

class StagedReplacement;

class RecordFile {
 public:
  explicit RecordFile(std::size_t recordSize);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens path for reading and writing at record 0, creating it empty when missing. Only a
  // regular file of at most 64 MiB is opened; anything else throws FileError at once.
  void Open(const std::string& path);
  void Close();   // throws FileError when the file is not open or closing fails
  void Rewind();  // reopen at record 0 (closing first when open)
  bool IsOpen() const;
  bool Eof() const;            // position at or beyond the last whole record
  std::int32_t Count() const;  // file size / record size, rounded down
  std::int32_t Position() const;
  void Seek(std::int32_t record);
  RecordBytes Read();  // the record at the position; throws at or past the end
  // Replaces or appends the record at the position. The whole file is rewritten through a
  // synced temporary file and a rename, so a failure at any point leaves the old file whole.
  void Write(const RecordBytes& record);
  // Replaces the whole file with `records` in the same safe way, through `temporary` (a file
  // there is removed first); the file is open at record 0 afterwards.
  void ReplaceAll(const std::vector<RecordBytes>& records, const std::string& temporary);
  void Flush();  // pushes written records to the disk
  const std::string& Path() const { return path_; }
  std::size_t RecordSize() const { return recordSize_; }

 private:
  void OpenExisting();          // (re)opens path_ for reading and writing, checking what it is
  std::string Content() const;  // every byte of the open file
  void PutInPlace(StagedReplacement& staged);

  std::size_t recordSize_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::int32_t position_ = 0;
};

}  // namespace bw
