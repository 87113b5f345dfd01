/*
 * Tests for the undo history and for replaying its steps on disk. EditHistory holds a list of
 * EditSteps split at a point into undoable and redoable ones, and Record turns a FileChangeLog
 * into a step that keeps only files whose content really changed. TakeStep writes each file's
 * before or after content back. It refuses the whole step if a file no longer holds what the step
 * expects, and it keeps the RecordFile handles it is given in step with what it writes. The
 * helpers below build one-file steps and read or write whole files as text.
 */
#include "project/edit_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cabinet/cabinet_extras.h"
#include "files/file_error.h"
#include "project/record_file.h"
#include "record_test_support.h"
#include "project/step_files.h"

namespace bw {
namespace {

using testing::Bytes;
using testing::ReadAll;
using testing::WriteAll;

// A step that changed the file "f" from `before` to `after`.
EditStep Step(const std::string& name, const std::string& before, const std::string& after) {
  // The log gets one note, and its Changes become the step's files; the two trailing braces leave
  // the shown-before and shown-after positions at their defaults.
  FileChangeLog log;
  log.Note("f", before, after);
  return {name, log.Changes(), {}, {}};
}

std::string Text(const std::string& path) {
  const Bytes bytes = ReadAll(path);
  return std::string(bytes.begin(), bytes.end());
}

void Put(const std::string& path, const std::string& text) {
  WriteAll(path, Bytes(text.begin(), text.end()));
}

TEST(EditHistoryTest, UndoAndRedo_WalkTheStepsInOrder) {
  EditHistory history;
  EXPECT_EQ(history.Undoable(), nullptr);
  history.Add(Step("one", "a", "b"));
  history.Add(Step("two", "b", "c"));
  ASSERT_NE(history.Undoable(), nullptr);
  EXPECT_EQ(history.Undoable()->name, "two");
  EXPECT_EQ(history.Redoable(), nullptr);

  history.Undone();
  EXPECT_EQ(history.Undoable()->name, "one");
  EXPECT_EQ(history.Redoable()->name, "two");
  history.Undone();
  EXPECT_EQ(history.Undoable(), nullptr);
  EXPECT_EQ(history.Redoable()->name, "one");
  // With nothing left to undo, Undone throws instead of quietly doing nothing.
  EXPECT_THROW(history.Undone(), std::logic_error);

  history.Redone();
  EXPECT_EQ(history.Undoable()->name, "one");
  EXPECT_EQ(history.Redoable()->name, "two");
}

TEST(EditHistoryTest, Add_AfterAnUndo_DropsTheUndoneSteps) {
  EditHistory history;
  history.Add(Step("one", "a", "b"));
  history.Add(Step("two", "b", "c"));
  history.Undone();
  // Adding after an undo drops "two" for good, so only "one" and "three" remain: a count of 2.
  history.Add(Step("three", "b", "d"));
  EXPECT_EQ(history.Redoable(), nullptr);
  EXPECT_EQ(history.UndoCount(), 2u);
  EXPECT_EQ(history.Undoable()->name, "three");
}

TEST(EditHistoryTest, Add_BeyondTheLimit_DropsTheOldest) {
  // The limit is 50, so of the 60 steps added, "0" to "9" are dropped; 49 undos from "59" then
  // reach "10", the oldest step still held.
  EditHistory history(50);
  for (int i = 0; i < 60; ++i)
    history.Add(Step(std::to_string(i), std::to_string(i), std::to_string(i + 1)));
  EXPECT_EQ(history.UndoCount(), 50u);
  for (int i = 0; i < 49; ++i) history.Undone();
  EXPECT_EQ(history.Undoable()->name, "10");
}

TEST(EditHistoryTest, Add_ContentFollowingOn_IsSharedWithThePreviousStep) {
  EditHistory history;
  history.Add(Step("one", "a", "b"));
  history.Add(Step("two", "b", "c"));
  const EditStep* two = history.Undoable();
  history.Undone();
  // Step two's before and step one's after are both "b", and comparing the pointers shows the
  // history holds that content once.
  EXPECT_EQ(two->files[0].before.get(), history.Undoable()->files[0].after.get());
}

TEST(EditHistoryTest, Record_KeepsOnlyWhatChanged) {
  EditHistory history;
  FileChangeLog unchanged;
  // A note whose before equals its after is not a change, so Record adds no step at all.
  unchanged.Note("f", "a", "a");
  history.Record("nothing", unchanged, {}, {});
  EXPECT_EQ(history.Undoable(), nullptr);

  FileChangeLog log;
  log.Note("f", "a", "b");
  log.Note("g", std::nullopt, "x");
  // Across the log "f" goes from a to b and back to a, so it is left out; only "g", which had no
  // file before, stays.
  log.Note("f", "b", "a");  // changed and changed back
  history.Record("step", log, {"Base", 3}, {"Base", 4});
  ASSERT_NE(history.Undoable(), nullptr);
  const EditStep& step = *history.Undoable();
  ASSERT_EQ(step.files.size(), 1u);
  EXPECT_EQ(step.files[0].path, "g");
  EXPECT_EQ(*step.files[0].before, std::nullopt);
  EXPECT_EQ(step.shownBefore.record, 3);
  EXPECT_EQ(step.shownAfter.record, 4);
}

TEST(EditHistoryTest, Record_ABrokenLog_ClearsTheHistory) {
  EditHistory history;
  history.Add(Step("one", "a", "b"));
  FileChangeLog log;
  log.Note("f", "b", "c");
  // This before does not match the previous after, which marks the log broken; Record then clears
  // both the undo and the redo side.
  log.Note("f", "x", "y");  // another program wrote "x" in between
  EXPECT_TRUE(log.Broken());
  history.Record("two", log, {}, {});
  EXPECT_EQ(history.Undoable(), nullptr);
  EXPECT_EQ(history.Redoable(), nullptr);
}

class StepFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file holds two 4-byte records, AAAA and BBBB, read through the fixture's handle.
    Put(recordPath, "AAAABBBB");
    records.Open(recordPath);
  }

  // A step as the window records one: the record file through its handle, the plain file as
  // written beside it.
  EditStep Change(const std::string& newRecords, const FileContent& newPlain) {
    FileChangeLog log;
    // Wrapping the write in LoggedChange makes the log note the record file's content before and
    // after the replacement.
    LoggedChange(records, log, [&] {
      records.ReplaceAll({RecordBytes(newRecords.begin(), newRecords.begin() + 4),
                          RecordBytes(newRecords.begin() + 4, newRecords.end())},
                         folder.File("r.tmp"));
    });
    // The plain file is read before it is touched, so the note can show that it was created or
    // removed.
    const FileContent plainBefore = ReadFileContent(plainPath);
    if (newPlain)
      Put(plainPath, *newPlain);
    else
      std::filesystem::remove(plainPath);
    log.Note(plainPath, plainBefore, newPlain);
    return {"step", log.Changes(), {}, {}};
  }

  testing::TempFolder folder;
  std::string recordPath = folder.File("p.738");
  std::string plainPath = folder.File("p.cabinets.json");
  RecordFile records{4};
  // TakeStep is given these handles so that they follow the content it writes into their files.
  RecordFile* const open[1] = {&records};
};

TEST_F(StepFilesTest, UndoAndRedo_PutBackEveryFileByteForByte) {
  const EditStep step = Change("AAAACCCC", std::string("{json}"));
  ASSERT_EQ(step.files.size(), 2u);
  EXPECT_EQ(*step.files[0].before, std::string("AAAABBBB"));

  TakeStep(step, StepDirection::Undo, open);
  EXPECT_EQ(Text(recordPath), "AAAABBBB");
  // The plain file's before was no file at all, so undoing removes it.
  EXPECT_FALSE(std::filesystem::exists(plainPath));  // there was none before
  EXPECT_EQ(records.Count(), 2);

  TakeStep(step, StepDirection::Redo, open);
  EXPECT_EQ(Text(recordPath), "AAAACCCC");
  EXPECT_EQ(Text(plainPath), "{json}");
  // The handle follows: a later change is not refused as if another program had written.
  records.Seek(0);
  records.Write(RecordBytes{'D', 'D', 'D', 'D'});
  EXPECT_EQ(Text(recordPath), "DDDDCCCC");
}

TEST_F(StepFilesTest, Undo_AFileChangedSince_IsRefusedAndNothingIsWritten) {
  const EditStep step = Change("AAAACCCC", std::string("{json}"));
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {{"record file", recordPath}, {"plain file", plainPath}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case first puts both files in the step's after state and then spoils one of them. The
    // undo must name that file and leave both files as they were, so the checks come before any
    // write.
    Put(recordPath, "AAAACCCC");
    Put(plainPath, "{json}");
    Put(c.path, "changed!");
    try {
      TakeStep(step, StepDirection::Undo, open);
      ADD_FAILURE() << "not refused";
    } catch (const FileChangedError& error) {
      EXPECT_EQ(error.path(), c.path);
    }
    EXPECT_EQ(Text(recordPath), c.path == recordPath ? "changed!" : "AAAACCCC");
    EXPECT_EQ(Text(plainPath), c.path == plainPath ? "changed!" : "{json}");
  }
}

TEST_F(StepFilesTest, LoggedChange_ARefusedChange_NotesNothing) {
  // The file changes under the open handle, so LoggedChange throws, and nothing reaches the log or
  // the file.
  Put(recordPath, "XXXXBBBB");  // another program, after this one read the file
  FileChangeLog log;
  EXPECT_THROW(LoggedChange(records, log, [&] { records.Write(RecordBytes{'C', 'C', 'C', 'C'}); }),
               FileChangedError);
  EXPECT_TRUE(log.Changes().empty());
  EXPECT_EQ(Text(recordPath), "XXXXBBBB");
}

TEST_F(StepFilesTest, ExtrasChanges_AreNotedWithTheFilesText) {
  FileChangeLog log;
  CabinetExtras tall;
  tall.tall = TallExtras{};
  SetCabinetExtras(plainPath, "Pantry", nullptr, tall, &log);
  RemoveCabinetExtras(plainPath, "Pantry", &log);
  // The second removal finds nothing to remove, so nothing is written or noted.
  RemoveCabinetExtras(plainPath, "Pantry", &log);  // nothing to remove: nothing written
  FileChangeLog written;
  SetCabinetExtras(plainPath, "Pantry", nullptr, tall, &written);
  const std::vector<FileChange> changes = written.Changes();
  ASSERT_EQ(changes.size(), 1u);
  // The noted after content is exactly the text now on disk.
  EXPECT_EQ(*changes[0].after, Text(plainPath));
  EXPECT_FALSE(log.Broken());
  ASSERT_EQ(log.Changes().size(), 1u);  // created, then emptied: a file that differs from none
}

}  // namespace
}  // namespace bw
