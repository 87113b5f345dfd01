// A lock on a file that every copy of this program respects: while one copy holds it, no other
// copy changes that file or takes that role. The system releases it when the holder ends in any
// way, a crash or a kill included, so nothing is ever left locked.
//
// The lock is advisory: a program that knows nothing of it is not stopped, which is why every
// change also re-reads the file under the lock and compares (see RecordFile).
//
// Files here are replaced by renaming a new file over them. The lock follows the name: whoever
// waits on the old file notices the rename when it gets the lock and locks the new file instead.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace bw {

class FileLock {
 public:
  enum class Create { No, IfMissing };

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const;
  void Release();

  // Locks the file at path when nobody else holds it; nullopt when someone does. Throws
  // FileError (path and reason) when the file cannot be opened (missing and not created,
  // read-only, not a regular file).
  static std::optional<FileLock> TryLock(const std::string& path, Create create = Create::No);
  // Waits up to `patience` for the lock. Throws FileError "in use by another program" after.
  static FileLock Lock(const std::string& path, std::chrono::milliseconds patience);
  // Creates path already locked, so nobody ever sees it unlocked; nullopt when something
  // already has that name. Throws FileError for any other failure.
  static std::optional<FileLock> CreateLocked(const std::string& path);

 private:
#ifdef _WIN32
  using Handle = void*;
  static constexpr Handle kNoHandle = nullptr;
#else
  using Handle = int;
  static constexpr Handle kNoHandle = -1;
#endif
  explicit FileLock(Handle handle) : handle_(handle) {}
  Handle handle_ = kNoHandle;
};

// How long a change waits for another copy that is changing the same file: such a change takes
// milliseconds, so a longer wait means a copy that hangs.
inline constexpr std::chrono::milliseconds kChangeLockPatience{3000};

}  // namespace bw
