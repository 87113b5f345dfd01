// The plan of record: the Sheet Plan window and boxwright-cutlist show and write the one plan of
// a project, byte for byte, and when a cabinet changes both plan again from the kept plan to
// the same new one. The window says so before it shows an out-of-date plan.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <filesystem>

#include "files/bounded_read.h"
#include "project/record_file.h"
#include "project/records.h"
#include "sheet_plan_test_support.h"
#include "sheets/plan_record.h"
#include "sheets/plan_texts.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

class PlanOfRecordTest : public SheetPlanTest {
 protected:
  void WriteProject(const std::vector<PRJ738>& cabinets, const QString& folder) {
    QByteArray bytes;
    for (const PRJ738& cabinet : cabinets) {
      const RecordBytes record = EncodePrj(cabinet);
      bytes.append(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size()));
    }
    QFile file(QDir(folder).filePath("Kitchen.738"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Runs the command on `folder` with --sheets into `out`; its stderr.
  QString RunCommand(const QString& folder, const QString& out) {
    QDir().mkpath(out);
    QProcess command;
    command.start(BOXWRIGHT_CUTLIST_EXE, {folder, "Kitchen", "--sheets", "--out", out});
    EXPECT_TRUE(command.waitForFinished(60000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    return QString::fromUtf8(command.readAllStandardError());
  }
  // The window's plan as the three files, against the command's files in `out`.
  void ExpectSameFiles(const QString& out) {
    const sheets::SheetPlan& plan = window->Plan();
    const std::string folder = out.toStdString();
    EXPECT_EQ(ReadWholeFile(folder + "/SheetPlan.txt"), sheets::SheetPlanText("Kitchen", plan));
    EXPECT_EQ(ReadWholeFile(folder + "/SheetPlan.csv"), sheets::SheetPlanCsv(plan));
    EXPECT_EQ(ReadWholeFile(folder + "/SheetCuts.csv"), sheets::SheetCutsCsv(plan));
  }
  std::string Record(const QString& folder) {
    return ReadWholeFile(sheets::PlanRecordPath(folder.toStdString(), "Kitchen"));
  }
};

TEST_F(PlanOfRecordTest, WindowAndCommandShowOnePlanAndPlanAgainAlikeAfterACabinetChanges) {
  std::vector<PRJ738> cabinets = Kitchen();
  WriteProject(cabinets, dir.path());
  Open(cabinets);
  const std::string kept = Record(dir.path());
  // The command prints the window's plan: the same files, the record left as it was.
  const QString firstRun = RunCommand(dir.path(), dir.filePath("out1"));
  EXPECT_FALSE(firstRun.contains("changed")) << firstRun.toStdString();
  ExpectSameFiles(dir.filePath("out1"));
  EXPECT_EQ(Record(dir.path()), kept);
  window.reset();

  // A cabinet changes. A copy of the folder goes to the command; both start from the same record.
  cabinets.front().OVWIDE -= 3;
  WriteProject(cabinets, dir.path());
  const QString copy = dir.filePath("copy");
  QDir().mkpath(copy);
  for (const char* name : {"Kitchen.738", "Kitchen.sheetplan.json"})
    ASSERT_TRUE(QFile::copy(dir.filePath(name), QDir(copy).filePath(name)));
  const QString secondRun = RunCommand(copy, dir.filePath("out2"));
  EXPECT_TRUE(secondRun.contains("the project changed since its plan of record was made: planned again from it"))
      << secondRun.toStdString();

  dialogs.questionAnswers.push_back(Answer::Yes);
  Open(cabinets);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown.front().text.startsWith("The cabinets changed since this plan was made"));
  ExpectSameFiles(dir.filePath("out2"));
  EXPECT_EQ(Record(dir.path()), Record(copy));
  EXPECT_NE(Record(dir.path()), kept);
}

// Declined, the out-of-date plan is neither shown nor printed: the window closes.
TEST_F(PlanOfRecordTest, AnOutOfDatePlanIsNotShownWhenPlanningAgainIsDeclined) {
  std::vector<PRJ738> cabinets = Kitchen();
  Open(cabinets);
  const std::string kept = Record(dir.path());
  window.reset();
  cabinets.back().OVHIGH += 6;
  dialogs.questionAnswers.push_back(Answer::No);
  window = std::make_unique<sheets::SheetPlanWindow>(
      ctx, sheets::SheetPlanProject{state.COM_DATAPATH, "Kitchen", cabinets, state.DEFDATA, {}});
  window->show();
  QTRY_VERIFY(dialogs.questionAnswers.empty());
  QTRY_VERIFY(!window->isVisible());
  EXPECT_FALSE(window->Planning());
  EXPECT_EQ(window->SheetCount(), 0);
  EXPECT_EQ(Record(dir.path()), kept);
}

// A damaged record is said with its path, set aside, and a new plan made and kept.
TEST_F(PlanOfRecordTest, ADamagedRecordIsSaidSetAsideAndPlannedAnew) {
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"not JSON", "{\"format\": 1, "},
      {"a child before its parent",
       R"({"format":1,"madeFrom":"x","stopped":false,"parts":[],"materials":[{"name":"a","kind":"sheet","sheets":[)"
       R"({"stock":0,"size":[10,10],"kerf":8,"trim":0,"cutLength":0,"partArea":0,"placements":[],"cuts":[],)"
       R"("tree":[[0,[0,0,10,10],-1,0,[0],[]]],"offcuts":[]}]}]})"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    QFile::remove(dir.filePath("Kitchen.sheetplan.json.damaged"));
    WriteFile("Kitchen.sheetplan.json", bytes);
    dialogs.shown.clear();
    Open(Kitchen());
    ASSERT_EQ(dialogs.warningTitles(), QStringList{"Sheet Plan"});
    EXPECT_TRUE(dialogs.shown.front().text.contains(
        QDir::toNativeSeparators(dir.filePath("Kitchen.sheetplan.json"))))
        << dialogs.shown.front().text.toStdString();
    EXPECT_GT(window->SheetCount(), 0);
    QFile aside(dir.filePath("Kitchen.sheetplan.json.damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bytes);
    EXPECT_TRUE(sheets::LoadPlanRecord(dir.path().toStdString(), "Kitchen").record);
    window.reset();
  }
}

}  // namespace
}  // namespace bw::test
