// Row flags of the cut-list grids and the project cut-list report button.
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cabinet_input_test_support.h"
#include "project/reports.h"

namespace bw::test {
namespace {

// Row colours are compared by exact RGB. White is an unflagged row and yellow a flagged one.
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);

TEST_F(CabinetInputTest, Flags_ClickTogglesRowAndMarksChanged) {
  WriteProject({Cabinet("One")});
  const QByteArray before = ProjectBytes();
  Open();
  ClickTab(4);
  // Row r sets bit 1 << (r - 1). Rows 1 and 3 give 1 | 4 = 5, and unflagging row 1 leaves 4.
  ClickRow(Find<QTableWidget>("sgDoors"), 1);
  ClickRow(Find<QTableWidget>("sgDoors"), 3);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgDoors"), 1), kYellow);
  // The whole row turns yellow, up to column 4, not only the clicked cell.
  EXPECT_EQ(Find<QTableWidget>("sgDoors")->item(3, 4)->background().color(), kYellow);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgDoors"), 2), kWhite);
  EXPECT_EQ(window->GridFlagBits(DOR), 5);
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Find<QLabel>("lbChgCab")->text(), "Cabinet: One");

  ClickRow(Find<QTableWidget>("sgDoors"), 1);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgDoors"), 1), kWhite);
  EXPECT_EQ(window->GridFlagBits(DOR), 4);
  EXPECT_TRUE(window->ChangesPending());
  // A click toggles the flag without leaving a selection behind.
  EXPECT_TRUE(Find<QTableWidget>("sgDoors")->selectedItems().isEmpty());
  // A flag is a pending edit. The project file keeps its bytes until Apply.
  EXPECT_EQ(ProjectBytes(), before);  // a flag is an edit: nothing is written
}

TEST_F(CabinetInputTest, Flags_HeaderRowCarriesNoFlag) {
  WriteProject({Cabinet("One")});
  Open();
  ClickTab(4);
  // Row 0 is the header and maps to no bit, so clicking it leaves nothing pending.
  ClickRow(Find<QTableWidget>("sgCarcass"), 0);
  EXPECT_FALSE(window->ChangesPending());
}

TEST_F(CabinetInputTest, Flags_StoredFlagsShownAndDiscardRestoresThem) {
  PRJ738 flagged = Cabinet("Flagged");
  // NOTEFLAGS holds one word per grid: carcass, doors, face frame. Carcass 2 | 8192 flags rows 2
  // and 14, doors 1 flags row 1, and face frame 6 flags rows 2 and 3.
  flagged.NOTEFLAGS = {static_cast<std::int16_t>(2 | 8192), 1, 6};
  WriteProject({flagged});
  Open();
  for (int row = 1; row < kFaceFrameRows; ++row)
    EXPECT_EQ(RowColour(Find<QTableWidget>("sgFaceFrame"), row),
              (row == 2 || row == 3) ? kYellow : kWhite)
        << row;
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgCarcass"), 2), kYellow);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgCarcass"), 14), kYellow);  // empty rows can be flagged
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgCarcass"), 1), kWhite);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgDoors"), 1), kYellow);

  ClickTab(4);
  // One stored flag is turned off and one new flag on. Discard restores both to the stored bits.
  ClickRow(Find<QTableWidget>("sgFaceFrame"), 2);
  ClickRow(Find<QTableWidget>("sgCarcass"), 5);
  ASSERT_EQ(RowColour(Find<QTableWidget>("sgFaceFrame"), 2), kWhite);
  ClickButton(Find<QPushButton>("btnIgnoreChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgFaceFrame"), 2), kYellow);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgCarcass"), 5), kWhite);
  EXPECT_EQ(window->GridFlagBits(FFR), 6);
  EXPECT_EQ(window->GridFlagBits(CAR), 2 | 8192);
}

TEST_F(CabinetInputTest, Flags_Row11KeepsItsFlagWhateverItNames) {
  PRJ738 drawers = Cabinet("Drawers");
  drawers.DWQTY = 3;
  drawers.DWALLHIGH = 20;
  // 1024 is bit 10, which is row 11 of the carcass grid. The flag follows the row number whatever
  // part that row names.
  drawers.NOTEFLAGS = {1024, 0, 0};
  PRJ738 plain = Cabinet("Plain");
  plain.NOTEFLAGS = {1024, 0, 0};
  WriteProject({drawers, plain});
  Open();
  ChooseCabinet("Drawers");
  const QString withDrawers = Cell(Find<QTableWidget>("sgCarcass"), 11, 0);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgCarcass"), 11), kYellow);
  ChooseCabinet("Plain");
  EXPECT_NE(Cell(Find<QTableWidget>("sgCarcass"), 11, 0), withDrawers);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgCarcass"), 11), kYellow);
  EXPECT_EQ(RowColour(Find<QTableWidget>("sgCarcass"), 10), kWhite);
}

class PrintTest : public CabinetInputTest {
 protected:
  // Three cabinets are written before each test. Only the Sink carries notes, so notes appear in a
  // report only when the question allows them.
  void SetUp() override {
    CabinetInputTest::SetUp();
    PRJ738 sink = Cabinet("Sink", 30);
    sink.NOTES = "Cut-out for the basin.";
    cabinets = {sink, Cabinet("Pantry", 18), Cabinet("Wall", 36)};
    WriteProject(cabinets);
  }
  // Returns empty bytes when the report cannot be opened, for example when it was never written.
  QByteArray FileBytes(const char* name) const {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }
  std::vector<PRJ738> cabinets;
};

TEST_F(PrintTest, WritesBothReportsOpensThemAndShowsStoredCabinet) {
  // Closed is treated like No: notes are included only on Yes.
  for (const Answer answer : {Answer::Yes, Answer::No, Answer::Closed}) {
    SCOPED_TRACE(answer);
    Open();
    ChooseCabinet("Sink");
    ClickTab(4);
    ClickRow(Find<QTableWidget>("sgCarcass"), 3);  // an edit that is not applied
    ASSERT_TRUE(window->ChangesPending());
    shell.actions.clear();
    dialogs.shown.clear();
    // The first answer declines applying the pending flag. The second answers the notes question.
    dialogs.questionAnswers.push_back(Answer::No);  // discard the unapplied flag
    dialogs.questionAnswers.push_back(answer);
    ClickButton(Find<QPushButton>("btnCutAll"));

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Apply the changes to Sink before printing?");
    // Dropping the apply question leaves the notes question at index 0.
    dialogs.shown.erase(dialogs.shown.begin());
    EXPECT_EQ(dialogs.shown[0].title, "Cabinet Notes:");
    EXPECT_EQ(dialogs.shown[0].text, "Include Notes with the Sorted by Cabinet report?");
    EXPECT_EQ(dialogs.shown[0].buttons,
              (QStringList{"Yes, Include them", "No, I don't need them"}));
    EXPECT_EQ(dialogs.shown[0].defaultAnswer, Answer::Yes);

    // The expected reports are built from the stored cabinets without the discarded flag. They are
    // compared byte for byte.
    const ProjectReports expected =
        MakeProjectReports("Kitchen", cabinets, state.DEFDATA, answer == Answer::Yes);
    EXPECT_EQ(FileBytes(kReportByCabinetName).toStdString(), expected.byCabinet);
    EXPECT_EQ(FileBytes(kReportByPartName).toStdString(), expected.byPart);
    EXPECT_EQ(FileBytes(kReportByCabinetName).contains("Cut-out for the basin."), answer == Answer::Yes);

    // Each report is opened once through the "document" action, by-cabinet first.
    ASSERT_EQ(shell.actions.size(), 2u);
    EXPECT_EQ(shell.actions[0].verb, "document");
    EXPECT_EQ(QFileInfo(shell.actions[0].first).absoluteFilePath(),
              QFileInfo(dir.filePath(kReportByCabinetName)).absoluteFilePath());
    EXPECT_EQ(QFileInfo(shell.actions[1].first).absoluteFilePath(),
              QFileInfo(dir.filePath(kReportByPartName)).absoluteFilePath());

    // Back on the cabinet shown before, as stored, on page 1.
    EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Sink");
    EXPECT_EQ(state.PRJDATA.CABINET, "Sink");
    EXPECT_EQ(Text("edOdWide"), "30");
    EXPECT_FALSE(window->ChangesPending());
    EXPECT_FALSE(window->RowFlagged(CAR, 3));
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 0);
    EXPECT_EQ(ReadProject(), cabinets);
    // Closing and resetting the window lets the next answer start from a fresh Open.
    window->close();
    window.reset();
  }
}

TEST_F(PrintTest, ViewerFailureNamesEachReport) {
  Open();
  // Every open request fails, so there is one message per report, naming it and its native path.
  shell.openDocumentResult = false;
  // No changes are pending, so the only question is about notes.
  dialogs.questionAnswers.push_back(Answer::No);
  ClickButton(Find<QPushButton>("btnCutAll"));
  const QStringList messages = dialogs.messageTexts();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], "Cut List by Cabinet failed to open\n" +
                             QDir::toNativeSeparators(dir.filePath(kReportByCabinetName)));
  EXPECT_EQ(messages[1], "Cut List by Part failed to open\n" +
                             QDir::toNativeSeparators(dir.filePath(kReportByPartName)));
}

TEST_F(PrintTest, WriteFailureShowsReasonAndWindowStaysUsable) {
  // A folder in the way of the first report: it cannot be replaced by a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir(kReportByCabinetName));
  Open();
  ChooseCabinet("Wall");
  dialogs.questionAnswers.push_back(Answer::No);
  ClickButton(Find<QPushButton>("btnCutAll"));

  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Print Project Cut List"});
  const QString text = dialogs.shown.back().text;
  EXPECT_TRUE(text.startsWith("The cut lists could not be written.\n")) << text.toStdString();
  EXPECT_TRUE(text.contains(kReportByCabinetName)) << text.toStdString();
  // Neither report is opened when writing fails, even a report that might have been written.
  EXPECT_EQ(shell.count("document"), 0);
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Wall");
  EXPECT_EQ(Text("edOdWide"), "36");

  // The window still responds after the failure: choosing another cabinet shows its values.
  ChooseCabinet("Pantry");
  EXPECT_EQ(Text("edOdWide"), "18");
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace bw::test
