// Cut lists nobody can cut from: impossible part sizes marked in the grids and questioned on
// Apply, and damaged stored records that are reported instead of computed.
#include <QFile>
#include <QTableWidget>
#include <limits>

#include "cabinet_edit_test_support.h"
#include "project/record_checks.h"
#include "project/reports.h"

namespace bw::test {
namespace {

using ChecksTest = CabinetEditTest;

// The colour the window paints on an impossible cell. QColor equality is exact, so any other shade
// counts as unmarked.
const QColor kRed(0xFF, 0x6B, 0x6B);

// Counts for one check. A row with several red cells adds one to parts and each of its red cells
// to cells, so parts never exceeds cells.
struct Marked {
  int parts = 0;  // rows with a red cell
  int cells = 0;
};

// Walks each data row of each grid, skipping header row 0, and every column. It expects every cell
// to hold an item. Along the way it checks that the red colour and the "Impossible size: " tooltip
// always come together.
Marked MarkedCells(const std::vector<QTableWidget*>& grids) {
  Marked marked;
  for (QTableWidget* grid : grids) {
    for (int row = 1; row < grid->rowCount(); ++row) {
      bool red = false;
      for (int column = 0; column < grid->columnCount(); ++column) {
        const QTableWidgetItem* item = grid->item(row, column);
        const bool cellRed = item->background().color() == kRed;
        // A red cell always says why; no other cell does.
        EXPECT_EQ(cellRed, item->toolTip().startsWith("Impossible size: "))
            << grid->objectName().toStdString() << " " << row << "," << column;
        // A part marked "N/A" is not cut, so it is never marked red.
        EXPECT_TRUE(!cellRed || item->text() != "N/A");
        marked.cells += cellRed;
        red = red || cellRed;
      }
      // The bool adds 0 or 1, so a part counts once however many of its cells are red.
      marked.parts += red;
    }
  }
  return marked;
}

TEST_F(ChecksTest, ImpossibleSizes_MarkedRedWithTheReasonAndCounted) {
  PRJ738 low = Cabinet("Low");
  // A height of 3 is below the toe kick, so the face frame stiles come out 3 - 4 = -1 long.
  low.OVHIGH = 3;  // lower than its toe kick
  OpenWith(low);
  const std::vector<QTableWidget*> grids{Find<QTableWidget>("sgCarcass"),
                                         Find<QTableWidget>("sgFaceFrame"),
                                         Find<QTableWidget>("sgDoors")};
  const Marked marked = MarkedCells(grids);
  // At least two parts go wrong. The exact number is taken from the grids and compared with the
  // label, so the label counts parts, not cells.
  EXPECT_GE(marked.parts, 2);
  EXPECT_EQ(Find<QLabel>("lbPartsWarning")->text(),
            QString("%1 parts of this cabinet have impossible sizes").arg(marked.parts));
  // The face frame's stiles stand on the toe kick: 3 - 4 inches long.
  EXPECT_EQ(Cell(Find<QTableWidget>("sgFaceFrame"), 1, 3), "-1");
  // The tooltip gives the reason and the offending number in the same fractional form as the cell.
  EXPECT_EQ(Find<QTableWidget>("sgFaceFrame")->item(1, 3)->toolTip(),
            "Impossible size: the length is negative (-1)");
  // Column 2 of the same stile is not red, so only the impossible dimension is marked.
  EXPECT_NE(Find<QTableWidget>("sgFaceFrame")->item(1, 2)->background().color(), kRed);

  // A sound cabinet has no mark and no line.
  window.reset();
  OpenWith(Cabinet("Sound"));
  EXPECT_EQ(MarkedCells({Find<QTableWidget>("sgCarcass"), Find<QTableWidget>("sgFaceFrame"),
                         Find<QTableWidget>("sgDoors")})
                .cells,
            0);
  EXPECT_EQ(Find<QLabel>("lbPartsWarning")->text(), "");
}

TEST_F(ChecksTest, Apply_WithImpossibleParts_AsksApplyAnyway) {
  const PRJ738 cabinet = Cabinet("One", 24);
  OpenWith(cabinet);
  // Emptying the width stores 0, so C-Back's width becomes 0 - 1 1/2 = -1 1/2. Seven other parts
  // also go wrong, eight in all.
  Enter(Find<QLineEdit>("edOdWide"), "");  // an emptied width
  ASSERT_TRUE(window->ChangesPending());

  // Answering No keeps the edit pending, leaves the stored record untouched and keeps the empty
  // field as typed.
  dialogs.questionAnswers = {Answer::No};  // No
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  ASSERT_EQ(Questions(), 1);
  const ShownBox* question = LastQuestion();
  EXPECT_EQ(question->title, "Impossible Part Sizes");
  EXPECT_EQ(question->buttons, (QStringList{"Yes", "No"}));
  // The default answer is No, so confirming the box without choosing keeps the impossible parts
  // unapplied.
  EXPECT_EQ(question->defaultAnswer, Answer::No);
  EXPECT_TRUE(question->text.startsWith("8 parts of this cabinet have impossible sizes:\n"))
      << question->text.toStdString();
  EXPECT_TRUE(question->text.contains("\nC-Back: the width is negative (-1 1/2)\n"))
      << question->text.toStdString();
  EXPECT_TRUE(question->text.endsWith("\n\nApply anyway?"));
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Stored(), cabinet);
  EXPECT_EQ(Text("edOdWide"), "");

  // Yes stores the zero width. The label and the red cells then persist on the applied cabinet.
  dialogs.questionAnswers = {Answer::Yes};  // Yes
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(Stored().OVWIDE, 0.0f);
  EXPECT_EQ(Find<QLabel>("lbPartsWarning")->text(),
            "8 parts of this cabinet have impossible sizes");
  // Row 4 column 2 of the carcass grid is C-Back's width, the part named in the question.
  EXPECT_EQ(Cell(Find<QTableWidget>("sgCarcass"), 4, 2), "-1 1/2");
  EXPECT_EQ(Find<QTableWidget>("sgCarcass")->item(4, 2)->background().color(), kRed);
}

TEST_F(ChecksTest, DamagedRecord_WarnsComputesNothingAndChangesNothingUntilApplied) {
  PRJ738 damaged = Cabinet("Torn");
  // A NaN width and a negative shelf count are both reported in one warning, each line naming the
  // field and why.
  damaged.OVWIDE = std::numeric_limits<float>::quiet_NaN();
  damaged.SHQTY = -5;
  OpenWith(damaged);
  // A byte snapshot of the project file, used to prove that opening and printing write nothing.
  const QByteArray stored = ProjectBytes();

  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Damaged Cabinet Record"});
  const QString warning = dialogs.shown.back().text;
  EXPECT_TRUE(warning.contains("OVWIDE (outside width) is not a number")) << warning.toStdString();
  EXPECT_TRUE(warning.contains("SHQTY (shelf count) is negative (-5)")) << warning.toStdString();
  // Damaged fields show empty, while the sound ones keep their stored values.
  EXPECT_EQ(Text("edOdWide"), "");
  EXPECT_EQ(Text("edShelves"), "");
  EXPECT_EQ(Text("edOdHigh"), "34 1/2");  // the sound fields show as stored
  // Column 0 is skipped because part names stay. Every size cell is blank because no cut list is
  // computed.
  for (QTableWidget* grid : {Find<QTableWidget>("sgCarcass"), Find<QTableWidget>("sgFaceFrame"),
                             Find<QTableWidget>("sgDoors")})
    for (int row = 1; row < grid->rowCount(); ++row)
      for (int column = 1; column < grid->columnCount(); ++column)
        EXPECT_EQ(Cell(grid, row, column), "") << grid->objectName().toStdString() << row;
  EXPECT_EQ(Find<QLabel>("lbPartsWarning")->text(), "No cut list: the stored record is damaged");

  // Printing writes nothing from it either.
  dialogs.shown.clear();
  // Answers No to any question the print button asks before it refuses.
  dialogs.questionAnswers = {Answer::No};
  ClickButton(Find<QPushButton>("btnCutAll"));
  EXPECT_EQ(dialogs.warningTitles().front(), "Print Project Cut List");
  // The refusal names the damaged record by its position, counted from 1, and its cabinet name.
  EXPECT_TRUE(dialogs.shown[1].text.contains("Record 1, cabinet \"Torn\": OVWIDE"));
  EXPECT_FALSE(QFile::exists(dir.filePath(kReportByCabinetName)));
  EXPECT_EQ(ProjectBytes(), stored);
  EXPECT_FALSE(window->ChangesPending());

  // Typed values put it right.
  Enter(Find<QLineEdit>("edOdWide"), "30");
  Enter(Find<QLineEdit>("edShelves"), "1");
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_TRUE(FindDamage(Stored()).empty());
  EXPECT_EQ(Stored().OVWIDE, 30.0f);
  EXPECT_EQ(Find<QLabel>("lbPartsWarning")->text(), "");
  // Row 1 column 1 of the carcass grid is a part quantity, computed again once the record is
  // sound.
  EXPECT_EQ(Cell(Find<QTableWidget>("sgCarcass"), 1, 1), "2");
}

}  // namespace
}  // namespace bw::test
