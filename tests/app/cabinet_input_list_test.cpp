// New, rename and delete in the cabinet input window, and the name dialog.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cabinet_input_test_support.h"

namespace bw::test {
namespace {

// Drives the cabinet input window through its New, Rename and Delete buttons and the cabinet name
// dialog, then checks the project file, the sorted selector and the shared state. Each case writes
// a project with WriteProject and opens the window with Open. Before the click that opens the
// modal name dialog, it queues the dialog's script with WhenNameDialog or AnswerName; before
// Delete, it queues answers in dialogs.questionAnswers. Refusal cases compare the raw file bytes
// from before and after, so any write at all would show. Looping cases close and reset the window
// between rounds, so each Open starts fresh. NameDialogTest builds the dialog alone, with its
// heading and name preset in the state, and checks its size, length limit, trimming and keys.
TEST_F(CabinetInputTest, New_CreatesSeededCabinetAndShowsIt) {
  WriteProject({Cabinet("Sink", 30), Cabinet("Pantry", 18)});
  state.DEFDATA.STYLE = 0;  // frameless: no face-frame widths
  // The defaults are changed after SetUp and before Open, so the equality on stored[2] below holds
  // only if New seeds the record from the current state.DEFDATA.
  state.DEFDATA.WALLW = 99;
  Open();
  // The name is padded with spaces; the stored name, the selector entry and COM_NEWCABNAME all
  // come out trimmed to Island.
  AnswerName("  Island  ");
  ClickButton(Find<QPushButton>("btnCabNew"));

  const std::vector<PRJ738> stored = ReadProject();
  // Two existing records plus the new one make three, and the new record is appended at index 2
  // rather than placed in name order.
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2], BuildBaseCabinet(state.DEFDATA, "Island"));
  EXPECT_EQ(stored[2].FFLSTILE, 0);
  // The selector sorts by name, so Island is listed first while its record number, COM_CABPTR,
  // stays 2.
  EXPECT_EQ(SelectorNames(), (QStringList{"Island", "Pantry", "Sink"}));
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Island");
  EXPECT_EQ(state.COM_CABPTR, 2);
  // The shown width is the seeded 24, not the 30 or 18 of the other records, so the new record is
  // the one displayed.
  EXPECT_EQ(Text("edOdWide"), "24");
  EXPECT_EQ(Text("edDoors"), "2");
  EXPECT_EQ(state.COM_NEWCABNAME, "Island");
  // A New that succeeds shows no message box.
  EXPECT_TRUE(dialogs.shown.empty());

  // The next New opens with the last name handed over.
  QString offered;
  // The name field is read and then the dialog is cancelled, so offered holds what the second New
  // prefilled from the name kept by the first.
  WhenNameDialog([&](Tfm_Cabinet* dialog) {
    offered = Named<QLineEdit>(*dialog, "edCabinetName")->text();
    EXPECT_EQ(Named<ValueLabel>(*dialog, "stCabinet")->text(), "New Cabinet");
    QTest::mouseClick(Named<QLabel>(*dialog, "imCancel"), Qt::LeftButton);
  });
  ClickButton(Find<QPushButton>("btnCabNew"));
  EXPECT_EQ(offered, "Island");
}

// Three ways out of the New dialog that must write nothing, each expected to give exactly one
// warning with the listed title.
TEST_F(CabinetInputTest, New_RefusalsLeaveTheProjectUnchanged) {
  struct Case {
    const char* title;
    std::function<void(Tfm_Cabinet*)> act;
    QString message;
  };
  // The duplicate check ignores case, so PANTRY matches Pantry. Cancel by its label and closing by
  // the window's close box both give the same title.
  const std::vector<Case> cases = {
      {"name of another cabinet in other case",
       [](Tfm_Cabinet* d) {
         Named<QLineEdit>(*d, "edCabinetName")->setText("PANTRY");
         QTest::mouseClick(Named<QFrame>(*d, "pnOK"), Qt::LeftButton);
       },
       "Error 9203"},
      {"Cancel", [](Tfm_Cabinet* d) { QTest::mouseClick(Named<QLabel>(*d, "lbCancel"), Qt::LeftButton); },
       "Error 9207"},
      {"close box", [](Tfm_Cabinet* d) { d->close(); }, "Error 9207"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteProject({Cabinet("Sink"), Cabinet("Pantry")});
    // Captured before Open, so the comparison also covers anything Open itself might write.
    const QByteArray before = ProjectBytes();
    Open();
    ChooseCabinet("Sink");
    // Cleared after Open and the selection, so only the message caused by New is counted.
    dialogs.shown.clear();
    WhenNameDialog(c.act);
    ClickButton(Find<QPushButton>("btnCabNew"));
    EXPECT_EQ(dialogs.warningTitles(), QStringList{c.message});
    EXPECT_EQ(ProjectBytes(), before);
    EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Sink");  // no reload after the box
    // The window is closed and reset before the next round, so the next Open builds a new one on
    // the rewritten file.
    window->close();
    window.reset();
  }
}

// New accepts an empty name, whereas Rename refuses a blank one with its own error. The empty
// entry sorts before Sink, so it sits at index 0 and is selected.
TEST_F(CabinetInputTest, New_EmptyNameIsAccepted) {
  WriteProject({Cabinet("Sink")});
  Open();
  AnswerName("");
  ClickButton(Find<QPushButton>("btnCabNew"));
  EXPECT_EQ(SelectorNames(), (QStringList{"", "Sink"}));
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentIndex(), 0);
  EXPECT_EQ(ReadProject().size(), 2u);
  EXPECT_TRUE(dialogs.shown.empty());
}

// The file is filled to kMaxCabinets records named C0, C1 and so on; the message checked below
// ties that limit to 200.
TEST_F(CabinetInputTest, New_RefusesA201stCabinet) {
  std::vector<PRJ738> many;
  for (int i = 0; i < Tfm_Input::kMaxCabinets; ++i)
    many.push_back(Cabinet(QString("C%1").arg(i).toStdString()));
  WriteProject(many);
  Open();
  ClickButton(Find<QPushButton>("btnCabNew"));  // no name dialog is shown
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Too Many Cabinets"});
  EXPECT_TRUE(dialogs.shown.back().text.startsWith("A project can hold at most 200 cabinets."));
  // The file still holds exactly 200 records, so New was refused before anything was written.
  EXPECT_EQ(ReadProject().size(), 200u);
}

// Writes 203 records whose names run from C202 down to C000, so record 0 holds C202 and record 202
// holds C000.
TEST_F(CabinetInputTest, Open_MoreThan200Cabinets_ShowsFirst200AndWarnsOnce) {
  std::vector<PRJ738> many;
  for (int i = 0; i < 203; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", 202 - i);  // stored in reverse name order
    many.push_back(Cabinet(name));
  }
  WriteProject(many);
  Open();
  // Only 200 entries are listed, and they are the 200 smallest names, C000 to C199, not the first
  // 200 records: the sort happens before the cut.
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->count(), 200);
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->itemText(0), "C000");
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->itemText(199), "C199");
  // Cabinets()[0] maps the first entry back to its record; C000 was written last, at record 202.
  EXPECT_EQ(window->Cabinets()[0].record, 202);
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Too Many Cabinets"});
  EXPECT_TRUE(dialogs.shown[0].text.startsWith("This project holds 203 cabinets"));

  // Activating the window again leaves the warning count at one.
  window->FormActivate();
  EXPECT_EQ(dialogs.warningTitles().size(), 1);
}

// Rename changes only CABINET: the notes and the width 30 carry over, and the record stays at
// index 1 among three.
TEST_F(CabinetInputTest, Rename_StoresOnlyTheNewNameAndShowsIt) {
  PRJ738 sink = Cabinet("Sink", 30);
  sink.NOTES = "keep";
  WriteProject({Cabinet("Pantry"), sink, Cabinet("Wall")});
  Open();
  ChooseCabinet("Sink");
  QString offered;
  WhenNameDialog([&](Tfm_Cabinet* dialog) {
    offered = Named<QLineEdit>(*dialog, "edCabinetName")->text();
    // The dialog heading reads Rename Cabinet, and the name field was prefilled with the cabinet's
    // current name, checked through offered.
    EXPECT_EQ(Named<ValueLabel>(*dialog, "stCabinet")->text(), "Rename Cabinet");
    Named<QLineEdit>(*dialog, "edCabinetName")->setText("Bar sink");
    QTest::mouseClick(Named<QLabel>(*dialog, "imOK"), Qt::LeftButton);
  });
  ClickButton(Find<QPushButton>("btnCabRename"));

  EXPECT_EQ(offered, "Sink");
  std::vector<PRJ738> stored = ReadProject();
  ASSERT_EQ(stored.size(), 3u);
  PRJ738 expected = sink;
  expected.CABINET = "Bar sink";
  EXPECT_EQ(stored[1], expected);
  EXPECT_EQ(SelectorNames(), (QStringList{"Bar sink", "Pantry", "Wall"}));
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Bar sink");
  EXPECT_EQ(Text("edOdWide"), "30");
  // After a Rename, COM_NEWCABNAME ends empty, unlike after New, where it keeps the entered name
  // for the next New.
  EXPECT_EQ(state.COM_NEWCABNAME, "");
  EXPECT_TRUE(dialogs.shown.empty());
}

// Every way out of the Rename dialog listed here must leave the bytes and the selection unchanged
// and show exactly one warning.
TEST_F(CabinetInputTest, Rename_RefusalsLeaveTheProjectUnchanged) {
  struct Case {
    const char* title;
    std::function<void(Tfm_Cabinet*)> act;
    QString message;
  };
  // Builds an action that replaces the name and clicks the OK label. name is captured by value
  // because the returned lambda is stored in cases and runs after this call.
  auto typeAndOk = [](QString name) {
    return [name](Tfm_Cabinet* d) {
      Named<QLineEdit>(*d, "edCabinetName")->setText(name);
      QTest::mouseClick(Named<QLabel>(*d, "lbOK"), Qt::LeftButton);
    };
  };
  // An unchanged own name, the own name in other case and another cabinet's name in other case all
  // count as duplicates. A name that is blank after trimming gets its own title, and Cancel or the
  // close box get a third title, different from the one New uses.
  const std::vector<Case> cases = {
      {"own name unchanged", [](Tfm_Cabinet* d) { QTest::mouseClick(Named<QFrame>(*d, "pnOK"), Qt::LeftButton); },
       "Error 9203"},
      {"own name in other case", typeAndOk("SINK"), "Error 9203"},
      {"another cabinet's name", typeAndOk("pantry"), "Error 9203"},
      {"empty", typeAndOk("   "), "Error 9202"},
      {"Cancel", [](Tfm_Cabinet* d) { QTest::mouseClick(Named<QFrame>(*d, "pnCancel"), Qt::LeftButton); },
       "Error 9208"},
      {"close box", [](Tfm_Cabinet* d) { d->close(); }, "Error 9208"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteProject({Cabinet("Pantry"), Cabinet("Sink")});
    const QByteArray before = ProjectBytes();
    Open();
    ChooseCabinet("Sink");
    WhenNameDialog(c.act);
    ClickButton(Find<QPushButton>("btnCabRename"));
    EXPECT_EQ(dialogs.warningTitles(), QStringList{c.message});
    EXPECT_EQ(ProjectBytes(), before);
    EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Sink");
    dialogs.shown.clear();
    window->close();
    window.reset();
  }
}

// Both No and closing the question box leave the file and the selection as they were.
TEST_F(CabinetInputTest, Delete_AnswersOtherThanYesChangeNothing) {
  for (const Answer answer : {Answer::No, Answer::Closed}) {
    SCOPED_TRACE(answer);
    WriteProject({Cabinet("Pantry"), Cabinet("Sink")});
    const QByteArray before = ProjectBytes();
    Open();
    ChooseCabinet("Sink");
    // One queued answer is consumed by the delete question, which is the only box shown.
    dialogs.questionAnswers.push_back(answer);
    ClickButton(Find<QPushButton>("btnCabDelete"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const ShownBox& box = dialogs.shown[0];
    EXPECT_EQ(box.title, "Confirm Delete Request");
    EXPECT_EQ(box.text, "Really delete Cabinet: Sink");
    EXPECT_EQ(box.buttons, (QStringList{"Yes, Delete it", "No, Get out of here!"}));
    // No is the default answer, so the box's default choice keeps the cabinet.
    EXPECT_EQ(box.defaultAnswer, Answer::No);
    EXPECT_EQ(ProjectBytes(), before);
    EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Sink");
    dialogs.shown.clear();
    window->close();
    window.reset();
  }
}

// Deleting the middle of three records shifts the last one down: Pantry moves from record 2 to
// record 1, and the file shrinks to exactly two records.
TEST_F(CabinetInputTest, Delete_RemovesTheRecordAndKeepsTheRest) {
  PRJ738 a = Cabinet("Wall", 30);
  PRJ738 b = Cabinet("Sink", 31);
  PRJ738 c = Cabinet("Pantry", 32);
  c.NOTES = "tall";
  // Notes and note flags on c show that the whole record moves intact, not just its name and
  // width.
  c.NOTEFLAGS = {1, 2, 4};
  WriteProject({a, b, c});
  Open();
  ChooseCabinet("Sink");
  dialogs.questionAnswers.push_back(Answer::Yes);
  ClickButton(Find<QPushButton>("btnCabDelete"));

  EXPECT_EQ(ReadProject(), (std::vector<PRJ738>{a, c}));
  // The size is checked in bytes, so no stale third record can remain at the end of the file.
  EXPECT_EQ(ProjectBytes().size(), 2 * static_cast<qsizetype>(kPrjRecordSize));
  EXPECT_EQ(SelectorNames(), (QStringList{"Pantry", "Wall"}));
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Pantry");
  // Pantry is shown after the delete, with its own width of 32.
  EXPECT_EQ(Text("edOdWide"), "32");
  EXPECT_EQ(state.COM_CABPTR, 1);  // the shown cabinet's new record number
  // No Kitchen.tmp is left in the data folder after the delete.
  EXPECT_FALSE(QFile::exists(dir.filePath("Kitchen.tmp")));

  // The renumbered record is the one a later rename writes.
  AnswerName("Tall pantry");
  ClickButton(Find<QPushButton>("btnCabRename"));
  EXPECT_EQ(ReadProject()[1].CABINET, "Tall pantry");
  // Record 0, Wall, is still equal to the record written at the start.
  EXPECT_EQ(ReadProject()[0], a);
}

// Deleting the only cabinet leaves one record named * Default Cabinet *, built from the defaults
// just as Open builds one for an empty file.
TEST_F(CabinetInputTest, Delete_LastCabinetLeavesDefaultCabinet) {
  WriteProject({Cabinet("Only")});
  Open();
  dialogs.questionAnswers.push_back(Answer::Yes);
  ClickButton(Find<QPushButton>("btnCabDelete"));
  EXPECT_EQ(SelectorNames(), QStringList{"* Default Cabinet *"});
  const std::vector<PRJ738> stored = ReadProject();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], BuildBaseCabinet(state.DEFDATA, "* Default Cabinet *"));
}

TEST_F(CabinetInputTest, Delete_WhilePendingActsOnTheSelectedCabinet) {
  WriteProject({Cabinet("Alpha"), Cabinet("Beta")});
  Open();
  ChooseCabinet("Beta");
  // A row click on the cut-list page, index 4, makes edits pending before the delete.
  ClickTab(4);
  ClickRow(Find<QTableWidget>("sgCarcass"), 2);
  ASSERT_TRUE(window->ChangesPending());
  dialogs.questionAnswers.push_back(Answer::Yes);
  ClickButton(Find<QPushButton>("btnCabDelete"));
  // Delete acts on Beta even with edits pending, and the pending state is dropped with it.
  EXPECT_EQ(SelectorNames(), QStringList{"Alpha"});
  EXPECT_FALSE(window->ChangesPending());
}

// While the defaults window is open, hints are switched off. After it closes, Hide1 is checked and
// the window has reloaded, falling back to the first entry, Alpha, instead of Beta.
TEST_F(CabinetInputTest, DefaultsButton_OpensDefaultsWindowThenReloads) {
  WriteProject({Cabinet("Alpha"), Cabinet("Beta")});
  Open();
  ChooseCabinet("Beta");
  // whileOpen runs inside the scripted opener while the child window counts as open.
  windows.whileOpen = [&] { SetHintsShown(false); };
  ClickButton(Find<QPushButton>("btnCabDefaults"));
  EXPECT_EQ(windows.count("defaults"), 1);
  EXPECT_TRUE(Find<QAction>("Hide1")->isChecked());
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Alpha");
}

// The sheet plan changes no record: closing it leaves the window on the cabinet and page it
// showed (the defaults window, which may change what a cabinet shows, reloads as above).
TEST_F(CabinetInputTest, ClosingTheSheetPlan_KeepsTheCabinetAndPageShown) {
  WriteProject({Cabinet("Alpha", 20), Cabinet("Beta", 33), Cabinet("Gamma", 40)});
  Open();
  ChooseCabinet("Beta");
  ClickTab(Tfm_Input::kDimensionsPage);
  ClickButton(Find<QPushButton>("btnSheetPlan"));
  // The sheet plan opened once, and the selection, shown width, page and COM_CABPTR are all as
  // before.
  EXPECT_EQ(windows.count("sheet plan"), 1);
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Beta");
  EXPECT_EQ(Text("edOdWide"), "33");
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), Tfm_Input::kDimensionsPage);
  EXPECT_EQ(state.COM_CABPTR, 1);

  ChooseCabinet("Alpha");  // the first of the list keeps its page as well
  ClickTab(Tfm_Input::kDoorsPage);
  ClickButton(Find<QPushButton>("btnSheetPlan"));
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->currentText(), "Alpha");
  EXPECT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), Tfm_Input::kDoorsPage);
}

// Enter on the focused button does what a click does, though no button of this window is a
// default button (Enter in a field must not press one).
TEST_F(CabinetInputTest, EnterOnAFocusedButton_PressesIt) {
  WriteProject({Cabinet("Alpha"), Cabinet("Beta")});
  Open();
  struct Case {
    const char* button;
    std::function<bool()> pressed;
  } cases[] = {
      {"btnCabDefaults", [this] { return windows.count("defaults") == 1; }},
      {"btnSheetPlan", [this] { return windows.count("sheet plan") == 1; }},
      {"btnCabDelete",
       [this] { return !dialogs.shown.empty() && dialogs.shown.back().title == "Confirm Delete Request"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    dialogs.questionAnswers = {Answer::No};  // a question is answered "No"
    QPushButton* button = Find<QPushButton>(c.button);
    // Focus is given with a Tab reason, as keyboard navigation gives it, so the Return key goes to
    // the button itself.
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Return);
    // pressed checks the effect of the button: a recorded window, or the delete question as the
    // last box.
    EXPECT_TRUE(c.pressed());
  }
  // Every question was answered No, so both records remain.
  EXPECT_EQ(ReadProject().size(), 2u);
}

// Builds the name dialog alone, without the input window, with the heading and the handed name set
// in the shared state before it is created and shown.
class NameDialogTest : public CabinetInputTest {
 protected:
  void SetUp() override {
    CabinetInputTest::SetUp();
    state.COM_CABMAINT = "New Cabinet";
    state.COM_NEWCABNAME = "Old name";
    dialog = std::make_unique<Tfm_Cabinet>(ctx);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  std::unique_ptr<Tfm_Cabinet> dialog;
};

// The dialog stays 540 by 155 even after a resize request, and its name field and OK panel carry
// accessible names.
TEST_F(NameDialogTest, ShowsTitleAndNameAtFixedSize) {
  EXPECT_EQ(dialog->windowTitle(), "Boxwright - Cabinet Maintenance");
  EXPECT_EQ(Named<ValueLabel>(*dialog, "stCabinet")->text(), "New Cabinet");
  EXPECT_EQ(Named<QLineEdit>(*dialog, "edCabinetName")->text(), "Old name");
  EXPECT_EQ(dialog->size(), QSize(540, 155));
  dialog->resize(700, 300);
  EXPECT_EQ(dialog->size(), QSize(540, 155));
  EXPECT_EQ(Named<QLineEdit>(*dialog, "edCabinetName")->accessibleName(), "Cabinet Name");
  EXPECT_EQ(Named<QFrame>(*dialog, "pnOK")->accessibleName(), "OK");
}

// With 30 w already typed, no beep sounds; the 31st key is dropped and beeps once.
TEST_F(NameDialogTest, TypingStopsAt30Bytes) {
  QLineEdit* name = Named<QLineEdit>(*dialog, "edCabinetName");
  name->clear();
  QTest::keyClicks(name, QString(30, 'w'));
  EXPECT_EQ(shell.count("beep"), 0);
  QTest::keyClick(name, Qt::Key_X);
  EXPECT_EQ(name->text(), QString(30, 'w'));
  EXPECT_EQ(shell.count("beep"), 1);
  // Left then Home moves to the start, and Delete removes one w, leaving 29; editing at the limit
  // does not beep.
  QTest::keyClick(name, Qt::Key_Left);
  QTest::keyClick(name, Qt::Key_Home);
  QTest::keyClick(name, Qt::Key_Delete);
  EXPECT_EQ(name->text(), QString(29, 'w'));
  EXPECT_EQ(shell.count("beep"), 1);
  // Bytes, not characters: 15 two-byte letters fill the name.
  name->setText(QString(15, QChar(0xE9)));
  // Each é takes two bytes in UTF-8, so 15 of them make 30 and a further A is dropped with the
  // second beep.
  QTest::keyClick(name, Qt::Key_A);
  EXPECT_EQ(name->text(), QString(15, QChar(0xE9)));
  EXPECT_EQ(shell.count("beep"), 2);
}

// The spaces and the tab at both ends are trimmed before the name is stored in COM_NEWCABNAME.
TEST_F(NameDialogTest, OkTrimsName) {
  Named<QLineEdit>(*dialog, "edCabinetName")->setText(" \tCorner unit  ");
  QTest::mouseClick(Named<QLabel>(*dialog, "lbOK"), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(state.COM_NEWCABNAME, "Corner unit");
}

// OK is the default and Escape cancels, also with the name at its 30-byte limit.
TEST_F(NameDialogTest, EnterConfirmsAndEscapeCancels) {
  struct Case {
    Qt::Key key;
    int result;
    std::string stored;
  };
  const std::string full(30, 'w');
  // Return and Enter both accept and store the full 30-byte name; Escape rejects and leaves Old
  // name. No beep sounds afterward, so neither key was taken as a 31st character.
  for (const Case& c :
       {Case{Qt::Key_Return, QDialog::Accepted, full}, Case{Qt::Key_Enter, QDialog::Accepted, full},
        Case{Qt::Key_Escape, QDialog::Rejected, "Old name"}}) {
    // Reset every round, because an accepting key overwrote it in the round before.
    state.COM_NEWCABNAME = "Old name";
    // Shown again, because the previous round's key closed it.
    dialog->show();
    Named<QLineEdit>(*dialog, "edCabinetName")->setText(QString::fromStdString(full));
    QTest::keyClick(Named<QLineEdit>(*dialog, "edCabinetName"), c.key);
    EXPECT_FALSE(dialog->isVisible()) << c.key;
    EXPECT_EQ(dialog->result(), c.result) << c.key;
    EXPECT_EQ(state.COM_NEWCABNAME, c.stored) << c.key;
  }
  EXPECT_EQ(shell.count("beep"), 0);
}

// A line break inside a name would print a forged heading in the cut lists: OK refuses it,
// says why, and the dialog stays open with the name for mending.
// Tab reaches each panel, and the focused one is marked where the user can see it.
TEST_F(NameDialogTest, TabReachesThePanelsAndMarksTheFocusedOne) {
  for (const char* name : {"pnOK", "pnCancel"}) {
    auto* panel = Named<QWidget>(*dialog, name);
    // The panel's picture is taken before it gets focus and compared after, so a difference shows
    // that a focus mark is drawn.
    const QImage resting = panel->grab().toImage();
    // The first Tab from the name field reaches pnOK, and the next reaches pnCancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), panel) << name;
    EXPECT_NE(panel->grab().toImage(), resting) << name;
  }
}

TEST_F(NameDialogTest, OkRefusesControlCharactersInsideTheNameAndSaysWhy) {
  for (const QString& name :
       {QString("Sink\r\nCabinet: B"), QString("Tab\there"), QString("Esc\x1b[2J")}) {
    SCOPED_TRACE(name.toStdString());
    // Cleared each round, so exactly one message is counted per name.
    dialogs.shown.clear();
    Named<QLineEdit>(*dialog, "edCabinetName")->setText(name);
    QTest::mouseClick(Named<QFrame>(*dialog, "pnOK"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(state.COM_NEWCABNAME, "Old name");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // A line break, a tab or an escape inside the name all give the same title, along with a
    // reason in the text.
    EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9202"});
    EXPECT_TRUE(dialogs.shown[0].text.contains("cannot contain control characters"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(Named<QLineEdit>(*dialog, "edCabinetName")->text(), name);
  }
  Named<QLineEdit>(*dialog, "edCabinetName")->setText("Sink\n");  // at the ends they are trimmed, as ever
  QTest::mouseClick(Named<QFrame>(*dialog, "pnOK"), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(state.COM_NEWCABNAME, "Sink");
}

// A stored name with control characters (written by another program) shows its characters'
// pictures in the selector and the questions, while its record keeps the bytes.
TEST_F(CabinetInputTest, StoredNameWithControlCharactersShowsVisiblyAndStaysStored) {
  // The first name holds a CR LF pair. The selector shows each of those two bytes as a replacement
  // character, and that shown text is what ChooseCabinet searches for.
  WriteProject({Cabinet("A\r\nB"), Cabinet("Sink")});
  const QByteArray before = ProjectBytes();
  Open();
  EXPECT_EQ(Find<QComboBox>("ddCabinets")->itemText(0), QString::fromUtf8("A\ufffd\ufffdB"));
  dialogs.questionAnswers.push_back(Answer::No);  // "No, Get out of here!"
  ChooseCabinet(QString::fromUtf8("A\ufffd\ufffdB"));
  ClickButton(Find<QPushButton>("btnCabDelete"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8("Really delete Cabinet: A\ufffd\ufffdB"));
  // Answering No writes nothing, so the stored bytes keep the original control characters.
  EXPECT_EQ(ProjectBytes(), before);
}

// Cancel by the image leaves COM_NEWCABNAME as it was handed in, even though the field was
// changed.
TEST_F(NameDialogTest, CancelKeepsTheHandedName) {
  Named<QLineEdit>(*dialog, "edCabinetName")->setText("Changed");
  QTest::mouseClick(Named<QLabel>(*dialog, "imCancel"), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(state.COM_NEWCABNAME, "Old name");
}

}  // namespace
}  // namespace bw::test
