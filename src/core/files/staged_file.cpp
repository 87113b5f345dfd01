#include "files/staged_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "files/file_error.h"
#include "files/file_layer.h"
#include "files/paths.h"
#include "services/interrupts_held.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bw {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kMark = ".~bw";
constexpr std::string_view kTail = ".tmp";
constexpr std::size_t kRandomLetters = 6;

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// After a rename the directory entry itself must reach the disk too, or a crash can bring
// back the old name. Best effort: not every file system lets a directory be synced.
void SyncFolderOf(const std::string& path) {
#ifndef _WIN32
  fs::path folder = FsPath(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)path;
#endif
}

// The target's permission bits, so a rewrite does not change who may read the file.
void CopyPermissions(const std::string& target, std::FILE* file) {
#ifndef _WIN32
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    ::fchmod(fileno(file), info.st_mode & 07777);
#else
  (void)target;
  (void)file;
#endif
}

bool RemoveFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

// The temporaries being written right now, for RemoveTemporariesInProgress: fixed slots of
// plain characters, so a signal handler can read them without allocating or locking.
constexpr int kProgressSlots = 32;
constexpr std::size_t kProgressPathBytes = 4096;
enum SlotState : int { kFree, kFilling, kInUse };
struct ProgressSlot {
  std::atomic<int> state{kFree};
  bool folder = false;  // removed after every file
  char path[kProgressPathBytes];
};
ProgressSlot progress[kProgressSlots];

// Registered before the file exists and forgotten after it is gone or renamed, so a handler
// never misses one (removing a name that is not there does no harm). -1 when there is no room;
// that file then only misses the clearing at an interrupt.
int RememberInProgress(const std::string& path, bool folder = false) {
  if (path.size() >= kProgressPathBytes) return -1;
  for (int i = 0; i < kProgressSlots; ++i) {
    int expected = kFree;
    if (!progress[i].state.compare_exchange_strong(expected, kFilling)) continue;
    progress[i].folder = folder;
    std::memcpy(progress[i].path, path.c_str(), path.size() + 1);
    progress[i].state.store(kInUse);
    return i;
  }
  return -1;
}

void ForgetInProgress(int slot) {
  if (slot >= 0) progress[slot].state.store(kFree);
}

}  // namespace

std::string TemporaryPathFor(const std::string& target) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = target;
  name += kMark;
  for (std::size_t i = 0; i < kRandomLetters; ++i) name += kLetters[random() % kLetters.size()];
  name += kTail;
  return name;
}

bool IsOwnTemporary(const std::string& folder, std::string_view fileName) {
  if (fileName == "Proj.tmp") return true;
  const std::size_t patternTail = kMark.size() + kRandomLetters + kTail.size();
  if (fileName.size() > patternTail && fileName.ends_with(kTail)) {
    const std::string_view end = fileName.substr(fileName.size() - patternTail);
    bool letters = end.starts_with(kMark);
    for (std::size_t i = 0; letters && i < kRandomLetters; ++i)
      letters = IsLetterOrDigit(end[kMark.size() + i]);
    if (letters) return true;
  }
  // A delete's rewrite file is the project's name + ".tmp", beside that project's file.
  if (fileName.size() > kTail.size() && fileName.ends_with(kTail)) {
    const std::string project(fileName.substr(0, fileName.size() - kTail.size()));
    std::error_code ec;
    return fs::is_regular_file(FsPath(folder) / FsPath(project + ".738"), ec);
  }
  return false;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder) {
  std::vector<std::string> removed;
  std::error_code ec;
  fs::directory_iterator entries(FsPath(folder), ec);
  if (ec) return removed;
  for (const fs::directory_entry& entry : entries) {
    std::error_code entryError;
    // Links are never followed: only our own plain files are cleared.
    if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
    if (!IsOwnTemporary(folder, Utf8(entry.path().filename()))) continue;
    const std::string path = Utf8(entry.path());
    // A writer holds its temporary locked until it is renamed or removed.
    std::optional<FileLock> unused;
    try {
      unused = FileLock::TryLock(path);
    } catch (const FileError&) {
      continue;  // gone meanwhile, or not ours to open
    }
    if (unused && RemoveFile(path)) removed.push_back(path);
  }
  return removed;
}

void RemoveTemporariesInProgress() noexcept {
  for (ProgressSlot& slot : progress) {
    if (slot.state.load() != kInUse || slot.folder) continue;
#ifdef _WIN32
    _unlink(slot.path);
#else
    ::unlink(slot.path);
#endif
  }
  // Folders after the files in them, the innermost (made last) first.
  for (int i = kProgressSlots - 1; i >= 0; --i) {
    ProgressSlot& slot = progress[i];
    if (slot.state.load() != kInUse || !slot.folder) continue;
#ifdef _WIN32
    _rmdir(slot.path);
#else
    ::rmdir(slot.path);
#endif
  }
}

StagedReplacement::StagedReplacement(std::string target, std::string_view content,
                                     Durability durability)
    : target_(std::move(target)), durability_(durability) {
  Write(content, durability, target_);
}

StagedReplacement::StagedReplacement(std::string target, Durability durability)
    : target_(std::move(target)), durability_(durability) {
  Write(std::string_view("", 0), durability, target_);  // a real pointer: fwrite takes no null
}

void StagedReplacement::Append(std::string_view bytes) {
  if (temporary_.empty() || committed_) throw FileError(target_, "nothing to add to");
  if (stream_ == nullptr) {
    errno = 0;
    stream_ = std::fopen(temporary_.c_str(), "ab");
    if (stream_ == nullptr) {
      const int error = errno;
      Discard();
      throw FileError(target_, SystemReason(error));
    }
  }
  if (!ActiveFileLayer().Write(stream_, bytes)) {
    const int error = errno;
    Discard();
    throw FileError(target_, SystemReason(error));
  }
}

void StagedReplacement::Seal() {
  if (stream_ == nullptr) return;
  std::FILE* file = std::exchange(stream_, nullptr);
  errno = 0;
  bool done = ActiveFileLayer().Flush(file, durability_ == Durability::Synced);
  int error = errno;
  if (std::fclose(file) != 0 && done) {
    done = false;
    error = errno;
  }
  if (!done) {
    Discard();
    throw FileError(target_, SystemReason(error));
  }
}

StagedReplacement::StagedReplacement(std::string target, std::string temporary,
                                     std::string_view content, Durability durability)
    : target_(std::move(target)), temporary_(std::move(temporary)), durability_(durability) {
  // Left by an interrupted change; the caller holds the lock of the change it belongs to.
  errno = 0;
  if (!RemoveFile(temporary_) && errno != ENOENT) {
    const int error = errno;
    const std::string path = std::exchange(temporary_, std::string());
    throw FileError(path, SystemReason(error));
  }
  Write(content, durability, temporary_);
}

void StagedReplacement::Write(std::string_view content, Durability durability,
                              const std::string& errorPathRef) {
  const std::string errorPath = errorPathRef;  // may be temporary_, which is cleared below
  const bool fixedName = !temporary_.empty();
  // Made and locked in one step, never over anything that exists: nothing of anyone else's is
  // overwritten, and no clearing of left-over temporaries takes it while it is written.
  std::optional<FileLock> lock;
  for (int attempt = 0; attempt < 16 && !lock; ++attempt) {
    if (!fixedName) temporary_ = TemporaryPathFor(target_);
    slot_ = RememberInProgress(temporary_);
    try {
      lock = FileLock::CreateLocked(temporary_);
    } catch (const FileError& error) {
      Discard();
      throw FileError(errorPath, error.reason());
    }
    if (!lock) {
      ForgetInProgress(std::exchange(slot_, -1));
      if (fixedName) break;
    }
  }
  if (!lock) {
    temporary_.clear();
    throw FileError(errorPath, SystemReason(EEXIST));
  }
  lock_ = std::move(*lock);
  errno = 0;
  std::FILE* file = std::fopen(temporary_.c_str(), "r+b");
  int error = errno;
  if (file == nullptr) {
    Discard();
    throw FileError(errorPath, SystemReason(error));
  }
  CopyPermissions(target_, file);
  FileLayer& layer = ActiveFileLayer();
  bool written = layer.Write(file, content);
  if (written) written = layer.Flush(file, durability == Durability::Synced);
  error = errno;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    Discard();
    throw FileError(errorPath, SystemReason(error));
  }
}

void StagedReplacement::Discard() noexcept {
  if (stream_ != nullptr) std::fclose(std::exchange(stream_, nullptr));
  if (!temporary_.empty()) RemoveFile(temporary_);
  temporary_.clear();
  lock_.Release();
  ForgetInProgress(std::exchange(slot_, -1));
}

StagedReplacement::~StagedReplacement() {
  if (!committed_) Discard();
}

void StagedReplacement::Commit() {
  if (committed_ || temporary_.empty()) throw FileError(target_, "nothing to put in place");
  Seal();
  if (!ActiveFileLayer().Rename(temporary_, target_)) {
    const int error = errno;
    Discard();
    throw FileError(target_, SystemReason(error));
  }
  committed_ = true;
  ForgetInProgress(std::exchange(slot_, -1));
  if (durability_ == Durability::Synced) SyncFolderOf(target_);
}

FileLock StagedReplacement::TakeLock() {
  return committed_ ? std::move(lock_) : FileLock();
}

void CommitTogether(const std::vector<StagedReplacement*>& staged) {
  // Each target's old content is kept under a second name (a hard link costs nothing) until
  // every target is in place.
  struct Old {
    bool existed = false;
    std::string backup;  // empty: none kept
    FileLock lock;       // so no clearing of left-overs takes the backup meanwhile
  };
  std::vector<Old> olds(staged.size());
  const auto dropBackups = [&olds] {
    for (Old& old : olds)
      if (!old.backup.empty()) RemoveFile(std::exchange(old.backup, std::string()));
  };
  for (std::size_t i = 0; i < staged.size(); ++i) {
    const std::string& target = staged[i]->Target();
    std::error_code ec;
    olds[i].existed = fs::exists(FsPath(target), ec);
    if (!olds[i].existed) continue;
    if (fs::is_directory(FsPath(target), ec)) {
      // Said plainly here: the backup below would fail on it with a reason that misleads.
      dropBackups();
      throw FileError(target, std::generic_category().message(EISDIR));
    }
    const std::string backup = TemporaryPathFor(target);
    fs::create_hard_link(FsPath(target), FsPath(backup), ec);
    if (ec) {
      // A file system without hard links: a copy serves as well.
      ec.clear();
      fs::copy_file(FsPath(target), FsPath(backup), ec);
    }
    if (ec) {
      dropBackups();
      throw FileError(target, ec.message());
    }
    olds[i].backup = backup;
    try {
      if (std::optional<FileLock> lock = FileLock::TryLock(backup)) olds[i].lock = std::move(*lock);
    } catch (const FileError&) {
      // Unlocked, the backup still serves unless something clears it in this instant.
    }
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    try {
      staged[i]->Commit();
    } catch (...) {
      for (std::size_t done = 0; done < i; ++done) {
        const std::string& target = staged[done]->Target();
        Old& old = olds[done];
        if (!old.existed) {
          RemoveFile(target);
        } else if (ActiveFileLayer().Rename(old.backup, target)) {
          old.backup.clear();
        }
      }
      dropBackups();
      throw;
    }
  }
  dropBackups();
}

void WriteTogether(const std::vector<FileToWrite>& files,
                   const std::function<void()>& beforeRenames, Durability durability) {
  std::vector<std::unique_ptr<StagedReplacement>> staged;
  staged.reserve(files.size());
  for (const FileToWrite& file : files)
    staged.push_back(std::make_unique<StagedReplacement>(file.path, file.content, durability));
  std::vector<StagedReplacement*> all;
  for (const auto& one : staged) all.push_back(one.get());
  if (beforeRenames) beforeRenames();
  CommitTogether(all);
}

StagingFolder::StagingFolder(const std::string& besideTarget) {
  for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
    const std::string path = TemporaryPathFor(besideTarget);
    const int slot = RememberInProgress(path, true);
    std::error_code ec;
    if (fs::create_directory(FsPath(path), ec)) {
      path_ = path;
      slot_ = slot;
      fs::permissions(FsPath(path), fs::perms::owner_all, ec);
    } else {
      ForgetInProgress(slot);
      if (ec && ec != std::errc::file_exists) throw FileError(path, ec.message());
    }
  }
  if (path_.empty()) throw FileError(besideTarget, SystemReason(EEXIST));
}

StagingFolder::~StagingFolder() {
  std::error_code ec;
  fs::remove_all(FsPath(path_), ec);
  for (const auto& [entry, slot] : entries_) ForgetInProgress(slot);
  ForgetInProgress(slot_);
}

std::string StagingFolder::AddFile(const std::string& name, std::string_view content) {
  const std::string path = JoinPath(path_, name);
  entries_.emplace_back(path, RememberInProgress(path));
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw FileError(path, SystemReason(errno));
  bool written = ActiveFileLayer().Write(file, content) && ActiveFileLayer().Flush(file, false);
  int error = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) throw FileError(path, SystemReason(error));
  return path;
}

std::string StagingFolder::AddFolder(const std::string& name) {
  const std::string path = JoinPath(path_, name);
  entries_.emplace_back(path, RememberInProgress(path, true));
  std::error_code ec;
  fs::create_directory(FsPath(path), ec);
  if (!ec) fs::permissions(FsPath(path), fs::perms::owner_all, ec);
  if (ec) throw FileError(path, ec.message());
  return path;
}

std::string FolderRunLock::LockPath(const std::string& folder) { return JoinPath(folder, "boxwright.~bwrunlck.tmp"); }

FolderRunLock::FolderRunLock(const std::string& folder, std::chrono::milliseconds patience)
    : path_(LockPath(folder)) {
  const auto until = std::chrono::steady_clock::now() + patience;
  for (;;) {
    std::optional<FileLock> lock;
    {
      // An interrupt between making the file and remembering it would leave it behind.
      const InterruptsHeld held;
      lock = FileLock::TryLock(path_, FileLock::Create::IfMissing);
      // Only now removed on an interrupt: while another run holds it, the file is that run's.
      if (lock) slot_ = RememberInProgress(path_);
    }
    if (lock) {
      lock_ = std::move(*lock);
      return;
    }
    if (std::chrono::steady_clock::now() >= until)
      throw FileError(folder, "in use by another run of the command; waited " +
                                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()) +
                                  " s for it to finish");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FolderRunLock::~FolderRunLock() {
  // Removed while still held: a run waiting on this file finds it gone and locks a new one.
  RemoveFile(path_);
  lock_.Release();
  ForgetInProgress(slot_);
}

}  // namespace bw
