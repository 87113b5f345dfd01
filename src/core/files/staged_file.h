// Replacing a file so that it is always either the old file or the new one, whole: the new
// content goes to a temporary file beside the target, is flushed (and synced), and is then
// renamed over the target in one step. Temporaries carry a name of their own, so that ones
// left behind by a crash can be recognised and cleared. Each is locked by its writer for as
// long as it exists, so a clearing never takes one that is still being written.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_lock.h"

namespace bw {

// Whether the new content is forced to the disk before it replaces the old. Files the program
// can make again at any time (the reports) skip the sync: it costs more than making them.
enum class Durability { Synced, Unsynced };

// A fresh temporary name beside target: the target's file name + ".~bw" + six letters or
// digits + ".tmp", e.g. "Kitchen.738.~bwq3Xz9a.tmp".
std::string TemporaryPathFor(const std::string& target);
// Whether a file name (without folder) is one of ours: TemporaryPathFor's pattern, or one of
// the two rewrite files of a delete, "Proj.tmp" and a project's name + ".tmp" while that
// project's ".738" file is beside it.
bool IsOwnTemporary(const std::string& folder, std::string_view fileName);
// Removes every regular file of ours left in folder by an interrupted write; returns the
// paths it removed. Files a live writer holds, files it cannot remove, and anything not ours
// are left alone.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder);

// Removes the temporaries this process is writing at this moment. Only calls a signal handler
// may make, so a handler for an interrupt can run it before the process ends.
void RemoveTemporariesInProgress() noexcept;

// New content for `target`, written and flushed to a temporary file, not yet in place.
class StagedReplacement {
 public:
  // Throws FileError (naming target) when the temporary cannot be made or written; nothing
  // is left behind then. The temporary gets the target's permissions.
  StagedReplacement(std::string target, std::string_view content, Durability durability);
  // The same through a fixed temporary path; an old file there is removed first. Errors name
  // the temporary.
  StagedReplacement(std::string target, std::string temporary, std::string_view content,
                    Durability durability);
  // An empty temporary to be filled piece by piece (Append), then sealed (Seal) before Commit:
  // content too large to hold in memory goes straight to the disk.
  StagedReplacement(std::string target, Durability durability);
  // Removes the temporary unless it was committed.
  ~StagedReplacement();
  StagedReplacement(const StagedReplacement&) = delete;
  StagedReplacement& operator=(const StagedReplacement&) = delete;

  // Adds bytes to a temporary made empty; throws FileError naming the target.
  void Append(std::string_view bytes);
  // Flushes (and syncs) what was appended and closes the temporary; throws FileError.
  void Seal();

  // Renames the temporary over the target. Throws FileError naming the target; the
  // temporary is removed and the target left as it was.
  void Commit();
  // After Commit: the writer's lock, which now locks the target (the same file under its new
  // name), so a change can go on holding the target's lock.
  FileLock TakeLock();

  const std::string& Target() const { return target_; }
  const std::string& Temporary() const { return temporary_; }

 private:
  void Write(std::string_view content, Durability durability, const std::string& errorPath);
  void Discard() noexcept;

  std::string target_;
  std::string temporary_;
  Durability durability_;
  FileLock lock_;
  int slot_ = -1;  // in the list of temporaries in progress
  bool committed_ = false;
  std::FILE* stream_ = nullptr;  // open while being appended to
};

// Commits them all, so that they change as one: when one cannot be put in place, every target
// already replaced is brought back to what it was before (or removed when it is new). Throws
// FileError naming the failed target.
void CommitTogether(const std::vector<StagedReplacement*>& staged);

// One file of a set written together.
struct FileToWrite {
  std::string path;
  std::string content;
};

// Writes a set of files that belong together (the files of one run): every one is staged and
// synced first, then all are renamed in place; on any failure every target keeps its old content
// (a target that did not exist stays missing) and no temporary is left. Throws FileError naming
// the file that failed. `beforeRenames` runs once all are staged, just before the renames.
void WriteTogether(const std::vector<FileToWrite>& files,
                   const std::function<void()>& beforeRenames = {},
                   Durability durability = Durability::Synced);

// A private folder beside the targets for the files of one run that are never put in place
// (what a helper program is handed, its runtime folder): made with a temporary's name, readable
// by its owner only, removed whole with what is in it when the run ends, and by
// RemoveTemporariesInProgress on an interrupt (its files first, then the folders).
class StagingFolder {
 public:
  // Throws FileError naming the folder it could not make.
  explicit StagingFolder(const std::string& besideTarget);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file into the folder; returns its path. Throws FileError.
  std::string AddFile(const std::string& name, std::string_view content);
  // Makes a folder in it (owner only); returns its path. Throws FileError.
  std::string AddFolder(const std::string& name);

 private:
  std::string path_;
  std::vector<std::pair<std::string, int>> entries_;  // files and folders made, with their slots
  int slot_ = -1;
};

// One run at a time in a folder: a lock file of a temporary's name in the folder, held for the
// run and removed when it ends (so it never stays behind; a later run that waited on it locks a
// fresh one). Another run waits up to `patience` for it, then is refused.
class FolderRunLock {
 public:
  // Throws FileError (the folder, "in use by another run ...") after waiting `patience`, or the
  // lock file's path and the reason when it cannot be made.
  FolderRunLock(const std::string& folder, std::chrono::milliseconds patience);
  ~FolderRunLock();
  FolderRunLock(const FolderRunLock&) = delete;
  FolderRunLock& operator=(const FolderRunLock&) = delete;
  // "FOLDER/boxwright.~bwrunlck.tmp".
  static std::string LockPath(const std::string& folder);

 private:
  std::string path_;
  FileLock lock_;
  int slot_ = -1;
};

}  // namespace bw
