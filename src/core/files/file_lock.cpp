#include "files/file_lock.h"

#include <cerrno>
#include <thread>
#include <utility>

#include "files/file_error.h"
#include "files/paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bw {
namespace {

// A file renamed over the name again and again while we lock would keep us retrying; no real
// writer replaces a file this often.
constexpr int kRenameRetries = 64;
constexpr std::chrono::milliseconds kPollInterval{20};

#ifdef _WIN32

// Far beyond any data, so the lock never stands in the way of reading or writing the file.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

std::string WindowsReason(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason;
}

// Opened so that the file can still be read, written and renamed over by others.
HANDLE OpenForLock(const std::string& path, DWORD disposition) {
  return CreateFileW(FsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsBusy(DWORD error) {
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
}

// False only when someone else holds the lock; a share that keeps no locks counts as locked,
// as on the other systems below.
bool LockHandle(HANDLE handle) {
  OVERLAPPED where{};
  where.Offset = kLockOffsetLow;
  where.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
    return true;
  return !IsBusy(GetLastError());
}

// Whether path still names the file the handle has open.
bool StillNamed(HANDLE handle, const std::string& path) {
  HANDLE again = OpenForLock(path, OPEN_EXISTING);
  if (again == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION mine{};
  BY_HANDLE_FILE_INFORMATION named{};
  const bool same = GetFileInformationByHandle(handle, &mine) &&
                    GetFileInformationByHandle(again, &named) &&
                    mine.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                    mine.nFileIndexHigh == named.nFileIndexHigh &&
                    mine.nFileIndexLow == named.nFileIndexLow;
  CloseHandle(again);
  return same;
}

void CloseHandleOf(HANDLE handle) {
  CloseHandle(handle);
}

#else

bool IsBusy(int error) {
  return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

// One exclusive lock per open file description: record locks of that kind where the system
// has them (they also reach the server of a network folder), else flock. Neither depends on
// the other descriptors the process opens on the same file, so closing those never drops it.
// A file system that keeps no locks at all counts as locked: there the re-reading of a file
// before each change is the only guard, as it is against programs that ignore locks.
bool LockHandle(int fd) {
#ifdef F_OFD_SETLK
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
  if (IsBusy(errno)) return false;
  // A file system without them: flock below.
#endif
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  return !IsBusy(errno);
}

bool StillNamed(int fd, const std::string& path) {
  struct stat mine {};
  struct stat named {};
  return ::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 &&
         mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

void CloseHandleOf(int fd) {
  ::close(fd);
}

#endif

}  // namespace

FileLock::~FileLock() {
  Release();
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

bool FileLock::Held() const {
  return handle_ != kNoHandle;
}

void FileLock::Release() {
  // Closing the only handle on the lock releases it.
  if (handle_ != kNoHandle) CloseHandleOf(std::exchange(handle_, kNoHandle));
}

std::optional<FileLock> FileLock::TryLock(const std::string& path, Create create) {
  for (int attempt = 0; attempt < kRenameRetries; ++attempt) {
#ifdef _WIN32
    HANDLE handle = OpenForLock(path, create == Create::IfMissing ? OPEN_ALWAYS : OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(path, WindowsReason(GetLastError()));
    if (!LockHandle(handle)) {
      CloseHandle(handle);
      return std::nullopt;  // someone else holds it
    }
#else
    errno = 0;
    const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                      (create == Create::IfMissing ? O_CREAT : 0);
    const int handle = ::open(path.c_str(), flags, 0600);
    if (handle < 0) throw FileError(path, SystemReason(errno));
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(handle);
      throw FileError(path, "is not a regular file");
    }
    if (!LockHandle(handle)) {
      ::close(handle);
      return std::nullopt;  // someone else holds it
    }
#endif
    FileLock lock(handle);
    // The holder before us may have renamed a new file over the name: that one is the file now.
    if (StillNamed(handle, path)) return lock;
  }
  throw FileError(path, "replaced again and again while it was being locked");
}

FileLock FileLock::Lock(const std::string& path, std::chrono::milliseconds patience) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (std::optional<FileLock> lock = TryLock(path)) return std::move(*lock);
    if (std::chrono::steady_clock::now() >= giveUp)
      throw FileError(path, "in use by another program that is changing it; try again");
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<FileLock> FileLock::CreateLocked(const std::string& path) {
  for (int attempt = 0; attempt < kRenameRetries; ++attempt) {
#ifdef _WIN32
    HANDLE handle = OpenForLock(path, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) return std::nullopt;
      throw FileError(path, WindowsReason(error));
    }
#else
    errno = 0;
    const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (handle < 0) {
      if (errno == EEXIST) return std::nullopt;
      throw FileError(path, SystemReason(errno));
    }
#endif
    FileLock lock(handle);
    // Only one who cleared it as left over could have locked it first, and then removed it:
    // the name is free again and is made anew.
    if (LockHandle(handle) && StillNamed(handle, path)) return lock;
  }
  throw FileError(path, "removed again and again while it was being made");
}

}  // namespace bw
