// Page 5 of the cabinet window: the three cut-list grids (carcass, face frame, doors) and their
// row flags. The rows a record can flag are kept with the record (NOTEFLAGS), those beyond with
// the cabinet's settings; the grids only show and toggle them.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cut_list.h"
#include "cabinet/part_checks.h"

class QFrame;
class QTableWidget;
class QWidget;

namespace bw {

class CutListGrids : public QObject {
  Q_OBJECT

 public:
  // Builds the grids, their titles and the grain note on `page`.
  explicit CutListGrids(QWidget* page);

  // The grids with their part names only, as before a cabinet is shown.
  void ShowEmpty();
  // The cut list's cells; sizes nobody can cut red with their reason.
  void Show(const CutList& list, std::vector<ImpossibleCell> impossible);
  // The flags of the cabinet shown: the record's bits and the settings' rows beyond 16.
  void ShowFlags(const std::array<std::int16_t, 3>& recordBits, const ExtraRowFlags& extra);

  // Row flags of grid CAR, DOR or FFR, row 1..rows-1.
  bool RowFlagged(int grid, int row) const;
  // NOTEFLAGS value of a grid from its row flags.
  std::int16_t FlagBits(int grid) const;
  // The flags of rows beyond 16 the grids show now.
  ExtraRowFlags ExtraFlags() const;

 signals:
  // The user flagged a row or cleared its flag.
  void rowFlagToggled();

 private:
  QTableWidget* MakeGrid(int gridNumber, const char* name, int rows, int firstColumnWidth);
  QTableWidget* GridOf(int gridNumber) const;
  // Makes the grid hold `rows` rows (header included), each with its items.
  void SetRows(QTableWidget* grid, int rows);
  void Fill(int gridNumber, const Grid& cells);
  void Fit(int gridNumber);
  void PaintRow(int gridNumber, int row);
  void Click(int gridNumber, int row);

  QFrame* frame_ = nullptr;  // pCutList
  QTableWidget* carcass_ = nullptr;
  QTableWidget* faceFrame_ = nullptr;
  QTableWidget* doors_ = nullptr;
  std::array<RowFlags, 3> flags_{};  // [grid number - 1][row]
  ExtraRowFlags extraFlags_;         // rows above 16, by grid
  std::vector<ImpossibleCell> impossible_;
};

}  // namespace bw
