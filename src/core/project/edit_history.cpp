/*
 * Builds the undo history of a project. A FileChangeLog gathers one action's file changes, keeping
 * each path's first content before and last content after. Record turns that log into an EditStep,
 * and Add puts the step on the list, where done_ splits done steps from undone ones. Undoable and
 * Redoable only look at the steps around done_. The caller restores the files and then calls
 * Undone or Redone.
 */
#include "project/edit_history.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace bw {

void FileChangeLog::Note(const std::string& path, const FileContent& before,
                         const FileContent& after) {
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&path](const Entry& e) { return e.path == path; });
  if (entry == entries_.end()) {
    entries_.push_back({path, before, after});
    return;
  }
  // A change must start from what the previous one left; e.g. A→B then C→D marks the log broken.
  if (entry->after != before) broken_ = true;
  entry->after = after;
}

std::vector<FileChange> FileChangeLog::Changes() const {
  std::vector<FileChange> changes;
  for (const Entry& entry : entries_) {
    // A file changed and then changed back to its first content is left out.
    if (entry.before == entry.after) continue;
    changes.push_back({entry.path, std::make_shared<const FileContent>(entry.before),
                       std::make_shared<const FileContent>(entry.after)});
  }
  return changes;
}

// A limit of 0 becomes 1, so the newest step is always kept.
EditHistory::EditHistory(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) {}

void EditHistory::Add(EditStep step) {
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
  // Steps usually follow on: one's content before is the previous one's after.
  if (!steps_.empty()) {
    for (FileChange& change : step.files) {
      for (const FileChange& earlier : steps_.back().files) {
        // Equal content shares the earlier pointer, so a chain of steps holds one copy of each
        // content in between.
        if (earlier.path == change.path && *earlier.after == *change.before)
          change.before = earlier.after;
      }
    }
  }
  steps_.push_back(std::move(step));
  // Only the newest step can push the size over the limit, so dropping one is enough, and done_
  // then equals the size.
  if (steps_.size() > limit_) steps_.pop_front();
  done_ = steps_.size();
}

void EditHistory::Record(std::string name, const FileChangeLog& log, ShownCabinet before,
                         ShownCabinet after) {
  if (log.Broken()) {
    Clear();
    return;
  }
  std::vector<FileChange> files = log.Changes();
  // An action that changed nothing keeps the history, redo steps included.
  if (files.empty()) return;
  Add({std::move(name), std::move(files), std::move(before), std::move(after)});
}

const EditStep* EditHistory::Undoable() const {
  return done_ > 0 ? &steps_[done_ - 1] : nullptr;
}

const EditStep* EditHistory::Redoable() const {
  return done_ < steps_.size() ? &steps_[done_] : nullptr;
}

void EditHistory::Undone() {
  if (done_ == 0) throw std::logic_error("no step to undo");
  --done_;
}

void EditHistory::Redone() {
  if (done_ == steps_.size()) throw std::logic_error("no step to redo");
  ++done_;
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
}

}  // namespace bw
