// The cabinet defaults window, driven through its real widgets under the offscreen platform:
// focus really moves, keys are really typed, boxes are answered from a script, and the
// outcome is read back from the bytes of a temporary Proj738.def.
#include "defaults_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "app_context.h"
#include "project/app_state.h"
#include "application.h"
#include "project/project_files.h"
#include "project/records.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "typed_texts.h"
#include "window_common.h"

// Readable failure output for texts.
static void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace bw {
namespace {

using test::KeyClicks;
using test::RecordingShell;
using test::ScriptedWindowOpener;
using test::ScriptedDialogs;
using test::ShownBox;
using test::TypedCounts;
using test::TypedMeasurements;
using test::TypedText;

// Builds the record that FillDefault produces for a project of this name. The tests compare what
// was stored against it, field for field.
DEF738 Factory(const std::string& name) {
  AppState state;
  state.COM_PRJNAME = name;
  FillDefault(state);
  return state.DEFDATA;
}

// Each test gets its own temporary data folder with Proj738.def inside it, scripted dialogs, a
// recording shell and a recording window opener, all wired into one AppContext.
class DefaultsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test main gives the run its own HOME and XDG folders.
    ASSERT_TRUE(data_.isValid());
    // The hint switch is global and outlives a window, so it is reset before each test and again
    // after it.
    SetHintsShown(true);
    // Points the data path and the defaults file location into the temporary folder, so no test
    // touches a real Proj738.def.
    state_.COM_DATAPATH = data_.path().toStdString();
    state_.COM_DEFLOCN = DefPath().toStdString();
  }

  // Removes any error trap a test installed, then destroys the window before DefClose so the file
  // is still open for anything the window does while going away.
  void TearDown() override {
    InstallErrorTrap(nullptr, nullptr);
    SetHintsShown(true);
    window_.reset();
    DefClose(state_);
  }

  QString DefPath() const { return data_.filePath("Proj738.def"); }

  // Writes the defaults file with these records before the window opens it.
  void Seed(const std::vector<DEF738>& records) {
    // Writes the records back to back, so record i starts at byte i * kDefRecordSize, the same
    // layout Stored reads.
    QFile file(DefPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const DEF738& record : records) {
      const RecordBytes bytes = EncodeDef(record);
      file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
  }

  // DefOpen must come before the window is built, because the window reads the project's record
  // when it opens; without it the read fails as in the unreadable-file test. The project name is
  // set before construction for the same reason.
  void Open(const std::string& project) {
    DefOpen(state_);
    state_.COM_PRJNAME = project;
    window_ = std::make_unique<Tfm_Default>(ctx_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  QByteArray FileBytes() const {
    QFile file(DefPath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // Reads one record straight from the file bytes; for index 1 that is bytes kDefRecordSize up to
  // 2 * kDefRecordSize. A file too short to hold the record fails the size check.
  DEF738 Stored(int index) const {
    const QByteArray bytes = FileBytes().mid(index * int(kDefRecordSize), int(kDefRecordSize));
    EXPECT_EQ(bytes.size(), int(kDefRecordSize));
    return DecodeDef(RecordBytes(bytes.begin(), bytes.end()));
  }

  template <class T>
  T* Find(const QString& name) const {
    // Reports a missing widget with its name and lets the test go on; the caller receives nullptr.
    T* widget = window_->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  QLineEdit* Edit(const QString& name) const { return Find<QLineEdit>(name); }
  // Option buttons are named after their group and position, so Choice("rgFrontStyle", 1) finds
  // "rgFrontStyle_1".
  QAbstractButton* Choice(const QString& group, int index) const {
    return Find<QAbstractButton>(group + "_" + QString::number(index));
  }
  QCheckBox* FaceTape() const { return Find<QCheckBox>("cbFaceTape"); }

  void ShowTab(int index) {
    QTabBar* bar = Find<QTabWidget>("CabBasic")->tabBar();
    // Clicks the centre of the tab, as a user would, rather than setting the current index
    // directly.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  // Puts the focus in the field (on its tab) and replaces its text by typing.
  void Type(const QString& name, const QString& text) {
    QLineEdit* edit = Edit(name);
    auto* tabs = Find<QTabWidget>("CabBasic");
    // A field on a hidden tab page cannot take the focus, so the page holding it is shown first.
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(edit) && tabs->currentIndex() != i) ShowTab(i);
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(edit->hasFocus()) << name.toStdString();
    // Select all and Backspace empty the field, so Type(name, "") leaves it empty and focused.
    // Moving the focus here also makes the previous field run its exit check.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Leaves the focused field the way a user does, with Tab.
  void Leave() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  void Toggle(QCheckBox* box) {
    // Space on the focused box toggles it through the keyboard path, the same way a user changes
    // it.
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
  }

  int Questions() const {
    int n = 0;
    for (const ShownBox& box : dialogs_.shown) n += box.kind == ShownBox::Kind::Question;
    return n;
  }

  // The declaration order matters: ctx_ holds references to the four members above it, so they
  // must be built first, and window_ comes last so it is destroyed before them.
  QTemporaryDir data_;
  AppState state_;
  ScriptedDialogs dialogs_;
  RecordingShell shell_;
  ScriptedWindowOpener windows_;  // the windows this one opens, recorded
  AppContext ctx_{state_, dialogs_, shell_, windows_};
  std::unique_ptr<Tfm_Default> window_;
};

TEST_F(DefaultsWindowTest, Open_NewProject_ShowsFactoryValuesAndAddsRecord) {
  Open("Kitchen");

  EXPECT_EQ(window_->windowTitle(), "Boxwright - Cabinet Defaults");
  // 620 x 535 at least; more where the font needs it, so no caption is cut.
  EXPECT_EQ(window_->minimumSize().expandedTo(QSize(620, 535)), window_->minimumSize());
  EXPECT_EQ(Find<QLabel>("A_Proj")->text(), "Kitchen");
  EXPECT_EQ(Find<QLabel>("D_Proj")->text(), "Kitchen");
  const struct {
    const char* name;
    const char* text;
  } expected[] = {
      {"edDoorGap", " 1/8"},   {"edDoorOverlay", " 1/2"}, {"edCounterTop", " 5/8"},
      {"edWallWid", "24"},     {"edWallDeep", "12"},      {"edWallHigh", "32"},
      {"edBaseWid", "24"},     {"edBaseDeep", "24"},      {"edBaseHigh", "34 1/2"},
      {"edToeHigh", "4"},      {"edToeDeep", "3"},        {"edFSpacerH", "2"},
      {"edFSpacerT", " 3/4"},  {"edBackRecess", " 1/4"},  {"edFrameWidth", "1 1/2"},
      {"edTopThick", " 3/4"},  {"edBotThick", " 3/4"},    {"edSideThick", " 3/4"},
      {"edBackThick", " 3/4"}, {"edFaceFrm", " 3/4"},     {"edDIYthick", " 3/4"},
      {"edDIYpanel", " 1/4"},  {"edDIYleft", "2"},        {"edDIYright", "2"},
      {"edDIYtop", "2"},       {"edDIYbot", "2"},         {"edDIYgroove", " 1/2"},
      {"edShelfW", "2"},       {"edShelfB", "1"},
  };
  for (const auto& field : expected) EXPECT_EQ(Edit(field.name)->text(), field.text) << field.name;
  EXPECT_TRUE(Choice("rgFrontStyle", 1)->isChecked());  // Framed
  EXPECT_TRUE(Choice("rgDoorSrc", 0)->isChecked());     // Buy
  EXPECT_TRUE(Choice("rgJoinery", 0)->isChecked());     // Pocket-Hole
  EXPECT_FALSE(FaceTape()->isChecked());
  EXPECT_EQ(Find<QTabWidget>("CabBasic")->currentWidget()->objectName(), "Appearance");
  // The window opens with the focus on the selected front style option, Framed.
  EXPECT_EQ(QApplication::focusWidget(), Choice("rgFrontStyle", 1));

  // An empty file gets the new project's record at index 0, exactly one record long.
  EXPECT_EQ(state_.COM_DEFPTR, 0);
  EXPECT_EQ(FileBytes().size(), int(kDefRecordSize));
  EXPECT_EQ(Stored(0), Factory("Kitchen"));
}

TEST_F(DefaultsWindowTest, Open_StoredRecord_StoredFacingWinsOverTheStyle) {
  const struct {
    std::int16_t style;
    bool facing;
  } cases[] = {{0, false}, {1, true}, {0, true}, {1, false}};
  for (const auto& c : cases) {
    DEF738 record = Factory("Shop");
    record.STYLE = c.style;
    record.FACING = c.facing;
    // 0.1875 is 3/16; fractions below one inch are shown with a leading space, as in " 3/16".
    record.GAP = 0.1875f;
    record.SHELVES = {7, 0};
    Seed({record});
    Open("Shop");
    EXPECT_TRUE(Choice("rgFrontStyle", c.style)->isChecked());
    EXPECT_EQ(FaceTape()->isChecked(), c.facing) << "style " << c.style;
    EXPECT_EQ(Edit("edDoorGap")->text(), " 3/16");
    EXPECT_EQ(Edit("edShelfW")->text(), "7");
    EXPECT_EQ(Edit("edShelfB")->text(), "0");
    // Each case closes the window and the file before Seed rewrites it, so every Open starts from
    // a single seeded record.
    window_.reset();
    DefClose(state_);
  }
}

// A group of options is one stop of the Tab key, at its selected option; the arrow keys
// choose within the group and run its rule as a click does, and the stop moves with them.
TEST_F(DefaultsWindowTest, ChoiceGroups_AreOneTabStopAtTheSelectedOption) {
  Open("Kitchen");
  // Presses a key on the focused widget and returns the widget that has the focus afterwards.
  // Backtab is sent with Shift, as a keyboard produces it.
  const auto key = [](Qt::Key pressed) {
    QTest::keyClick(QApplication::focusWidget(), pressed,
                    pressed == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget();
  };
  ASSERT_EQ(QApplication::focusWidget(), Choice("rgFrontStyle", 1));  // Framed
  EXPECT_EQ(key(Qt::Key_Tab), Choice("rgJoinery", 0));                // Pocket-Hole
  // An arrow key moves the selection as well as the focus, so the option under the focus is also
  // the checked one.
  EXPECT_EQ(key(Qt::Key_Right), Choice("rgJoinery", 1));               // side by side
  EXPECT_TRUE(Choice("rgJoinery", 1)->isChecked());
  EXPECT_EQ(key(Qt::Key_Tab), Choice("rgDoorSrc", 0));   // Buy
  EXPECT_EQ(key(Qt::Key_Down), Choice("rgDoorSrc", 1));  // one above the other
  EXPECT_TRUE(Choice("rgDoorSrc", 1)->isChecked());
  EXPECT_EQ(key(Qt::Key_Tab), Edit("edDoorGap"));
  EXPECT_EQ(key(Qt::Key_Backtab), Choice("rgDoorSrc", 1));
  EXPECT_EQ(key(Qt::Key_Backtab), Choice("rgJoinery", 1));
  EXPECT_EQ(key(Qt::Key_Backtab), Choice("rgFrontStyle", 1));
  // The front style's rule runs as for a click: frameless edges usually get facing tape.
  EXPECT_EQ(key(Qt::Key_Left), Choice("rgFrontStyle", 0));
  EXPECT_TRUE(FaceTape()->isChecked());
  EXPECT_EQ(key(Qt::Key_Right), Choice("rgFrontStyle", 1));
  EXPECT_FALSE(FaceTape()->isChecked());
  // Ctrl+Tab turns to the next tab.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Find<QTabWidget>("CabBasic")->currentWidget()->objectName(), "Dimensions");

  // Closing saves the choices made by arrow keys the same way it saves clicked ones.
  window_->close();
  EXPECT_EQ(Stored(0).STYLE, 1);
  EXPECT_EQ(Stored(0).JOINERY, 1);
  EXPECT_EQ(Stored(0).DOORSRC, 1);
}

TEST_F(DefaultsWindowTest, Controls_AllCarryAccessibleNamesAndHints) {
  Open("Kitchen");
  for (QWidget* widget : window_->findChildren<QWidget*>()) {
    // Widgets named "qt_" are the toolkit's own children, not controls of this window.
    if (widget->objectName().startsWith("qt_")) continue;  // the toolkit's own parts
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
        qobject_cast<QGroupBox*>(widget) || qobject_cast<QTabWidget*>(widget)) {
      QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
      ASSERT_NE(spoken, nullptr);
      EXPECT_FALSE(spoken->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
    }
  }
  // In a label, "&&" shows a single "&", because a lone "&" marks a keyboard shortcut; the spoken
  // name therefore carries the plain "T & G".
  EXPECT_EQ(Edit("edDIYgroove")->accessibleName(), "T & G - Groove Depth:");
  EXPECT_EQ(Find<QLabel>("edDIYgrooveLabel")->text(), "T && G - Groove Depth:");

  // The hints that state a rule of the trade, each first naming its field.
  const struct {
    const char* control;
    const char* firstLine;
    const char* rule;
  } hints[] = {
      {"edDoorOverlay", "Door Overlay", "minus one half of the door gap"},
      {"edToeHigh", "Toe-Kick Height", "between 3 and 3 1/2 inches"},
      {"edToeDeep", "Toe-Kick Inset", "between 3 1/2 and 4 inches"},
      {"edFSpacerH", "Front Stretcher Height", "at least 1 1/2 inches"},
      {"edBackRecess", "Back Recess", "About 1/4 inch"},
      {"edFrameWidth", "Width of Frame Edges", "1 1/2 to 2 inches"},
      {"edSideThick", "Carcass Side Thickness", "Usually 3/4 inch"},
      {"edDIYpanel", "Door Panel Thickness", "even when the doors are bought"},
      {"edDIYleft", "Door Left Stile Width", "only when the doors are built"},
      {"edWallHigh", "Wall Unit Height", "from outside to outside"},
      {"edShelfB", "Shelves in Base Units", "Each cabinet can override it"},
      {"rgJoinery", "Carcass Joinery", "dado, rabbet, dove-tail"},
  };
  for (const auto& hint : hints) {
    const QString tip = Find<QWidget>(hint.control)->toolTip();
    // The first line of a hint is exactly the field's name, and the rule appears somewhere after
    // it, ignoring case.
    EXPECT_EQ(tip.section('\n', 0, 0), hint.firstLine) << hint.control;
    EXPECT_TRUE(tip.section('\n', 1).contains(hint.rule, Qt::CaseInsensitive))
        << hint.control << ": " << tip.toStdString();
  }
}

// No key is dropped behind the user's back: the text stays as typed for the checks to judge.
TEST_F(DefaultsWindowTest, KeyFilters_EveryPrintableKeyStaysAsTyped) {
  Open("Kitchen");
  Type("edShelfW", "1.2x");
  EXPECT_EQ(Edit("edShelfW")->text(), "1.2x");
  Type("edDoorGap", "3a/-8");
  EXPECT_EQ(Edit("edDoorGap")->text(), "3a/-8");
  // A refused key would sound a beep through the shell; a count of zero shows no key was dropped.
  EXPECT_EQ(shell_.count("beep"), 0);
}

TEST_F(DefaultsWindowTest, TypedMeasurement_ReadAsMeantOrRefusedAsAWhole) {
  Open("Kitchen");
  // Each table entry gives a typed text and the text it becomes when accepted; a null accepted
  // text means the whole entry is refused.
  for (const TypedText& c : TypedMeasurements()) {
    SCOPED_TRACE(c.typed.toStdString());
    // Empties and focuses the field first, then types the case key by key.
    Type("edWallHigh", "");
    KeyClicks(Edit("edWallHigh"), c.typed);
    Leave();
    if (c.accepted.isNull()) {
      EXPECT_EQ(dialogs_.messageTexts(), QStringList{InvalidMeasurement(c.typed)});
      // On refusal the factory wall height comes back and the focus stays in the field for another
      // try.
      EXPECT_EQ(Edit("edWallHigh")->text(), "32");  // the factory wall height
      EXPECT_EQ(QApplication::focusWidget(), Edit("edWallHigh"));
    } else {
      EXPECT_TRUE(dialogs_.shown.empty());
      EXPECT_EQ(Edit("edWallHigh")->text(), c.accepted);
    }
    // The recorded boxes are cleared so the next case sees only its own messages.
    dialogs_.shown.clear();
  }
  EXPECT_EQ(shell_.count("beep"), 0);
}

// Every measurement of the window refuses a slip, and nothing of it reaches the file.
TEST_F(DefaultsWindowTest, EveryField_RefusesASlipAndCloseStoresNoOtherNumber) {
  Open("Kitchen");
  const QStringList shelves{"edShelfW", "edShelfB"};
  int tried = 0;
  for (QLineEdit* edit : window_->findChildren<QLineEdit*>()) {
    // Skips controls not named "ed", hidden edits with a width of 1 or less such as edApp and
    // edDim, and the two shelf counts, which are whole numbers checked only on close.
    if (!edit->objectName().startsWith("ed") || edit->width() <= 1 ||
        shelves.contains(edit->objectName()))
      continue;
    SCOPED_TRACE(edit->objectName().toStdString());
    Type(edit->objectName(), "2x4");
    Leave();
    EXPECT_EQ(dialogs_.messageTexts(), QStringList{InvalidMeasurement("2x4")});
    EXPECT_NE(edit->text(), "2x4");
    dialogs_.shown.clear();
    ++tried;
  }
  // The factory table lists 29 edits; without the 2 shelf counts, 27 measurements remain.
  EXPECT_EQ(tried, 27);
  ASSERT_TRUE(window_->close());
  // Every refusal put the factory text back, so the stored record matches the factory one exactly.
  EXPECT_EQ(Stored(0), Factory("Kitchen"));  // every field back at its factory value
}

TEST_F(DefaultsWindowTest, TypedShelfCount_ReadOrRefusedWith9106OnClose) {
  for (const TypedText& c : TypedCounts()) {
    SCOPED_TRACE(c.typed.toStdString());
    Open("Kitchen");
    // Captured before typing, so a refused close can be shown to have written nothing.
    const QByteArray before = FileBytes();
    Type("edShelfB", c.typed);
    if (c.accepted.isNull()) {
      EXPECT_FALSE(window_->close());
      EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9106"});
      EXPECT_EQ(FileBytes(), before);
      EXPECT_EQ(QApplication::focusWidget(), Edit("edShelfB"));
      // A valid count lets the close go through; refused cases therefore store 1.
      Type("edShelfB", "1");
    }
    ASSERT_TRUE(window_->close());
    // An accepted count is its trimmed text as a number, so " 5 " stores 5.
    EXPECT_EQ(Stored(0).SHELVES[1], c.accepted.isNull() ? 1 : c.accepted.trimmed().toInt());
    window_.reset();
    DefClose(state_);
    dialogs_.shown.clear();
  }
}

TEST_F(DefaultsWindowTest, EditingKeys_SelectAllTypesOverTheCount) {
  Open("Kitchen");
  QLineEdit* shelves = Edit("edShelfW");
  shelves->setFocus(Qt::MouseFocusReason);
  // The caret goes to the end first, so only select-all explains why "30" replaces the "2" instead
  // of following it.
  QTest::keyClick(shelves, Qt::Key_End);
  QTest::keyClick(shelves, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(shelves, "30");  // over the "2", not after it
  EXPECT_EQ(shelves->text(), "30");
  QTest::keyClick(shelves, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(shelves, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(shelves->text(), "");
  // Undo brings back the text that was cut, and Ctrl+Shift+Z redoes the cut.
  QTest::keyClick(shelves, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(shelves->text(), "30");
  QTest::keyClick(shelves, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(shelves->text(), "");
  // The clipboard still holds the "30" that was cut, so pasting restores it.
  QTest::keyClick(shelves, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(shelves->text(), "30");

  QLineEdit* height = Edit("edBaseHigh");
  QGuiApplication::clipboard()->setText("600mm");
  Type("edBaseHigh", "");
  QTest::keyClick(height, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(height, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(height, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "600mm");
  Leave();
  // A pasted text is checked on leaving like a typed one; "600mm" is refused.
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{InvalidMeasurement("600mm")});
  EXPECT_EQ(shell_.count("beep"), 0);
  ASSERT_TRUE(window_->close());
  EXPECT_EQ(Stored(0).SHELVES[0], 30);
  // The refused paste left the factory base height of 34 1/2, stored as 34.5.
  EXPECT_EQ(Stored(0).BASEH, 34.5f);
}

TEST_F(DefaultsWindowTest, ExitCheck_RejectedGap_ShowsMessageRestoresFactoryAndKeepsFocus) {
  Open("Kitchen");
  Type("edDoorGap", "0");
  Leave();
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{InvalidMeasurement("0")});
  // After refusing "0", the field shows the factory gap as "1/8" and keeps the focus.
  EXPECT_EQ(Edit("edDoorGap")->text(), "1/8");
  EXPECT_EQ(QApplication::focusWidget(), Edit("edDoorGap"));
  // COM_TAPEERROR stays set while a refused text is waiting in the field and is cleared once the
  // field passes.
  EXPECT_TRUE(state_.COM_TAPEERROR);

  // Leaving again now passes the factory text.
  Leave();
  EXPECT_EQ(dialogs_.messageTexts().size(), 1);
  EXPECT_FALSE(state_.COM_TAPEERROR);
  EXPECT_NE(QApplication::focusWidget(), Edit("edDoorGap"));
}

TEST_F(DefaultsWindowTest, ExitCheck_AcceptedTexts_AreNormalised) {
  Open("Kitchen");
  const struct {
    const char* field;
    const char* typed;
    const char* shown;
  } cases[] = {{"edWallWid", "30.5", "30 1/2"},
               {"edWallDeep", "024", "24"},
               {"edTopThick", ".75", " 3/4"},
               {"edDIYgroove", "  ", "  "}};
  for (const auto& c : cases) {
    Type(c.field, c.typed);
    Leave();
    EXPECT_EQ(Edit(c.field)->text(), c.shown) << c.field;
  }
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(DefaultsWindowTest, Close_EmptyGap_IsSavedAsZero) {
  Open("Kitchen");
  Type("edDoorGap", "");
  Leave();
  // An empty gap is accepted on leaving without a message and is stored as 0.
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(Edit("edDoorGap")->text(), "");
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(Stored(0).GAP, 0.0f);
}

TEST_F(DefaultsWindowTest, FrontStyle_Click_SetsTheFacingBox) {
  Open("Kitchen");
  // Clicking Frameless checks the facing box and clicking Framed clears it, the same rule the
  // arrow keys run.
  Click(Choice("rgFrontStyle", 0));
  EXPECT_TRUE(FaceTape()->isChecked());
  Click(Choice("rgFrontStyle", 1));
  EXPECT_FALSE(FaceTape()->isChecked());
}

// The focus rests on the tab's page itself, which a screen reader reads out by its name; the
// resting edits only hand it on and are nothing a screen reader presents.
TEST_F(DefaultsWindowTest, TabChange_RestsTheFocusOnThePageShown) {
  Open("Kitchen");
  ShowTab(1);
  EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("Dimensions"));
  ShowTab(0);
  EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("Appearance"));
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->text(QAccessible::Name), "Appearance");
  // The resting edits pass the focus on to the page and are flagged invisible to assistive
  // technology.
  for (const char* name : {"edApp", "edDim"})
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(Find<QWidget>(name))->state().invisible)
        << name;
}

// The close-time questions: which are asked, their texts, and what each answer stores.
struct CloseCase {
  const char* what;
  int style;        // 0 Frameless, 1 Framed
  bool facing;      // the box before closing
  const char* gap;  // sides stay 3/4, overlay 1/2
  std::vector<Answer> answers;
  std::vector<const char*> asked;  // texts of the questions, in order
  bool storedFacing;
  float storedOverlay;
};

// Prints only the case name in test failure messages.
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.what;
}

class DefaultsWindowCloseTest : public DefaultsWindowTest,
                                public ::testing::WithParamInterface<CloseCase> {};

// The question texts are compared character for character with what the window shows.
constexpr const char* kFramelessText =
    "Frameless cabinets usually require Facing Tape.\nWhat do you want me to do with this "
    "CheckBox?";
constexpr const char* kFramedText =
    "Frameed cabinets usually do not require Facing Tape.\nWhat do you want me to do with this "
    "CheckBox?";
// With sides of 3/4 and a gap of 1/8, 3/4 - 1/16 = 11/16, which fits the hint's rule of
// subtracting half the gap. With a gap of 1/2, 3/4 - 1/4 = 1/2 matches the overlay, so no question
// is asked.
constexpr const char* kOverlayText =
    "I calculate Door Overlay to be  11/16\nHow should I resolve this conflict?";

TEST_P(DefaultsWindowCloseTest, Close_AsksInOrderAndStoresTheAnswer) {
  const CloseCase& c = GetParam();
  Open("Kitchen");
  Click(Choice("rgFrontStyle", c.style));
  // The style click may already have set the box as wanted, so it is toggled only when it
  // disagrees.
  if (FaceTape()->isChecked() != c.facing) Toggle(FaceTape());
  ASSERT_EQ(FaceTape()->isChecked(), c.facing);
  Type("edDoorGap", c.gap);
  Leave();
  // Answers are queued before closing and consumed one per question in order.
  for (const Answer answer : c.answers) dialogs_.questionAnswers.push_back(answer);

  ASSERT_TRUE(window_->close());

  QStringList asked;
  for (const ShownBox& box : dialogs_.shown) {
    ASSERT_EQ(box.kind, ShownBox::Kind::Question);
    asked << box.text;
    // Every question offers Yes as the default answer.
    EXPECT_EQ(box.defaultAnswer, Answer::Yes);
    if (box.text == kOverlayText) {
      EXPECT_EQ(box.title, "Door Overlay seems to be incorrect");
      EXPECT_EQ(box.buttons, (QStringList{"Set as calculated", "Accept as inputted"}));
    } else {
      EXPECT_EQ(box.title, "Facing Tape Conflict");
      const QStringList buttons = box.text == kFramelessText
                                      ? QStringList{"Make it checked", "Leave it unchecked!"}
                                      : QStringList{"Make it unchecked", "Leave it checked!"};
      EXPECT_EQ(box.buttons, buttons);
    }
  }
  QStringList expected;
  for (const char* text : c.asked) expected << text;
  EXPECT_EQ(asked, expected);
  // An empty queue shows that every queued answer was used, so no expected question was left out.
  EXPECT_TRUE(dialogs_.questionAnswers.empty());
  const DEF738 stored = Stored(0);
  EXPECT_EQ(stored.STYLE, c.style);
  EXPECT_EQ(stored.FACING, c.storedFacing);
  EXPECT_EQ(stored.OVERLAY, c.storedOverlay);
  EXPECT_FALSE(window_->isVisible());
}

// The facing question comes only when the box disagrees with the style, and the overlay question
// only for frameless fronts. When both are asked, facing comes first. A closed box counts as
// leaving the value as it is.
INSTANTIATE_TEST_SUITE_P(
    Questions, DefaultsWindowCloseTest,
    ::testing::Values(
        CloseCase{
            "FramelessUncheckedMadeChecked", 0, false, "1/2", {Answer::Yes}, {kFramelessText}, true, 0.5f},
        CloseCase{"FramelessUncheckedLeft", 0, false, "1/2", {Answer::No}, {kFramelessText}, false, 0.5f},
        CloseCase{
            "FramelessUncheckedBoxClosed", 0, false, "1/2", {Answer::Closed}, {kFramelessText}, false, 0.5f},
        CloseCase{"FramedCheckedMadeUnchecked", 1, true, "1/8", {Answer::Yes}, {kFramedText}, false, 0.5f},
        CloseCase{"FramedCheckedLeft", 1, true, "1/8", {Answer::No}, {kFramedText}, true, 0.5f},
        CloseCase{"OverlaySetAsCalculated", 0, true, "1/8", {Answer::Yes}, {kOverlayText}, true, 0.6875f},
        CloseCase{"OverlayAcceptedAsInputted", 0, true, "1/8", {Answer::No}, {kOverlayText}, true, 0.5f},
        CloseCase{"OverlayBoxClosed", 0, true, "1/8", {Answer::Closed}, {kOverlayText}, true, 0.5f},
        CloseCase{"BothQuestionsInOrder",
                  0,
                  false,
                  "1/8",
                  {Answer::Yes, Answer::Yes},
                  {kFramelessText, kOverlayText},
                  true,
                  0.6875f},
        CloseCase{"FramedNeverAsksAboutOverlay", 1, false, "1/8", {}, {}, false, 0.5f},
        CloseCase{"OverlayAgreesNoQuestion", 0, true, "1/2", {}, {}, true, 0.5f}),
    [](const ::testing::TestParamInfo<CloseCase>& param) { return param.param.what; });

TEST_F(DefaultsWindowTest, Close_RightAfterTyping_RunsTheExitCheckFirst) {
  Open("Kitchen");
  // The field is never left, so the close itself must run the exit check; the refused 0 is stored
  // as the factory width of 24.
  Type("edWallWid", "0");  // rejected: saved as the factory width
  ASSERT_TRUE(window_->close());
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{InvalidMeasurement("0")});
  EXPECT_EQ(Stored(0).WALLW, 24.0f);
}

// A box of ours that has just closed may leave the window inactive for a moment; the focus
// move then sends no events, and the check must run all the same.
TEST_F(DefaultsWindowTest, Close_WhileInactive_StillRunsTheExitCheck) {
  Open("Kitchen");
  Type("edWallDeep", "1/128");
  // Activating another window makes this one inactive, so the close runs without focus events.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(window_->isActiveWindow());

  ASSERT_TRUE(window_->close());
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{InvalidMeasurement("1/128")});
  // 1/128 is refused, and the factory depth of 12 is stored.
  EXPECT_EQ(Stored(0).WALLD, 12.0f);
}

TEST_F(DefaultsWindowTest, Close_RightAfterTypingOnAppearance_SavesTheNormalisedValue) {
  Open("Kitchen");
  Type("edCounterTop", "1.25");
  ASSERT_TRUE(window_->close());
  EXPECT_TRUE(dialogs_.shown.empty());
  // A text accepted during the close is normalised and saved without a message.
  EXPECT_EQ(Stored(0).OVERHANG, 1.25f);
}

TEST_F(DefaultsWindowTest, Close_EveryEditReachesItsField) {
  Open("Kitchen");
  Click(Choice("rgDoorSrc", 1));
  Click(Choice("rgJoinery", 1));
  Type("edShelfW", "4");
  Type("edShelfB", "0");
  Type("edBaseHigh", "36");
  Type("edToeDeep", "3 1/2");
  Type("edDIYgroove", "3/8");
  Type("edFaceFrm", "1");
  ASSERT_TRUE(window_->close());

  // Starts from the factory record so that any field changed by mistake also makes the comparison
  // fail.
  DEF738 expected = Factory("Kitchen");
  expected.DOORSRC = 1;
  expected.JOINERY = 1;
  expected.SHELVES = {4, 0};
  expected.BASEH = 36;
  expected.TOED = 3.5f;
  expected.TGDEEP = 0.375f;
  expected.FACETHICK = 1;
  EXPECT_EQ(Stored(0), expected);
}

TEST_F(DefaultsWindowTest, Close_WritesOnlyTheProjectsRecord) {
  DEF738 first = Factory("Attic");
  first.GAP = 0.25f;
  DEF738 last = Factory("Garage");
  last.SHELVES = {9, 9};
  // Three records with the project in the middle, at index 1, between neighbours that differ from
  // the factory values.
  Seed({first, Factory("Kitchen"), last});
  Open("Kitchen");
  ASSERT_EQ(state_.COM_DEFPTR, 1);
  const QByteArray before = FileBytes();

  Type("edWallHigh", "30");
  ASSERT_TRUE(window_->close());

  const QByteArray after = FileBytes();
  ASSERT_EQ(after.size(), before.size());
  const int size = int(kDefRecordSize);
  // The first and third records must be byte-identical before and after the save.
  EXPECT_EQ(after.left(size), before.left(size));
  EXPECT_EQ(after.mid(2 * size), before.mid(2 * size));
  DEF738 expected = Factory("Kitchen");
  expected.WALLH = 30;
  EXPECT_EQ(Stored(1), expected);
}

TEST_F(DefaultsWindowTest, Close_ProjectName_IsStoredTrimmedAndCutOnACharacterBoundary) {
  const struct {
    std::string name;
    std::string stored;
  } cases[] = {
      {"  Kitchen \t", "Kitchen"},
      {std::string(99, 'a') + "\xC3\xA9" + "bcd", std::string(99, 'a')},
      {std::string(98, 'a') + "\xC3\xA9" + "bcd", std::string(98, 'a') + "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    // Each case starts without a file, so the project's record is the only one, at index 0.
    ASSERT_TRUE(QFile::remove(DefPath()) || !QFile::exists(DefPath()));
    Open(c.name);
    ASSERT_TRUE(window_->close());
    EXPECT_EQ(Stored(0).PROJNAME, c.stored);
    EXPECT_EQ(FileBytes().size(), int(kDefRecordSize));
    window_.reset();
    DefClose(state_);
  }
}

TEST_F(DefaultsWindowTest, Close_EmptyShelfCount_StaysOpenAndWritesNothing) {
  Open("Kitchen");
  Type("edDoorGap", "3/16");
  Type("edShelfB", "");
  const QByteArray before = FileBytes();

  // A typing slip, answered with its message: nothing reaches the error trap or its log.
  InstallErrorTrap(&dialogs_, nullptr, window_.get());
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{});
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9106"});
  EXPECT_EQ(QApplication::focusWidget(), Edit("edShelfB"));
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(FileBytes(), before);
  // Typing into the shelf field made the gap field pass its check, so its text is already
  // normalised.
  EXPECT_EQ(Edit("edDoorGap")->text(), " 3/16");
  EXPECT_EQ(Edit("edShelfB")->text(), "");

  Type("edShelfB", "3");
  ASSERT_TRUE(window_->close());
  EXPECT_EQ(Stored(0).SHELVES[1], 3);
  EXPECT_EQ(Stored(0).GAP, 0.1875f);
}

TEST_F(DefaultsWindowTest, Close_ShelfCountAboveAByte_IsRefusedWithMessage9106) {
  Open("Kitchen");
  // 256 does not fit in a byte, while 255 does, as the second close shows.
  Type("edShelfW", "256");
  // Another tab is shown before closing, and the refusal must still put the focus back in the
  // shelf field.
  ShowTab(1);
  const QByteArray before = FileBytes();

  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9106"});
  EXPECT_EQ(dialogs_.shown.back().text, "Invalid whole number");
  EXPECT_EQ(QApplication::focusWidget(), Edit("edShelfW"));
  EXPECT_EQ(FileBytes(), before);

  Type("edShelfW", "255");
  ASSERT_TRUE(window_->close());
  EXPECT_EQ(Stored(0).SHELVES[0], 255);
}

TEST_F(DefaultsWindowTest, Escape_ClosesThroughTheChecksAndSaves) {
  Open("Kitchen");
  Type("edBaseDeep", "0");
  // Escape closes the window through the same checks as a close: the refused 0 is stored as the
  // factory depth of 24.
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{InvalidMeasurement("0")});
  EXPECT_EQ(Stored(0).BASED, 24.0f);
}

// Escape pressed while typing in a field is the window's key, not a character to refuse.
TEST_F(DefaultsWindowTest, Escape_InAField_ClosesAndSaves) {
  Open("Kitchen");
  Type("edBaseDeep", "30");
  QTest::keyClick(Edit("edBaseDeep"), Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(shell_.count("beep"), 0);
  EXPECT_EQ(Stored(0).BASED, 30.0f);
}

TEST_F(DefaultsWindowTest, Reactivation_KeepsUnsavedEntriesAndFollowsTheHintSwitch) {
  Open("Kitchen");
  Type("edDoorGap", "0");  // not left yet: no check runs while another window is active
  const QByteArray before = FileBytes();

  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // The global hint switch changes while this window is inactive; reactivating it must update its
  // Hide and Show menu checks.
  SetHintsShown(false);  // switched off in another window meanwhile
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));

  EXPECT_TRUE(Find<QAction>("Hide1")->isChecked());
  EXPECT_FALSE(Find<QAction>("Show1")->isChecked());
  EXPECT_EQ(Edit("edDoorGap")->text(), "0");
  EXPECT_TRUE(dialogs_.shown.empty());
  // Switching windows ran no check and wrote nothing; the typed text and the focus are both kept.
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(QApplication::focusWidget(), Edit("edDoorGap"));
}

// The way the callers show it: modally, until it closes.
TEST_F(DefaultsWindowTest, Exec_ModalRun_LoadsOnceAndSavesOnClose) {
  DefOpen(state_);
  state_.COM_PRJNAME = "Kitchen";
  window_ = std::make_unique<Tfm_Default>(ctx_);
  // A zero timer fires inside exec's own event loop, so the window is driven and closed while it
  // is running modally. An ASSERT here returns only from the lambda.
  QTimer::singleShot(0, window_.get(), [this] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(Edit("edBaseHigh")->text(), "34 1/2");
    Click(Choice("rgDoorSrc", 1));
    Type("edBaseHigh", "36");
    window_->close();
  });
  window_->exec();
  EXPECT_FALSE(window_->isVisible());
  DEF738 expected = Factory("Kitchen");
  expected.DOORSRC = 1;
  expected.BASEH = 36;
  EXPECT_EQ(Stored(0), expected);
  // Opening and closing once leaves a single record, so the record was not added twice.
  EXPECT_EQ(FileBytes().size(), int(kDefRecordSize));
}

// DefOpen is left out on purpose, so the window's read of the record fails and goes to the error
// trap.
TEST_F(DefaultsWindowTest, Open_UnreadableDefaultsFile_IsReportedAndNothingIsWritten) {
  // The defaults file was never opened, so reading it fails.
  InstallErrorTrap(&dialogs_, nullptr);
  state_.COM_PRJNAME = "Kitchen";
  window_ = std::make_unique<Tfm_Default>(ctx_);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  ASSERT_EQ(dialogs_.messageTexts().size(), 1);
  EXPECT_TRUE(dialogs_.messageTexts().front().startsWith("CE-Trap: "));

  EXPECT_TRUE(window_->close());
  // After a failed read, closing creates no file and shows no further box.
  EXPECT_FALSE(QFile::exists(DefPath()));
  EXPECT_EQ(dialogs_.shown.size(), 1u);
}

TEST_F(DefaultsWindowTest, LicenceCell_ByDefault_OpensThePageAndReportsAFailure) {
  Open("Kitchen");
  // Makes the shell report that it could not open an address, so the failure message is shown.
  shell_.openAddressResult = false;
  QTest::mouseClick(Find<QLabel>("Status0"), Qt::LeftButton);
  ASSERT_EQ(shell_.count("address"), 1);
  EXPECT_TRUE(shell_.actions.back().first.endsWith("Boxwright-eula"));
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9506"});
}

TEST_F(DefaultsWindowTest, Menu_CommandsReachTheirServices) {
  Open("Kitchen");
  shell_.openAddressResult = false;  // the licence page cannot be opened

  Find<QAction>("About")->trigger();
  ASSERT_EQ(windows_.count("about"), 1);
  // The About window is recorded with this window as its parent.
  EXPECT_EQ(windows_.opened[0].parent, window_.get());

  // No guide beside the program or in the working folder: nothing to open, message 9504.
  Find<QAction>("UserGuide1")->trigger();
  EXPECT_EQ(shell_.count("document"), 0);

  QTest::mouseClick(Find<QLabel>("Status0"), Qt::LeftButton);
  QTest::mouseClick(Find<QLabel>("Status1"), Qt::LeftButton);
  EXPECT_EQ(windows_.count("disclaimer"), 1);
  // The missing guide gives 9504 first, then the licence cell's failed address gives 9506; the
  // disclaimer cell opens its window without an error.
  EXPECT_EQ(dialogs_.warningTitles(), (QStringList{"Error 9504", "Error 9506"}));

  Find<QAction>("Hide1")->trigger();
  EXPECT_FALSE(HintsShown());
  EXPECT_TRUE(Find<QAction>("Hide1")->isChecked());
  EXPECT_FALSE(Find<QAction>("Show1")->isChecked());
  Find<QAction>("Show1")->trigger();
  EXPECT_TRUE(HintsShown());

  // Exit closes through the checks and saves the untouched factory record.
  Find<QAction>("Exit1")->trigger();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(Stored(0), Factory("Kitchen"));
}

// Another program changes Proj738.def while the window is open (another project's defaults,
// saved by a second copy): closing does not write over it, says so once and offers a reload.
TEST_F(DefaultsWindowTest, FileChangedWhileOpen_CloseRefusedWithAReloadOffer) {
  constexpr Answer kReload = Answer::Yes, kNotNow = Answer::No;
  // Each pass seeds, opens and edits afresh, so "not now" and "reload" are tested from the same
  // starting point.
  for (const Answer answer : {kNotNow, kReload}) {
    SCOPED_TRACE(answer == kReload ? "reload" : "not now");
    Seed({Factory("Kitchen"), Factory("Bath")});
    Open("Kitchen");
    Type("edDoorGap", "1/4");
    Leave();
    DEF738 bath = Factory("Bath");
    bath.GAP = 0.0625f;
    // The new contents are written beside the file and moved over it, so the change arrives as
    // another program would make it. QFile::rename does not replace an existing file, so the
    // fallback removes the old one first.
    QFile::remove(DefPath() + ".other");
    {
      QFile other(DefPath() + ".other");
      ASSERT_TRUE(other.open(QIODevice::WriteOnly));
      for (const DEF738& record : {Factory("Kitchen"), bath}) {
        const RecordBytes bytes = EncodeDef(record);
        other.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
      }
    }
    ASSERT_TRUE(QFile::rename(DefPath() + ".other", DefPath()) ||
                (QFile::remove(DefPath()) && QFile::rename(DefPath() + ".other", DefPath())));
    const QByteArray theirs = FileBytes();
    dialogs_.questionAnswers.push_back(answer);

    // The close is refused and nothing is written over the other program's bytes.
    EXPECT_FALSE(window_->close());

    EXPECT_EQ(FileBytes(), theirs);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].title, "File Changed by Another Program");
    EXPECT_TRUE(dialogs_.shown[0].text.startsWith(QDir::toNativeSeparators(DefPath()) +
                                                  "\nwas changed by another program"));
    // Reload shows the stored gap again; otherwise the typed one stays for another try.
    EXPECT_EQ(Edit("edDoorGap")->text(), answer == kReload ? " 1/8" : " 1/4");
    dialogs_.shown.clear();
    if (answer == kReload) {
      ASSERT_TRUE(window_->close());
      // After the reload, a close saves, and Bath's record keeps the gap the other copy wrote.
      EXPECT_EQ(Stored(1).GAP, 0.0625f) << "the other copy's change is kept";
    }
    window_.reset();
    DefClose(state_);
    QFile::remove(DefPath());
  }
}

}  // namespace
}  // namespace bw
