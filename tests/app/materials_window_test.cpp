// The Materials window: editing with tape-measure fields, saving for the project or the
// folder, the file read back the same, a damaged file, and closing with unsaved changes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app_context.h"
#include "app_state.h"
#include "materials_window.h"
#include "scripted_dialogs.h"
#include "sheets/materials.h"

namespace bw::test {
namespace {

using sheets::MaterialsWindow;

class MaterialsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override {
    if (window) {
      dialogs.strict = false;
      window->hide();
      window.reset();
    }
  }
  void Open() {
    window = std::make_unique<MaterialsWindow>(ctx, dir.path().toStdString(), "Kitchen",
                                               std::vector<std::string>{"C-Side", "C-Back"});
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Types over a field and leaves it with Tab, as a user does.
  void Type(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
  }
  QString Path(const char* name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  AppState state;
  ScriptedDialogs dialogs;
  RecordingShell shell;
  AppContext ctx{state, dialogs, shell};
  std::unique_ptr<MaterialsWindow> window;
};

TEST_F(MaterialsWindowTest, EditsSaveToTheFolderFileAndReadBackTheSame) {
  Open();
  EXPECT_TRUE(window->rbFolder->isChecked());  // no project file yet
  EXPECT_TRUE(window->lbFile->text().startsWith("Not saved yet: "));
  EXPECT_EQ(window->edKerf->text(), "1/8");
  Type(window->edKerf, "3/32");
  Type(window->edStockLength, "97.25");  // decimals become the tape reading
  EXPECT_EQ(window->edStockLength->text(), "97 1/4");
  Type(window->edTrim, "1/4");
  Type(window->edPrice, "54.75");
  Type(window->edThicknesses, "3/4,  0.75,11/16");
  EXPECT_EQ(window->edThicknesses->text(), "3/4, 3/4, 11/16");
  window->chkGrain->click();
  // C-Side shows, so it keeps the grain unless told otherwise.
  QTableWidgetItem* side = window->tbTurn->item(0, 1);
  ASSERT_EQ(window->tbTurn->item(0, 0)->text(), "C-Side");
  EXPECT_EQ(side->checkState(), Qt::Unchecked);
  side->setCheckState(Qt::Checked);
  EXPECT_TRUE(window->Unsaved());
  EXPECT_TRUE(window->windowTitle().endsWith("*"));
  QTest::mouseClick(window->btnSaveMaterials, Qt::LeftButton);
  EXPECT_FALSE(window->Unsaved());
  EXPECT_TRUE(dialogs.shown.empty());

  const sheets::LoadedMaterials loaded = sheets::LoadMaterialsFile(Path("Materials.json").toStdString());
  ASSERT_EQ(loaded.message, "");
  const sheets::Material& first = loaded.settings.materials.front();
  EXPECT_EQ(first.kerf, 6);
  EXPECT_EQ(first.trim, 16);
  EXPECT_EQ(first.stocks.front().length, 97 * 64 + 16);
  EXPECT_EQ(first.thicknesses, (std::vector<sheets::Length64>{48, 48, 44}));
  EXPECT_EQ(first.price, 54.75);
  EXPECT_FALSE(first.grainMatters);
  EXPECT_EQ(loaded.settings.mayTurn.at("C-Side"), true);
  EXPECT_EQ(loaded.settings, window->Edited());

  // Opened again, the window shows what was saved.
  const sheets::MaterialSettings saved = window->Edited();
  window.reset();
  Open();
  EXPECT_EQ(window->Edited(), saved);
  EXPECT_EQ(window->edKerf->text(), "3/32");
  EXPECT_EQ(window->edPrice->text(), "54.75");
  EXPECT_FALSE(window->Unsaved());
}

TEST_F(MaterialsWindowTest, MeasurementFieldsRefuseWhatIsNotATapeReading) {
  Open();
  const struct {
    QLineEdit* MaterialsWindow::*field;
    QString typed;
    QString message;
    QString kept;
  } cases[] = {
      {&MaterialsWindow::edKerf, "1/3", InvalidMeasurement("1/3"), "1/8"},
      {&MaterialsWindow::edKerf, "0.1", InvalidMeasurement("0.1"), "1/8"},
      {&MaterialsWindow::edStockWidth, "", "A stock size needs a length and a width.", "48"},
      {&MaterialsWindow::edThicknesses, "3/4, 1/5", InvalidMeasurement("1/5"), "3/4"},
      {&MaterialsWindow::edPrice, "12..5", "Invalid price 12..5", ""},
  };
  for (const auto& c : cases) {
    QLineEdit* field = window.get()->*c.field;
    dialogs.shown.clear();
    Type(field, c.typed);
    ASSERT_EQ(dialogs.messageTexts(), QStringList{c.message}) << c.typed.toStdString();
    EXPECT_EQ(field->text(), c.kept) << c.typed.toStdString();
  }
  EXPECT_FALSE(window->Unsaved());
  // A stray letter never joins the numbers around it: the whole text is refused.
  dialogs.shown.clear();
  Type(window->edKerf, "1x/4");
  EXPECT_EQ(dialogs.messageTexts(), QStringList{InvalidMeasurement("1x/4")});
  EXPECT_EQ(window->edKerf->text(), "1/8");
}

TEST_F(MaterialsWindowTest, ClosingWithUnsavedChangesAsksFirst) {
  Open();
  Type(window->edKerf, "3/16");
  // Cancel keeps the window open and the change; then Save writes and closes.
  dialogs.questionAnswers = {2};
  window->close();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].buttons, (QStringList{"Save", "Discard", "Cancel"}));
  EXPECT_TRUE(dialogs.shown[0].text.contains(Path("Materials.json")));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(QFile::exists(Path("Materials.json")));
  dialogs.questionAnswers = {0};
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(sheets::LoadMaterialsFile(Path("Materials.json").toStdString()).settings.materials.front().kerf, 12);

  // Discard closes and leaves the file as it was.
  const QByteArray before = [&] {
    QFile f(Path("Materials.json"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  window.reset();
  Open();
  Type(window->edKerf, "1/4");
  dialogs.questionAnswers = {1};
  window->close();
  EXPECT_FALSE(window->isVisible());
  QFile after(Path("Materials.json"));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

TEST_F(MaterialsWindowTest, ProjectFileOverridesTheFolderAndStartsFromIt) {
  sheets::MaterialSettings folder = sheets::DefaultMaterialSettings();
  folder.materials.front().kerf = 10;
  sheets::SaveMaterials(Path("Materials.json").toStdString(), folder);
  Open();
  EXPECT_TRUE(window->rbFolder->isChecked());
  window->rbProject->click();
  EXPECT_EQ(window->CurrentScope(), MaterialsWindow::Scope::Project);
  EXPECT_EQ(window->Edited(), folder);  // a new project file starts from the folder's
  Type(window->edKerf, "1/16");
  QTest::mouseClick(window->btnSaveMaterials, Qt::LeftButton);
  EXPECT_EQ(sheets::LoadMaterials(dir.path().toStdString(), "Kitchen").settings.materials.front().kerf, 4);
  EXPECT_EQ(sheets::LoadMaterialsFile(Path("Materials.json").toStdString()).settings, folder);
  // Next time the window opens on the project's own file.
  window.reset();
  Open();
  EXPECT_TRUE(window->rbProject->isChecked());
}

TEST_F(MaterialsWindowTest, DamagedFileGivesAMessageAndTheBuiltInMaterials) {
  {
    QFile file(Path("Materials.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"materials\": 7");
  }
  Open();
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Materials"});
  EXPECT_TRUE(dialogs.shown[0].text.contains(Path("Materials.json")));
  EXPECT_EQ(window->Edited(), sheets::DefaultMaterialSettings());
}

TEST_F(MaterialsWindowTest, UnwritableFolderSaysWhyAndStaysUnsaved) {
  window = std::make_unique<MaterialsWindow>(ctx, Path("gone").toStdString(), "Kitchen",
                                             std::vector<std::string>{});
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Type(window->edKerf, "3/16");
  EXPECT_FALSE(window->Save());
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Materials"});
  EXPECT_TRUE(dialogs.shown.back().text.contains(Path("gone")));
  EXPECT_TRUE(window->Unsaved());
}

}  // namespace
}  // namespace bw::test
