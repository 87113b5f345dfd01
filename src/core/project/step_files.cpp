/*
 * Records what a change does to whole files and replays it for undo and redo. LoggedChange reads a
 * record file's full content before and after a change, all under the file's change lock, and
 * notes both in the log. TakeStep first checks that every file of a step still holds the content
 * the step expects. It then writes the other content: plain files through a synced atomic write or
 * a removal, and open record files through the open file. If anything throws after plain files
 * were written, those files get their checked content back in reverse order and the error goes on.
 */
#include "project/step_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "files/paths.h"
#include "project/record_file.h"
#include "files/safe_write.h"

namespace bw {
namespace {

// Empty content means the file did not exist on that side of the step, so the file is removed;
// removing a path that is already gone sets no error.
void WriteContent(const std::string& path, const FileContent& content) {
  if (content) {
    WriteFileAtomically(path, *content, Durability::Synced);
    return;
  }
  std::error_code ec;
  std::filesystem::remove(FsPath(path), ec);
  if (ec) throw FileError(path, ec.message());
}

// Null entries and closed files never match, so a path only counts as open when a live RecordFile
// holds exactly that path string.
RecordFile* OpenFileAt(std::span<RecordFile* const> openFiles, const std::string& path) {
  const auto found = std::find_if(openFiles.begin(), openFiles.end(), [&path](RecordFile* file) {
    return file != nullptr && file->IsOpen() && file->Path() == path;
  });
  return found == openFiles.end() ? nullptr : *found;
}

}  // namespace

// symlink_status looks at a link itself, so a link whose target is gone still counts as a file;
// only "no such file" turns into nothing, and any other status error throws.
FileContent ReadFileContent(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(FsPath(path), ec);
  if (ec && ec != std::errc::no_such_file_or_directory) throw FileError(path, ec.message());
  if (!std::filesystem::exists(status)) return std::nullopt;
  return ReadWholeFile(path);
}

void LoggedChange(RecordFile& file, FileChangeLog& log, const std::function<void()>& change) {
  // The lock is held from the read before to the read after, so both are this change's own.
  const RecordFile::ChangeScope locked = file.HoldChangeLock();
  const std::string path = file.Path();
  const FileContent before = ReadWholeFile(path);
  change();
  log.Note(path, before, ReadWholeFile(path));
}

void TakeStep(const EditStep& step, StepDirection direction,
              std::span<RecordFile* const> openFiles) {
  const bool undo = direction == StepDirection::Undo;
  // For Undo the file must now hold the "after" content and gets "before"; for Redo it is the
  // other way round.
  const auto found = [undo](const FileChange& change) -> const FileContent& {
    return undo ? *change.after : *change.before;
  };
  const auto wanted = [undo](const FileChange& change) -> const FileContent& {
    return undo ? *change.before : *change.after;
  };
  // Every file is checked before anything is written, so a single mismatch leaves all files of the
  // step untouched.
  for (const FileChange& change : step.files) {
    if (ReadFileContent(change.path) != found(change)) throw FileChangedError(change.path);
  }
  // Remembers the plain files already written, so the catch below can give just those back.
  std::vector<const FileChange*> written;
  try {
    for (const FileChange& change : step.files) {
      // Plain files go first and open record files second, so a record-file failure can still be
      // answered by restoring the plain files.
      if (OpenFileAt(openFiles, change.path) != nullptr) continue;
      WriteContent(change.path, wanted(change));
      written.push_back(&change);
    }
    for (const FileChange& change : step.files) {
      RecordFile* file = OpenFileAt(openFiles, change.path);
      if (file == nullptr) continue;
      // A record file is never removed, so both contents exist.
      if (!found(change) || !wanted(change)) throw FileChangedError(change.path);
      file->ReplaceContentIf(*found(change), *wanted(change));
    }
  } catch (...) {
    // Restores in reverse order of writing; a restore failure is swallowed so that the original
    // exception is the one rethrown.
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
      try {
        WriteContent((*it)->path, found(**it));
      } catch (const FileError&) {
        // The record file's failure is the one reported.
      }
    }
    throw;
  }
}

}  // namespace bw
