// Duplicate Cabinet, and undo and redo of every change the cabinet window writes: checked on the
// bytes of the project file and of the cabinets' settings file.
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "cabinet_edit_test_support.h"
#include "cabinet/cabinet_extras.h"
#include "defaults_window.h"
#include "files/file_layer.h"
#include "project/project_files.h"

namespace bw::test {
namespace {

const QString kChangedTitle = "File Changed by Another Program";
// Two settings: Pantry is a tall unit, Sink has drawer fronts.
const QByteArray kSettings =
    R"({"version": 1, "cabinets": {"Pantry": {"tall": {"split": "40"}},)"
    R"( "Sink": {"drawers": {"boxes": false}}}})";

class CabinetUndoTest : public CabinetEditTest {
 protected:
  // Pantry, Sink and Wall, in that record order; Pantry's record has a byte this program does
  // not read (after its name), which every copy keeps.
  void OpenKitchen() {
    PRJ738 pantry = Cabinet("Pantry", 18);
    pantry.OVHIGH = 84;
    pantry.NOTES = "Oak";
    QFile::remove(QString::fromStdString(ProjectPath()));
    WriteProject({pantry, Cabinet("Sink", 30), Cabinet("Wall", 24)});
    QFile file(QString::fromStdString(ProjectPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(31));
    file.write("\xAA", 1);
    file.close();
    WriteSettings(kSettings);
    Open();
  }

  QByteArray Record(int index) const {
    return ProjectBytes().mid(index * static_cast<int>(kPrjRecordSize), kPrjRecordSize);
  }

  // The keys, pressed where the focus is, as a user does.
  void PressUndo() { Press(Qt::ControlModifier); }
  void PressRedo() { Press(Qt::ControlModifier | Qt::ShiftModifier); }
  void Press(Qt::KeyboardModifiers modifiers) {
    // The offscreen platform does not give the window back its activation when a modal box of
    // ours closes; the desktop does.
    if (QApplication::activeWindow() != window.get()) {
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ASSERT_NE(Focused(), nullptr);
    QTest::keyClick(Focused(), Qt::Key_Z, modifiers);
  }

  QAction* UndoAction() const { return window->findChild<QAction*>("Undo1"); }
  QString Shown() const { return Find<QComboBox>("ddCabinets")->currentText(); }
};

TEST_F(CabinetUndoTest, Duplicate_CopiesTheRecordAndItsSettingsUnderTheNewName) {
  OpenKitchen();
  ChooseCabinet("Pantry");
  const QByteArray before = ProjectBytes();
  QString offered;
  QString caption;
  WhenNameDialog([&](Tfm_Cabinet* dialog) {
    offered = Named<QLineEdit>(*dialog, "edCabinetName")->text();
    caption = Named<ValueLabel>(*dialog, "stCabinet")->text();
    Named<QLineEdit>(*dialog, "edCabinetName")->selectAll();
    QTest::keyClicks(Named<QLineEdit>(*dialog, "edCabinetName"), "Larder");
    QTest::mouseClick(Named<QLabel>(*dialog, "lbOK"), Qt::LeftButton);
  });
  ClickButton(Find<QPushButton>("btnCabDuplicate"));

  EXPECT_EQ(offered, "Pantry (2)");
  EXPECT_EQ(caption, "Duplicate Cabinet");
  QByteArray copy = Record(0);
  copy.replace(0, 31, QByteArray("\x06Larder") + QByteArray(24, '\0'));
  EXPECT_EQ(ProjectBytes(), before + copy);
  EXPECT_EQ(static_cast<unsigned char>(Record(3).at(31)), 0xAA);
  const ProjectExtras settings = ExtrasFromJson(SettingsBytes().toStdString());
  ASSERT_NE(settings.Find("Larder"), nullptr);
  EXPECT_EQ(*settings.Find("Larder"), *settings.Find("Pantry"));
  EXPECT_EQ(Shown(), "Larder");
  EXPECT_EQ(Text("edOdHigh"), "84");
  EXPECT_TRUE(dialogs.shown.empty());

  // From the Edit menu as well.
  AnswerName("Larder 2");
  window->findChild<QAction*>("DuplicateCabinet1")->trigger();
  EXPECT_EQ(SelectorNames(), (QStringList{"Larder", "Larder 2", "Pantry", "Sink", "Wall"}));
}

TEST_F(CabinetUndoTest, Duplicate_NameRefused_WritesNothing) {
  struct Case {
    const char* name;
    std::function<void(Tfm_Cabinet*)> answer;
    QString message;
  };
  const auto typed = [](const QString& name) {
    return [name](Tfm_Cabinet* dialog) {
      Named<QLineEdit>(*dialog, "edCabinetName")->selectAll();
      QTest::keyClick(Named<QLineEdit>(*dialog, "edCabinetName"), Qt::Key_Backspace);
      QTest::keyClicks(Named<QLineEdit>(*dialog, "edCabinetName"), name);
      QTest::mouseClick(Named<QLabel>(*dialog, "lbOK"), Qt::LeftButton);
    };
  };
  const Case cases[] = {
      {"cancelled", [](Tfm_Cabinet* d) { QTest::mouseClick(Named<QLabel>(*d, "lbCancel"), Qt::LeftButton); },
       "Error 9209"},
      {"empty", typed("  "), "Error 9202"},
      {"taken in other letter case", typed("sink"), "Error 9203"},
  };
  OpenKitchen();
  const QByteArray project = ProjectBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    WhenNameDialog(c.answer);
    ClickButton(Find<QPushButton>("btnCabDuplicate"));
    EXPECT_EQ(dialogs.warningTitles(), QStringList{c.message});
    EXPECT_EQ(ProjectBytes(), project);
    EXPECT_EQ(SettingsBytes(), kSettings);
    EXPECT_FALSE(UndoAction()->isEnabled());
  }
}

TEST_F(CabinetUndoTest, UndoAndRedo_EachKindOfChange_PutBackTheFilesBytes) {
  struct Change {
    const char* name;
    std::function<void()> make;
    QString shownAfterUndo;
    QString undoCaption;
  };
  const Change changes[] = {
      {"apply",
       [this] {
         Enter(Find("edOdWide"), "19");
         ClickButton(Find<QPushButton>("btnSaveChanges"));
       },
       "Pantry", "&Undo Changes to \"Pantry\""},
      {"new",
       [this] {
         AnswerName("Island");
         ClickButton(Find<QPushButton>("btnCabNew"));
       },
       "Pantry", "&Undo New Cabinet \"Island\""},
      {"duplicate, after a refused new",
       [this] {
         AnswerName("Sink");  // taken: refused, no step
         ClickButton(Find<QPushButton>("btnCabNew"));
         dialogs.shown.clear();
         AnswerName("Larder");
         ClickButton(Find<QPushButton>("btnCabDuplicate"));
       },
       "Pantry", "&Undo Duplicate \"Pantry\" as \"Larder\""},
      {"rename",
       [this] {
         AnswerName("Larder");
         ClickButton(Find<QPushButton>("btnCabRename"));
       },
       "Pantry", "&Undo Rename \"Pantry\" to \"Larder\""},
      {"delete",
       [this] {
         dialogs.questionAnswers.push_back(Answer::Yes);  // "Yes, Delete it"
         ClickButton(Find<QPushButton>("btnCabDelete"));
       },
       "Pantry", "&Undo Delete \"Pantry\""},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    OpenKitchen();
    ChooseCabinet("Pantry");
    const QByteArray project = ProjectBytes();
    ASSERT_FALSE(UndoAction()->isEnabled());

    change.make();
    dialogs.shown.clear();
    const QByteArray changedProject = ProjectBytes();
    const QByteArray changedSettings = SettingsBytes();
    ASSERT_NE(changedProject, project);
    EXPECT_EQ(UndoAction()->text(), change.undoCaption);

    PressUndo();
    EXPECT_EQ(ProjectBytes(), project);
    EXPECT_EQ(SettingsBytes(), kSettings);
    EXPECT_EQ(Shown(), change.shownAfterUndo);  // a deleted cabinet is back, and shown
    EXPECT_EQ(SelectorNames(), (QStringList{"Pantry", "Sink", "Wall"}));
    EXPECT_FALSE(UndoAction()->isEnabled());

    PressRedo();
    EXPECT_EQ(ProjectBytes(), changedProject);
    EXPECT_EQ(SettingsBytes(), changedSettings);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
    window->hide();
    window.reset();
    state.editHistories.clear();  // a new project in the same folder
    QFile::remove(SettingsPath());
  }
}

// Replacing the project file fails as on a full disk; every other file is written.
class ProjectFileFails : public FileLayer {
 public:
  bool Rename(const std::string& from, const std::string& to) override {
    if (std::filesystem::path(to).extension() != ".738") return FileLayer::Rename(from, to);
    errno = ENOSPC;
    return false;
  }
};

// The project file cannot be written after the settings file was: the settings file is put
// back byte for byte, the project file stays as it was, and the user is told which file failed
// and why.
TEST_F(CabinetUndoTest, ProjectFileFailsAfterTheSettings_SettingsPutBackAndTheFailureSaid) {
  const struct {
    const char* name;
    bool renamedFirst;  // the step taken is the undo of a rename
    QString title;
  } cases[] = {
      {"duplicate", false, "Duplicate \"Pantry\" as \"Larder\""},
      {"undo", true, "Undo Rename \"Pantry\" to \"Larder\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenKitchen();
    ChooseCabinet("Pantry");
    if (c.renamedFirst) {
      AnswerName("Larder");
      ClickButton(Find<QPushButton>("btnCabRename"));
      ASSERT_EQ(UndoAction()->text(), "&Undo Rename \"Pantry\" to \"Larder\"");
    }
    const QByteArray project = ProjectBytes();
    const QByteArray settings = SettingsBytes();
    dialogs.shown.clear();
    {
      ProjectFileFails fails;
      ScopedFileLayer failing(fails);
      if (c.renamedFirst) {
        PressUndo();
      } else {
        AnswerName("Larder");
        ClickButton(Find<QPushButton>("btnCabDuplicate"));
      }
    }
    EXPECT_EQ(ProjectBytes(), project);
    EXPECT_EQ(SettingsBytes(), settings);
    ASSERT_EQ(dialogs.warningTitles(), QStringList{c.title});
    const QString said = dialogs.shown.back().text;
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(QString::fromStdString(ProjectPath()))))
        << said.toStdString();
    EXPECT_TRUE(said.contains(std::strerror(ENOSPC))) << said.toStdString();
    // Nothing half done is left to undo; a step that failed to be undone can be tried again.
    EXPECT_EQ(UndoAction()->isEnabled(), c.renamedFirst);
    window->hide();
    window.reset();
    state.editHistories.clear();
    QFile::remove(SettingsPath());
  }
}

TEST_F(CabinetUndoTest, Undo_DefaultsWrittenFromTheDefaultsWindow) {
  state.COM_DEFLOCN = dir.filePath("Proj738.def").toStdString();
  DefOpen(state);
  GetDefault(state);
  const QFile defaultsFile(dir.filePath("Proj738.def"));
  const auto defaultsBytes = [this] {
    QFile file(dir.filePath("Proj738.def"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray factory = defaultsBytes();
  OpenKitchen();
  windows.whileOpen = [this] {
    Tfm_Default defaults(ctx, window.get());
    defaults.show();
    auto* width = defaults.findChild<QLineEdit*>("edWallWid");
    defaults.findChild<QTabWidget*>("CabBasic")->setCurrentIndex(1);
    QTest::mouseClick(width, Qt::LeftButton);
    width->selectAll();
    QTest::keyClicks(width, "30");
    defaults.close();
  };
  ClickButton(Find<QPushButton>("btnCabDefaults"));
  const QByteArray changed = defaultsBytes();
  ASSERT_NE(changed, factory);
  EXPECT_EQ(state.DEFDATA.WALLW, 30);

  PressUndo();
  EXPECT_EQ(defaultsBytes(), factory);
  EXPECT_EQ(state.DEFDATA.WALLW, 24);
  PressRedo();
  EXPECT_EQ(defaultsBytes(), changed);
  EXPECT_EQ(state.DEFDATA.WALLW, 30);
  EXPECT_TRUE(dialogs.shown.empty());
  DefClose(state);
}

TEST_F(CabinetUndoTest, Undo_FieldEdits_TakenBackOneFieldAtATimeBeforeTheFiles) {
  OpenKitchen();
  ChooseCabinet("Pantry");
  Enter(Find("edOdWide"), "19");
  Enter(Find("edOdHigh"), "80 1/2");
  Enter(Find("edOdHigh"), "81");
  const QByteArray stored = ProjectBytes();
  EXPECT_EQ(UndoAction()->text(), "&Undo Edit of Height");

  PressUndo();
  EXPECT_EQ(Text("edOdHigh"), "80 1/2");
  EXPECT_EQ(Focused(), Find("edOdHigh"));
  EXPECT_TRUE(window->ChangesPending());
  PressUndo();
  EXPECT_EQ(Text("edOdHigh"), "84");
  PressUndo();  // the first edit: the cabinet is as stored again, nothing pending
  EXPECT_EQ(Text("edOdWide"), "18");
  EXPECT_FALSE(window->ChangesPending());
  EXPECT_FALSE(UndoAction()->isEnabled());

  PressRedo();
  QTest::keyClick(Focused(), Qt::Key_Y, Qt::ControlModifier);  // the other redo key
  EXPECT_EQ(Text("edOdWide"), "19");
  EXPECT_EQ(Text("edOdHigh"), "80 1/2");
  EXPECT_TRUE(window->ChangesPending());
  EXPECT_EQ(ProjectBytes(), stored);  // field steps never write
  EXPECT_EQ(Questions(), 0);

  // Applied, the edits are one step of the files.
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  EXPECT_EQ(ReadProject()[0].OVHIGH, 80.5f);
  EXPECT_EQ(UndoAction()->text(), "&Undo Changes to \"Pantry\"");
  PressUndo();
  EXPECT_EQ(ProjectBytes(), stored);
  EXPECT_EQ(Text("edOdWide"), "18");
  EXPECT_EQ(Text("edOdHigh"), "84");
}

TEST_F(CabinetUndoTest, Undo_WithPendingEdits_AsksTheThreeWayQuestionFirst) {
  constexpr Answer kApply = Answer::Yes, kDiscard = Answer::No, kCancel = Answer::Cancel;
  struct Case {
    Answer answer;
    float widthAfter;  // stored, and shown
    bool pendingAfter;
  };
  const Case cases[] = {
      {kCancel, 19, true},    // nothing happens
      {kDiscard, 18, false},  // the choice goes, then the Apply before it is undone
      {kApply, 19, false},    // the choice is applied, and that is what is undone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    OpenKitchen();
    ChooseCabinet("Pantry");
    Enter(Find("edOdWide"), "19");
    ClickButton(Find<QPushButton>("btnSaveChanges"));
    const QByteArray applied = ProjectBytes();
    // A choice is no field edit: undo takes back files only, so it asks first.
    ClickOption(Find<QButtonGroup>("rgJoineryGroup"), 1);
    ASSERT_TRUE(window->ChangesPending());
    dialogs.questionAnswers.push_back(c.answer);

    PressUndo();
    ASSERT_NE(LastQuestion(), nullptr);
    EXPECT_EQ(LastQuestion()->title, "Pending Changes");
    EXPECT_EQ(LastQuestion()->text, "Apply the changes to Pantry before undoing?");
    EXPECT_EQ(window->ChangesPending(), c.pendingAfter);
    EXPECT_EQ(ReadProject()[0].OVWIDE, c.widthAfter);
    EXPECT_EQ(ReadProject()[0].CONSTRUCTION, 0);
    if (!c.pendingAfter) {
      EXPECT_EQ(Text("edOdWide"), QString::number(c.widthAfter));
      EXPECT_TRUE(Option(Find<QButtonGroup>("rgJoineryGroup"), 0)->isChecked());
    }
    if (c.answer == kApply) {
      EXPECT_EQ(ProjectBytes(), applied);
      PressRedo();  // the choice that was pending comes back as applied
      EXPECT_EQ(ReadProject()[0].CONSTRUCTION, 1);
    }
    window->hide();
    window.reset();
    state.editHistories.clear();
  }
}

TEST_F(CabinetUndoTest, UndoKeysInAField_UndoItsTypingFirst) {
  OpenKitchen();
  const QByteArray stored = ProjectBytes();
  Enter(Find("edOdWide"), "19");
  ClickButton(Find<QPushButton>("btnSaveChanges"));
  const QByteArray applied = ProjectBytes();
  Type(Find("edOdWide"), "25");
  PressUndo();
  EXPECT_EQ(Focused(), Find("edOdWide"));
  EXPECT_NE(Text("edOdWide"), "25");
  EXPECT_EQ(ProjectBytes(), applied);
  EXPECT_EQ(Questions(), 0);

  // A field with nothing typed into it leaves the keys to the Edit menu.
  QTest::mouseClick(Find("edOdDeep"), Qt::LeftButton);
  ASSERT_EQ(Focused(), Find("edOdDeep"));
  PressUndo();
  EXPECT_EQ(ProjectBytes(), stored);
}

TEST_F(CabinetUndoTest, Undo_FileChangedByAnotherProgram_IsRefusedAndTheHistoryCleared) {
  constexpr Answer kReload = Answer::Yes, kNotNow = Answer::No;
  for (const Answer answer : {kReload, kNotNow}) {
    SCOPED_TRACE(answer == kReload ? "reload" : "not now");
    OpenKitchen();
    ChooseCabinet("Pantry");
    Enter(Find("edOdWide"), "19");
    ClickButton(Find<QPushButton>("btnSaveChanges"));
    // Another copy renames Sink and puts its file in place.
    std::vector<PRJ738> theirs = ReadProject();
    theirs[1].CABINET = "Scullery";
    WriteProject(theirs);
    const QByteArray theirBytes = ProjectBytes();
    dialogs.questionAnswers.push_back(answer);

    PressUndo();
    EXPECT_EQ(ProjectBytes(), theirBytes);
    EXPECT_EQ(SettingsBytes(), kSettings);
    ASSERT_NE(LastQuestion(), nullptr);
    EXPECT_EQ(LastQuestion()->title, kChangedTitle);
    EXPECT_EQ(LastQuestion()->text,
              QDir::toNativeSeparators(QString::fromStdString(ProjectPath())) +
                  "\nwas changed by another program since this program changed it. Undo "
                  "Changes to \"Pantry\" would undo that change too, so nothing was changed, "
                  "and the undo history of this project is cleared.\n\nReload it to see it as "
                  "it is now?");
    EXPECT_FALSE(UndoAction()->isEnabled());
    EXPECT_EQ(SelectorNames().contains("Scullery"), answer == kReload);
    EXPECT_EQ(Shown(), "Pantry");
    window->hide();
    window.reset();
    state.editHistories.clear();
  }
}

TEST_F(CabinetUndoTest, ApplyRefused_LeavesTheFilesAsTheOtherProgramLeftThem) {
  struct Case {
    const char* name;
    bool projectChanged;  // else Pantry's settings were changed
    QString title;
  };
  const Case cases[] = {
      {"project file changed", true, kChangedTitle},
      {"cabinet's settings changed", false, "Drawers & More"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenKitchen();
    ChooseCabinet("Pantry");
    ClickTab(Tfm_Input::kExtrasPage);
    Enter(Find("edTallSplit"), "44");
    ASSERT_TRUE(window->ChangesPending());
    if (c.projectChanged) {
      std::vector<PRJ738> theirs = ReadProject();
      theirs[2].OVWIDE = 36;
      WriteProject(theirs);
      dialogs.questionAnswers.push_back(Answer::No);  // "Not Now"
    } else {
      WriteSettings(R"({"version": 1, "cabinets": {"Pantry": {"tall": {"split": "50"}}}})");
    }
    const QByteArray theirProject = ProjectBytes();
    const QByteArray theirSettings = SettingsBytes();

    ClickButton(Find<QPushButton>("btnSaveChanges"));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, c.title);
    EXPECT_EQ(ProjectBytes(), theirProject);
    EXPECT_EQ(SettingsBytes(), theirSettings);
    // The edit is still there to apply or discard, and no step of the files was made.
    EXPECT_TRUE(window->ChangesPending());
    EXPECT_EQ(Text("edTallSplit"), "44");
    EXPECT_EQ(ProjectHistory(state).UndoCount(), 0u);
    EXPECT_EQ(UndoAction()->text(), "&Undo Edit of " + Find("edTallSplit")->accessibleName());
    window->hide();
    window.reset();
    state.editHistories.clear();
  }
}

}  // namespace
}  // namespace bw::test
