// Opening a project in the cabinet input window, showing cabinets, notes, keys and menus.
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "cabinet_input_test_support.h"
#include "cabinet/cut_list.h"

namespace bw::test {
namespace {

// Opens the cabinet input window on prepared project files and checks what it presents: the sorted
// cabinet selector, fields completed from each record, the three cut-list grids, the notes box and
// its counter, key handling, layout, accessible names, menus, hints, modal child windows, closing,
// and focus order. Each test writes records, calls Open, then drives the window through the
// fixture's click helpers and finds widgets by object name. Where showing must not write, the raw
// project bytes are compared before and after. Pending edits, made by a cut-list row click or a
// notes keystroke, decide what closing, reloading and the selector are allowed to do.
TEST_F(CabinetInputTest, Open_EmptyOrMissingProject_CreatesDefaultCabinet) {
  // An empty file and no file at all must both lead to one default record being written.
  for (bool fileExists : {true, false}) {
    SCOPED_TRACE(fileExists ? "empty file" : "missing file");
    // Removed first, so the missing-file round really starts without a file.
    QFile::remove(QString::fromStdString(ProjectPath()));
    if (fileExists) WriteProject({});
    Open();

    EXPECT_EQ(window->windowTitle(), "Boxwright - Cabinet Input");
    EXPECT_EQ(Find<QLabel>("lbProj")->text(), "Kitchen");
    EXPECT_EQ(SelectorNames(), QStringList{"* Default Cabinet *"});
    const std::vector<PRJ738> stored = ReadProject();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], BuildBaseCabinet(state.DEFDATA, "* Default Cabinet *"));
    EXPECT_EQ(Text("edOdWide"), "24");
    // Heights are shown in inches and fractions, here 34 1/2.
    EXPECT_EQ(Text("edOdHigh"), "34 1/2");
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 0);
    EXPECT_FALSE(window->ChangesPending());
    EXPECT_FALSE(Find<QPlainTextEdit>("CabMemo")->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    // Closed and reset between rounds, so the next Open starts fresh.
    window->close();
    window.reset();
  }
}

TEST_F(CabinetInputTest, Open_SeveralCabinets_ListsByNameAndOpensEachOne) {
  WriteProject({Cabinet("wall", 30), Cabinet("Base A", 31), Cabinet("base b", 32),
                Cabinet("base a", 33), Cabinet("Sink~1", 34), Cabinet("Sink", 35)});
  Open();

  // Names without regard to case; equal names by the text of their record numbers.
  EXPECT_EQ(SelectorNames(), (QStringList{"Base A", "base a", "base b", "Sink", "Sink~1", "wall"}));
  // Base A and base a tie when case is ignored, and their record numbers, 1 and 3, order them;
  // Sink sorts before Sink~1. The first entry, Base A at record 1, is shown with its width of 31.
  EXPECT_EQ(window->SelectedRecord(), 1);
  EXPECT_EQ(Text("edOdWide"), "31");

  const std::vector<std::pair<QString, QString>> expected = {
      {"Sink~1", "34"}, {"base a", "33"}, {"wall", "30"}, {"Sink", "35"}};
  // Choosing each entry loads that record into PRJDATA and shows its width, with no edits pending.
  for (const auto& [name, width] : expected) {
    SCOPED_TRACE(name.toStdString());
    ChooseCabinet(name);
    EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), name);
    EXPECT_EQ(Text("edOdWide"), width);
    EXPECT_EQ(state.PRJDATA.CABINET, name.toStdString());
    EXPECT_FALSE(window->ChangesPending());
  }
}

// Six records each exercise one completion rule. The raw bytes are compared at the end to show
// that completing the values happens only in memory.
TEST_F(CabinetInputTest, ShowCabinet_FieldsAndStatesFollowTheRecord) {
  PRJ738 doorsOpen = Cabinet("A doors default");
  doorsOpen.DOQTY = 2;
  doorsOpen.DOOVL = 0;
  doorsOpen.DOGAP = 0;
  doorsOpen.RCLEFT = 0;
  doorsOpen.DWALLHIGH = 0;
  PRJ738 oneDoor = Cabinet("B one door");
  oneDoor.DOQTY = 1;
  oneDoor.DOOVL = 0;
  oneDoor.DOGAP = 0;
  PRJ738 noDoors = Cabinet("C no doors");
  noDoors.DOQTY = 0;
  noDoors.DOOVL = 0;
  noDoors.DOGAP = 0;
  PRJ738 framedBase = Cabinet("D framed base");
  framedBase.FACEFRAME = 1;
  framedBase.FSPACERH = 3;
  framedBase.FSPACERT = 0.75f;
  framedBase.CABTOPFRAME = 0;
  framedBase.TFRAMEW = 2;
  PRJ738 framelessBase = Cabinet("E frameless base");
  framelessBase.FACEFRAME = 0;
  framelessBase.FSPACERH = 3;
  framelessBase.DOBUY = 1;
  framelessBase.DOQTY = 2;
  framelessBase.NOTES = "Use maple.\r\nSand well.";
  PRJ738 wall = Cabinet("F wall");
  wall.UNITTYPE = 0;
  wall.FACEFRAME = 1;
  wall.CABTOPFRAME = 1;
  wall.TFRAMEW = 2.5f;
  WriteProject({doorsOpen, oneDoor, noDoors, framedBase, framelessBase, wall});
  const QByteArray before = ProjectBytes();
  Open();

  {
    SCOPED_TRACE("overlay and gap of 0 with two doors take the defaults");
    ChooseCabinet("A doors default");
    // With two doors, a zero overlay and gap show the defaults 1/2 and 1/8, while a zero RCLEFT
    // and DWALLHIGH show blank fields.
    EXPECT_EQ(Text("edDoorOverlay"), " 1/2");
    EXPECT_EQ(Text("edDoorGap"), " 1/8");
    EXPECT_EQ(Text("edRcLeft"), "");
    EXPECT_EQ(Text("edDrawerH"), "");
    EXPECT_EQ(Text("edDoors"), "2");
    EXPECT_FALSE(window->ChangesPending());
  }
  {
    SCOPED_TRACE("one door: the overlay takes the default, the gap stays 0");
    ChooseCabinet("B one door");
    EXPECT_EQ(Text("edDoorOverlay"), " 1/2");
    // With one door, the overlay still takes its default, but the gap stays 0.
    EXPECT_EQ(Text("edDoorGap"), "0");
  }
  {
    SCOPED_TRACE("no doors");
    ChooseCabinet("C no doors");
    EXPECT_EQ(Text("edDoors"), "0");
    EXPECT_EQ(Text("edDoorOverlay"), "0");
    EXPECT_EQ(Text("edDoorGap"), "0");
    // isVisibleTo is measured against the doors page, because that page is not the current one;
    // pDIY is hidden there when there are no doors.
    EXPECT_FALSE(Find<QFrame>("pDIY")->isVisibleTo(Find<QWidget>("tDoors")));
  }
  {
    SCOPED_TRACE("framed base");
    ChooseCabinet("D framed base");
    // For a framed base, the spacer fields are blank and the stretcher group is disabled.
    // CABTOPFRAME 0 selects rgCabTop_0, with the top-frame width blank and disabled.
    EXPECT_EQ(Text("edFSpacerH"), "");
    EXPECT_EQ(Text("edFSpacerT"), "");
    EXPECT_FALSE(Find<QGroupBox>("gbStretch")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("gbToeKick")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("gbFace")->isEnabled());
    EXPECT_FALSE(Find<QLabel>("lbFrameless")->isVisibleTo(Find<QWidget>("tFaceFrame")));
    EXPECT_EQ(Text("edTframeW"), "");
    EXPECT_FALSE(Find<QLineEdit>("edTframeW")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("rgFrame")->findChild<QRadioButton*>("rgFrame_1")->isChecked());
    EXPECT_TRUE(Find<QGroupBox>("rgCabTop")->findChild<QRadioButton*>("rgCabTop_0")->isChecked());
  }
  {
    SCOPED_TRACE("frameless base that builds its doors, with notes");
    ChooseCabinet("E frameless base");
    // For a frameless base, the spacer height 3 shows, the stretcher group is enabled, the face
    // group is disabled, the frameless label is shown, and pDIY is visible.
    EXPECT_EQ(Text("edFSpacerH"), "3");
    EXPECT_TRUE(Find<QGroupBox>("gbStretch")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("gbFace")->isEnabled());
    EXPECT_TRUE(Find<QLabel>("lbFrameless")->isVisibleTo(Find<QWidget>("tFaceFrame")));
    EXPECT_TRUE(Find<QFrame>("pDIY")->isVisibleTo(Find<QWidget>("tDoors")));
    // The stored CR LF becomes a single line break in the memo; the memo and its counter stay
    // hidden off the cut-list page.
    EXPECT_EQ(Find<QPlainTextEdit>("CabMemo")->toPlainText(), "Use maple.\nSand well.");
    EXPECT_FALSE(Find<QPlainTextEdit>("CabMemo")->isVisible());
    EXPECT_EQ(Find<QLabel>("MemoCt")->text(), "");
  }
  {
    SCOPED_TRACE("wall unit with a frame-only top");
    ChooseCabinet("F wall");
    // A wall unit, UNITTYPE 0, disables the toe kick and stretcher groups. CABTOPFRAME 1 enables
    // the top-frame width, shown as 2 1/2.
    EXPECT_FALSE(Find<QGroupBox>("gbToeKick")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("gbStretch")->isEnabled());
    EXPECT_EQ(Text("edTframeW"), "2 1/2");
    EXPECT_TRUE(Find<QLineEdit>("edTframeW")->isEnabled());
    EXPECT_TRUE(
        Find<QGroupBox>("rgUnitType")->findChild<QRadioButton*>("rgUnitType_0")->isChecked());
    EXPECT_EQ(Find<QPlainTextEdit>("CabMemo")->toPlainText(), "");
  }
  // Showing completes values in memory only.
  EXPECT_EQ(ProjectBytes(), before);
  // Showing cabinets raises no message box either.
  EXPECT_TRUE(dialogs.shown.empty());
}

// The expected grids come from running CompleteDoorDefaults and DoCutList on a copy of each
// record, so the window must show exactly that result for the selected cabinet.
TEST_F(CabinetInputTest, ShowCabinet_GridsHoldTheShownCabinetOnly) {
  PRJ738 wide = Cabinet("Wide", 36);
  wide.DWQTY = 2;
  wide.DWALLHIGH = 12;
  PRJ738 narrow = Cabinet("Narrow", 12);
  narrow.DOQTY = 0;
  WriteProject({wide, narrow});
  Open();

  // Switching from Narrow to Wide shows that the grids are rebuilt for each cabinet rather than
  // kept.
  for (const PRJ738* cabinet : {&narrow, &wide}) {
    SCOPED_TRACE(cabinet->CABINET);
    ChooseCabinet(QString::fromStdString(cabinet->CABINET));
    PRJ738 completed = *cabinet;
    CompleteDoorDefaults(completed, state.DEFDATA);
    const CutList expected = DoCutList(completed, state.DEFDATA);
    const std::vector<std::pair<QTableWidget*, const Grid*>> grids = {
        {Find<QTableWidget>("sgCarcass"), &expected.carcass},
        {Find<QTableWidget>("sgFaceFrame"), &expected.faceFrame},
        {Find<QTableWidget>("sgDoors"), &expected.doors}};
    for (const auto& [grid, cells] : grids) {
      ASSERT_EQ(grid->rowCount(), static_cast<int>(cells->size()));
      for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < kGridColumns; ++column)
          EXPECT_EQ(Cell(grid, row, column).toStdString(), (*cells)[row][column])
              << grid->objectName().toStdString() << " " << row << "," << column;
    }
    EXPECT_EQ(Find<QLabel>("lbDims")->text().toStdString(), expected.dims);
  }
  // Wide is shown after the loop: carcass row 0, column 3 holds the heading * Length, and row 13,
  // column 0 is empty.
  EXPECT_EQ(Cell(Find<QTableWidget>("sgCarcass"), 0, 3), "* Length");
  EXPECT_EQ(Cell(Find<QTableWidget>("sgCarcass"), 13, 0), "");
}

// The memo, its label and its counter are visible only on page index 4. The loop ends on page 0,
// so the last round sees them hidden again.
TEST_F(CabinetInputTest, Notes_VisibleOnlyOnCutListPage) {
  WriteProject({Cabinet("One")});
  Open();
  for (int page : {1, 2, 3, 4, 0}) {
    SCOPED_TRACE(page);
    ClickTab(page);
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), page);
    const bool shown = page == 4;
    EXPECT_EQ(Find<QPlainTextEdit>("CabMemo")->isVisible(), shown);
    EXPECT_EQ(Find<QLabel>("stNotes")->isVisible(), shown);
    EXPECT_EQ(Find<QLabel>("MemoCt")->isVisible(), shown);
  }
}

// Each case fills length minus one characters and types one more, so the counter updates from a
// keystroke. 350 keeps the standard colour, and each longer band checked has its own.
TEST_F(CabinetInputTest, Notes_CounterColoursByLength) {
  WriteProject({Cabinet("One")});
  Open();
  ClickTab(4);
  const QColor standard = Find<QLabel>("MemoCt")->palette().color(QPalette::Window);
  const std::vector<std::pair<int, QColor>> cases = {{350, standard},
                                                     {351, QColor(0xFF, 0xFF, 0x9B)},
                                                     {400, QColor(0xFF, 0xFF, 0x9B)},
                                                     {401, QColor(0xFF, 0xFF, 0x59)},
                                                     {451, QColor(0xFF, 0xA4, 0x74)},
                                                     {491, QColor(0xFF, 0x4A, 0x4A)}};
  for (const auto& [length, colour] : cases) {
    SCOPED_TRACE(length);
    Find<QPlainTextEdit>("CabMemo")->setPlainText(QString(length - 1, 'n'));
    Find<QPlainTextEdit>("CabMemo")->moveCursor(QTextCursor::End);
    QTest::keyClick(Find<QPlainTextEdit>("CabMemo"), Qt::Key_X);
    EXPECT_EQ(Find<QLabel>("MemoCt")->text(), QString("%1 of 512 characters...").arg(length));
    EXPECT_EQ(Find<QLabel>("MemoCt")->palette().color(QPalette::Window), colour);
  }
  // Typing in the notes marks edits pending and names the cabinet in the changes panel.
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Find<QLabel>("lbChgCab")->text(), "Cabinet: One");
}

// Screen readers are given a label's name only, so a label showing a value names it too, and
// follows it when it changes.
TEST_F(CabinetInputTest, ValueLabels_AccessibleNameCarriesTheShownValue) {
  WriteProject({Cabinet("One", 30), Cabinet("Two", 18)});
  Open();
  const auto announced = [this](const char* name) {
    QLabel* label = Find<QLabel>(name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    EXPECT_NE(accessible, nullptr) << name;
    return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
  };
  const auto expectCarried = [&](const char* name) {
    const QString shown = Find<QLabel>(name)->text();
    EXPECT_FALSE(shown.isEmpty()) << name;
    EXPECT_TRUE(announced(name).contains(shown))
        << name << ": " << announced(name).toStdString() << " / " << shown.toStdString();
  };
  expectCarried("lbProj");
  expectCarried("lbDims");
  const QString firstDims = Find<QLabel>("lbDims")->text();
  // Choosing the second entry changes the dimensions text, so the accessible name must follow the
  // new text, not the first.
  ChooseCabinet(1);
  ASSERT_NE(Find<QLabel>("lbDims")->text(), firstDims);
  expectCarried("lbDims");

  ClickTab(4);
  QTest::keyClicks(Find<QPlainTextEdit>("CabMemo"), "abc");
  expectCarried("MemoCt");
  QTest::keyClick(Find<QPlainTextEdit>("CabMemo"), Qt::Key_D);
  // After a fourth character, the announced counter reads 4 of 512.
  EXPECT_TRUE(announced("MemoCt").contains("4 of 512"));
}

TEST_F(CabinetInputTest, Notes_TypingStopsAt512Bytes) {
  WriteProject({Cabinet("One")});
  Open();
  ClickTab(4);
  QPlainTextEdit* memo = Find<QPlainTextEdit>("CabMemo");
  memo->setPlainText(QString(511, 'a'));
  memo->moveCursor(QTextCursor::End);
  // 511 characters plus one reach exactly 512, with no beep.
  QTest::keyClick(memo, Qt::Key_B);
  EXPECT_EQ(memo->toPlainText().size(), 512);
  EXPECT_EQ(shell.count("beep"), 0);

  QTest::keyClick(memo, Qt::Key_C);
  // At 512, both C and Return are dropped, each with a beep.
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(memo->toPlainText().size(), 512);
  EXPECT_EQ(shell.count("beep"), 2);

  QTest::keyClick(memo, Qt::Key_Left);
  QTest::keyClick(memo, Qt::Key_Delete);
  // Delete and Backspace each remove one character without a beep, and the counter follows to 510.
  EXPECT_EQ(memo->toPlainText(), QString(511, 'a'));
  QTest::keyClick(memo, Qt::Key_Backspace);
  EXPECT_EQ(memo->toPlainText(), QString(510, 'a'));
  EXPECT_EQ(shell.count("beep"), 2);
  EXPECT_EQ(Find<QLabel>("MemoCt")->text(), "510 of 512 characters...");
}

TEST_F(CabinetInputTest, Notes_LineBreaksCountAsStored) {
  WriteProject({Cabinet("One")});
  Open();
  ClickTab(4);
  Find<QPlainTextEdit>("CabMemo")->setPlainText("ab\ncd");
  // The memo holds one line break, but ab\ncd counts as 6: four letters plus a two-character break
  // as stored.
  EXPECT_EQ(Find<QLabel>("MemoCt")->text(), "6 of 512 characters...");
}

// No key is dropped behind the user's back (a dropped "x" turned "2x4" into 24): what is typed
// stays in the field as typed, for the check on leaving it to accept or refuse as a whole.
TEST_F(CabinetInputTest, KeyFilters_EveryPrintableKeyStaysAsTyped) {
  WriteProject({Cabinet("One")});
  Open();
  struct Case {
    const char* field;
    int page;
    const char* typed;
  };
  // Several inputs a field's check may later refuse (a letter, an x, a trailing space, a quote)
  // are typed on their pages; each stays exactly as typed, and no beep sounds.
  const std::vector<Case> cases = {{"edOdWide", 1, "3a4 1/2"}, {"edRcBack", 1, "-1/4"},
                                   {"edDrawerH", 0, "12.5x"},  {"edShelves", 0, "1.5"},
                                   {"edDoors", 3, "2 "},       {"edDrawers", 0, "3"},
                                   {"edDIYthick", 3, "3/4\""}, {"edFthick", 2, "q"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ClickTab(c.page);
    QLineEdit* field = Find<QLineEdit>(c.field);
    field->clear();
    QTest::keyClicks(field, c.typed);
    EXPECT_EQ(field->text(), c.typed);
    EXPECT_EQ(shell.count("beep"), 0);
  }
}

TEST_F(CabinetInputTest, Selector_KeyOpensListAndTypesNothing) {
  WriteProject({Cabinet("Alpha"), Cabinet("Beta")});
  Open();
  Find<QComboBox>("ddCabinets")->setFocus();
  // A letter key on the focused selector opens its list without picking Beta, and PRJDATA stays on
  // Alpha after the list closes.
  QTest::keyClick(Find<QComboBox>("ddCabinets"), Qt::Key_B);
  EXPECT_TRUE(Find<QComboBox>("ddCabinets")->view()->isVisible());
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Alpha");
  Find<QComboBox>("ddCabinets")->hidePopup();
  EXPECT_EQ(state.PRJDATA.CABINET, "Alpha");
}

TEST_F(CabinetInputTest, Window_CannotShrinkBelowMinimum) {
  WriteProject({Cabinet("One")});
  Open();
  // A resize request below the minimum: the width stays at least 800, and the client plus the
  // 23-pixel status bar stays at least 490 high.
  window->resize(300, 200);
  QApplication::processEvents();
  EXPECT_GE(window->width(), 800);
  EXPECT_GE(Find<QWidget>("client")->height() + Find<StatusBar>("Panel1")->height(), 490);
  EXPECT_EQ(Find<StatusBar>("Panel1")->height(), 23);
}

// The window is laid out, not placed: texts stay whole, the grids grow with the window, and
// the pending panel covers nothing.
TEST_F(CabinetInputTest, Window_LayoutKeepsTextsWholeAndGrowsTheGrids) {
  // Large dimensions give long fraction texts, such as 123 7/16 from 123.4375, to test column
  // widths and the dimensions label.
  PRJ738 large = Cabinet("One", 123.4375f);
  large.OVHIGH = 107.9375f;
  large.OVDEEP = 99.8125f;
  WriteProject({large});
  Open();
  ClickTab(4);
  QApplication::processEvents();
  for (const char* name : {"sgCarcass", "sgFaceFrame", "sgDoors"}) {
    QTableWidget* grid = Find<QTableWidget>(name);
    // Every grid column must be at least as wide as each of its texts, measured in the grid's
    // font.
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < grid->rowCount(); ++row) {
      for (int column = 0; column < grid->columnCount(); ++column) {
        const QString text = grid->item(row, column)->text();
        EXPECT_GE(grid->columnWidth(column), metrics.horizontalAdvance(text))
            << name << " row " << row << " \"" << text.toStdString() << "\"";
      }
    }
  }
  const auto inWindow = [this](const QWidget* widget) {
    return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
  };
  QLabel* dims = Find<QLabel>("lbDims");
  ASSERT_TRUE(dims->text().contains("123 7/16"));
  // The dimensions label gets at least its preferred width and does not overlap the defaults
  // button.
  EXPECT_GE(dims->width(), dims->sizeHint().width());
  EXPECT_FALSE(inWindow(dims).intersects(inWindow(Find<QPushButton>("btnCabDefaults"))));

  // Pending edits: the panel shows in a place of its own and the selector waits.
  QTest::keyClick(Find<QPlainTextEdit>("CabMemo"), Qt::Key_A);
  ASSERT_TRUE(window->ChangesPending());
  QFrame* panel = Find<QFrame>("pChanges");
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(Find<QComboBox>("ddCabinets")->isEnabled());
  // The changes panel overlaps no control of the top panel and not the page tabs.
  for (QWidget* control : Find<QFrame>("pCabTop")->findChildren<QWidget*>())
    EXPECT_FALSE(inWindow(panel).intersects(inWindow(control)))
        << control->objectName().toStdString();
  EXPECT_FALSE(inWindow(panel).intersects(inWindow(Find<QTabWidget>("CabDesign"))));

  const QSize before = Find<QTableWidget>("sgCarcass")->size();
  // Growing the window by 300 by 200 must grow the carcass grid in both directions.
  window->resize(window->width() + 300, window->height() + 200);
  QApplication::processEvents();
  EXPECT_GT(Find<QTableWidget>("sgCarcass")->width(), before.width());
  EXPECT_GT(Find<QTableWidget>("sgCarcass")->height(), before.height());
}

// Every listed object name exists, and every button, field, combo box, view, group box and memo
// with a name of its own has an accessible name.
TEST_F(CabinetInputTest, Window_EveryControlIsNamedAndAnnounced) {
  WriteProject({Cabinet("One")});
  Open();
  for (const char* name : {"pCabTop",
                           "lbProject",
                           "lbProj",
                           "lbCabinet",
                           "ddCabinets",
                           "btnCabNew",
                           "btnCabRename",
                           "btnCabDelete",
                           "btnCabDefaults",
                           "btnCutAll",
                           "lbCabDims",
                           "lbDims",
                           "pChanges",
                           "lbChgCab",
                           "btnSaveChanges",
                           "btnIgnoreChanges",
                           "lbSaveTrigger",
                           "CabDesign",
                           "tCabDesign",
                           "tCabDims",
                           "tFaceFrame",
                           "tDoors",
                           "tCutList",
                           "T1",
                           "T2",
                           "T3",
                           "T4",
                           "T5",
                           "Focus1",
                           "lsParts",
                           "rgUnitType",
                           "rgFrame",
                           "rgJoinery",
                           "gbStretch",
                           "gbToeKick",
                           "gbShDr",
                           "gbCabTop",
                           "rgCabTop",
                           "gbOutsideDims",
                           "gbCarcassThickness",
                           "gbRecess",
                           "gbFace",
                           "lbFrameless",
                           "gbDoors",
                           "rgDoorSrc",
                           "pDIY",
                           "btnDIYbegin",
                           "sgCarcass",
                           "sgFaceFrame",
                           "sgDoors",
                           "stCarcass",
                           "stFaceFrame",
                           "stDoors",
                           "lbGrain",
                           "stNotes",
                           "CabMemo",
                           "MemoCt",
                           "Panel1",
                           "lbLine1",
                           "lbLine5"}) {
    EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
  }
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
        qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
        qobject_cast<QGroupBox*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
      // Parts inside Qt's own widgets.
      if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")) continue;
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
  }
  EXPECT_EQ(Find<QLineEdit>("edOdWide")->accessibleName(), "Width");
  EXPECT_EQ(Find<QPushButton>("btnCabNew")->accessibleName(), "New Cabinet");
  // The doubled ampersand in the group title shows as a single one.
  EXPECT_EQ(Find<QGroupBox>("gbShDr")->title(), "Shelf && Drawer");
  EXPECT_EQ(Find<QPushButton>("btnCutAll")->toolTip(),
            "Print Project Cut List:\n"
            "  Click this button to create two (2) printable reports:\n"
            "  - Cut List (sorted by Cabinet)\n"
            "  - Cut List (sorted by Part Width)\n"
            "  Both reports will be displayed with the Windows App - NotePad\n"
            "    and from there can be sent to your printer.");
  EXPECT_EQ(Find<QLineEdit>("edDoorGap")->toolTip(),
            "Gap:\n  The distance between where two doors of a cabinet meet at the centre.\n"
            "  Usually about 1/8 inch.");
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->tabText(2), "3 Face Frame Details");
}

// Without UserGuide.pdf in the current folder, Error 9504 is shown and no document is opened. With
// the file present, the shell gets its absolute path. When the shell fails to open it, 9504 is
// shown again.
TEST_F(CabinetInputTest, UserGuide_OpensGuideOrReports9504) {
  WriteProject({Cabinet("One")});
  Open();
  Find<QAction>("UserGuide1")->trigger();
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9504"});
  EXPECT_EQ(shell.count("document"), 0);

  QTemporaryDir work;
  QFile guide(work.filePath("UserGuide.pdf"));
  ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
  guide.close();
  const QString previous = QDir::currentPath();
  // The guide is looked up in the current folder, so the test switches to the work folder around
  // the trigger and restores the previous folder at once.
  QDir::setCurrent(work.path());
  Find<QAction>("UserGuide1")->trigger();
  QDir::setCurrent(previous);
  ASSERT_EQ(shell.count("document"), 1);
  EXPECT_EQ(shell.actions.back().first, QFileInfo(guide).absoluteFilePath());
  EXPECT_EQ(dialogs.warningTitles().size(), 1);

  shell.openDocumentResult = false;
  QDir::setCurrent(work.path());
  Find<QAction>("UserGuide1")->trigger();
  QDir::setCurrent(previous);
  EXPECT_EQ(dialogs.warningTitles(), (QStringList{"Error 9504", "Error 9504"}));
}

// Show1 and Hide1 act as a checked pair that switches the application-wide hint setting.
TEST_F(CabinetInputTest, Hints_MenuSwitchesTheApplicationHints) {
  WriteProject({Cabinet("One")});
  Open();
  EXPECT_TRUE(Find<QAction>("Show1")->isChecked());
  Find<QAction>("Hide1")->trigger();
  EXPECT_FALSE(HintsShown());
  EXPECT_TRUE(Find<QAction>("Hide1")->isChecked());
  EXPECT_FALSE(Find<QAction>("Show1")->isChecked());
  Find<QAction>("Show1")->trigger();
  EXPECT_TRUE(HintsShown());
}

TEST_F(CabinetInputTest, Menus_OpenWithAltAndTheirUnderlinedLetter) {
  WriteProject({Cabinet("One")});
  Open();
  // Returns the first visible menu, because only one is expected to be open at a time.
  const auto openMenu = [this]() -> QMenu* {
    for (QMenu* menu : window->findChildren<QMenu*>())
      if (menu->isVisible()) return menu;
    return nullptr;
  };
  // On the first page and on page 6, whose controls have underlined letters of their own.
  for (const int page : {static_cast<int>(Tfm_Input::kDesignPage), static_cast<int>(Tfm_Input::kExtrasPage)}) {
    ClickTab(page);
    for (const auto& [key, title] : {std::pair{Qt::Key_F, "&File"}, {Qt::Key_E, "&Edit"}, {Qt::Key_H, "&Help"}}) {
      SCOPED_TRACE(std::string(title) + " on page " + std::to_string(page + 1));
      // Alt with the underlined letter is sent to the focused widget, so on page 6 the controls'
      // own mnemonics must not take F, E or H.
      QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
      QTRY_VERIFY(openMenu() != nullptr);
      EXPECT_EQ(openMenu()->title(), title);
      // The menu is closed, and the test waits until none is open, so the next round's openMenu
      // finds only the new menu.
      openMenu()->close();
      QTRY_VERIFY(openMenu() == nullptr);
    }
  }
}

TEST_F(CabinetInputTest, ModalWindows_ReloadAfterClosingUnlessEditsPending) {
  WriteProject({Cabinet("Alpha"), Cabinet("Beta")});
  Open();
  windows.whileOpen = [&] {
    // Another program added a cabinet meanwhile; the reload shows it.
    std::vector<PRJ738> records = ReadProject();
    records.push_back(Cabinet("Gamma"));
    WriteProject(records);
  };
  ChooseCabinet("Beta");
  // About opens with this window as its parent. After it closes, the list reloads, shows Gamma and
  // falls back to Alpha.
  Find<QAction>("About1")->trigger();
  ASSERT_EQ(windows.count("about"), 1);
  EXPECT_EQ(windows.opened[0].parent, window.get());
  EXPECT_EQ(SelectorNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Alpha");

  // With edits pending the edits stay and the cabinet stays shown.
  ChooseCabinet("Beta");
  ClickTab(4);
  // A row click on the cut-list page makes edits pending and flags that row.
  ClickRow(Find<QTableWidget>("sgCarcass"), 1);
  ASSERT_TRUE(window->ChangesPending());
  Find<QAction>("About1")->trigger();
  EXPECT_EQ(windows.count("about"), 2);
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Beta");
  // The row is still flagged after the About window, so no reload took place.
  EXPECT_TRUE(window->RowFlagged(CAR, 1));
}

TEST_F(CabinetInputTest, StatusCells_LicenceFailureReports9506) {
  WriteProject({Cabinet("One")});
  Open();
  shell.openAddressResult = false;  // the licence page cannot be opened
  // The first status cell tries the licence address, which is set to fail, and so gives Error
  // 9506; the second cell opens the disclaimer window.
  QTest::mouseClick(Find<StatusBar>("Panel1")->Status0(), Qt::LeftButton);
  EXPECT_EQ(shell.count("address"), 1);
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9506"});
  QTest::mouseClick(Find<StatusBar>("Panel1")->Status1(), Qt::LeftButton);
  EXPECT_EQ(windows.count("disclaimer"), 1);
}

TEST_F(CabinetInputTest, Close_RefusedWhileEditsPendingThenClosesFile) {
  WriteProject({Cabinet("One")});
  Open();
  ClickTab(4);
  ClickRow(Find<QTableWidget>("sgDoors"), 1);
  ASSERT_TRUE(window->ChangesPending());
  // close() returns false while edits are pending, and the project file stays open.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(state.PRJFILE.IsOpen());

  // Escape is ignored while edits are pending as well.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());

  // Ignoring the edits clears the pending state. Escape then rejects the window and closes the
  // project file.
  ClickButton(Find<QPushButton>("btnIgnoreChanges"));
  EXPECT_FALSE(window->ChangesPending());
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Rejected);
  EXPECT_FALSE(state.PRJFILE.IsOpen());

  // Shown again, it opens the project again.
  window->show();
  EXPECT_TRUE(state.PRJFILE.IsOpen());
  // With nothing pending, close() succeeds and closes the file again.
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(state.PRJFILE.IsOpen());
}

TEST_F(CabinetInputTest, Tabs_FailedCheckKeepsThePage) {
  WriteProject({Cabinet("One")});
  Open();
  ClickTab(1);
  // A side thinner than the door overlay is refused when the field is left.
  QLineEdit* side = Find<QLineEdit>("edCpanSide");
  side->setFocus(Qt::MouseFocusReason);
  side->selectAll();
  QTest::keyClicks(side, "1/64");
  // 1/64 is refused when the field is left, so the click on page 3 is undone and page 1 stays.
  ClickTab(3);
  EXPECT_TRUE(window->EditRefused());
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 1);
  side->selectAll();
  QTest::keyClicks(side, "3/4");
  // With 3/4 the field is accepted, and the same click reaches page 3.
  ClickTab(3);
  EXPECT_FALSE(window->EditRefused());
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 3);
}

// Nothing a screen reader presents is a control of no size: the places the focus rests while no
// field is edited are the pages themselves, read out by their names.
TEST_F(CabinetInputTest, FocusRestingPlaces_AreThePagesNotHiddenFields) {
  // Walks the accessibility tree from the window, skipping invisible nodes, and lists every node
  // with an empty rectangle; the list must stay empty.
  WriteProject({Cabinet("Sink")});
  Open();
  QStringList sizeless;
  std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(window.get())};
  while (!pending.empty()) {
    QAccessibleInterface* node = pending.back();
    pending.pop_back();
    if (node->state().invisible) continue;
    if (node->object() != window.get() && node->rect().isEmpty())
      sizeless << node->object()->objectName() + " \"" + node->text(QAccessible::Name) + "\"";
    for (int i = 0; i < node->childCount(); ++i) pending.push_back(node->child(i));
  }
  EXPECT_EQ(sizeless, QStringList{});
  // On each page, a tab click leaves focus on the page widget itself, read out by its tab caption.
  for (int page = 0; page < Tfm_Input::kPageCount; ++page) {
    ClickTab(page);
    QWidget* shown = Find<QTabWidget>("CabDesign")->currentWidget();
    EXPECT_EQ(QApplication::focusWidget(), shown) << page;
    // The tab's caption as read out: "&&" shows one ampersand.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name),
              Find<QTabWidget>("CabDesign")->tabText(page).replace("&&", "&"));
  }
}

// The Tab key walks each page as it reads, group by group, left to right and then down; a
// group of options is one stop, at its selected option, and the arrow keys choose within it.
TEST_F(CabinetInputTest, TabKey_FollowsThePageAndStopsOnceInEachChoice) {
  PRJ738 sink = Cabinet("Sink");
  sink.FACEFRAME = 1;  // framed, so the face frame page has fields
  WriteProject({sink});
  Open();
  const auto focusedName = [] {
    QWidget* focused = QApplication::focusWidget();
    return focused == nullptr ? QString("(none)") : focused->accessibleName();
  };
  // The stops from the page's resting place to the page tabs that follow its fields.
  const auto tabStops = [this, &focusedName](int page) {
    ClickTab(page);
    QStringList names;
    // At most 40 Tabs, stopping as soon as focus reaches a tab bar, which ends the page's fields.
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (qobject_cast<QTabBar*>(QApplication::focusWidget()) != nullptr) break;
      names << focusedName();
    }
    return names;
  };
  // Each radio group appears once, under the name of its selected option, such as Base, Framed and
  // Pocket Hole.
  EXPECT_EQ(tabStops(Tfm_Input::kDesignPage),
            (QStringList{"Base", "Framed", "Pocket Hole", "Height:", "Depth:", "Shelves:",
                         "Drawers:",
                         "Distance from top of first Drawer to bottom of last Drawer",
                         "Frame Only", "Frame Width:"}));
  EXPECT_EQ(tabStops(Tfm_Input::kDimensionsPage),
            (QStringList{"Width", "Height", "Depth", "Sides", "Back", "Top", "Bottom",
                         "Left Side", "Right Side", "Back"}));
  EXPECT_EQ(tabStops(Tfm_Input::kDoorsPage), (QStringList{"Qty:", "Overlay:", "Gap:", "Buy"}));

  // Within a group the arrow keys move and select, and the group's rule runs as for a click.
  ClickTab(Tfm_Input::kDesignPage);
  // Three Tabs reach the joinery group at Pocket Hole.
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(focusedName(), "Pocket Hole");
  // Down selects the next option, Other, which checks rgJoinery_1 and marks edits pending.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(focusedName(), "Other");
  EXPECT_TRUE(Find<QRadioButton>("rgJoinery_1")->isChecked());
  EXPECT_TRUE(window->ChangesPending());
  // The stop moved with the selection: back and forth by Tab lands on it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(focusedName(), "Height:");
  // Shift+Tab back from Height lands on Other, the newly selected option, and once more on Framed.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedName(), "Other");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedName(), "Framed");
}

}  // namespace
}  // namespace bw::test
