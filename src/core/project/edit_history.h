// The changes this program made to a project's files, so that the user can take them back
// (undo) and make them again (redo). A step keeps every file it changed whole, as it was before
// and after; undo puts the content from before back, redo the one from after. Nothing here
// touches a file: step_files does that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bw {

// A file's whole content at one moment; nothing when there was no file.
using FileContent = std::optional<std::string>;
using SharedContent = std::shared_ptr<const FileContent>;

// One file a step changed.
struct FileChange {
  std::string path;
  SharedContent before;
  SharedContent after;
};

// The cabinet a window showed, to show it again when a step is undone or redone.
struct ShownCabinet {
  std::string name;          // as stored
  std::int32_t record = -1;  // -1: whatever is shown stays shown
};

struct EditStep {
  std::string name;  // what the user did, as the Edit menu says it: "Delete \"Base 18\""
  std::vector<FileChange> files;
  ShownCabinet shownBefore;
  ShownCabinet shownAfter;
};

// Collects what one action did to files: each file's content before its first change and after
// its last. Changes noted one after another must follow on: when a change starts from another
// content than the previous one left (another program wrote in between), the file's history is
// broken and the action cannot be taken back.
class FileChangeLog {
 public:
  void Note(const std::string& path, const FileContent& before, const FileContent& after);
  bool Broken() const { return broken_; }
  // The files whose content differs after the action, in the order first changed.
  std::vector<FileChange> Changes() const;

 private:
  struct Entry {
    std::string path;
    FileContent before;
    FileContent after;
  };
  std::vector<Entry> entries_;
  bool broken_ = false;
};

// How many steps are kept: the oldest go beyond it.
inline constexpr std::size_t kUndoSteps = 100;

// The steps of one project, oldest first, with the point between the done and the undone ones.
class EditHistory {
 public:
  explicit EditHistory(std::size_t limit = kUndoSteps);

  // A new step, done: the undone steps are dropped (they can no longer be redone), and the
  // oldest goes when there are more than the limit. A content equal to the neighbouring step's
  // is shared, not copied.
  void Add(EditStep step);
  // What an action did, as `log` collected it: a step when it changed any file; nothing when
  // it did not. A broken log (another program wrote between two of the action's changes)
  // makes no step and clears the history: no step before it could be taken back either.
  void Record(std::string name, const FileChangeLog& log, ShownCabinet before,
              ShownCabinet after);
  // The step undo takes back, or nullptr.
  const EditStep* Undoable() const;
  // The step redo makes again, or nullptr.
  const EditStep* Redoable() const;
  // The undoable step was taken back: it becomes the redoable one.
  void Undone();
  // The redoable step was made again.
  void Redone();
  void Clear();
  std::size_t UndoCount() const { return done_; }
  std::size_t RedoCount() const { return steps_.size() - done_; }

 private:
  std::deque<EditStep> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are done, the rest undone (the next redo first)
  std::size_t limit_;
};

}  // namespace bw
