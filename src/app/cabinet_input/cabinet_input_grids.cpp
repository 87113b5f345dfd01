// The three cut-list grids of the cabinet input window and their row flags.
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "app_context.h"
#include "project/app_state.h"
#include "widget_helpers.h"
#include "cabinet_input_window.h"
#include "trapped.h"

namespace bw {
namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kImpossibleRed(0xFF, 0x6B, 0x6B);
constexpr int kRowHeight = 18;
constexpr std::array<int, kGridColumns> kColumnWidths{0, 14, 53, 53, 35};

// Rows a grid shows without scrolling: those of a cabinet without extras. More scroll.
int RowsShown(int gridNumber) {
  return gridNumber == CAR ? kCarcassRows : gridNumber == DOR ? kDoorRows : kFaceFrameRows;
}

// The core grid index of a grid number (NOTEFLAGS: carcass, doors, face frame).
std::size_t FlagIndex(int gridNumber) {
  return static_cast<std::size_t>(gridNumber - 1);
}

}  // namespace

void Tfm_Input::SetGridRows(QTableWidget* grid, int rows) {
  const int before = grid->rowCount();
  grid->setRowCount(rows);
  for (int row = before; row < rows; ++row) {
    grid->setRowHeight(row, kRowHeight);
    for (int column = 0; column < kGridColumns; ++column) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled);
      grid->setItem(row, column, item);
    }
  }
}

QTableWidget* Tfm_Input::GridOf(int gridNumber) const {
  return gridNumber == CAR ? sgCarcass : gridNumber == DOR ? sgDoors : sgFaceFrame;
}

void Tfm_Input::SetUpGrid(QTableWidget* grid, int rows, int firstColumnWidth) {
  grid->setColumnCount(kGridColumns);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A cabinet with drawer boxes or a tall unit has more rows than the grid shows at once.
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setFocusPolicy(Qt::NoFocus);  // the Tab key skips the grids
  grid->setShowGrid(true);
  grid->setWordWrap(false);
  grid->horizontalHeader()->setStretchLastSection(true);  // extra room goes to the last column
  grid->setTextElideMode(Qt::ElideNone);
  QFont font = grid->font();
  font.setPointSizeF(font.pointSizeF() * 0.85);  // the fixed column widths hold every text
  grid->setFont(font);
  grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  for (int column = 0; column < kGridColumns; ++column)
    grid->setColumnWidth(
        column, column == 0 ? firstColumnWidth : kColumnWidths[static_cast<std::size_t>(column)]);
  SetGridRows(grid, rows);
  const int gridNumber = grid == sgCarcass ? CAR : grid == sgDoors ? DOR : FFR;
  connect(grid, &QTableWidget::cellClicked, this,
          Trapped([this, grid, gridNumber](int row, int) { GridClick(grid, gridNumber, row); }));
}

void Tfm_Input::BuildGrids() {
  const CutList empty = bw::BuildGrids();
  const std::array<std::pair<QTableWidget*, const Grid*>, 3> grids{
      {{sgCarcass, &empty.carcass}, {sgFaceFrame, &empty.faceFrame}, {sgDoors, &empty.doors}}};
  for (const auto& [grid, cells] : grids) {
    SetGridRows(grid, static_cast<int>(cells->size()));
    for (int column = 0; column < kGridColumns; ++column)
      grid->item(0, column)->setText(QString::fromStdString((*cells)[0][column]));
    for (int row = 1; row < grid->rowCount() && row < static_cast<int>(cells->size()); ++row)
      grid->item(row, 0)->setText(QString::fromStdString((*cells)[row][0]));
    // The header row keeps the look of a fixed row.
    for (int column = 0; column < kGridColumns; ++column)
      grid->item(0, column)->setBackground(grid->palette().button());
  }
}

void Tfm_Input::ClearGrids() {
  for (QTableWidget* grid : {sgCarcass, sgFaceFrame, sgDoors})
    for (int row = 0; row < grid->rowCount(); ++row)
      for (int column = 0; column < kGridColumns; ++column) grid->item(row, column)->setText({});
  SetNotesText({});
  BuildGrids();
}

void Tfm_Input::DoCutList() {
  if (!damage_.empty()) {
    // A damaged value would show as a believable size: the grids keep their part names only.
    impossible_.clear();
    const CutList empty = bw::BuildGrids();
    FillGrid(sgCarcass, CAR, empty.carcass);
    FillGrid(sgFaceFrame, FFR, empty.faceFrame);
    FillGrid(sgDoors, DOR, empty.doors);
    lbDims->SetValue(QString());
    lbHardware->SetValue(QString());
    lbPartsWarning->setText("No cut list: the stored record is damaged");
    lbPartsWarning->setAccessibleDescription(lbPartsWarning->text());
    return;
  }
  const CabinetCut cut = ComputeCut(st_.PRJDATA, st_.DEFDATA, &shownExtras_);
  const CutList list = FormatCutList(cut);
  impossible_ = FindImpossibleCells(cut);
  FillGrid(sgCarcass, CAR, list.carcass);
  FillGrid(sgFaceFrame, FFR, list.faceFrame);
  FillGrid(sgDoors, DOR, list.doors);
  lbDims->SetValue(QString::fromStdString(list.dims));
  lbHardware->SetValue(QString::fromStdString(HardwareSummary(cut.hardware)));
  QString warning = QString::fromStdString(ImpossiblePartsLine(CountImpossibleParts(impossible_)));
  if (warning.isEmpty() && !extras_.Usable())
    warning = "Drawer and tall-unit settings unavailable: see page 6";
  lbPartsWarning->setText(warning);
  lbPartsWarning->setAccessibleDescription(lbPartsWarning->text());  // read out with its name
}

void Tfm_Input::FillGrid(QTableWidget* grid, int gridNumber, const Grid& cells) {
  // Exactly the rows of this cut list: nothing of a longer one shown before remains.
  SetGridRows(grid, static_cast<int>(cells.size()));
  for (int row = 1; row < grid->rowCount() && row < static_cast<int>(cells.size()); ++row) {
    for (int column = 0; column < kGridColumns; ++column)
      grid->item(row, column)->setText(QString::fromStdString(cells[row][column]));
    PaintRow(grid, gridNumber, row);
  }
  grid->setCurrentCell(-1, -1);  // no cell shows as selected
  FitGrid(grid);
}

void Tfm_Input::FitGrid(QTableWidget* grid) {
  // Every column holds its widest cell, header words included; the grid never needs scrolling.
  int width = 2 * grid->frameWidth();
  for (int column = 0; column < kGridColumns; ++column) {
    const int least = column == 0 ? 0 : kColumnWidths[static_cast<std::size_t>(column)];
    grid->resizeColumnToContents(column);
    const int fitted = std::max(least, grid->columnWidth(column));
    grid->setColumnWidth(column, fitted);
    width += fitted;
  }
  const int gridNumber = grid == sgCarcass ? CAR : grid == sgDoors ? DOR : FFR;
  const int shown = RowsShown(gridNumber);
  // Room for the scroll bar of a longer cut list, so that no column is covered by it.
  if (grid->rowCount() > shown) width += grid->verticalScrollBar()->sizeHint().width();
  const int height = 2 * grid->frameWidth() + shown * kRowHeight;
  grid->setMinimumSize(width, height);
}

void Tfm_Input::PaintRow(QTableWidget* grid, int gridNumber, int row) {
  const QColor colour = RowFlagged(gridNumber, row) ? kYellow : kWhite;
  for (int column = 0; column < kGridColumns; ++column) {
    QTableWidgetItem* item = grid->item(row, column);
    item->setBackground(colour);
    item->setToolTip({});
  }
  // A size nobody can cut stays red whatever the row's flag.
  for (const ImpossibleCell& cell : impossible_) {
    if (cell.grid != gridNumber || cell.row != row) continue;
    QTableWidgetItem* item = grid->item(row, cell.column);
    item->setBackground(kImpossibleRed);
    item->setToolTip("Impossible size: " + QString::fromStdString(cell.reason));
  }
}

void Tfm_Input::RestoreRowFlags() {
  // Every row a record can flag, whatever the grid shows now: the cut list of this cabinet
  // may be longer than the last one.
  for (int gridNumber : {CAR, DOR, FFR}) {
    flags_[FlagIndex(gridNumber)] =
        BitsToFlags(st_.PRJDATA.NOTEFLAGS[FlagIndex(gridNumber)], kRecordFlagRows + 1);
    QTableWidget* grid = GridOf(gridNumber);
    for (int row = 1; row < grid->rowCount(); ++row) PaintRow(grid, gridNumber, row);
  }
}

void Tfm_Input::GridClick(QTableWidget* grid, int gridNumber, int row) {
  grid->setCurrentCell(-1, -1);
  if (row < 1) return;  // the header row carries no flag
  if (row <= kRecordFlagRows) {
    auto& flag = flags_[FlagIndex(gridNumber)][static_cast<std::size_t>(row)];
    flag = !flag;
  } else {
    // Beyond what a record holds: kept with the cabinet's drawer and tall-unit settings.
    std::vector<int>& rows = extraFlags_[FlagIndex(gridNumber)];
    const auto at = std::lower_bound(rows.begin(), rows.end(), row);
    if (at != rows.end() && *at == row)
      rows.erase(at);
    else
      rows.insert(at, row);
  }
  PaintRow(grid, gridNumber, row);
  ChangePending();
}

bool Tfm_Input::RowFlagged(int grid, int row) const {
  if (grid < CAR || grid > FFR || row < 1 || row >= GridOf(grid)->rowCount()) return false;
  if (row <= kRecordFlagRows) return flags_[FlagIndex(grid)][static_cast<std::size_t>(row)];
  const std::vector<int>& rows = extraFlags_[FlagIndex(grid)];
  return std::binary_search(rows.begin(), rows.end(), row);
}

std::int16_t Tfm_Input::GridFlagBits(int grid) const {
  return FlagsToBits(flags_[FlagIndex(grid)], GridOf(grid)->rowCount());
}

}  // namespace bw
