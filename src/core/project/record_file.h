// A file of fixed-size records with one current position, counted in records.
//
// Other programs may change the file while it is open here: a second copy of this program on
// a shared data folder, a sync tool. So every change (Write, ReplaceAll) takes the file's
// change lock, which the other copies respect, reads the file again under it and, when it is no
// longer what this object last read or wrote, throws FileChangedError and writes nothing: a
// change made from what was shown never undoes a change made elsewhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "files/file_lock.h"
#include "project/records.h"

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
  // Replaces the whole file with `content`, in the same safe way, when it holds `expected` now
  // (read by name under the change lock): a step taken back or made again, which must find the
  // file as the step left it. Otherwise throws FileChangedError and writes nothing. The file is
  // open at record 0 afterwards.
  void ReplaceContentIf(const std::string& expected, const std::string& content);
  void Flush();  // pushes written records to the disk
  // Throws FileChangedError when the file is no longer what this object last read or wrote:
  // a change about to be made would be refused. For a change that writes other files first.
  void CheckUnchanged();

  // Holds the change lock from now until the scope goes: for a read and a change that no other
  // copy may come between (read the file again first, with Rewind). Changes made meanwhile
  // keep it. Throws FileError when another copy holds it for more than a few seconds.
  class ChangeScope {
   public:
    ~ChangeScope();
    ChangeScope(ChangeScope&& other) noexcept;
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
    ChangeScope& operator=(ChangeScope&&) = delete;

   private:
    friend class RecordFile;
    explicit ChangeScope(RecordFile* file) : file_(file) {}
    RecordFile* file_;
  };
  [[nodiscard]] ChangeScope HoldChangeLock();
  const std::string& Path() const { return path_; }
  std::size_t RecordSize() const { return recordSize_; }

 private:
  // What a content was, to tell whether the file still holds it.
  struct Fingerprint {
    std::size_t size = 0;
    std::size_t hash = 0;
    static Fingerprint Of(const std::string& content);
    bool operator==(const Fingerprint&) const = default;
  };

  void OpenExisting();          // (re)opens path_ for reading and writing, checking what it is
  std::string Content() const;  // every byte of the open file
  void NoteSeen();              // what the open file holds is what this object has read
  // Under the change lock: the file as it is on disk now, which must be what was read.
  std::string ContentForChange() const;
  void PutInPlace(StagedReplacement& staged, const std::string& content);

  std::size_t recordSize_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::int32_t position_ = 0;
  Fingerprint seen_;
  FileLock changeLock_;
  int changeScopes_ = 0;
};

}  // namespace bw
