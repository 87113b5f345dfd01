// The Materials window: editing with tape-measure fields, saving for the project or the
// folder, the file read back the same, a damaged file, and closing with unsaved changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include <optional>

#include "app_context.h"
#include "project/app_state.h"
#include "materials_window.h"
#include "prices_box.h"
#include "named_control.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "sheets/materials.h"

namespace bw::test {
namespace {

using sheets::MaterialsWindow;

// Fixture for the Materials window tests: each test gets an empty temporary folder, scripted
// dialogs that record what would be shown and give set answers, and a window built on that folder;
// the window member is declared last, so it is destroyed before the context and the parts that
// context refers to.
class MaterialsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // Only a window a test left open is torn down; strict is switched off first, and the window is
  // hidden before it is destroyed.
  void TearDown() override {
    if (window) {
      dialogs.strict = false;
      window->hide();
      window.reset();
    }
  }
  void Open() {
    // The folder is the temporary directory and the project is named Kitchen; C-Side and C-Back
    // are the names that appear as rows of the tbTurn table.
    window = std::make_unique<MaterialsWindow>(ctx, dir.path().toStdString(), "Kitchen",
                                               std::vector<std::string>{"C-Side", "C-Back"});
    window->show();
    window->activateWindow();
    // Key clicks from QTest go to the focused widget, so the tests wait until the window is really
    // active before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Types over a field and leaves it with Tab, as a user does.
  void Type(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    // Selecting all and pressing Backspace empties the field first, so typing an empty string
    // leaves the field empty rather than unchanged.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    // Tab takes focus away, which makes QLineEdit emit editingFinished; the window checks and
    // takes in the text only then, so without it nothing typed would count.
    QTest::keyClick(field, Qt::Key_Tab);
  }
  // Types into a cell of the stock table and presses Enter, as a user does.
  void EditCell(int row, int column, const QString& text) {
    QTableWidget* table = Named<QTableWidget>(*window, "tbStock");
    table->setFocus(Qt::MouseFocusReason);
    table->setCurrentCell(row, column);
    // F2 is the edit key of item views, and it opens a QLineEdit editor over the current cell and
    // gives it focus, which is why the focus widget is taken as the editor.
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Without this, the checks that follow could still see the cell's old text.
    QApplication::processEvents();  // the table commits what was typed from its event loop
  }
  QString Path(const char* name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  AppState state;
  ScriptedDialogs dialogs;
  RecordingShell shell;
  ScriptedWindowOpener windows;
  // Built from the members declared above it, which C++ constructs first in declaration order, so
  // the references it holds are to finished objects.
  AppContext ctx{state, dialogs, shell, windows};
  std::unique_ptr<MaterialsWindow> window;
};

TEST_F(MaterialsWindowTest, EditsSaveToTheFolderFileAndReadBackTheSame) {
  Open();
  // No Materials.json exists in the folder yet, so the window starts on the folder choice and says
  // where it would save.
  EXPECT_TRUE(Named<QRadioButton>(*window, "rbFolder")->isChecked());  // no project file yet
  EXPECT_TRUE(Named<QLabel>(*window, "lbFile")->text().startsWith("Not saved yet: "));
  EXPECT_EQ(Named<QLineEdit>(*window, "edKerf")->text(), "");  // the shop's kerf
  EXPECT_EQ(Named<QLineEdit>(*window, "edSawKerf")->text(), "1/8");
  EXPECT_EQ(Named<QLineEdit>(*window, "edLargestRip")->text(), "24");
  Type(Named<QLineEdit>(*window, "edKerf"), "3/32");
  Type(Named<QLineEdit>(*window, "edTrim"), "1/4");
  // The field is rewritten on leaving: 0.75 is shown as the fraction 3/4 and the separators become
  // a comma and one space.
  Type(Named<QLineEdit>(*window, "edThicknesses"), "3/4,  0.75,11/16");
  EXPECT_EQ(Named<QLineEdit>(*window, "edThicknesses")->text(), "3/4, 3/4, 11/16");
  // The box starts checked; one click turns grain off, and the saved first material has
  // grainMatters false.
  Named<QCheckBox>(*window, "chkGrain")->click();
  // The shop: a track saw alone, with a thinner kerf; the table saw's settings and the sled,
  // which rides it, are then not for editing.
  Type(Named<QLineEdit>(*window, "edLargestRip"), "");
  Named<QCheckBox>(*window, "chkTableSaw")->click();
  for (const char* name : {"edLargestRip", "edFenceEdge", "edSawKerf", "edSledCut"})
    EXPECT_FALSE(Named<QLineEdit>(*window, name)->isEnabled()) << name;
  EXPECT_FALSE(Named<QCheckBox>(*window, "chkSled")->isEnabled());
  Named<QComboBox>(*window, "cbGuidedSaw")->setFocus();
  // One step down in the guided-saw list picks the track saw, as the expected shop below shows.
  QTest::keyClick(Named<QComboBox>(*window, "cbGuidedSaw"), Qt::Key_Down);
  // With no guided kerf typed, the placeholder shows the table saw's kerf of 1/8 that would be
  // used.
  EXPECT_EQ(Named<QLineEdit>(*window, "edGuidedKerf")->placeholderText(), "the table saw's (1/8)");
  Type(Named<QLineEdit>(*window, "edGuidedKerf"), "3/32");
  Type(Named<QLineEdit>(*window, "edHandHeld"), "10");
  // Every stock size is edited in the table: the first priced, two more added.
  ASSERT_EQ(Named<QTableWidget>(*window, "tbStock")->rowCount(), 1);
  EXPECT_EQ(Named<QTableWidget>(*window, "tbStock")->item(0, MaterialsWindow::kSizeColumn)->text(), "48 x 96");
  // Sizes are typed width x length, so this row becomes 48 wide and 97 1/4 long.
  EditCell(0, MaterialsWindow::kSizeColumn, "48 x 97 1/4");
  // The dollar sign is dropped and the price shown with two decimals; it is stored as 6250 cents.
  EditCell(0, MaterialsWindow::kPriceColumn, "$62.5");
  EXPECT_EQ(Named<QTableWidget>(*window, "tbStock")->item(0, MaterialsWindow::kPriceColumn)->text(), "62.50");
  QTest::mouseClick(Named<QPushButton>(*window, "btnAddStock"), Qt::LeftButton);
  EditCell(1, MaterialsWindow::kSizeColumn, "48 x 48");
  EditCell(1, MaterialsWindow::kPriceColumn, "38");
  QTest::mouseClick(Named<QPushButton>(*window, "btnAddStock"), Qt::LeftButton);
  EditCell(2, MaterialsWindow::kSizeColumn, "24 x 48");
  EditCell(2, MaterialsWindow::kPriceColumn, "22.00");
  EditCell(2, MaterialsWindow::kOnHandColumn, "3");
  // C-Side shows, so it keeps the grain unless told otherwise.
  QTableWidgetItem* side = Named<QTableWidget>(*window, "tbTurn")->item(0, 1);
  ASSERT_EQ(Named<QTableWidget>(*window, "tbTurn")->item(0, 0)->text(), "C-Side");
  EXPECT_EQ(side->checkState(), Qt::Unchecked);
  side->setCheckState(Qt::Checked);
  // The message text is read only when the assertion fails, so an empty list is never indexed.
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
  EXPECT_TRUE(window->Unsaved());
  EXPECT_TRUE(window->windowTitle().endsWith("*"));
  QTest::mouseClick(Named<QPushButton>(*window, "btnSaveMaterials"), Qt::LeftButton);
  EXPECT_FALSE(window->Unsaved());
  EXPECT_TRUE(dialogs.shown.empty());

  // Saving with the folder choice writes Materials.json into the temporary folder itself.
  const sheets::LoadedMaterials loaded = sheets::LoadMaterialsFile(Path("Materials.json").toStdString());
  ASSERT_EQ(loaded.message, "");
  const sheets::Material& first = loaded.settings.materials.front();
  // Lengths are read in 64ths of an inch: the kerf of 3/32 is 6 and the trim of 1/4 is 16.
  EXPECT_EQ(first.kerf, 6);
  EXPECT_EQ(first.trim, 16);
  // Each stock is length, width, price in cents, then the count on hand, which is -1 for the two
  // rows left empty and 3 for the row given 3; 97 1/4 inches is 97 * 64 + 16.
  EXPECT_EQ(first.stocks, (std::vector<sheets::Stock>{{97 * 64 + 16, 48 * 64, 6250, -1},
                                                      {48 * 64, 48 * 64, 3800, -1},
                                                      {48 * 64, 24 * 64, 2200, 3}}));
  // 3/4 inch is 48 sixty-fourths and 11/16 is 44; the repeated 3/4 is kept, not merged.
  EXPECT_EQ(first.thicknesses, (std::vector<Length64>{48, 48, 44}));
  EXPECT_FALSE(first.grainMatters);
  sheets::Shop trackSaw;
  trackSaw.tableSaw = false;
  trackSaw.largestRip = 0;
  trackSaw.guidedSaw = sheets::GuidedSaw::TrackSaw;
  // A guided kerf of 3/32 is 6 and a hand-held limit of 10 inches is 640 sixty-fourths.
  trackSaw.guidedKerf = 6;
  trackSaw.smallestHandHeld = 10 * 64;
  EXPECT_EQ(loaded.settings.shop, trackSaw);
  EXPECT_EQ(loaded.settings.mayTurn.at("C-Side"), true);
  EXPECT_EQ(loaded.settings, window->Edited());

  // Opened again, the window shows what was saved.
  const sheets::MaterialSettings saved = window->Edited();
  // Destroying the window and opening a new one makes it read the settings back from the saved
  // file.
  window.reset();
  Open();
  EXPECT_EQ(window->Edited(), saved);
  EXPECT_EQ(Named<QLineEdit>(*window, "edKerf")->text(), "3/32");
  EXPECT_EQ(Named<QTableWidget>(*window, "tbStock")->rowCount(), 3);
  EXPECT_EQ(Named<QTableWidget>(*window, "tbStock")->item(0, MaterialsWindow::kPriceColumn)->text(), "62.50");
  EXPECT_EQ(Named<QTableWidget>(*window, "tbStock")->item(2, MaterialsWindow::kOnHandColumn)->text(), "3");
  EXPECT_FALSE(window->Unsaved());

  // A size removed is gone; the last one stays.
  Named<QTableWidget>(*window, "tbStock")->setCurrentCell(1, 0);
  QTest::mouseClick(Named<QPushButton>(*window, "btnRemoveStock"), Qt::LeftButton);
  EXPECT_EQ(window->Edited().materials.front().stocks.size(), 2u);
  Named<QTableWidget>(*window, "tbStock")->setCurrentCell(0, 0);
  QTest::mouseClick(Named<QPushButton>(*window, "btnRemoveStock"), Qt::LeftButton);
  // With one size left the remove button is disabled, so a material always keeps at least one
  // stock size.
  EXPECT_FALSE(Named<QPushButton>(*window, "btnRemoveStock")->isEnabled());
  EXPECT_EQ(window->Edited().materials.front().stocks.size(), 1u);
}

TEST_F(MaterialsWindowTest, PricesOfWhatIsBoughtSaveAndReadBackTheSame) {
  Open();
  const auto field = [this](const char* name) { return Named<QLineEdit>(*window, name); };
  QTableWidget* slides = Named<QTableWidget>(*window, "tbSlidePrices");
  // One column per slide length, 10 to 24 inches.
  ASSERT_EQ(slides->columnCount(), 8);
  EXPECT_EQ(slides->horizontalHeaderItem(6)->text(), "22 in");
  const auto editSlide = [&](int column, const QString& text) {
    slides->setFocus(Qt::MouseFocusReason);
    slides->setCurrentCell(0, column);
    QTest::keyClick(slides, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Unlike EditCell nothing is erased first; the selected text is replaced by what is typed.
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  Type(field("edHingePrice"), "2.5");
  Type(field("edShelfPinPrice"), "$0.10");
  Type(field("edPullPrice"), "4");
  Type(field("edSlidePrice"), "12");
  // Only the 22-inch column gets a price, so slidePairByLength holds the single entry 22 * 64 ->
  // 1450.
  editSlide(6, "14.5");
  Type(field("edFrontsPerFoot"), "9.50");
  // A dollar sign followed by a space is still read as a price: 20 dollars, stored as 2000.
  Type(field("edFrontsMinimum"), "$ 20");
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
  EXPECT_EQ(field("edHingePrice")->text(), "2.50");
  EXPECT_EQ(slides->item(0, 6)->text(), "14.50");
  EXPECT_TRUE(window->windowTitle().endsWith("*"));
  // What is not a price is refused as a stock price is, and the price stays as it was.
  Type(field("edPullPrice"), "6,5");
  editSlide(0, "cheap");
  // One message for each refusal, in the order they were typed.
  EXPECT_EQ(dialogs.messageTexts(), (QStringList{sheets::InvalidPriceText("6,5"), sheets::InvalidPriceText("cheap")}));
  EXPECT_EQ(field("edPullPrice")->text(), "4.00");
  // The refused slide cell stays empty, so no price is stored for the 10-inch slides.
  EXPECT_EQ(slides->item(0, 0)->text(), "");
  // The refused pull price is not what is saved; the pull stays at 400 cents.
  QTest::mouseClick(Named<QPushButton>(*window, "btnSaveMaterials"), Qt::LeftButton);

  const sheets::LoadedMaterials loaded = sheets::LoadMaterialsFile(Path("Materials.json").toStdString());
  ASSERT_EQ(loaded.message, "");
  HardwarePrices hardware;
  hardware.hinge = 250;
  hardware.shelfPin = 10;
  hardware.pull = 400;
  hardware.slidePair = 1200;
  hardware.slidePairByLength = {{22 * 64, 1450}};
  EXPECT_EQ(loaded.settings.hardwarePrices, hardware);
  EXPECT_EQ(loaded.settings.boughtFronts, (sheets::BoughtPrice{950, 2000}));
  EXPECT_EQ(loaded.settings, window->Edited());

  // Opened again it shows them; an emptied field is no price.
  window.reset();
  Open();
  EXPECT_EQ(field("edFrontsMinimum")->text(), "20.00");
  EXPECT_EQ(Named<QTableWidget>(*window, "tbSlidePrices")->item(0, 6)->text(), "14.50");
  Type(field("edFrontsMinimum"), "");
  // An emptied field means no price at all, not zero: the minimum becomes an empty optional, and
  // it counts as a change.
  EXPECT_FALSE(window->Edited().boughtFronts.minimum.has_value());
  EXPECT_TRUE(window->Unsaved());
}

TEST_F(MaterialsWindowTest, StockSizeTypedLengthFirstIsTurnedAndTheWindowSaysSo) {
  Open();
  // 97 is the longer side but typed first, so the window swaps the sides and explains it in one
  // message.
  EditCell(0, MaterialsWindow::kSizeColumn, "97 x 49");
  ASSERT_EQ(dialogs.messageTexts().size(), 1);
  EXPECT_EQ(dialogs.messageTexts().front(),
            "97 x 49 is stored as 49 x 97: 97 long (along the grain) and 49 wide. A stock size's "
            "length is its longer side.");
  EXPECT_EQ(Named<QTableWidget>(*window, "tbStock")->item(0, MaterialsWindow::kSizeColumn)->text(), "49 x 97");
  EXPECT_EQ(window->Edited().materials.front().stocks.front().length, 97 * 64);
  EXPECT_EQ(window->Edited().materials.front().stocks.front().width, 49 * 64);
  // Typed width first, as sheets are labelled, it is taken as it is.
  dialogs.shown.clear();
  // Typed width first, no message; 97 1/2 inches is 97 * 64 + 32.
  EditCell(0, MaterialsWindow::kSizeColumn, "49 x 97 1/2");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(window->Edited().materials.front().stocks.front().length, 97 * 64 + 32);
}

TEST_F(MaterialsWindowTest, NewMaterialsGetNamesOfTheirOwnAndNoNameIsTakenTwice) {
  Open();
  QTest::mouseClick(Named<QPushButton>(*window, "btnAddMaterial"), Qt::LeftButton);
  // A second new material cannot reuse New material, so it gets a number: New material 2.
  QTest::mouseClick(Named<QPushButton>(*window, "btnAddMaterial"), Qt::LeftButton);
  const auto& materials = window->Edited().materials;
  ASSERT_GE(materials.size(), 2u);
  EXPECT_EQ(materials[materials.size() - 2].name, "New material");
  EXPECT_EQ(materials.back().name, "New material 2");
  // The name clashes with an existing material regardless of case, since the message names it as
  // Plywood 3/4; the field goes back to the material's own name, which is unchanged.
  Type(Named<QLineEdit>(*window, "edMatName"), "plywood 3/4");
  EXPECT_EQ(dialogs.messageTexts(),
            QStringList{"Another material is named Plywood 3/4; each material needs a name of its own."});
  EXPECT_EQ(Named<QLineEdit>(*window, "edMatName")->text(), "New material 2");
  EXPECT_EQ(window->Edited().materials.back().name, "New material 2");
}

TEST_F(MaterialsWindowTest, MeasurementFieldsRefuseWhatIsNotATapeReading) {
  Open();
  // The text added after the first line of every invalid price message; the cell cases below build
  // their expected messages from it.
  const QString priceForm = "\nType dollars and cents, for example 62.50 or $62.50; leave it empty for no price.";
  const struct {
    const char* field;
    QString typed;
    QString message;
    QString kept;
  } cases[] = {
      {"edKerf", "1/3", InvalidMeasurement("1/3"), ""},
      {"edKerf", "0.1", InvalidMeasurement("0.1"), ""},
      {"edKerf", "2", "A saw kerf of 2 is more than any blade cuts.", ""},
      {"edSawKerf", "1/3", InvalidMeasurement("1/3"), "1/8"},
      {"edLargestRip", "9000", InvalidMeasurement("9000"), "24"},
      {"edFenceEdge", "twelve", InvalidMeasurement("twelve"), "12"},
      {"edSledCut", "", "The longest cut on the sled needs a length.", "24"},
      {"edGuidedKerf", "2", "A saw kerf of 2 is more than any blade cuts.", ""},
      {"edHandHeld", "1/3", InvalidMeasurement("1/3"), "12"},
      {"edTrim", "24", "An edge trim of 24 leaves nothing of a 48 x 96 sheet.", ""},
      {"edThicknesses", "3/4, 1/5", InvalidMeasurement("1/5"), "3/4"},
      {"edThicknesses", "3/4, 8999", "A thickness must be more than 0 and at most 2 inches, not 8999.", "3/4"},
      {"edThicknesses", "2 1/64", "A thickness must be more than 0 and at most 2 inches, not 2 1/64.", "3/4"},
  };
  // Each case starts with no dialogs shown, so exactly one message, the refusal, is expected, and
  // the field must keep its earlier text, which for each field is the built-in value.
  for (const auto& c : cases) {
    QLineEdit* field = Named<QLineEdit>(*window, c.field);
    dialogs.shown.clear();
    Type(field, c.typed);
    ASSERT_EQ(dialogs.messageTexts(), QStringList{c.message}) << c.typed.toStdString();
    EXPECT_EQ(field->text(), c.kept) << c.typed.toStdString();
  }
  // The stock table's cells refuse the same way and keep what they had.
  const QString sizeForm = "\nType the width and the length as on a tape, for example 48 x 96 or 49 x 97 1/2.";
  const struct {
    int column;
    QString typed;
    QString message;
    QString kept;
  } cells[] = {
      {MaterialsWindow::kSizeColumn, "48", "Invalid stock size 48" + sizeForm, "48 x 96"},
      {MaterialsWindow::kSizeColumn, "48 x 9000", "Invalid stock size 48 x 9000" + sizeForm, "48 x 96"},
      {MaterialsWindow::kPriceColumn, "12..5", "Invalid price 12..5" + priceForm, ""},
      {MaterialsWindow::kPriceColumn, "62,50", "Invalid price 62,50" + priceForm, ""},
      {MaterialsWindow::kPriceColumn, "62.505", "Invalid price 62.505" + priceForm, ""},
      {MaterialsWindow::kOnHandColumn, "two",
       "Invalid count on hand two\nType a whole number of pieces, or leave it empty for as many as needed.", ""},
  };
  // All cells are in row 0; a refused edit leaves the cell's earlier text, 48 x 96 for the size
  // and empty for price and count.
  for (const auto& c : cells) {
    dialogs.shown.clear();
    EditCell(0, c.column, c.typed);
    ASSERT_EQ(dialogs.messageTexts(), QStringList{c.message}) << c.typed.toStdString();
    EXPECT_EQ(Named<QTableWidget>(*window, "tbStock")->item(0, c.column)->text(), c.kept) << c.typed.toStdString();
  }
  // None of the refused fields or cells above counted as a change.
  EXPECT_FALSE(window->Unsaved());
  // A stray letter never joins the numbers around it: the whole text is refused.
  dialogs.shown.clear();
  // The text must be a tape reading as a whole: 1/4 is not picked out of 1x/4.
  Type(Named<QLineEdit>(*window, "edKerf"), "1x/4");
  EXPECT_EQ(dialogs.messageTexts(), QStringList{InvalidMeasurement("1x/4")});
  EXPECT_EQ(Named<QLineEdit>(*window, "edKerf")->text(), "");
}

TEST_F(MaterialsWindowTest, ClosingWithUnsavedChangesAsksFirst) {
  Open();
  Type(Named<QLineEdit>(*window, "edKerf"), "3/16");
  // Cancel keeps the window open and the change; then Save writes and closes.
  dialogs.questionAnswers = {Answer::Cancel};
  window->close();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].buttons, (QStringList{"Save", "Discard", "Cancel"}));
  // The question names the file that Save would write.
  EXPECT_TRUE(dialogs.shown[0].text.contains(Path("Materials.json")));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(QFile::exists(Path("Materials.json")));
  // Answer::Yes stands for the Save button: the file is written and the window closes; 3/16 inch
  // is 12 sixty-fourths.
  dialogs.questionAnswers = {Answer::Yes};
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
  Type(Named<QLineEdit>(*window, "edKerf"), "1/4");
  // Answer::No stands for Discard: the window closes without writing, so the bytes stay as before.
  dialogs.questionAnswers = {Answer::No};
  window->close();
  EXPECT_FALSE(window->isVisible());
  QFile after(Path("Materials.json"));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

TEST_F(MaterialsWindowTest, ProjectFileOverridesTheFolderAndStartsFromIt) {
  sheets::MaterialSettings folder = sheets::DefaultMaterialSettings();
  // A folder file with a kerf of 10 that differs from the default, so starting from it can be told
  // apart from starting from the built-in settings.
  folder.materials.front().kerf = 10;
  sheets::SaveMaterials(Path("Materials.json").toStdString(), folder);
  Open();
  EXPECT_TRUE(Named<QRadioButton>(*window, "rbFolder")->isChecked());
  Named<QRadioButton>(*window, "rbProject")->click();
  EXPECT_EQ(window->CurrentScope(), MaterialsWindow::Scope::Project);
  // Switching to the project choice with no project file yet copies the folder's settings as the
  // starting point.
  EXPECT_EQ(window->Edited(), folder);  // a new project file starts from the folder's
  Type(Named<QLineEdit>(*window, "edKerf"), "1/16");
  QTest::mouseClick(Named<QPushButton>(*window, "btnSaveMaterials"), Qt::LeftButton);
  // 1/16 inch is 4; loading for the project Kitchen picks the project's own file over the
  // folder's, which still holds the folder settings unchanged.
  EXPECT_EQ(sheets::LoadMaterials(dir.path().toStdString(), "Kitchen").settings.materials.front().kerf, 4);
  EXPECT_EQ(sheets::LoadMaterialsFile(Path("Materials.json").toStdString()).settings, folder);
  // Next time the window opens on the project's own file.
  window.reset();
  Open();
  // A project file now exists, so the window opens with the project choice.
  EXPECT_TRUE(Named<QRadioButton>(*window, "rbProject")->isChecked());
}

TEST_F(MaterialsWindowTest, DamagedFileGivesAMessageAndTheBuiltInMaterials) {
  {
    QFile file(Path("Materials.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Not valid JSON: the object is never closed.
    file.write("{\"materials\": 7");
  }
  Open();
  // One warning, titled Materials, naming the file; the window then falls back to the built-in
  // settings.
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Materials"});
  EXPECT_TRUE(dialogs.shown[0].text.contains(Path("Materials.json")));
  EXPECT_EQ(window->Edited(), sheets::DefaultMaterialSettings());
}

TEST_F(MaterialsWindowTest, UnwritableFolderSaysWhyAndStaysUnsaved) {
  // A folder below the temporary directory that was never made, so writing into it fails; no names
  // are given for the turn table.
  window = std::make_unique<MaterialsWindow>(ctx, Path("gone").toStdString(), "Kitchen",
                                             std::vector<std::string>{});
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Type(Named<QLineEdit>(*window, "edKerf"), "3/16");
  // Save reports the failure by returning false, warns with the path, and the change stays
  // unsaved.
  EXPECT_FALSE(window->Save());
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Materials"});
  EXPECT_TRUE(dialogs.shown.back().text.contains(Path("gone")));
  EXPECT_TRUE(window->Unsaved());
}

// Another program (a second copy, a sync tool, an editor) changed the file while the window
// showed it: Save writes nothing over that change and asks whether to reload.
TEST_F(MaterialsWindowTest, SaveAfterAnotherProgramChangedTheFileIsRefusedAndOffersToReload) {
  const std::string path = Path("Materials.json").toStdString();
  sheets::MaterialSettings theirs = sheets::DefaultMaterialSettings();
  theirs.materials.push_back(theirs.materials.front());
  theirs.materials.back().name = "Walnut 3/4";
  const std::string theirsText = sheets::MaterialsToJson(theirs);
  const auto write = [&path](const std::string& text) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  };
  const struct {
    const char* what;
    bool fileBefore;
    std::optional<std::string> after;  // nullopt: removed
    // materialsAfterReload is how many materials the file holds when reloaded: the defaults plus
    // Walnut 3/4 make 6, so the defaults hold 5, and 5 is what the window shows when the file is
    // gone; -1 marks the case where Save must simply succeed.
    int materialsAfterReload;
  } cases[] = {
      {"a material added", true, theirsText, 6},
      {"made meanwhile", false, theirsText, 6},
      {"removed", true, std::nullopt, 5},
      {"the same bytes written again", true, sheets::MaterialsToJson(sheets::DefaultMaterialSettings()), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh file state and a new window, which reads the file as it then
    // is.
    QFile::remove(QString::fromStdString(path));
    if (c.fileBefore) write(sheets::MaterialsToJson(sheets::DefaultMaterialSettings()));
    dialogs.shown.clear();
    Open();
    Type(Named<QLineEdit>(*window, "edSawKerf"), "3/32");
    // The other program's change happens after the window opened and was edited, before Save.
    if (c.after)
      write(*c.after);
    else
      QFile::remove(QString::fromStdString(path));
    const auto bytes = [&path]() -> std::optional<QByteArray> {
      QFile file(QString::fromStdString(path));
      if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
      return file.readAll();
    };
    const std::optional<QByteArray> changed = bytes();
    // Writing back the same bytes is no change to the content, so Save goes ahead without asking;
    // edSawKerf of 3/32 ends up as a shop kerf of 6.
    if (c.materialsAfterReload < 0) {  // nobody changed what it holds: saved
      EXPECT_TRUE(window->Save());
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_EQ(sheets::LoadMaterialsFile(path).settings.shop.kerf, 6);
      window.reset();
      continue;
    }
    dialogs.questionAnswers = {Answer::No};  // "Not Now"
    // Refused: Save returns false and writes nothing, whatever the answer.
    EXPECT_FALSE(window->Save());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "File Changed by Another Program");
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QString::fromStdString(path))) << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(bytes(), changed);  // the other program's change stays
    EXPECT_TRUE(window->Unsaved());
    // Reloaded: the window shows the file as it is now, and saves over that.
    dialogs.questionAnswers = {Answer::Yes};
    EXPECT_FALSE(window->Save());
    EXPECT_EQ(bytes(), changed);
    EXPECT_FALSE(window->Unsaved());
    EXPECT_EQ(Named<QListWidget>(*window, "lsMaterials")->count(), c.materialsAfterReload);
    // After the reload the window knows the file as it is, so the same edit now saves, and over
    // the reloaded materials rather than the ones it first showed.
    Type(Named<QLineEdit>(*window, "edSawKerf"), "3/32");
    EXPECT_TRUE(window->Save());
    const sheets::MaterialSettings saved = sheets::LoadMaterialsFile(path).settings;
    EXPECT_EQ(saved.materials.size(), static_cast<std::size_t>(c.materialsAfterReload));
    EXPECT_EQ(saved.shop.kerf, 6);
    window.reset();
  }
}

}  // namespace
}  // namespace bw::test
