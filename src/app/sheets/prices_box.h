// The Materials window's prices of what is bought rather than cut: hinges, drawer slides (a
// price for any length and one per length), shelf pins, pulls, and bought doors and drawer
// fronts by the square foot with the least a piece costs. Typed and refused as stock prices are.
#pragma once

#include <QGroupBox>
#include <functional>

#include "sheets/materials.h"

class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace bw {
class Dialogs;
}

namespace bw::sheets {

// "Invalid price 6,5" and how to type one: the one message of every price field.
QString InvalidPriceText(const QString& typed);

class PricesBox : public QGroupBox {
  Q_OBJECT

 public:
  PricesBox(Dialogs& dialogs, QWidget* parent);
  // Shows the prices of `settings` and edits them there from now on.
  void Edit(MaterialSettings* settings);
  // Runs after each change made.
  std::function<void()> changed;

 private:
  // --- Named controls: objectName = member name ---------------------------------------------
  QLineEdit* edHingePrice = nullptr;
  QLineEdit* edShelfPinPrice = nullptr;
  QLineEdit* edPullPrice = nullptr;
  QLineEdit* edSlidePrice = nullptr;
  QTableWidget* tbSlidePrices = nullptr;
  QLineEdit* edFrontsPerFoot = nullptr;
  QLineEdit* edFrontsMinimum = nullptr;

  std::optional<Cents>* PriceOf(QLineEdit* field);
  void Show();
  void PriceLeft(QLineEdit* field);
  void SlideCellChanged(QTableWidgetItem* item);

  Dialogs& dialogs_;
  MaterialSettings* settings_ = nullptr;
  bool showing_ = false;
};

}  // namespace bw::sheets
