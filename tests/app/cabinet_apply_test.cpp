// Pending edits of a cabinet: marking, Apply with its questions and the record it writes,
// Discard, the close refusal and a failed write. The outcome is read from the project file.
#include <QClipboard>
#include <QGuiApplication>
#include <optional>

#include "application.h"
#include "cabinet_edit_test_support.h"
#include "project/reports.h"

namespace bw::test {
namespace {

using ApplyTest = CabinetEditTest;

// Type edits without leaving the field, so changing back to 24 before Leave marks nothing. Enter
// leaves the field each time, so pending is set on leaving a changed field, and typing the stored
// value back afterwards does not clear it.
TEST_F(ApplyTest, ChangedBack_BeforeLeavingIsNotPendingAfterLeavingIs) {
  OpenWith(Cabinet("One", 24));
  Type(Find<QLineEdit>("edOdWide"), "30");
  Type(Find<QLineEdit>("edOdWide"), "24");
  Leave();
  EXPECT_FALSE(window->ChangesPending());

  Enter(Find<QLineEdit>("edOdWide"), "30");
  EXPECT_TRUE(window->ChangesPending());
  // While edits are pending, this label names the cabinet being changed.
  EXPECT_EQ(Find<QLabel>("lbChgCab")->text(), "Cabinet: One");
  Enter(Find<QLineEdit>("edOdWide"), "24");
  EXPECT_TRUE(window->ChangesPending());
}

// Every editable field is changed, and the expectation starts from the opened record, so any field
// that Apply fails to take from the window, or resets, shows up in the comparison.
TEST_F(ApplyTest, Apply_RebuildsTheWholeRecordFromTheFields) {
  const PRJ738 before = Cabinet("One");
  OpenWith(before);
  // Fraction text is parsed to float; for example "22 1/2" gives 22.5 and "3/16" gives 0.1875.
  const std::pair<const char*, const char*> edits[] = {
      {"edOdWide", "30"},       {"edOdHigh", "33"},     {"edOdDeep", "22 1/2"},
      {"edCpanBack", "1/2"},    {"edRcLeft", "1/4"},    {"edRcRight", "1/8"},
      {"edRcBack", "3/8"},      {"edFthick", "7/8"},    {"edFlstile", "1 3/4"},
      {"edFrstile", "1 5/8"},   {"edFtrail", "2 1/4"},  {"edFbrail", "2 1/2"},
      {"edToeHigh", "4 1/2"},   {"edToeDeep", "2 3/4"}, {"edTframeW", "2 3/4"},
      {"edDrawers", "2"},       {"edDrawerH", "12"},    {"edDoors", "3"},
      {"edDoorOverlay", "5/8"}, {"edDoorGap", "3/16"},
  };
  for (const auto& [name, text] : edits) Enter(Find(name), text);
  // Option 1 of each group is what stores CONSTRUCTION 1 and DOBUY 1 below.
  ClickOption(Find<QButtonGroup>("rgJoineryGroup"), 1);
  ClickOption(Find<QButtonGroup>("rgDoorSrcGroup"), 1);
  const std::pair<const char*, const char*> construction[] = {
      {"edDIYthick", "1"}, {"edDIYpanel", "3/8"},  {"edDIYgroove", "5/16"}, {"edDIYtop", "2 1/4"},
      {"edDIYbot", "3"},   {"edDIYleft", "2 1/8"}, {"edDIYright", "2 3/8"},
  };
  for (const auto& [name, text] : construction) Enter(Find(name), text);
  // Tab 4 holds the flag grids and the memo.
  ClickTab(4);
  // Row r sets bit r-1 of that grid's flag word: carcass row 2 gives 2 in NOTEFLAGS[0], and face
  // frame row 4 gives 8 in NOTEFLAGS[2].
  ClickRow(Find<QTableWidget>("sgCarcass"), 2);
  ClickRow(Find<QTableWidget>("sgFaceFrame"), 4);
  QTest::mouseClick(Find<QPlainTextEdit>("CabMemo")->viewport(), Qt::LeftButton);
  QTest::keyClicks(Find<QPlainTextEdit>("CabMemo"), "Line one");
  QTest::keyClick(Find<QPlainTextEdit>("CabMemo"), Qt::Key_Return);
  QTest::keyClicks(Find<QPlainTextEdit>("CabMemo"), "Line two");
  // No box appears while editing; every question waits for Apply. Notes are typed, so flagging
  // asks nothing here.
  ASSERT_TRUE(dialogs.shown.empty());

  ClickButton(Find<QPushButton>("btnSaveChanges"));

  PRJ738 expected = before;
  expected.OVWIDE = 30;
  expected.OVHIGH = 33;
  expected.OVDEEP = 22.5f;
  expected.PTBACK = 0.5f;
  expected.RCLEFT = 0.25f;
  expected.RCRIGHT = 0.125f;
  expected.RCBACK = 0.375f;
  expected.FFTHICK = 0.875f;
  expected.FFLSTILE = 1.75f;
  expected.FFRSTILE = 1.625f;
  expected.FFTRAIL = 2.25f;
  expected.FFBRAIL = 2.5f;
  expected.TOHIGH = 4.5f;
  expected.TODEEP = 2.75f;
  expected.TFRAMEW = 2.75f;
  expected.DWQTY = 2;
  expected.DWALLHIGH = 12;
  expected.DOQTY = 3;
  expected.DOOVL = 0.625f;
  expected.DOGAP = 0.1875f;
  expected.CONSTRUCTION = 1;
  expected.DOBUY = 1;
  expected.DIYTHICK = 1;
  expected.DIYPANEL = 0.375f;
  expected.DIYGROOVE = 0.3125f;
  expected.DIYTOP = 2.25f;
  expected.DIYBOT = 3;
  expected.DIYLEFT = 2.125f;
  expected.DIYRIGHT = 2.375f;
  expected.FSPACERH = 0;  // a framed base has no stretcher: its emptied fields give 0
  expected.FSPACERT = 0;
  expected.NOTES = "Line one\r\nLine two";  // read back without the final line break
  expected.NOTEFLAGS = {2, 0, 8};
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(Stored(), expected);
  // The record keeps a final CR LF and a zero byte: 8 + 2 + 8 + 2 + 1 = 21 bytes. The explicit
  // length is needed, or the literal would end at the \0.
  EXPECT_TRUE(ProjectBytes().contains(QByteArray("Line one\r\nLine two\r\n\0", 21)));
  EXPECT_FALSE(window->ChangesPending());
  // After Apply the memo is reloaded and shows plain \n line breaks.
  EXPECT_EQ(Find<QPlainTextEdit>("CabMemo")->toPlainText(), "Line one\nLine two");
  EXPECT_EQ(Text("edOdWide"), "30");
}

// Apply reloads the window but stays on the current tab. The memo is visible only on tab 4, and
// the MemoCt label comes back empty. Each round resets the window so that OpenWith starts fresh.
TEST_F(ApplyTest, Apply_ShowsThePageItStartedOn) {
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    OpenWith(Cabinet("One"));
    Enter(Find<QLineEdit>("edOdWide"), "30");
    ClickTab(page);
    ClickButton(Find<QPushButton>("btnSaveChanges"));
    EXPECT_FALSE(window->ChangesPending());
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), page);
    EXPECT_EQ(Find<QPlainTextEdit>("CabMemo")->isVisible(), page == 4);
    EXPECT_EQ(Find<QLabel>("MemoCt")->text(), "");
    window.reset();
  }
}

TEST_F(ApplyTest, Apply_TopTypeQuestion) {
  const struct {
    const char* name;
    std::int16_t unit;
    std::int16_t storedTop;
    int clickedTop;  // -1: the stored top stays
    float storedWidth;
    Answer answer;
    bool written;
    std::int16_t top;
    float width;
  } cases[] = {
      {"base full sheet, change", 1, 1, 0, 3.25f, Answer::Yes, true, 1, 3.25f},
      {"base full sheet, change, no width", 1, 1, 0, 0, Answer::Yes, true, 1, 1.5f},
      {"base full sheet, accept", 1, 1, 0, 3.25f, Answer::No, true, 0, 0},
      {"base full sheet, closed", 1, 1, 0, 3.25f, Answer::Closed, true, 0, 0},
      {"base full sheet, return", 1, 1, 0, 3.25f, Answer::Cancel, false, 0, 0},
      {"wall frame only, change", 0, 1, -1, 3.25f, Answer::Yes, true, 0, 0},
      {"wall corner braces, accept", 0, 1, 2, 3.25f, Answer::No, true, 2, 0},
      {"wall frame only, accept", 0, 1, -1, 3.25f, Answer::No, true, 1, 3.25f},
      {"wall frame only, return", 0, 1, -1, 3.25f, Answer::Cancel, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PRJ738 cabinet = Cabinet("One");
    cabinet.UNITTYPE = c.unit;
    cabinet.CABTOPFRAME = c.storedTop;
    cabinet.TFRAMEW = c.storedWidth;
    OpenWith(cabinet);
    const QByteArray before = ProjectBytes();
    // With no top clicked, the joinery click only makes an edit pending, so the stored frame top
    // is what is questioned.
    if (c.clickedTop >= 0)
      ClickOption(Find<QButtonGroup>("rgCabTopGroup"), c.clickedTop);
    else
      ClickOption(Find<QButtonGroup>("rgJoineryGroup"), 1);
    dialogs.questionAnswers = {c.answer};
    ClickButton(Find<QPushButton>("btnSaveChanges"));

    // Each case asks exactly one question, whichever answer follows.
    ASSERT_EQ(Questions(), 1);
    const ShownBox* box = LastQuestion();
    if (c.unit == 1) {
      EXPECT_EQ(box->title, "Cabinet Top is Full Sheet?");
      EXPECT_EQ(box->text,
                "Base cabinets usually have a countertop and would only require a Framed top.");
      EXPECT_EQ(box->buttons,
                (QStringList{"Change to Framed", "Accept my input", "Return to data input"}));
    } else {
      EXPECT_EQ(box->title, "Cabinet Top is less than Full Sheet?");
      EXPECT_EQ(box->text,
                "Wall cabinets that do not reach the ceiling should have a Full-Sheet top");
      EXPECT_EQ(box->buttons,
                (QStringList{"Change to Full Sheet", "Accept my input", "Return to data input"}));
    }
    EXPECT_EQ(box->defaultAnswer, Answer::Yes);
    if (c.written) {
      EXPECT_FALSE(window->ChangesPending());
      EXPECT_EQ(Stored().CABTOPFRAME, c.top);
      EXPECT_EQ(Stored().TFRAMEW, c.width);
    } else {
      EXPECT_TRUE(window->ChangesPending());
      EXPECT_EQ(ProjectBytes(), before);
    }
    dialogs.shown.clear();
    window.reset();
  }
}

// Only a frameless cabinet with doors is asked. Yes stores 0.6875 and shows tab 3; No or Closed
// keep the typed 0.5 on tab 0. With no doors the overlay is 0 and nothing is asked.
TEST_F(ApplyTest, Apply_OverlayQuestionForAFramelessCabinetWithDoors) {
  const struct {
    const char* name;
    bool frameless;
    std::int16_t doors;
    std::optional<Answer> answer;  // none: not asked
    float overlay;
    int page;
  } cases[] = {
      {"set as calculated", true, 2, Answer::Yes, 0.6875f, 3},
      {"leave as entered", true, 2, Answer::No, 0.5f, 0},
      {"closed", true, 2, Answer::Closed, 0.5f, 0},
      {"no doors", true, 0, std::nullopt, 0, 0},
      {"framed", false, 2, std::nullopt, 0.5f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PRJ738 cabinet = c.frameless ? Frameless("One") : Cabinet("One");
    cabinet.DOQTY = c.doors;
    cabinet.DOOVL = c.doors > 0 ? 0.5f : 0;
    OpenWith(cabinet);
    // Only makes an edit pending so that Apply runs.
    ClickOption(Find<QButtonGroup>("rgJoineryGroup"), 1);
    if (c.answer) dialogs.questionAnswers = {*c.answer};
    ClickButton(Find<QPushButton>("btnSaveChanges"));
    if (!c.answer) {
      EXPECT_EQ(Questions(), 0);
    } else {
      ASSERT_EQ(Questions(), 1);
      EXPECT_EQ(LastQuestion()->title, "Door Overlay seems incorrect?");
    }
    EXPECT_EQ(Stored().DOOVL, c.overlay);
    EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), c.page);
    EXPECT_FALSE(window->ChangesPending());
    dialogs.shown.clear();
    window.reset();
  }
}

// Go Back is the default (No) and leaves the file unchanged with the edits pending; Continue and
// Closed write. Carcass row 11 is flagged (1024) without asking, and a flagged door row with notes
// asks nothing.
TEST_F(ApplyTest, Apply_FlaggedRowsWithoutNotesAsk) {
  const struct {
    const char* name;
    const char* grid;
    int row;
    const char* notes;
    std::optional<Answer> answer;  // none: not asked
    bool written;
    std::array<std::int16_t, 3> flags;
  } cases[] = {
      {"go back", "sgCarcass", 3, "", Answer::No, false, {0, 0, 0}},
      {"continue", "sgCarcass", 3, "", Answer::Yes, true, {4, 0, 0}},
      {"closed", "sgCarcass", 3, "", Answer::Closed, true, {4, 0, 0}},
      {"row 10", "sgCarcass", 10, "", Answer::Yes, true, {512, 0, 0}},
      {"row 11", "sgCarcass", 11, "", std::nullopt, true, {1024, 0, 0}},
      {"face frame", "sgFaceFrame", 4, "", Answer::No, false, {0, 0, 0}},
      {"doors with notes", "sgDoors", 1, "See the plan.", std::nullopt, true, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PRJ738 cabinet = Cabinet("One");
    cabinet.NOTES = c.notes;
    OpenWith(cabinet);
    const QByteArray before = ProjectBytes();
    ClickTab(4);
    ClickRow(Find<QTableWidget>(c.grid), c.row);
    if (c.answer) dialogs.questionAnswers = {*c.answer};
    ClickButton(Find<QPushButton>("btnSaveChanges"));
    if (!c.answer) {
      EXPECT_EQ(Questions(), 0);
    } else {
      ASSERT_EQ(Questions(), 1);
      const ShownBox* box = LastQuestion();
      EXPECT_EQ(box->title, "Flagged Items require Notes");
      EXPECT_EQ(box->text, "When items are Flagged, you would usually keep notes!");
      EXPECT_EQ(box->buttons, (QStringList{"Continue anyway", "Go Back!"}));
      EXPECT_EQ(box->defaultAnswer, Answer::No);
    }
    EXPECT_EQ(window->ChangesPending(), !c.written);
    if (c.written)
      EXPECT_EQ(Stored().NOTEFLAGS, c.flags);
    else
      EXPECT_EQ(ProjectBytes(), before);
    dialogs.shown.clear();
    window.reset();
  }
}

TEST_F(ApplyTest, Apply_ShelvesAboveTheDefaultAsk) {
  // Project defaults: 2 shelves for a wall unit, 1 for a base unit.
  const struct {
    std::int16_t unit;
    const char* typed;
    std::optional<Answer> answer;  // none: not asked; No rejects, Yes accepts
    bool written;
  } cases[] = {
      {1, "3", Answer::No, false},   {1, "3", Answer::Yes, true},  {1, "3", Answer::Closed, true},
      {1, "1", std::nullopt, true},  {1, "0", std::nullopt, true}, {0, "2", std::nullopt, true},
      {0, "3", Answer::No, false},   {0, "12", Answer::Yes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.unit == 0 ? "wall " : "base ") + c.typed);
    PRJ738 cabinet = Cabinet("One");
    cabinet.UNITTYPE = c.unit;
    cabinet.CABTOPFRAME = c.unit == 0 ? 0 : 1;  // no top question
    // 5 is above both defaults, so whether Apply asks depends on the typed count and not on the
    // stored one. For example, a base unit asks at "3" but not at "1" or "0".
    cabinet.SHQTY = 5;
    OpenWith(cabinet);
    const QByteArray before = ProjectBytes();
    Enter(Find<QLineEdit>("edShelves"), c.typed);
    if (c.answer) dialogs.questionAnswers = {*c.answer};
    ClickButton(Find<QPushButton>("btnSaveChanges"));
    if (!c.answer) {
      EXPECT_EQ(Questions(), 0);
    } else {
      ASSERT_EQ(Questions(), 1);
      const ShownBox* box = LastQuestion();
      EXPECT_EQ(box->title, "Confirm Shelf Count");
      EXPECT_EQ(box->text, QString("Shelf Quantity (%1) greater than default").arg(c.typed));
      EXPECT_EQ(box->buttons, (QStringList{"Reject and return to data input",
                                           QString("Accept %1 shelves").arg(c.typed)}));
      EXPECT_EQ(box->defaultAnswer, Answer::No);
    }
    if (c.written) {
      EXPECT_EQ(Stored().SHQTY, QString(c.typed).toShort());
      EXPECT_FALSE(window->ChangesPending());
    } else {
      EXPECT_EQ(ProjectBytes(), before);
      EXPECT_TRUE(window->ChangesPending());
      // A rejected count returns focus to the shelves field for correction.
      EXPECT_EQ(Focused(), Find<QLineEdit>("edShelves"));
    }
    dialogs.shown.clear();
    window.reset();
  }
}

TEST_F(ApplyTest, Apply_RefusedWhileARangeCheckHasFailed) {
  PRJ738 cabinet = Cabinet("One");
  cabinet.DOOVL = 0.75f;
  OpenWith(cabinet);
  const QByteArray before = ProjectBytes();
  ClickOption(Find<QButtonGroup>("rgJoineryGroup"), 1);
  // Typed without leaving: clicking Apply moves focus, so the range check runs first. It warns,
  // marks the edit refused and stops Apply before anything is written.
  Type(Find<QLineEdit>("edCpanSide"), "5/8");
  ClickButton(Find<QPushButton>("btnSaveChanges"));  // leaving the field fails first
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9210"});
  EXPECT_TRUE(window->EditRefused());
  EXPECT_EQ(ProjectBytes(), before);
  EXPECT_TRUE(window->ChangesPending());

  // Once the value passes, the same Apply writes it together with the joinery click made before
  // the refusal, and no second warning appears.
  Type(Find<QLineEdit>("edCpanSide"), "7/8");
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_EQ(dialogs.warningTitles().size(), 1);
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(Stored().PTSIDE, 0.875f);
  EXPECT_EQ(Stored().CONSTRUCTION, 1);
}

TEST_F(ApplyTest, Apply_DrawerDistanceOfNoDrawersIsZero) {
  PRJ738 cabinet = Cabinet("One");
  cabinet.DWQTY = 2;
  cabinet.DWALLHIGH = 12;
  OpenWith(cabinet);
  // Zero drawers stores a drawer height of 0 even though the field still holds the stored 12.
  Enter(Find<QLineEdit>("edDrawers"), "0");
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_EQ(Stored().DWQTY, 0);
  EXPECT_EQ(Stored().DWALLHIGH, 0.0f);
}

TEST_F(ApplyTest, Notes_PastedBeyond512BytesStoredCutOnACharacter) {
  // 511 bytes, then a two-byte character that would end past the field.
  const QString pasted = QString(511, 'a') + QString::fromUtf8("\xC3\xA9") + QString(100, 'b');
  OpenWith(Cabinet("One"));
  ClickTab(4);
  QTest::mouseClick(Find<QPlainTextEdit>("CabMemo")->viewport(), Qt::LeftButton);
  QGuiApplication::clipboard()->setText(pasted);
  // Uses the real paste only when the clipboard round-trips the text.
  if (QGuiApplication::clipboard()->text() == pasted)
    QTest::keyClick(Find<QPlainTextEdit>("CabMemo"), Qt::Key_V, Qt::ControlModifier);
  else
    Find<QPlainTextEdit>("CabMemo")->insertPlainText(
        pasted);  // no clipboard on this platform: paste directly
  ASSERT_EQ(Find<QPlainTextEdit>("CabMemo")->toPlainText(), pasted);
  ASSERT_TRUE(window->ChangesPending());
  ClickButton(Find<QPushButton>("btnSaveChanges"));

  EXPECT_EQ(Stored().NOTES, std::string(511, 'a'));
  const QByteArray bytes = ProjectBytes();
  // The file stays exactly one record long; long notes do not grow it.
  EXPECT_EQ(bytes.size(), static_cast<qsizetype>(kPrjRecordSize));
  EXPECT_EQ(Find<QPlainTextEdit>("CabMemo")->toPlainText(), QString(511, 'a'));
}

// The first Apply stores the row 2 flag after one notes question. Then the width, row 5 and row 2
// again are changed. Discard must bring back the applied flags, not the flags from when the window
// opened, return to tab 0, write nothing and ask nothing.
TEST_F(ApplyTest, Discard_RestoresTheStoredCabinetKeepingAppliedFlags) {
  OpenWith(Cabinet("One", 24));
  ClickTab(4);
  ClickRow(Find<QTableWidget>("sgCarcass"), 2);
  dialogs.questionAnswers = {Answer::Yes};  // flagged without notes: continue anyway
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  ASSERT_EQ(Stored().NOTEFLAGS, (std::array<std::int16_t, 3>{2, 0, 0}));
  const QByteArray applied = ProjectBytes();

  Enter(Find<QLineEdit>("edOdWide"), "30");
  ClickTab(4);
  ClickRow(Find<QTableWidget>("sgCarcass"), 5);
  ClickRow(Find<QTableWidget>("sgCarcass"), 2);
  ASSERT_TRUE(window->ChangesPending());
  ClickButton(Find<QPushButton>("btnIgnoreChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(Text("edOdWide"), "24");
  EXPECT_TRUE(window->RowFlagged(CAR, 2));
  EXPECT_FALSE(window->RowFlagged(CAR, 5));
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), 0);
  EXPECT_EQ(ProjectBytes(), applied);
  EXPECT_EQ(Questions(), 1);
}

TEST_F(ApplyTest, Close_FieldBeingEditedRunsItsRuleAndPendingRefusesWithABeep) {
  OpenWith(Cabinet("One", 24));
  Type(Find<QLineEdit>("edOdWide"), "30");  // still in the field
  ASSERT_FALSE(window->ChangesPending());
  // Closing runs the rule of the field being edited, which makes the edit pending. Close is then
  // refused with one beep, no box, and the project file left open.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(shell.count("beep"), 1);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(state.PRJFILE.IsOpen());

  ClickButton(Find<QPushButton>("btnSaveChanges"));
  // After Apply, close succeeds without another beep.
  EXPECT_TRUE(window->close());
  EXPECT_EQ(shell.count("beep"), 1);
  EXPECT_EQ(Stored().OVWIDE, 30.0f);
}

TEST_F(ApplyTest, Close_WhileInactive_TheFieldBeingEditedStillRunsItsRule) {
  OpenWith(Cabinet("One", 24));
  Type(Find<QLineEdit>("edOdWide"), "30");
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(window->isActiveWindow());

  // The field's rule runs even though another window holds activation.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Text("edOdWide"), "30");
  EXPECT_EQ(shell.count("beep"), 1);
}

// Printing makes the reports from the stored records and shows the cabinet again: pending
// edits are applied, discarded or the print is cancelled, as the user says, never dropped.
TEST_F(ApplyTest, Print_WithPendingEdits_AsksApplyDiscardOrCancel) {
  // Discard prints the stored width 24, and Cancel prints nothing and keeps 30 pending. Each round
  // removes the report, so the next round's exists check starts clean.
  constexpr Answer kApply = Answer::Yes, kDiscard = Answer::No, kCancel = Answer::Cancel;
  const struct {
    Answer answer;
    float printed;      // the width in the reports; 0 when none are written
    const char* shown;  // the width field afterwards
    bool pending;
  } cases[] = {
      {kApply, 30, "30", false},
      {kDiscard, 24, "24", false},
      {kCancel, 0, "30", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const PRJ738 cabinet = Cabinet("One", 24);
    OpenWith(cabinet);
    Enter(Find<QLineEdit>("edOdWide"), "30");
    ASSERT_TRUE(window->ChangesPending());
    dialogs.questionAnswers = {c.answer};
    if (c.answer != kCancel) dialogs.questionAnswers.push_back(Answer::No);  // no notes
    ClickButton(Find<QPushButton>("btnCutAll"));

    ASSERT_GE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Apply the changes to One before printing?");
    EXPECT_EQ(dialogs.shown[0].buttons, (QStringList{"Apply", "Discard", "Cancel"}));
    // Cancel stops after the first box; Apply and Discard each get one more question.
    EXPECT_EQ(dialogs.shown.size(), c.answer == kCancel ? 1u : 2u);
    QFile report(dir.filePath(kReportByCabinetName));
    if (c.printed == 0) {
      EXPECT_FALSE(report.exists());
    } else {
      PRJ738 printed = cabinet;
      printed.OVWIDE = c.printed;
      ASSERT_TRUE(report.open(QIODevice::ReadOnly));
      // The report must match one made directly from the stored record with the printed width.
      EXPECT_EQ(report.readAll().toStdString(),
                MakeProjectReports("Kitchen", {printed}, state.DEFDATA, false).byCabinet);
      EXPECT_EQ(Stored().OVWIDE, c.printed);
      report.close();
      ASSERT_TRUE(report.remove());
    }
    EXPECT_EQ(Text("edOdWide"), c.shown);
    EXPECT_EQ(window->ChangesPending(), c.pending);
    window.reset();
    dialogs.shown.clear();
  }
}

// An Apply that goes back to the fields prints nothing: the edits stay pending.
TEST_F(ApplyTest, Print_ApplyThatStops_PrintsNothing) {
  OpenWith(Cabinet("One", 24));
  Enter(Find<QLineEdit>("edShelves"), "9");  // more than the default: Apply asks
  // The shelf rejection stops Apply, so the print stops too: no report, and "9" stays pending.
  dialogs.questionAnswers = {Answer::Yes, Answer::No};  // Apply; "Reject and return to data input"
  ClickButton(Find<QPushButton>("btnCutAll"));
  EXPECT_EQ(Questions(), 2);
  EXPECT_EQ(LastQuestion()->title, "Confirm Shelf Count");
  EXPECT_FALSE(QFile::exists(dir.filePath(kReportByCabinetName)));
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Text("edShelves"), "9");
}

// Creating or renaming a cabinet shows it afterwards; the edits are settled first.
TEST_F(ApplyTest, NewCabinet_WithPendingEdits_CancelKeepsThem) {
  OpenWith(Cabinet("One", 24));
  Enter(Find<QLineEdit>("edOdWide"), "30");
  dialogs.questionAnswers = {Answer::Cancel};
  Find<QPushButton>("btnCabNew")->click();
  ASSERT_GE(Questions(), 1);
  EXPECT_EQ(LastQuestion()->text, "Apply the changes to One before creating a new cabinet?");
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Text("edOdWide"), "30");
  // Cancel creates no cabinet: the project still holds one record.
  EXPECT_EQ(ReadProject().size(), 1u);
}

TEST_F(ApplyTest, Apply_WriteFailureReachesTheTrapAndKeepsTheEdits) {
  OpenWith(Cabinet("One", 24));
  // Untrap clears the trap when the test ends, even if an ASSERT returns early.
  InstallErrorTrap(&dialogs, nullptr, window.get());
  struct Untrap {
    ~Untrap() { InstallErrorTrap(nullptr, nullptr, nullptr); }
  } untrap;
  const QByteArray before = ProjectBytes();
  Enter(Find<QLineEdit>("edOdWide"), "30");
  // Closing the project file makes Apply's write fail. The failure surfaces as a trapped box
  // naming the project path, and the window keeps both its edits and the record as shown.
  state.PRJFILE.Close();  // the file is gone from under the window

  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromStdString("CE-Trap: " + ProjectPath() +
                                                                       ": file is not open")});
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(Text("edOdWide"), "30");
  EXPECT_EQ(ProjectBytes(), before);
  EXPECT_EQ(state.PRJDATA.OVWIDE, 24.0f);  // still the cabinet as shown

  // Once the file can be written again, the same edits apply to the same record.
  PrjOpen(state);
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_EQ(Stored().OVWIDE, 30.0f);
}

}  // namespace
}  // namespace bw::test
