// File > Export for CNC... in the Sheet Plan window, driven from the keyboard: the folder asked
// through the dialogs, the files written off the interface thread and read back by an
// independent reader, and every refusal said in a box with nothing written.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <set>
#include <string>

#include "cnc/cnc_export.h"
#include "dxf_reader.h"
#include "sheet_plan_test_support.h"
#include "sheets/materials.h"

namespace bw::test {
namespace {

class CncExportWindowTest : public SheetPlanTest {
 protected:
  // Alt+F, then the underlined N of "Export for CNC...", as the user types it; waits until the
  // files are written.
  void ExportFromTheMenu() {
    // Brings the plan window to the front first, because the key clicks below go to whichever
    // widget has the focus in the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Sends the keys to the focused widget, or to the window itself when nothing has the focus
    // yet.
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.get();
    QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
    // The menu appears through the event loop rather than during keyClick, so the test polls until
    // a visible QMenu shows up.
    ASSERT_TRUE(QTest::qWaitFor([this] { return OpenMenu() != nullptr; })) << "Alt+F opens no menu";
    QMenu* menu = OpenMenu();
    EXPECT_EQ(menu->title(), "&File");
    QTest::keyClick(menu, Qt::Key_N);
    // The menu closing after N means its action was chosen; a menu still open means no entry
    // answered to that key.
    ASSERT_TRUE(QTest::qWaitFor([this] { return OpenMenu() == nullptr; })) << "N chose nothing in the menu";
    // SavingPacket stays true while the export runs off the interface thread, so this waits up to
    // a minute for the files to be written.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->SavingPacket(); }, 60000));
  }
  // Returns the first visible QMenu under the window, or nullptr when none is shown. The helper
  // waits on both states, before a menu opens and after it closes.
  QMenu* OpenMenu() const {
    for (QMenu* menu : window->findChildren<QMenu*>())
      if (menu->isVisible()) return menu;
    return nullptr;
  }
  QString Status() const { return Named<QLabel>(*window, "lbPlanStatus")->text(); }
};

// With no folder answer queued, the scripted folder dialog is cancelled, so the first export must
// show that dialog and write nothing.
TEST_F(CncExportWindowTest, WritesEveryFileIntoTheChosenFolderReadBackClean) {
  Open(Kitchen());
  // Cancelled: nothing is written.
  ExportFromTheMenu();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Kind::Folder);
  EXPECT_EQ(dialogs.shown[0].title, "Export for CNC");
  EXPECT_FALSE(QDir(dir.filePath("CNC")).exists());

  const QString out = dir.filePath("shop");
  // Queues the folder answer the scripted dialog returns on the second export.
  dialogs.folderAnswers.push_back(out);
  ExportFromTheMenu();
  EXPECT_EQ(dialogs.warningTitles(), QStringList{});
  // The export writes into a CNC folder inside the chosen folder, not into the chosen folder
  // itself.
  const QString cnc = QDir(out).filePath("CNC");
  EXPECT_EQ(Status(), "CNC files exported: " + QDir::toNativeSeparators(cnc));
  // Reads the written folder back into a map keyed by relative path, such as "parts/B1-1 Sink Base
  // C-Sides.dxf".
  const std::map<std::string, cnc::dxftest::ReadFile> read = cnc::dxftest::ReadDxfFolder(cnc.toStdString());
  std::set<std::string> sheets, parts;
  for (const auto& [path, file] : read) {
    EXPECT_EQ(file.auditErrors, 0) << path << ": " << file.problem;
    EXPECT_EQ(file.units, "1") << path;
    (path.rfind("parts/", 0) == 0 ? parts : sheets).insert(path);
  }
  // The expected counts come from the plan itself: one file per planned sheet and one per part
  // copy placed on a sheet. For example, materials with 3 and 2 sheets that hold 10 parts in all
  // expect 5 sheet files and 10 part files.
  std::size_t copies = 0, sheetCount = 0;
  for (const sheets::MaterialPlan& material : window->Plan().materials) {
    sheetCount += material.sheets.size();
    for (const sheets::PlannedSheet& sheet : material.sheets) copies += sheet.parts.size();
  }
  EXPECT_EQ(sheets.size(), sheetCount);
  EXPECT_EQ(parts.size(), copies) << "a drawing of every part copy";
  EXPECT_TRUE(parts.count("parts/B1-1 Sink Base C-Sides.dxf")) << "the sink base's left side";
  // Each sheet's SVG beside its DXF: the packet's drawing, with its parts' ids.
  for (const std::string& sheet : sheets) {
    // Drops the four characters of ".dxf" and adds ".svg", so "Oak 1.dxf" is paired with "Oak
    // 1.svg".
    QFile svg(QDir(cnc).filePath(QString::fromStdString(sheet.substr(0, sheet.size() - 4) + ".svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << sheet;
    const QByteArray bytes = svg.readAll();
    EXPECT_TRUE(bytes.contains("<svg")) << sheet;
    // A text node that starts with "B" shows the drawing names at least one part by its id, as in
    // B1-1.
    EXPECT_TRUE(bytes.contains(">B")) << sheet << " names no part";
  }
  EXPECT_TRUE(QFile::exists(QDir(cnc).filePath("index.csv")));
  EXPECT_TRUE(QFile::exists(QDir(cnc).filePath("PartList.csv")));
}

// The three layer names differ only in letter case. The refusal names them as one layer, so the
// export treats names as equal regardless of case and refuses before it creates any folder.
TEST_F(CncExportWindowTest, LayerNamesThatMergeTwoOperationsAreSaidAndWriteNothing) {
  WriteFile(QString::fromUtf8(sheets::kMaterialsFileName),
            R"({"shop": {"cnc": {"layers": {"part": "OUTLINE", "offcut": "outline", "sheet": "Outline"}}}})");
  Open(Kitchen());
  dialogs.folderAnswers.push_back(dir.filePath("merged"));
  ExportFromTheMenu();
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Export for CNC"});
  EXPECT_TRUE(dialogs.shown.back().text.startsWith(
      "The CNC files were not written.\nThe layer names would put SHEET and PART on one layer, \"OUTLINE\""))
      << dialogs.shown.back().text.toStdString();
  // The chosen folder itself is not created, not just the CNC folder inside it.
  EXPECT_FALSE(QDir(dir.filePath("merged")).exists());
}

// A plain file named CNC stands where the export folder would go, so the folder cannot be made.
TEST_F(CncExportWindowTest, AFolderThatCannotBeWrittenIsSaidWithItsPath) {
  Open(Kitchen());
  QDir().mkpath(dir.filePath("blocked"));
  WriteFile("blocked/CNC", "a file where the folder would go");
  dialogs.folderAnswers.push_back(dir.filePath("blocked"));
  ExportFromTheMenu();
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Export for CNC"});
  const QString text = dialogs.shown.back().text;
  EXPECT_TRUE(text.startsWith("The export for CNC could not be saved.\n")) << text.toStdString();
  // The refusal names the full path it failed on, in the platform's separators.
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(dir.filePath("blocked/CNC")))) << text.toStdString();
  EXPECT_EQ(Status(), "The export for CNC was not saved.");
}

}  // namespace
}  // namespace bw::test
