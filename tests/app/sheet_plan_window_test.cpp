// The Sheet Plan window driven as a user does: the plan of a small kitchen, the shopping list,
// stepping through the sheets, picking parts in the picture and in the list, stopping a long
// plan, and a part no sheet can hold.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "sheet_plan_test_support.h"
#include "sheet_view.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"

namespace bw::test {
namespace {

using sheets::SheetPlanWindow;

QStringList Lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

TEST_F(SheetPlanTest, ShoppingListNamesEachMaterialWithItsCountYieldAndCost) {
  // A price on the plywood: the cost is its sheets times the price.
  sheets::MaterialSettings settings = sheets::DefaultMaterialSettings();
  settings.materials.front().stocks.front().price = 5250;
  sheets::SaveMaterials(dir.filePath("Materials.json").toStdString(), settings);
  Open(Kitchen());

  const sheets::SheetPlan& plan = window->Plan();
  ASSERT_FALSE(plan.materials.empty());
  const QStringList lines = Lines(Named<QPlainTextEdit>(*window, "edShopping")->toPlainText());
  int sheetsListed = 0;
  for (const sheets::MaterialPlan& material : plan.materials) {
    const int count = static_cast<int>(material.sheets.size());
    sheetsListed += count;
    const QString word = material.material.kind == sheets::StockKind::Board ? "board" : "sheet";
    const QString start = QString::fromStdString(material.material.name) + ": " +
                          QString::number(count) + " " + word + (count == 1 ? "" : "s") + " of ";
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.startsWith(start); });
    ASSERT_NE(line, lines.end()) << start.toStdString() << "\n"
                                 << Named<QPlainTextEdit>(*window, "edShopping")->toPlainText().toStdString();
    EXPECT_TRUE(line->contains(QString(", yield %1 %").arg(material.yieldPercent, 0, 'f', 1)))
        << line->toStdString();
    if (material.material.name == settings.materials.front().name) {
      EXPECT_TRUE(line->endsWith(QString(", cost %1").arg(count * 52.5, 0, 'f', 2)))
          << line->toStdString();
    }
  }
  EXPECT_EQ(Named<QListWidget>(*window, "lsSheets")->count(), sheetsListed);
  EXPECT_TRUE(lines.contains(QString("Total cost: %1").arg(*plan.totalCost / 100.0, 0, 'f', 2)));
  // The bought doors are an order line with count, size and the cabinet they are for.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
    return l.startsWith("Buy 2 x D-Door Assy ") && l.endsWith(" (Sink Base)");
  })) << Named<QPlainTextEdit>(*window, "edShopping")->toPlainText().toStdString();
  EXPECT_TRUE(Named<QLabel>(*window, "lbUnplaced")->isHidden());
  EXPECT_TRUE(Named<QLabel>(*window, "lbPlanStatus")->text().contains("planned in"));
}

TEST_F(SheetPlanTest, BoughtDoorsOfOneSizeAreOneOrderLine) {
  std::vector<PRJ738> cabinets = Kitchen();
  PRJ738 twin = cabinets.front();
  twin.CABINET = "Island";
  cabinets.push_back(twin);
  Open(cabinets);
  const QStringList lines = Lines(Named<QPlainTextEdit>(*window, "edShopping")->toPlainText());
  QStringList doors;
  for (const QString& line : lines)
    if (line.startsWith("Buy ")) doors << line;
  ASSERT_EQ(doors.size(), 2) << Named<QPlainTextEdit>(*window, "edShopping")->toPlainText().toStdString();
  EXPECT_TRUE(doors[0].startsWith("Buy 4 x D-Door Assy ")) << doors[0].toStdString();
  // Cabinets in name order, as in the reports.
  EXPECT_TRUE(doors[0].endsWith(" (Island, Sink Base)")) << doors[0].toStdString();
  EXPECT_TRUE(doors[1].endsWith(" (Upper Left)")) << doors[1].toStdString();
}

TEST_F(SheetPlanTest, StepsThroughTheSheetsWithButtonsAndTheList) {
  Open(Kitchen());
  const int count = window->SheetCount();
  ASSERT_GE(count, 2);
  const auto refs = sheets::AllSheets(window->Plan());
  auto caption = [&](int index) {
    return QString::fromStdString(sheets::SheetCaption(window->Plan(), refs[static_cast<std::size_t>(index)]));
  };
  EXPECT_EQ(Named<QLabel>(*window, "lbSheetCaption")->text(), caption(0));
  EXPECT_TRUE(Named<QLabel>(*window, "lbSheetCaption")->text().startsWith("Sheet 1 of "));
  EXPECT_FALSE(Named<QPushButton>(*window, "btnPrevSheet")->isEnabled());
  for (int index = 1; index < count; ++index) {
    QTest::mouseClick(Named<QPushButton>(*window, "btnNextSheet"), Qt::LeftButton);
    EXPECT_EQ(window->CurrentSheet(), index);
    EXPECT_EQ(Named<QLabel>(*window, "lbSheetCaption")->text(), caption(index));
    EXPECT_EQ(Named<QLabel>(*window, "lbSheetCaption")->accessibleDescription(), caption(index));  // read out too
    EXPECT_EQ(Named<QListWidget>(*window, "lsSheets")->currentRow(), index);
  }
  EXPECT_FALSE(Named<QPushButton>(*window, "btnNextSheet")->isEnabled());
  QTest::mouseClick(Named<QPushButton>(*window, "btnPrevSheet"), Qt::LeftButton);
  EXPECT_EQ(window->CurrentSheet(), count - 2);

  // A click in the list shows that sheet; its parts fill the table, one row per copy.
  QListWidget* list = Named<QListWidget>(*window, "lsSheets");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(window->CurrentSheet(), 0);
  const sheets::PlannedSheet& sheet = ShownSheet();
  ASSERT_EQ(Named<QTableWidget>(*window, "tbSheetParts")->rowCount(), static_cast<int>(sheet.parts.size()));
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    const sheets::SheetPart& part = window->Plan().parts.at(sheet.parts[i].part);
    const int row = static_cast<int>(i);
    EXPECT_EQ(Named<QTableWidget>(*window, "tbSheetParts")->item(row, SheetPlanWindow::kIdColumn)->text().toStdString(),
              sheets::PartCopyId(part, sheet.parts[i].copy));
    EXPECT_EQ(Named<QTableWidget>(*window, "tbSheetParts")->item(row, SheetPlanWindow::kCabinetColumn)->text().toStdString(), part.cabinet);
    EXPECT_EQ(Named<QTableWidget>(*window, "tbSheetParts")->item(row, SheetPlanWindow::kPartColumn)->text().toStdString(), part.name);
    EXPECT_EQ(Named<QTableWidget>(*window, "tbSheetParts")->item(row, SheetPlanWindow::kSizeColumn)->text().toStdString(),
              sheets::SizeText(part.width, part.length));
  }
  // The saw steps of the shown sheet, in the words of the plan file and the packet.
  const sheets::SheetRef ref = sheets::AllSheets(window->Plan()).front();
  const std::vector<std::string> steps =
      sheets::StepTexts(window->Plan(), window->Plan().materials.at(ref.material), ref.sheet);
  ASSERT_EQ(Named<QListWidget>(*window, "lsCuts")->count(), static_cast<int>(steps.size()));
  for (int i = 0; i < Named<QListWidget>(*window, "lsCuts")->count(); ++i)
    EXPECT_EQ(Named<QListWidget>(*window, "lsCuts")->item(i)->text().toStdString(), steps[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(Named<QListWidget>(*window, "lsCuts")->item(0)->text().startsWith("1. Table saw, fence ")) << Named<QListWidget>(*window, "lsCuts")->item(0)->text().toStdString();
  // Enter on the focused button steps as a click does.
  Named<QPushButton>(*window, "btnNextSheet")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Named<QPushButton>(*window, "btnNextSheet"), Qt::Key_Return);
  EXPECT_EQ(window->CurrentSheet(), 1);
  QTest::mouseClick(Named<QPushButton>(*window, "btnPrevSheet"), Qt::LeftButton);
  // Page Down is the next sheet too.
  window->activateWindow();
  QTest::keyClick(window.get(), Qt::Key_PageDown);
  EXPECT_EQ(window->CurrentSheet(), 1);
}

TEST_F(SheetPlanTest, PartPickedInThePictureOrTheListIsSelectedInBoth) {
  Open(Kitchen());
  window->resize(1200, 800);
  QTest::qWait(50);
  const sheets::PlannedSheet& sheet = ShownSheet();
  ASSERT_GE(sheet.parts.size(), 3u);
  sheets::SheetView* view = Named<sheets::SheetView>(*window, "vwSheet");

  // Pointing tells what the part is; clicking selects its row.
  const QPoint centre = view->PartCentre(2);
  QTest::mouseMove(view, centre);
  QTRY_COMPARE(view->PointedPart(), 2);
  const sheets::SheetPart& part = window->Plan().parts.at(sheet.parts[2].part);
  EXPECT_TRUE(Named<QLabel>(*window, "lbPointed")->text().startsWith(QString::fromStdString(
      sheets::PartCopyId(part, sheet.parts[2].copy) + " " + part.cabinet + " " + part.name + " " +
      sheets::SizeText(part.width, part.length) + ", ")))
      << Named<QLabel>(*window, "lbPointed")->text().toStdString();
  EXPECT_TRUE(Named<QLabel>(*window, "lbPointed")->text().endsWith(sheet.parts[2].turned ? "turned across the grain"
                                                                         : "along the grain"));
  QTest::mouseClick(view, Qt::LeftButton, {}, centre);
  EXPECT_EQ(view->SelectedPart(), 2);
  EXPECT_EQ(Named<QTableWidget>(*window, "tbSheetParts")->currentRow(), 2);
  EXPECT_TRUE(Named<QTableWidget>(*window, "tbSheetParts")->item(2, 1)->isSelected());

  // And the reverse: a row clicked selects the part in the picture.
  QTableWidget* table = Named<QTableWidget>(*window, "tbSheetParts");
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualItemRect(table->item(0, 1)).center());
  EXPECT_EQ(view->SelectedPart(), 0);
  // A click beside the sheet changes nothing.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(view->SelectedPart(), 0);
}

TEST_F(SheetPlanTest, ZoomKeepsASheetOrABoardInViewAndItsIdsReadAtTheFitZoom) {
  Open(Kitchen());
  window->resize(1000, 700);
  QTest::qWait(50);
  const sheets::SheetPlan& plan = window->Plan();
  const auto refs = sheets::AllSheets(plan);
  int sheet = -1, board = -1;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const bool isBoard = plan.materials[static_cast<std::size_t>(refs[i].material)].material.kind == sheets::StockKind::Board;
    (isBoard ? board : sheet) = (isBoard ? board : sheet) < 0 ? static_cast<int>(i) : (isBoard ? board : sheet);
  }
  ASSERT_GE(sheet, 0);
  ASSERT_GE(board, 0);
  sheets::SheetView* view = Named<sheets::SheetView>(*window, "vwSheet");
  QWidget* viewport = Named<QScrollArea>(*window, "saSheet")->viewport();
  for (const int index : {sheet, board}) {
    window->ShowSheet(index);
    QTest::mouseClick(Named<QPushButton>(*window, "btnZoomFit"), Qt::LeftButton);
    // The window's layout settles after the click (captions and buttons change with the sheet).
    for (int wait = 0; wait < 100 && view->size() != Named<QScrollArea>(*window, "saSheet")->maximumViewportSize(); ++wait)
      QTest::qWait(10);
    // Fitted, the drawing fills the view without scroll bars, and every part's id reads there.
    const QSize fitted = view->size();
    EXPECT_EQ(fitted, Named<QScrollArea>(*window, "saSheet")->maximumViewportSize()) << index;
    const sheets::SheetDrawing drawing = view->Layout();
    EXPECT_TRUE(drawing.unlabelled.empty()) << index;
    for (std::size_t part = 0; part < ShownSheet().parts.size(); ++part)
      EXPECT_TRUE(std::any_of(drawing.texts.begin(), drawing.texts.end(), [&](const sheets::DrawnText& text) {
        return text.part == static_cast<int>(part);
      })) << index << " part " << part;
    for (const sheets::DrawnText& text : drawing.texts)
      EXPECT_GE(text.font.pixelSize(), static_cast<int>(view->Style().minTextPixels)) << index;
    // Zoomed in, the sheet or board still fills the middle of the view.
    for (int step = 0; step < 5; ++step) {
      QTest::mouseClick(Named<QPushButton>(*window, "btnZoomIn"), Qt::LeftButton);
      const QPoint middle = view->mapFrom(viewport, viewport->rect().center());
      EXPECT_TRUE(view->Layout().sheet.contains(middle)) << index << " zoom step " << step;
    }
    EXPECT_GT(view->width(), fitted.width() * 2) << index;
    EXPECT_TRUE(Named<QPushButton>(*window, "btnZoomOut")->isEnabled());
    QTest::mouseClick(Named<QPushButton>(*window, "btnZoomFit"), Qt::LeftButton);
    EXPECT_EQ(view->size(), fitted) << index;
    EXPECT_FALSE(Named<QPushButton>(*window, "btnZoomOut")->isEnabled());
  }
}

TEST_F(SheetPlanTest, LongPlanKeepsTheWindowResponsiveAndStopsWhenCancelled) {
  // Two hundred cabinets and an effort no one waits for.
  std::vector<PRJ738> cabinets;
  for (int i = 0; i < 200; ++i) {
    PRJ738 c = BuildBaseCabinet(state.DEFDATA, "Base " + std::to_string(i + 1));
    c.OVWIDE = static_cast<float>(12 + (i * 7) % 30);
    cabinets.push_back(c);
  }
  Open(cabinets, 1 << 30, false);
  QTRY_VERIFY_WITH_TIMEOUT(window->Planning(), 5000);
  // The interface thread runs: the elapsed time ticks on the status line.
  QTRY_VERIFY_WITH_TIMEOUT(Named<QLabel>(*window, "lbPlanStatus")->text().contains(" s"), 5000);
  EXPECT_TRUE(Named<QPushButton>(*window, "btnCancelPlan")->isVisible());
  EXPECT_FALSE(Named<QPushButton>(*window, "btnSavePacket")->isEnabled());
  QTest::qWait(300);
  EXPECT_TRUE(window->Planning());

  QTest::mouseClick(Named<QPushButton>(*window, "btnCancelPlan"), Qt::LeftButton);
  WaitForPlan();
  EXPECT_TRUE(window->Plan().cancelled);
  EXPECT_TRUE(Named<QLabel>(*window, "lbPlanStatus")->text().startsWith("Stopped after"))
      << Named<QLabel>(*window, "lbPlanStatus")->text().toStdString();
  // What was found is whole and shown.
  EXPECT_GT(window->SheetCount(), 0);
  EXPECT_EQ(window->Plan().UnplacedCount(), 0);
  EXPECT_TRUE(Named<QPushButton>(*window, "btnSavePacket")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(*window, "btnCancelPlan")->isVisible());
}

TEST_F(SheetPlanTest, PartLargerThanEveryStockIsListedInRed) {
  std::vector<PRJ738> cabinets = Kitchen();
  PRJ738 tall = BuildBaseCabinet(state.DEFDATA, "Pantry");
  tall.OVHIGH = 110;  // sides longer than a 96 inch sheet; they show, so they may not turn
  cabinets.push_back(tall);
  Open(cabinets);

  ASSERT_GT(window->Plan().UnplacedCount(), 0);
  EXPECT_TRUE(Named<QLabel>(*window, "lbUnplaced")->isVisible());
  const QStringList lines = Lines(Named<QLabel>(*window, "lbUnplaced")->text());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
    return l.startsWith("Cannot cut 2 x Pantry C-Sides");
  })) << Named<QLabel>(*window, "lbUnplaced")->text().toStdString();
  EXPECT_EQ(Named<QLabel>(*window, "lbUnplaced")->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
  // The other parts are planned all the same.
  EXPECT_GT(window->SheetCount(), 0);
}

TEST_F(SheetPlanTest, DamagedMaterialsFileIsReportedAndTheBuiltInOnesPlan) {
  WriteFile("Materials.json", "{\"materials\": [ {\"name\": ");
  Open(Kitchen());
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Materials"});
  EXPECT_TRUE(dialogs.shown.front().text.contains(dir.filePath("Materials.json")))
      << dialogs.shown.front().text.toStdString();
  EXPECT_EQ(window->Settings(), sheets::DefaultMaterialSettings());
  EXPECT_GT(window->SheetCount(), 0);
}

// Offcuts on hand: the plan cuts from them first and the file changes only when the plan is
// marked as cut (or its offcuts kept), each time after a question.
TEST_F(SheetPlanTest, OffcutsOnHandAreUsedAndChangeOnlyWhenThePlanIsMarkedAsCut) {
  const std::string offcutsPath = dir.filePath("Offcuts.json").toStdString();
  sheets::ChangeOffcuts(state.COM_DATAPATH, {}, {{"Plywood 3/4", 48 * 64, 30 * 64, 1}});
  const QByteArray before = [&] {
    QFile f(QString::fromStdString(offcutsPath));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const auto bytes = [&] {
    QFile f(QString::fromStdString(offcutsPath));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  };
  Open(Kitchen());
  const sheets::MaterialPlan& ply = window->Plan().materials.front();
  ASSERT_EQ(ply.offcutsUsed.size(), 1u);
  EXPECT_TRUE(Named<QListWidget>(*window, "lsSheets")->item(0)->text().contains("(offcut)")) << Named<QListWidget>(*window, "lsSheets")->item(0)->text().toStdString();
  EXPECT_TRUE(Named<QPlainTextEdit>(*window, "edShopping")->toPlainText().contains("from the offcuts on hand: sheet 1 (30 x 48)"))
      << Named<QPlainTextEdit>(*window, "edShopping")->toPlainText().toStdString();
  EXPECT_EQ(bytes(), before);  // planning changes nothing on file

  // Cancelled: nothing changes.
  dialogs.questionAnswers = {Answer::Cancel};
  QTest::mouseClick(Named<QPushButton>(*window, "btnMarkCut"), Qt::LeftButton);
  ASSERT_EQ(dialogs.shown.back().title, "Mark Plan as Cut");
  EXPECT_TRUE(dialogs.shown.back().text.contains("1 x Plywood 3/4 30 x 48")) << dialogs.shown.back().text.toStdString();
  EXPECT_EQ(bytes(), before);

  // Confirmed: the piece used is gone, the plan's usable offcuts are on hand.
  std::vector<sheets::Offcut> kept;
  for (const sheets::MaterialPlan& m : window->Plan().materials)
    for (const sheets::Rect& r : m.usableOffcuts)
      kept.push_back({m.material.name, std::max(r.w, r.h), std::min(r.w, r.h), 1});
  dialogs.questionAnswers = {Answer::Yes};
  QTest::mouseClick(Named<QPushButton>(*window, "btnMarkCut"), Qt::LeftButton);
  const sheets::LoadedOffcuts after = sheets::LoadOffcuts(state.COM_DATAPATH);
  EXPECT_EQ(after.message, "");
  EXPECT_EQ(after.offcuts, sheets::Normalised(kept));
  EXPECT_TRUE(Named<QLabel>(*window, "lbPlanStatus")->text().startsWith("Marked as cut: 1 offcuts taken"))
      << Named<QLabel>(*window, "lbPlanStatus")->text().toStdString();
  // Marked twice, the piece is no longer there to take: the file stays as it is.
  const QByteArray marked = bytes();
  dialogs.questionAnswers = {Answer::Yes};
  QTest::mouseClick(Named<QPushButton>(*window, "btnMarkCut"), Qt::LeftButton);
  EXPECT_EQ(dialogs.warningTitles().back(), "Mark Plan as Cut");
  EXPECT_TRUE(dialogs.shown.back().text.contains("no longer holds")) << dialogs.shown.back().text.toStdString();
  EXPECT_EQ(bytes(), marked);

  // Keep These Offcuts adds them once more, after asking.
  dialogs.questionAnswers = {Answer::Yes};
  QTest::mouseClick(Named<QPushButton>(*window, "btnKeepOffcuts"), Qt::LeftButton);
  EXPECT_EQ(dialogs.shown.back().title, "Keep These Offcuts");
  std::vector<sheets::Offcut> twice = kept;
  twice.insert(twice.end(), kept.begin(), kept.end());
  EXPECT_EQ(sheets::LoadOffcuts(state.COM_DATAPATH).offcuts, sheets::Normalised(twice));
}

TEST_F(SheetPlanTest, DamagedOffcutsFileIsSaidAndNoOffcutIsUsed) {
  WriteFile("Offcuts.json", "{\"offcuts\": [{\"material\": \"Plywood 3/4\"");
  Open(Kitchen());
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Offcuts"});
  EXPECT_TRUE(dialogs.shown.front().text.contains(dir.filePath("Offcuts.json"))) << dialogs.shown.front().text.toStdString();
  for (const sheets::MaterialPlan& m : window->Plan().materials) EXPECT_TRUE(m.offcutsUsed.empty());
}

TEST_F(SheetPlanTest, MisspeltOffcutsKeysAndUnknownMaterialsAreSaidAndTheRestIsUsed) {
  WriteFile("Offcuts.json", R"({"offcut": [], "offcuts": [
      {"material": "Plywood 3/4", "length": "48", "width": "30"},
      {"material": "plywood 3/4", "length": "48", "width": "30"}]})");
  Open(Kitchen());
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Offcuts"});
  const QString path = dir.filePath("Offcuts.json");
  EXPECT_EQ(dialogs.shown.front().text,
            path + ": unknown key \"offcut\" is ignored\n" + path +
                ": offcuts: the material \"plywood 3/4\" is none of the materials (is \"Plywood 3/4\" "
                "meant?); these offcuts are not used");
  ASSERT_EQ(window->Plan().materials.front().offcutsUsed.size(), 1u);  // the piece named right
}

// A wall cabinet's bottom is seen from below: its grain is set for it alone, kept in the
// project's materials file, and the plan made again keeps it from turning.
TEST_F(SheetPlanTest, OnePartsGrainIsSetFromThePartListAndKeptForThatPartAlone) {
  Open(Kitchen());
  const auto findBottom = [&](int& sheetIndex, int& row) {
    const auto refs = sheets::AllSheets(window->Plan());
    for (std::size_t s = 0; s < refs.size(); ++s) {
      const auto& sheet = window->Plan().materials.at(refs[s].material).sheets.at(refs[s].sheet);
      for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
        const sheets::SheetPart& part = window->Plan().parts.at(sheet.parts[i].part);
        if (part.cabinet == "Upper Left" && part.ruleName == "C-Bottom") {
          sheetIndex = static_cast<int>(s);
          row = static_cast<int>(i);
          return sheet.parts[i];
        }
      }
    }
    ADD_FAILURE() << "no wall bottom";
    return sheets::PlacedPart{};
  };
  int sheetIndex = -1, row = -1;
  findBottom(sheetIndex, row);
  window->ShowSheet(sheetIndex);
  QTableWidgetItem* grain = Named<QTableWidget>(*window, "tbSheetParts")->item(row, SheetPlanWindow::kGrainColumn);
  ASSERT_EQ(grain->checkState(), Qt::Checked);  // a bottom may turn by default
  // Unticked with the mouse on its check box.
  QTableWidget* table = Named<QTableWidget>(*window, "tbSheetParts");
  table->scrollToItem(grain);
  const QRect cell = table->visualItemRect(grain);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
  QTRY_VERIFY_WITH_TIMEOUT(window->Planning() || !planned->isEmpty(), 5000);
  WaitForPlan();
  const sheets::LoadedMaterials own =
      sheets::LoadMaterialsFile(dir.filePath("Kitchen.materials.json").toStdString());
  EXPECT_EQ(own.message, "");
  EXPECT_EQ(own.settings.partMayTurn, (std::map<sheets::PartKey, bool>{{{"Upper Left", "C-Bottom"}, false}}));
  EXPECT_FALSE(findBottom(sheetIndex, row).turned);
  window->ShowSheet(sheetIndex);
  EXPECT_EQ(Named<QTableWidget>(*window, "tbSheetParts")->item(row, SheetPlanWindow::kGrainColumn)->checkState(), Qt::Unchecked);
  // The sink base's bottom still follows the rule for bottoms.
  for (const sheets::SheetPart& part : window->Plan().parts) {
    if (part.cabinet == "Sink Base" && part.ruleName == "C-Bottom") {
      EXPECT_TRUE(sheets::MayTurn(window->Settings(), window->Plan().materials.front().material, part));
    }
  }
}

// Sheets labelled 49 x 97 hold parts 84 long; stored the right way round, nothing is left out.
TEST_F(SheetPlanTest, StockTypedLongSideFirstHoldsTheLongParts) {
  WriteFile("Materials.json", R"({"materials": [{"name": "Ply", "thicknesses": ["3/4", "1/2", "1/4"],
                                  "stock": [{"length": "49", "width": "97"}]},
                                 {"name": "Oak", "kind": "board", "thicknesses": ["3/4"]}]})");
  std::vector<PRJ738> cabinets = Kitchen();
  PRJ738 tall = BuildBaseCabinet(state.DEFDATA, "Pantry");
  tall.OVHIGH = 84;
  cabinets.push_back(tall);
  Open(cabinets);
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Materials"});  // the size was turned: said so
  EXPECT_TRUE(dialogs.shown.front().text.contains("49 x 97 is read as 97 long and 49 wide"))
      << dialogs.shown.front().text.toStdString();
  for (const sheets::MaterialPlan& m : window->Plan().materials) {
    if (m.material.name == "Ply") {
      EXPECT_TRUE(m.unplaced.empty());
    }
  }
  EXPECT_TRUE(Named<QLabel>(*window, "lbUnplaced")->isHidden()) << Named<QLabel>(*window, "lbUnplaced")->text().toStdString();
}

// Planned again after an edit, the plan starts from the plan of record: parts that only shrink
// never take more sheets.
TEST_F(SheetPlanTest, PlanAfterAnEditStartsFromTheLastOne) {
  std::vector<PRJ738> cabinets = Kitchen();
  Open(cabinets);
  const int before = window->SheetCount();
  const std::string csv = sheets::SheetPlanCsv(window->Plan());
  window.reset();
  ASSERT_TRUE(QFile::exists(dir.filePath("Kitchen.sheetplan.json")));
  // Opened again unchanged: the same plan.
  Open(cabinets);
  EXPECT_EQ(sheets::SheetPlanCsv(window->Plan()), csv);
  window.reset();
  cabinets.front().OVWIDE -= 3;
  dialogs.questionAnswers.push_back(Answer::Yes);  // the cabinets changed: plan again
  Open(cabinets);
  EXPECT_LE(window->SheetCount(), before);
}

// The Materials button opens the materials over the plan, with the plan's part names; the plan
// is made again only when a change was saved, and then from the file as saved.
TEST_F(SheetPlanTest, MaterialsOpenOverThePlanAndASavedChangeIsPlannedAgain) {
  Open(Kitchen());
  auto* materials = window->findChild<QPushButton*>("btnMaterials");
  ASSERT_NE(materials, nullptr);
  QTest::mouseClick(materials, Qt::LeftButton);
  ASSERT_EQ(windows.count("materials"), 1);
  EXPECT_EQ(windows.opened[0].parent, window.get());
  const std::vector<std::string>& names = windows.materialPartNames;
  EXPECT_EQ(std::count(names.begin(), names.end(), "C-Bottom"), 1);
  EXPECT_FALSE(window->Planning()) << "nothing saved, nothing planned again";

  windows.materialsSaved = true;
  windows.whileOpen = [this] {
    WriteFile("Materials.json", R"({"materials": [{"name": "Birch", "thicknesses": ["3/4", "1/2", "1/4"],
                                    "stock": [{"length": "96", "width": "48"}]}]})");
  };
  QTest::mouseClick(materials, Qt::LeftButton);
  WaitForPlan();
  const auto& plans = window->Plan().materials;
  EXPECT_TRUE(std::any_of(plans.begin(), plans.end(),
                          [](const sheets::MaterialPlan& m) { return m.material.name == "Birch"; }));
}

}  // namespace
}  // namespace bw::test
