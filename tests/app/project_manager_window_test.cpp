/*
 * Tests for TfmMain, the project manager window, driven through its named widgets as a user would
 * drive it. ProjectManagerTest builds a temporary home, an ini file, an error log and an
 * AppContext whose window opener is ProbeWindows. Modal windows are therefore recorded instead of
 * shown, each with a copy of the project state at the moment it opened. Start or StartWithProjects
 * must run before any Find, since they make the window and let its first activation finish. The
 * checks then read back the data folder, the ini, the dialogs ScriptedDialogs recorded and the
 * probe's records.
 */
#include "project_manager_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.h"
#include "project/app_state.h"
#include "services/error_log.h"
#include "project/records.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "settings_store.h"
#include "temp_home.h"
#include "services/update_check.h"
#include "window_common.h"

namespace bw {
namespace {

using test::RecordingShell;
using test::ScriptedDialogs;

// The project manager's modal windows replaced by probes: each records what the window would
// have been given and can act while it is "open".
class ProbeWindows : public test::ScriptedWindowOpener {
 public:
  // Holds a reference to the fixture's state, so the fixture declares state_ before windows_ and
  // the state outlives the probe.
  explicit ProbeWindows(const AppState& state) : state_(state) {}

  struct Opened {
    std::string project;
    std::string defaultsName;
    // COM_DEFPTR as it stood when the window opened; tests compare it as a plain number.
    std::int16_t defPtr;
  };
  std::vector<Opened> cabinetWindows;
  std::vector<Opened> defaultsWindows;
  int abouts = 0;

 protected:
  // The snapshot is taken before passing on, so it holds what the window would have been given at
  // opening. The call then goes to ScriptedWindowOpener, whose `opened` list and `whileOpen` hook
  // the tests also use.
  void Open(const std::string& window, QWidget* parent) override {
    if (window == "cabinet input") cabinetWindows.push_back(Snapshot());
    if (window == "defaults") defaultsWindows.push_back(Snapshot());
    if (window == "about") ++abouts;
    ScriptedWindowOpener::Open(window, parent);
  }

 private:
  Opened Snapshot() const {
    return {state_.COM_PRJNAME, state_.DEFDATA.PROJNAME, state_.COM_DEFPTR};
  }
  const AppState& state_;
};

class ProjectManagerTest : public ::testing::Test {
 protected:
  // The window is not made here. Each test picks Start, which leaves Data/Path as the test set it,
  // or StartWithProjects, which points the ini at the data folder first.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    test::PointHomeInto(root_);
    data_ = root_.filePath(QStringLiteral("data"));
    QDir().mkpath(data_);
    iniPath_ = root_.filePath(QStringLiteral("config/Boxwright.conf"));
    settings_ = std::make_unique<SettingsStore>(iniPath_);
    log_ = std::make_unique<ErrorLog>(
        root_.filePath(QStringLiteral("log/Boxwright.txt")).toStdString());
    context_ = std::make_unique<AppContext>(
        AppContext{state_, dialogs_, shell_, windows_, log_.get(), settings_.get()});
  }

  // window_ can already be null, for instance after a test resets it, so closing is guarded.
  void TearDown() override {
    if (window_) {
      window_->close();
      window_.reset();
    }
    SetHintsShown(true);
  }

  // Writes the ini directly, not through SettingsStore, to set up what the window will read on
  // start.
  void StoreFolder(const QString& folder) {
    QSettings ini(iniPath_, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Data/Path"), folder);
  }
  QString StoredFolder() const {
    return QSettings(iniPath_, QSettings::IniFormat).value(QStringLiteral("Data/Path")).toString();
  }

  // Shows the window and lets its first activation run.
  // `updateCaption`: what the update check announces in the menu during the first activation.
  void Start(const QString& updateCaption = {}) {
    window_ = std::make_unique<TfmMain>(*context_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QApplication::processEvents();
    // The caption is set between two passes of the event loop, so the window sees the update
    // announced during its first activation rather than after a later one.
    if (!updateCaption.isEmpty()) Find<QAction>("miUpdate")->setText(updateCaption);
    QApplication::processEvents();
  }

  // Starts on the data folder holding the given (empty) project files.
  void StartWithProjects(const QStringList& names, const QString& updateCaption = {}) {
    // The project files must exist before Start so the first activation lists them.
    for (const QString& name : names) Touch(name + QStringLiteral(".738"));
    StoreFolder(data_);
    Start(updateCaption);
  }

  // WriteOnly truncates, so Touch also replaces the contents of an existing file; empty `content`
  // leaves a zero-byte file.
  void Touch(const QString& fileName, const QByteArray& content = {}) {
    QFile file(QDir(data_).filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  template <typename T>
  T* Find(const char* name) const {
    T* child = window_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QComboBox* List() const { return Find<QComboBox>("ddProjects"); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
  QString OpenCaption() const { return Button("btnOpen")->text(); }
  QStringList Listed() const {
    QStringList items;
    for (int i = 0; i < List()->count(); ++i) items << List()->itemText(i);
    return items;
  }
  // Picks a project the way a user does: drop the list down, move to it, press Return.
  void Choose(const QString& name) {
    // Goes through the popup and Return so the combo emits activated, as a user's pick does.
    // setCurrentIndex alone would not emit it. A name that findText cannot find gives row -1 and
    // so an invalid index.
    List()->showPopup();
    QAbstractItemView* view = List()->view();
    view->setCurrentIndex(List()->model()->index(List()->findText(name), 0));
    QTest::keyClick(view, Qt::Key_Return);
  }
  void Click(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }
  void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
  void Create(const QString& typed) {
    auto* edit = Find<QLineEdit>("edNewProj");
    edit->clear();
    // QTest types ASCII only; other letters arrive as if pasted.
    bool ascii = true;
    // Any character at or above 128 switches the whole text to insert(), since QTest::keyClicks
    // cannot type it.
    for (QChar c : typed) ascii = ascii && c.unicode() < 128;
    if (ascii) {
      QTest::keyClicks(edit, typed);
    } else {
      edit->insert(typed);
    }
    Click("btnNewProject");
  }
  bool FolderPromptShown() const { return Find<QFrame>("pnFolder")->isVisible(); }
  bool WorkingFaceShown() const { return Find<QFrame>("pnReady")->isVisible(); }

  // PROJNAME of every record of the data folder's defaults file, in order.
  std::vector<std::string> DefaultsNames(const QString& folder) const {
    QFile file(QDir(folder).filePath(QStringLiteral("Proj738.def")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << folder.toStdString();
    const QByteArray bytes = file.readAll();
    // The defaults file must hold whole records; the loop below would silently drop a partial
    // tail.
    EXPECT_EQ(bytes.size() % static_cast<qsizetype>(kDefRecordSize), 0);
    std::vector<std::string> names;
    for (qsizetype at = 0; at + static_cast<qsizetype>(kDefRecordSize) <= bytes.size();
         at += static_cast<qsizetype>(kDefRecordSize)) {
      RecordBytes record(bytes.begin() + at, bytes.begin() + at + kDefRecordSize);
      names.push_back(DecodeDef(record).PROJNAME);
    }
    return names;
  }
  QStringList DataFiles() const {
    // Folders are included and entries sorted by name, so before/after comparisons also catch a
    // folder made by mistake.
    return QDir(data_).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir root_;
  QString data_;
  QString iniPath_;
  AppState state_;
  ScriptedDialogs dialogs_;
  RecordingShell shell_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<ErrorLog> log_;
  std::unique_ptr<AppContext> context_;
  // Declared after state_, which it refers to, so member construction order keeps the reference
  // valid.
  ProbeWindows windows_{state_};
  std::unique_ptr<TfmMain> window_;
};

// --- faces and the data folder -------------------------------------------------------------

TEST_F(ProjectManagerTest, FirstRunAsksForTheDataFolder) {
  Start();
  EXPECT_EQ(window_->windowTitle(), "Boxwright - Projects");
  EXPECT_TRUE(FolderPromptShown());
  EXPECT_FALSE(WorkingFaceShown());
  EXPECT_EQ(Find<QLabel>("lbHead")->text(), "Please Provide Data Folder Location");
  EXPECT_EQ(Find<QLabel>("lbSee")->text(), "See: File -> Data Folder Location");
  EXPECT_TRUE(dialogs_.shown.empty());
  // The empty path was written back on first use.
  EXPECT_TRUE(QSettings(iniPath_, QSettings::IniFormat).contains(QStringLiteral("Data/Path")));
}

TEST_F(ProjectManagerTest, ChoosingAFolderOpensItsDefaultsFileAndListsItsProjects) {
  Touch("kitchen.738");
  Touch("Attic.738");
  Touch("bath.738");
  Touch("notes.txt");
  Start();
  // The folder picker answers from this queue; with it empty the picker counts as cancelled.
  dialogs_.folderAnswers.push_back(data_);
  Trigger("miFolder");

  EXPECT_TRUE(WorkingFaceShown());
  EXPECT_EQ(StoredFolder(), data_);
  EXPECT_EQ(Find<QLineEdit>("edPath")->text(), QDir::toNativeSeparators(data_));
  EXPECT_TRUE(QFileInfo::exists(QDir(data_).filePath("Proj738.def")));
  // A folder with no defaults file gets an empty one as soon as it is chosen.
  EXPECT_EQ(QFileInfo(QDir(data_).filePath("Proj738.def")).size(), 0);
  // Only .738 files are listed, without the extension and in an order that ignores case, so
  // notes.txt is left out and "bath" sorts between "Attic" and "kitchen".
  EXPECT_EQ(Listed(), (QStringList{"Attic", "bath", "kitchen"}));
  EXPECT_EQ(List()->currentText(), "Attic");
  EXPECT_EQ(OpenCaption(), "Open Project (Attic)");
  EXPECT_TRUE(dialogs_.warningTitles().isEmpty());
}

// A folder chosen by mistake keeps no trace: the empty defaults file made for it goes again
// when another folder is chosen. A file with records, or one that was there before, stays.
TEST_F(ProjectManagerTest, ChoosingAnotherFolder_RemovesTheEmptyDefaultsFileItMade) {
  const QString mistaken = root_.filePath("mistaken");
  const QString kept = root_.filePath("kept");
  ASSERT_TRUE(QDir().mkpath(mistaken));
  ASSERT_TRUE(QDir().mkpath(kept));
  {
    QFile before(QDir(kept).filePath("Proj738.def"));
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
  }
  Start();
  // Moving from mistaken to kept removes the empty file made for mistaken. Moving from kept to
  // data_ leaves kept's file, which was there before.
  for (const QString& folder : {mistaken, kept, data_}) {
    dialogs_.folderAnswers.push_back(folder);
    Trigger("miFolder");
  }
  EXPECT_FALSE(QFileInfo::exists(QDir(mistaken).filePath("Proj738.def")));
  EXPECT_TRUE(QFileInfo::exists(QDir(kept).filePath("Proj738.def")));
  EXPECT_TRUE(QFileInfo::exists(QDir(data_).filePath("Proj738.def")));

  // Once data_'s defaults file holds a record, leaving data_ for another folder must not remove
  // it.
  Create("Used");  // the folder is used: its defaults file holds the project's record
  dialogs_.folderAnswers.push_back(mistaken);
  Trigger("miFolder");
  EXPECT_EQ(DefaultsNames(data_), std::vector<std::string>{"Used"});
}

TEST_F(ProjectManagerTest, CancellingTheChooserChangesNothing) {
  Start();
  Trigger("miFolder");  // no answer queued: cancelled
  EXPECT_TRUE(FolderPromptShown());
  EXPECT_EQ(StoredFolder(), "");

  // The second half restarts on a stored folder, to show that a cancelled pick there keeps both
  // the folder and its list.
  window_.reset();
  dialogs_.shown.clear();
  StartWithProjects({"One"});
  Trigger("miFolder");
  EXPECT_TRUE(WorkingFaceShown());
  EXPECT_EQ(StoredFolder(), data_);
  EXPECT_EQ(Listed(), QStringList{"One"});
}

TEST_F(ProjectManagerTest, AVanishedFolderShowsThePromptQuietlyAndKeepsTheSetting) {
  const QString gone = root_.filePath(QStringLiteral("usb"));
  QDir().mkpath(gone);
  // Made only so the stored folder really held a project before it vanishes.
  QFile(QDir(gone).filePath("Deck.738")).open(QIODevice::WriteOnly);
  StoreFolder(gone);
  QDir(gone).removeRecursively();
  Start();

  EXPECT_TRUE(FolderPromptShown());
  EXPECT_EQ(Find<QLineEdit>("edPath")->text(), "");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(StoredFolder(), gone);

  // The drive comes back; the next activation (after a modal window) finds it again.
  QDir().mkpath(gone);
  QFile(QDir(gone).filePath("Deck.738")).open(QIODevice::WriteOnly);
  // About is modal, and closing it re-activates the project manager, which looks for the stored
  // folder again and now finds it.
  Trigger("miAbout");
  EXPECT_TRUE(WorkingFaceShown());
  EXPECT_EQ(Listed(), QStringList{"Deck"});
}

TEST_F(ProjectManagerTest, TheDefaultsFileFollowsTheDataFolder) {
  StartWithProjects({});
  Create("First");
  ASSERT_EQ(DefaultsNames(data_), std::vector<std::string>{"First"});

  const QString other = root_.filePath(QStringLiteral("other"));
  QDir().mkpath(other);
  QFile(QDir(other).filePath("Second.738")).open(QIODevice::WriteOnly);
  dialogs_.folderAnswers.push_back(other);
  Trigger("miFolder");

  EXPECT_EQ(Listed(), QStringList{"Second"});  // reloaded at once
  EXPECT_EQ(OpenCaption(), "Open Project (Second)");
  Click("btnOpen");
  ASSERT_EQ(windows_.cabinetWindows.size(), 1u);
  EXPECT_EQ(windows_.cabinetWindows[0].defaultsName, "Second");
  // The probe saw COM_DEFPTR 0 for the only record in the newly chosen folder's defaults file.
  EXPECT_EQ(windows_.cabinetWindows[0].defPtr, 0);
  EXPECT_EQ(DefaultsNames(other), std::vector<std::string>{"Second"});
  EXPECT_EQ(DefaultsNames(data_), std::vector<std::string>{"First"});
}

TEST_F(ProjectManagerTest, NoProjectsIsReportedOncePerReloadTheUserAskedFor) {
  StartWithProjects({});
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9105"});
  EXPECT_EQ(List()->currentText(), "");
  EXPECT_EQ(OpenCaption(), "Open Project ()");
  // What the user types after the message is the first project's name.
  QLineEdit* name = Find<QLineEdit>("edNewProj");
  // After the warning, focus is on the new-project name, so typing goes there at once.
  ASSERT_EQ(window_->focusWidget(), name);
  QTest::keyClicks(window_->focusWidget(), "Kitchen");
  EXPECT_EQ(name->text(), "Kitchen");
  name->clear();

  // Modal windows closing re-activate the window; the user has been told already.
  Trigger("miAbout");
  Trigger("miAbout");
  EXPECT_EQ(windows_.abouts, 2);
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9105"});

  // Refresh is a reload the user asked for, so the empty folder is reported again.
  Click("btnRefresh");
  EXPECT_EQ(dialogs_.warningTitles(), (QStringList{"Error 9105", "Error 9105"}));
}

// --- the list --------------------------------------------------------------------------------

TEST_F(ProjectManagerTest, ReadOnlyFilesAndSubFoldersAreNotListed) {
  Touch("Locked.738");
  // Read-only by its permission bits; the tests may run with rights to write anything.
  ASSERT_EQ(::chmod(QDir(data_).filePath("Locked.738").toLocal8Bit().constData(), 0444), 0);
  // A folder named like a project, and a project file one level down, are both left off the list.
  QDir(data_).mkpath(QStringLiteral("Folder.738"));
  QDir(data_).mkpath(QStringLiteral("sub"));
  QFile(QDir(data_).filePath("sub/Deep.738")).open(QIODevice::WriteOnly);
  StartWithProjects({"Open"});
  EXPECT_EQ(Listed(), QStringList{"Open"});
}

TEST_F(ProjectManagerTest, AKeyInTheListClearsItAndDropsItDown) {
  StartWithProjects({"Alpha", "Beta"});
  List()->setFocus();
  // A letter key clears the choice and drops the list down rather than jumping to a matching item,
  // leaving the items themselves unchanged.
  QTest::keyClick(List(), Qt::Key_B);
  EXPECT_EQ(List()->currentText(), "");
  EXPECT_EQ(Listed(), (QStringList{"Alpha", "Beta"}));
  EXPECT_TRUE(List()->view()->isVisible());
  EXPECT_EQ(OpenCaption(), "Open Project ()");
  List()->hidePopup();

  // With nothing chosen, Open only warns and opens no cabinet window.
  Click("btnOpen");
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9104"});
  EXPECT_TRUE(windows_.cabinetWindows.empty());

  // Choosing from the list names the project on the button.
  Choose("Beta");
  EXPECT_EQ(List()->currentText(), "Beta");
  EXPECT_EQ(OpenCaption(), "Open Project (Beta)");
}

TEST_F(ProjectManagerTest, TabStillLeavesTheList) {
  StartWithProjects({"Alpha"});
  List()->setFocus();
  QTest::keyClick(List(), Qt::Key_Tab);
  EXPECT_EQ(List()->currentText(), "Alpha");
  EXPECT_FALSE(List()->hasFocus());
}

// --- open ------------------------------------------------------------------------------------

TEST_F(ProjectManagerTest, OpenLoadsTheDefaultsAndReactivatesAfterwards) {
  StartWithProjects({"Alpha", "Beta"});
  Choose("Beta");
  // Another project appears while the cabinet window is open.
  windows_.whileOpen = [this] { Touch("Gamma.738"); };
  Click("btnOpen");

  ASSERT_EQ(windows_.cabinetWindows.size(), 1u);
  EXPECT_EQ(windows_.cabinetWindows[0].project, "Beta");
  EXPECT_EQ(windows_.cabinetWindows[0].defaultsName, "Beta");
  EXPECT_EQ(windows_.cabinetWindows[0].defPtr, 0);
  EXPECT_EQ(DefaultsNames(data_), std::vector<std::string>{"Beta"});
  EXPECT_EQ(Listed(), (QStringList{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(List()->currentText(), "Beta");  // the current project stays chosen
}

TEST_F(ProjectManagerTest, AMessageBoxDoesNotReactivate) {
  StartWithProjects({"Alpha"});
  Touch("Later.738");
  // A warning box closing is not a re-activation, so Later.738, added after start, is not listed
  // yet.
  Click("btnNewProject");  // empty name: a warning box, nothing else
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9102"});
  EXPECT_EQ(Listed(), QStringList{"Alpha"});
}

// --- create ----------------------------------------------------------------------------------

TEST_F(ProjectManagerTest, CreateTrimsTheNameAndCreatesItsDefaultsRecord) {
  StartWithProjects({"Zed"});
  // The name is trimmed for the file and the defaults record, while the button caption shows the
  // text as it was typed.
  Create(QStringLiteral("  Kitchen  "));

  EXPECT_TRUE(dialogs_.warningTitles().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(QDir(data_).filePath("Kitchen.738")));
  EXPECT_EQ(QFileInfo(QDir(data_).filePath("Kitchen.738")).size(), 0);
  EXPECT_EQ(Listed(), (QStringList{"Kitchen", "Zed"}));
  EXPECT_EQ(List()->currentText(), "Kitchen");
  EXPECT_EQ(OpenCaption(), "Open Project (  Kitchen  )");
  EXPECT_EQ(Find<QLineEdit>("edNewProj")->text(), "");
  // After creating, focus moves to Open, and the defaults window was opened once for the new
  // project.
  EXPECT_TRUE(Button("btnOpen")->hasFocus());
  ASSERT_EQ(windows_.defaultsWindows.size(), 1u);
  EXPECT_EQ(windows_.defaultsWindows[0].project, "Kitchen");
  EXPECT_EQ(windows_.defaultsWindows[0].defaultsName, "Kitchen");
  EXPECT_EQ(DefaultsNames(data_), std::vector<std::string>{"Kitchen"});
  EXPECT_EQ(state_.COM_CURPROJ, "Kitchen");
}

TEST_F(ProjectManagerTest, CreateRefusesBadNamesBeforeTouchingAnyFile) {
  StartWithProjects({"Existing"});
  // The existing file gets content so that any write to it, not only its removal, would show at
  // the end.
  Touch("Existing.738", "keep");
  dialogs_.shown.clear();
  const QStringList before = DataFiles();
  // Listing the folder above data_ as well catches names such as "../escape" writing outside the
  // data folder.
  const QStringList parentBefore =
      QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  struct Case {
    QString typed;
    QString title;
  };
  // The length is checked on the text as typed, before trimming. One space, 99 letters and one
  // space make 101 characters, refused as "Error 9109" although the trimmed name has 99. A name
  // that is only spaces is refused like an empty one.
  const std::vector<Case> cases = {
      {QString(), "Error 9102"},
      {QStringLiteral("    "), "Error 9102"},
      {QString(101, QChar('a')), "Error 9109"},
      {QStringLiteral(" ") + QString(99, QChar('b')) + QStringLiteral(" "), "Error 9109"},
      {QStringLiteral("Existing"), "Error 9103"},
      {QStringLiteral(" Existing "), "Error 9103"},
      {QStringLiteral("."), "Error 9102"},
      {QStringLiteral(".."), "Error 9102"},
      {QStringLiteral("../escape"), "Error 9102"},
      {QStringLiteral("a/b"), "Error 9102"},
      {QStringLiteral("/tmp/abs"), "Error 9102"},
      {QStringLiteral("a\\b"), "Error 9102"},
      {QStringLiteral("tab\there"), "Error 9102"},
      {QStringLiteral("line\nbreak"), "Error 9102"},
  };
  for (const Case& c : cases) {
    dialogs_.shown.clear();
    auto* edit = Find<QLineEdit>("edNewProj");
    edit->setText(c.typed);  // also texts a key press cannot type, as if pasted
    Click("btnNewProject");
    EXPECT_EQ(dialogs_.warningTitles(), QStringList{c.title}) << c.typed.toStdString();
    // After each refusal, focus and text stay in the edit so the user can correct the name.
    EXPECT_TRUE(edit->hasFocus()) << c.typed.toStdString();
    EXPECT_EQ(edit->text(), c.typed);
  }
  EXPECT_EQ(DataFiles(), before);
  EXPECT_EQ(QDir(root_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), parentBefore);
  QFile existing(QDir(data_).filePath("Existing.738"));
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), "keep");
  EXPECT_TRUE(windows_.defaultsWindows.empty());
  // StartWithProjects writes no defaults records, and no refused name added one.
  EXPECT_EQ(DefaultsNames(data_), std::vector<std::string>{});
}

TEST_F(ProjectManagerTest, CreateAcceptsExactlyOneHundredBytes) {
  StartWithProjects({"x"});
  // 50 two-byte letters: 50 characters, 100 bytes.
  const QString hundred = QString(50, QChar(0x00FC));
  Create(hundred);
  EXPECT_TRUE(dialogs_.warningTitles().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(QDir(data_).filePath(hundred + ".738")));

  // One more ASCII letter makes 101 bytes, one over the limit.
  Create(hundred + QStringLiteral("u"));  // 101 bytes
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9109"});
}

// --- delete ----------------------------------------------------------------------------------

class DeleteAnswers : public ProjectManagerTest, public ::testing::WithParamInterface<Answer> {};

// Runs once for each answer. Every answer but Yes must leave the project, its file and its
// defaults record in place.
TEST_P(DeleteAnswers, OnlyYesDeletesAndTheFirstProjectIsChosenAfterwards) {
  StartWithProjects({});
  for (const char* name : {"Alpha", "Beta", "Gamma"}) Create(QString::fromLatin1(name));
  ASSERT_EQ(DefaultsNames(data_), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  Choose("Beta");
  dialogs_.shown.clear();

  const Answer answer = GetParam();
  dialogs_.questionAnswers.push_back(answer);
  Click("btnDelete");

  ASSERT_EQ(dialogs_.shown.size(), 1u);
  const auto& box = dialogs_.shown[0];
  EXPECT_EQ(box.title, "Delete Project");
  EXPECT_EQ(box.text, "Really delete Beta Project");
  EXPECT_EQ(box.buttons, (QStringList{"Yes, Delete it.", "No, Leave it.", "Don't Delete it"}));
  // Yes is the box's default answer, so Return on the box deletes.
  EXPECT_EQ(box.defaultAnswer, Answer::Yes);

  if (answer == Answer::Yes) {
    EXPECT_FALSE(QFileInfo::exists(QDir(data_).filePath("Beta.738")));
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "Gamma"}));
    EXPECT_EQ(DefaultsNames(data_), (std::vector<std::string>{"Alpha", "Gamma"}));
    // Proj.tmp is left behind neither by a delete that happened nor by one declined.
    EXPECT_FALSE(QFileInfo::exists(QDir(data_).filePath("Proj.tmp")));
  } else {
    EXPECT_TRUE(QFileInfo::exists(QDir(data_).filePath("Beta.738")));
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(DefaultsNames(data_), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  }
  // Whatever the answer, the first listed project is chosen afterwards and becomes the current
  // project.
  EXPECT_EQ(List()->currentText(), "Alpha");
  EXPECT_EQ(OpenCaption(), "OpenProject (Alpha)");
  EXPECT_EQ(state_.COM_PRJNAME, "Alpha");
}

// Yes, No, Don't, and the box closed by other means.
INSTANTIATE_TEST_SUITE_P(EachAnswer, DeleteAnswers,
                         ::testing::Values(Answer::Yes, Answer::No, Answer::Cancel, Answer::Closed));

TEST_F(ProjectManagerTest, DeleteKeepsTheDefaultsOfReadOnlyProjects) {
  StartWithProjects({});
  Create("Locked");
  Create("Gone");
  // Made read-only after both projects exist; the refresh then drops Locked from the list, leaving
  // Gone as the only choice.
  ASSERT_EQ(::chmod(QDir(data_).filePath("Locked.738").toLocal8Bit().constData(), 0444), 0);
  Click("btnRefresh");
  ASSERT_EQ(Listed(), QStringList{"Gone"});
  dialogs_.shown.clear();

  dialogs_.questionAnswers.push_back(Answer::Yes);
  Click("btnDelete");
  // Removing Gone's record rewrites the defaults file but keeps the record of Locked, which the
  // list no longer shows.
  EXPECT_EQ(DefaultsNames(data_), std::vector<std::string>{"Locked"});
  EXPECT_TRUE(QFileInfo::exists(QDir(data_).filePath("Locked.738")));
}

TEST_F(ProjectManagerTest, DeletingTheLastProjectEmptiesTheDefaultsFile) {
  StartWithProjects({});
  Create("Only");
  dialogs_.shown.clear();
  dialogs_.questionAnswers.push_back(Answer::Yes);
  Click("btnDelete");

  // With the last project gone, the list is empty and the empty-folder warning follows the delete.
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9105"});
  EXPECT_TRUE(Listed().isEmpty());
  EXPECT_EQ(List()->currentText(), "");
  EXPECT_EQ(OpenCaption(), "Open Project ()");
  EXPECT_EQ(QFileInfo(QDir(data_).filePath("Proj738.def")).size(), 0);
  EXPECT_EQ(state_.COM_CURPROJ, "");
}

TEST_F(ProjectManagerTest, AProjectFileThatCannotBeDeletedChangesNothing) {
  StartWithProjects({});
  Create("Alpha");
  Create("Beta");
  // Between listing and deleting, the file has been replaced by a folder with content.
  ASSERT_TRUE(QFile::remove(QDir(data_).filePath("Beta.738")));
  ASSERT_TRUE(QDir(data_).mkpath(QStringLiteral("Beta.738/inside")));
  dialogs_.shown.clear();

  dialogs_.questionAnswers.push_back(Answer::Yes);
  Click("btnDelete");
  ASSERT_EQ(dialogs_.warningTitles(), QStringList{"Error 9108"});
  const QString text = dialogs_.shown.back().text;
  EXPECT_TRUE(text.startsWith("Project Delete failed - Unknown error\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Beta.738")) << text.toStdString();
  // A failed delete leaves the list, the chosen project and the defaults records as they were.
  EXPECT_EQ(Listed(), (QStringList{"Alpha", "Beta"}));
  EXPECT_EQ(OpenCaption(), "Open Project (Beta)");
  EXPECT_EQ(DefaultsNames(data_), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(ProjectManagerTest, DeleteWithoutAProjectAsksNothing) {
  StartWithProjects({});
  dialogs_.shown.clear();
  Click("btnDelete");
  EXPECT_EQ(dialogs_.warningTitles(), QStringList{"Error 9102"});
  // One box only: the warning. No delete question was asked.
  EXPECT_EQ(dialogs_.shown.size(), 1u);
}

// --- window behaviour ------------------------------------------------------------------------

TEST_F(ProjectManagerTest, HintsFollowTheStoredSwitchAndAreSavedOnClose) {
  // Hints are stored as 0 for off, and the window starts with that state ticked.
  QSettings(iniPath_, QSettings::IniFormat).setValue(QStringLiteral("Application/Hints"), 0);
  Start();
  EXPECT_FALSE(HintsShown());
  EXPECT_TRUE(Find<QAction>("miHide")->isChecked());
  EXPECT_FALSE(Find<QAction>("miShow")->isChecked());

  Trigger("miShow");
  EXPECT_TRUE(HintsShown());
  EXPECT_TRUE(Find<QAction>("miShow")->isChecked());
  EXPECT_FALSE(Find<QAction>("miHide")->isChecked());

  // Another window switched hints off: the ticks follow at the next activation.
  SetHintsShown(false);
  Trigger("miAbout");
  EXPECT_TRUE(Find<QAction>("miHide")->isChecked());

  Trigger("miShow");
  // Closing writes the switch back as 1, the value for on.
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(
      QSettings(iniPath_, QSettings::IniFormat).value(QStringLiteral("Application/Hints")).toInt(),
      1);
}

TEST_F(ProjectManagerTest, UsualSizeStatusCellsAndLicenceCell) {
  Start();
  EXPECT_EQ(window_->width(), 500);
  EXPECT_EQ(window_->centralWidget()->height(), 255);
  auto* bar = Find<StatusBar>("myStatusBar");
  EXPECT_EQ(bar->height(), 23);
  // The three status cells sit side by side: the second starts where the first's 80 pixels end,
  // the third at 80 + 340 = 420.
  EXPECT_EQ(bar->Status0()->width(), 80);
  EXPECT_EQ(bar->Status1()->x(), 80);
  EXPECT_EQ(bar->Status1()->width(), 340);
  EXPECT_EQ(bar->Status2()->x(), 420);
  EXPECT_EQ(bar->Status1()->text(), QString::fromUtf8(COM_COPYRIGHT));
  EXPECT_EQ(bar->Status2()->toolTip(), "1.0.0000.0001");
  EXPECT_EQ(state_.COM_APPVERSION, "1.0.0000.0001");

  // Clicking the first cell hands an address to the shell. Only the shell call is recorded; no
  // dialog reports the outcome.
  QTest::mouseClick(bar->Status0(), Qt::LeftButton);
  ASSERT_EQ(shell_.count("address"), 1);
  EXPECT_TRUE(shell_.actions[0].first.endsWith("/Boxwright-eula"));
  EXPECT_TRUE(dialogs_.shown.empty());  // the outcome is not reported here
}

TEST_F(ProjectManagerTest, ComesBackWhereItWasLeftOrCentredWhenThatIsOffTheScreen) {
  Start();
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  window_->resize(620, 340);
  // Size and position chosen inside the available area, so the restart must restore them exactly.
  window_->move(screen.left() + 40, screen.top() + 30);
  const QPoint left = window_->pos();
  ASSERT_TRUE(window_->close());
  Start();
  EXPECT_EQ(window_->size(), QSize(620, 340));
  EXPECT_EQ(window_->pos(), left);

  ASSERT_TRUE(window_->close());
  // The stored place is x,y,width,height. An x 500 pixels past the screen's right edge puts the
  // window off the screen, so it is centred with its stored size kept.
  QSettings(iniPath_, QSettings::IniFormat)
      .setValue("Windows/ProjectManager",
                QStringLiteral("%1,40,620,340").arg(screen.right() + 500));
  Start();
  EXPECT_EQ(window_->size(), QSize(620, 340));
  EXPECT_EQ(QRect(window_->pos(), window_->size()).center(), screen.center());
}

TEST_F(ProjectManagerTest, AWindowMovedOffTheScreenSettlesOnIt) {
  Start();
  const QRect screen = QApplication::primaryScreen()->geometry();
  // A move far past the bottom-right is pulled back until the frame's right edge meets the
  // screen's and its bottom sits 30 pixels above the screen's bottom.
  window_->move(screen.right() + 400, screen.bottom() + 400);
  QApplication::processEvents();
  const QRect frame = window_->frameGeometry();
  EXPECT_EQ(frame.right(), screen.right());
  EXPECT_EQ(frame.bottom(), screen.bottom() - 30);
  // A move past the top-left settles with the frame's corner on the screen's corner.
  window_->move(-300, -300);
  QApplication::processEvents();
  EXPECT_EQ(window_->frameGeometry().topLeft(), screen.topLeft());
  const QPoint settled = window_->pos();
  // A further pass of the event loop must leave the settled position unchanged rather than keep
  // moving it.
  QApplication::processEvents();
  EXPECT_EQ(window_->pos(), settled);
}

TEST_F(ProjectManagerTest, EveryControlHasAnAccessibleNameAndTheSecondStartIsReported) {
  StartWithProjects({"One"});
  for (QWidget* widget : window_->findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QPushButton*>(widget)) {
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
  }
  EXPECT_EQ(Button("btnOpen")->accessibleName(), "Open Project (One)");

  // Called directly as the program would be on a second start; the user is told with one plain
  // message.
  window_->UniqueInstance1OtherInstance();
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{"Cannot start another instance of this App"});
}

// The accessible objects under `root` whose name is `name` and that are not invisible.
std::vector<QAccessibleInterface*> VisibleAccessibles(QAccessibleInterface* root,
                                                      const QString& name) {
  // Depth-first, a node before its children, so the result lists matches in tree order. A null
  // root or child adds nothing.
  std::vector<QAccessibleInterface*> found;
  if (root == nullptr) return found;
  if (root->text(QAccessible::Name) == name && !root->state().invisible) found.push_back(root);
  for (int i = 0; i < root->childCount(); ++i) {
    const auto below = VisibleAccessibles(root->child(i), name);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

TEST_F(ProjectManagerTest, UpdateNoticeShowsAtOnceAndIsReachedByKeyboardAndReadOut) {
  // Passing MENU_UPDATE makes Start set it on miUpdate during the first activation, with no resize
  // afterwards.
  StartWithProjects({"One"}, MENU_UPDATE);  // the check announces during the first activation
  QApplication::processEvents();
  auto* notice = Find<QToolButton>("btnUpdateNotice");
  QMenuBar* bar = window_->menuBar();

  // Seen without any resize: whole, inside the menu bar, clear of the menus.
  ASSERT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), MENU_UPDATE);
  const QRect place = notice->geometry();
  // At least as wide as its size hint, so the caption is not cut.
  EXPECT_GE(place.width(), notice->sizeHint().width());
  EXPECT_TRUE(bar->rect().contains(place)) << place.x() << "," << place.width();
  for (QAction* menu : bar->actions())
    EXPECT_FALSE(bar->actionGeometry(menu).intersects(place)) << menu->text().toStdString();

  // On the accessibility tree as a button with the notice as its name.
  const auto readOut =
      VisibleAccessibles(QAccessible::queryAccessibleInterface(window_.get()), MENU_UPDATE);
  // Exactly one visible accessible object carries the notice's text.
  ASSERT_EQ(readOut.size(), 1u);
  EXPECT_EQ(readOut[0]->role(), QAccessible::Button);

  // Tab reaches it and Space clicks it.
  Find<QLineEdit>("edNewProj")->setFocus();
  // At most 12 tabs, so a notice missing from the tab chain fails the assert below instead of
  // looping forever.
  for (int i = 0; i < 12 && QApplication::focusWidget() != notice; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), notice);
  QTest::keyClick(notice, Qt::Key_Space);
  // Space on the notice opens the update window once through the probe.
  EXPECT_EQ(windows_.count("update"), 1);

  // A cleared caption takes the notice away, from the screen and from the tree.
  Find<QAction>("miUpdate")->setText(QString());
  // Clearing the action's text hides the notice, which also drops it from the visible accessible
  // objects.
  EXPECT_FALSE(notice->isVisible());
  EXPECT_TRUE(
      VisibleAccessibles(QAccessible::queryAccessibleInterface(window_.get()), MENU_UPDATE).empty());
}

// A kill in the middle of a write leaves a temporary; opening the folder clears those of the
// program's own pattern and nothing else. A project named with control characters is listed
// with their pictures and opened under its real name.
TEST_F(ProjectManagerTest, OpeningTheFolderClearsStaleTemporariesAndListsNamesSafely) {
  // A temporary of the program's own pattern is left as if by a write that was killed; the other
  // .tmp files check which names are cleared.
  Touch("Kitchen.738.~bwAb12Cd.tmp", "half a record");
  Touch("Proj.tmp");
  Touch("Kitchen.tmp");
  Touch("notes.tmp");
  Touch(QString::fromUtf8("Odd\tName.738"));
  StartWithProjects({"Kitchen"});
  QStringList left = DataFiles();
  left.sort();
  // Kitchen.738's temporary, Proj.tmp and Kitchen.tmp are gone while notes.tmp stays, and the
  // oddly named project file is left alone.
  EXPECT_EQ(left, (QStringList{"Kitchen.738", QString::fromUtf8("Odd\tName.738"), "Proj738.def",
                               "notes.tmp"}));
  // The tab shows as U+FFFD in the list text, while the item's data keeps the real name the
  // project is opened under.
  EXPECT_EQ(Listed(), (QStringList{"Kitchen", QString::fromUtf8("Odd\ufffdName")}));
  List()->setCurrentIndex(1);
  EXPECT_EQ(List()->currentData().toString(), QString::fromUtf8("Odd\tName"));
}

TEST_F(ProjectManagerTest, OldLogEntriesAreAskedAboutOnceWhenAFolderIsFound) {
  QDir().mkpath(root_.filePath("log"));
  QFile logFile(root_.filePath("log/Boxwright.txt"));
  ASSERT_TRUE(logFile.open(QIODevice::WriteOnly));
  // The log already holds an entry when the folder is found, so the window asks about it once.
  logFile.write("2024-05-01 14:07 u_main CatchError CE-Trap: old\r\n");
  logFile.close();
  dialogs_.questionAnswers.push_back(Answer::No);  // "Erase all logged errors!"
  StartWithProjects({"One"});
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "Error Log has unreported errors!");
  // After the No answer, the log holds no lines.
  EXPECT_TRUE(log_->Lines().empty());

  // Closing About re-activates the window, but the question is not asked a second time.
  Trigger("miAbout");  // re-activation does not ask again
  EXPECT_EQ(dialogs_.shown.size(), 1u);
}

// Every window the project manager opens goes through the context's Windows, over the
// project manager itself.
TEST_F(ProjectManagerTest, OpensTheOtherWindowsThroughTheContext) {
  StartWithProjects({"One"});
  struct Case {
    std::function<void()> act;
    std::string window;
  };
  // Each action must open exactly one window through the context, with the project manager as its
  // parent.
  const Case cases[] = {
      {[this] { Trigger("miAbout"); }, "about"},
      {[this] { Trigger("miSupport"); }, "support"},
      {[this] { QTest::mouseClick(Find<StatusBar>("myStatusBar")->Status1(), Qt::LeftButton); },
       "disclaimer"},
      {[this] { Button("btnOpen")->click(); }, "cabinet input"},
  };
  for (const Case& c : cases) {
    windows_.opened.clear();
    c.act();
    ASSERT_EQ(windows_.opened.size(), 1u) << c.window;
    EXPECT_EQ(windows_.opened[0].window, c.window);
    EXPECT_EQ(windows_.opened[0].parent, window_.get()) << c.window;
  }
}

// Enter on the focused button does what a click does, as Space always did.
TEST_F(ProjectManagerTest, EnterOnAFocusedButton_PressesIt) {
  StartWithProjects({QStringLiteral("Smith Kitchen")});
  struct Case {
    const char* button;
    Qt::Key key;
    std::function<bool()> pressed;
  } cases[] = {
      {"btnOpen", Qt::Key_Return, [this] { return windows_.cabinetWindows.size() == 1; }},
      {"btnNewProject", Qt::Key_Enter,  // keypad Enter, nothing typed: the name is refused
       [this] { return dialogs_.warningTitles() == QStringList{"Error 9102"}; }},
      {"btnDelete", Qt::Key_Return,
       [this] { return !dialogs_.shown.empty() && dialogs_.shown.back().title == "Delete Project"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    dialogs_.shown.clear();
    // The queue is reset for every case so the Delete question finds its No answer and removes
    // nothing.
    dialogs_.questionAnswers = {Answer::No};  // a question is answered "No"
    QPushButton* button = Button(c.button);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    // Keypad Enter arrives with KeypadModifier, as a real keypad key would.
    QTest::keyClick(button, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_TRUE(c.pressed());
  }
  // Declined with No, the delete left the project file in place.
  EXPECT_TRUE(QFile::exists(QDir(data_).filePath("Smith Kitchen.738")));
}

// The Open button's caption shows whole whatever the project's name and the window's size:
// a long name widens the window instead of cutting the caption.
TEST_F(ProjectManagerTest, OpenButton_ShowsItsWholeCaptionAtAnyWindowSize) {
  const QString longName = QStringLiteral("Smith Kitchen and Pantry with the Mudroom Benches");
  StartWithProjects({QStringLiteral("Smith Kitchen"), longName});
  for (const QString& name : {QStringLiteral("Smith Kitchen"), longName}) {
    List()->setCurrentIndex(List()->findText(name));
    // activated is emitted by hand because setCurrentIndex does not emit it, and the caption
    // follows a user's pick.
    List()->activated(List()->currentIndex());
    ASSERT_EQ(OpenCaption(), "Open Project (" + name + ")");
    // The nested layouts take a few turns of the event loop to pass the new size up.
    QTRY_VERIFY(window_->minimumWidth() >= window_->minimumSizeHint().width() &&
                Button("btnOpen")->width() >= Button("btnOpen")->sizeHint().width());
    // 300 is narrower than the window can go, so the window must refuse it. At 500 and 900 the
    // button must still show its whole caption.
    for (const int width : {300, 500, 900}) {
      SCOPED_TRACE(name.toStdString() + " at " + std::to_string(width));
      window_->resize(width, window_->height());
      QApplication::processEvents();
      const QPushButton* open = Button("btnOpen");
      EXPECT_GE(open->width(), open->sizeHint().width());
      // The button's rectangle is mapped into window coordinates and must lie fully inside the
      // window.
      EXPECT_TRUE(window_->rect().contains(open->geometry().translated(
          open->parentWidget()->mapTo(window_.get(), QPoint(0, 0)))));
    }
  }
}

}  // namespace
}  // namespace bw
