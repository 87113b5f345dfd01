#include "cut_list_grids.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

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

QLabel* Title(QWidget* parent, const char* name, const QString& text) {
  auto* title = new QLabel(text, parent);
  title->setObjectName(name);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  return title;
}

}  // namespace

CutListGrids::CutListGrids(QWidget* page) : QObject(page) {
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 2, 0, 0);
  frame_ = new QFrame(page);
  frame_->setObjectName("pCutList");
  frame_->setAccessibleName("Cut List");
  pageLayout->addWidget(frame_);
  auto* grids = new QGridLayout(frame_);
  grids->setContentsMargins(4, 0, 4, 2);
  grids->setVerticalSpacing(2);
  QLabel* carcassTitle = Title(frame_, "stCarcass", "Carcass");
  QLabel* faceFrameTitle = Title(frame_, "stFaceFrame", "FaceFrame");
  QLabel* doorsTitle = Title(frame_, "stDoors", "Doors");
  carcass_ = MakeGrid(CAR, "sgCarcass", kCarcassRows, 105);
  faceFrame_ = MakeGrid(FFR, "sgFaceFrame", kFaceFrameRows, 90);
  doors_ = MakeGrid(DOR, "sgDoors", kDoorRows, 90);
  carcassTitle->setBuddy(carcass_);
  faceFrameTitle->setBuddy(faceFrame_);
  doorsTitle->setBuddy(doors_);
  QLabel* grain = Title(frame_, "lbGrain", "* Length is direction of Wood Grain");
  grids->addWidget(carcassTitle, 0, 0);
  grids->addWidget(carcass_, 1, 0, 3, 1);
  grids->addWidget(faceFrameTitle, 0, 1);
  grids->addWidget(faceFrame_, 1, 1);
  grids->addWidget(doorsTitle, 2, 1);
  grids->addWidget(doors_, 3, 1);
  grids->addWidget(grain, 4, 0, 1, 2, Qt::AlignCenter);
  grids->setRowStretch(3, 1);
  grids->setColumnStretch(0, 1);
  grids->setColumnStretch(1, 1);
  ShowEmpty();
}

QTableWidget* CutListGrids::MakeGrid(int gridNumber, const char* name, int rows,
                                     int firstColumnWidth) {
  auto* grid = new QTableWidget(frame_);
  grid->setObjectName(name);
  grid->setToolTip(
      "Cut List:\n  Click a row to flag it (yellow) or to clear its flag.\n"
      "  Length is the direction of the wood grain.");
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
  SetRows(grid, rows);
  connect(grid, &QTableWidget::cellClicked, this,
          Trapped([this, gridNumber](int row, int) { Click(gridNumber, row); }));
  return grid;
}

QTableWidget* CutListGrids::GridOf(int gridNumber) const {
  return gridNumber == CAR ? carcass_ : gridNumber == DOR ? doors_ : faceFrame_;
}

void CutListGrids::SetRows(QTableWidget* grid, int rows) {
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

void CutListGrids::ShowEmpty() {
  const CutList empty = BuildGrids();
  for (const auto& [gridNumber, cells] :
       {std::pair{CAR, &empty.carcass}, {FFR, &empty.faceFrame}, {DOR, &empty.doors}}) {
    QTableWidget* grid = GridOf(gridNumber);
    for (int row = 0; row < grid->rowCount(); ++row)
      for (int column = 0; column < kGridColumns; ++column) grid->item(row, column)->setText({});
    SetRows(grid, static_cast<int>(cells->size()));
    for (int column = 0; column < kGridColumns; ++column)
      grid->item(0, column)->setText(QString::fromStdString((*cells)[0][column]));
    for (int row = 1; row < grid->rowCount() && row < static_cast<int>(cells->size()); ++row)
      grid->item(row, 0)->setText(QString::fromStdString((*cells)[row][0]));
    // The header row keeps the look of a fixed row.
    for (int column = 0; column < kGridColumns; ++column)
      grid->item(0, column)->setBackground(grid->palette().button());
  }
}

void CutListGrids::Show(const CutList& list, std::vector<ImpossibleCell> impossible) {
  impossible_ = std::move(impossible);
  Fill(CAR, list.carcass);
  Fill(FFR, list.faceFrame);
  Fill(DOR, list.doors);
}

void CutListGrids::Fill(int gridNumber, const Grid& cells) {
  QTableWidget* grid = GridOf(gridNumber);
  // Exactly the rows of this cut list: nothing of a longer one shown before remains.
  SetRows(grid, static_cast<int>(cells.size()));
  for (int row = 1; row < grid->rowCount() && row < static_cast<int>(cells.size()); ++row) {
    for (int column = 0; column < kGridColumns; ++column)
      grid->item(row, column)->setText(QString::fromStdString(cells[row][column]));
    PaintRow(gridNumber, row);
  }
  grid->setCurrentCell(-1, -1);  // no cell shows as selected
  Fit(gridNumber);
}

void CutListGrids::Fit(int gridNumber) {
  QTableWidget* grid = GridOf(gridNumber);
  // Every column holds its widest cell, header words included; the grid never needs scrolling.
  int width = 2 * grid->frameWidth();
  for (int column = 0; column < kGridColumns; ++column) {
    const int least = column == 0 ? 0 : kColumnWidths[static_cast<std::size_t>(column)];
    grid->resizeColumnToContents(column);
    const int fitted = std::max(least, grid->columnWidth(column));
    grid->setColumnWidth(column, fitted);
    width += fitted;
  }
  const int shown = RowsShown(gridNumber);
  // Room for the scroll bar of a longer cut list, so that no column is covered by it.
  if (grid->rowCount() > shown) width += grid->verticalScrollBar()->sizeHint().width();
  const int height = 2 * grid->frameWidth() + shown * kRowHeight;
  grid->setMinimumSize(width, height);
}

void CutListGrids::PaintRow(int gridNumber, int row) {
  QTableWidget* grid = GridOf(gridNumber);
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

void CutListGrids::ShowFlags(const std::array<std::int16_t, 3>& recordBits,
                             const ExtraRowFlags& extra) {
  extraFlags_ = extra;
  // Every row a record can flag, whatever the grid shows now: the cut list of this cabinet
  // may be longer than the last one.
  for (int gridNumber : {CAR, DOR, FFR}) {
    flags_[FlagIndex(gridNumber)] =
        BitsToFlags(recordBits[FlagIndex(gridNumber)], kRecordFlagRows + 1);
    for (int row = 1; row < GridOf(gridNumber)->rowCount(); ++row) PaintRow(gridNumber, row);
  }
}

void CutListGrids::Click(int gridNumber, int row) {
  GridOf(gridNumber)->setCurrentCell(-1, -1);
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
  PaintRow(gridNumber, row);
  emit rowFlagToggled();
}

bool CutListGrids::RowFlagged(int grid, int row) const {
  if (grid < CAR || grid > FFR || row < 1 || row >= GridOf(grid)->rowCount()) return false;
  if (row <= kRecordFlagRows) return flags_[FlagIndex(grid)][static_cast<std::size_t>(row)];
  const std::vector<int>& rows = extraFlags_[FlagIndex(grid)];
  return std::binary_search(rows.begin(), rows.end(), row);
}

std::int16_t CutListGrids::FlagBits(int grid) const {
  return FlagsToBits(flags_[FlagIndex(grid)], GridOf(grid)->rowCount());
}

ExtraRowFlags CutListGrids::ExtraFlags() const {
  ExtraRowFlags shownFlags = extraFlags_;
  // A flag of a row that is gone goes with it.
  for (int grid : {CAR, DOR, FFR}) {
    std::vector<int>& rows = shownFlags[FlagIndex(grid)];
    const int shown = GridOf(grid)->rowCount();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [shown](int row) { return row >= shown; }),
               rows.end());
  }
  return shownFlags;
}

}  // namespace bw
