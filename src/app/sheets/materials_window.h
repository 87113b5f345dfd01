// The Materials window: the shop (its tools and their limits), what the parts are cut from
// (name, thicknesses served, every stock size with its price and count on hand, kerf, trim,
// grain), which parts may turn on the sheet, and the prices of what is bought (prices_box), for
// this project alone or for every project of the data folder. Saved atomically; closing with
// unsaved changes asks. The shop's group lives in materials_window_shop.cpp.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "sheets/materials.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

namespace bw {
struct AppContext;
}

namespace bw::sheets {

class PricesBox;

class MaterialsWindow : public QDialog {
  Q_OBJECT

 public:
  // partNames: the project's part names that rules can name (without counts).
  MaterialsWindow(AppContext& ctx, std::string dataFolder, std::string project,
                  std::vector<std::string> partNames, QWidget* parent = nullptr);

  enum class Scope { Project, Folder };
  Scope CurrentScope() const { return scope_; }
  std::string FilePath() const;  // the file the window edits
  const MaterialSettings& Edited() const { return edited_; }
  bool Unsaved() const { return edited_ != saved_; }
  bool SavedAny() const { return savedAny_; }
  // Writes the edited materials; false (after saying why) when the file could not be written
  // or another program changed it since it was read (then asking whether to reload it).
  bool Save();

  // The columns of the stock table.
  enum StockColumn { kSizeColumn = 0, kPriceColumn = 1, kOnHandColumn = 2 };

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape closes through the same question

 private:
  // --- Named controls: objectName = member name ---------------------------------------------
  QRadioButton* rbProject = nullptr;
  QRadioButton* rbFolder = nullptr;
  QLabel* lbFile = nullptr;
  // The shop (materials_window_shop.cpp).
  QCheckBox* chkTableSaw = nullptr;
  QLineEdit* edLargestRip = nullptr;
  QLineEdit* edFenceEdge = nullptr;
  QLineEdit* edSawKerf = nullptr;
  QCheckBox* chkSled = nullptr;
  QLineEdit* edSledCut = nullptr;
  QComboBox* cbGuidedSaw = nullptr;
  QLineEdit* edGuidedKerf = nullptr;
  QLineEdit* edHandHeld = nullptr;
  QListWidget* lsMaterials = nullptr;
  QPushButton* btnAddMaterial = nullptr;
  QPushButton* btnRemoveMaterial = nullptr;
  QLineEdit* edMatName = nullptr;
  QComboBox* cbMatKind = nullptr;
  QLineEdit* edThicknesses = nullptr;
  QTableWidget* tbStock = nullptr;
  QPushButton* btnAddStock = nullptr;
  QPushButton* btnRemoveStock = nullptr;
  QLineEdit* edKerf = nullptr;
  QLineEdit* edTrim = nullptr;
  QCheckBox* chkGrain = nullptr;
  QLineEdit* edPrice = nullptr;
  QTableWidget* tbTurn = nullptr;
  QPushButton* btnSaveMaterials = nullptr;
  QPushButton* btnCloseMaterials = nullptr;

  void BuildLayout();
  void Load(Scope scope);
  void FillList();
  // The shop's group: built, shown from edited_, and its field rules.
  QGroupBox* BuildShop();
  void ShowShop();
  void ShopToolToggled();
  void GuidedSawChosen(int index);
  void ShopLengthLeft(QLineEdit* field);
  void ShowMaterial(int index);
  void FillStockTable();
  void FillTurnTable();
  // Asks about unsaved changes; false when the user chose to stay.
  bool SettleUnsaved();
  // The field rules, run when a field is left; each stores into edited_ or puts the field back.
  void NameLeft();
  void KindChosen(int index);
  void ThicknessesLeft();
  void MeasurementLeft(QLineEdit* field);
  void GrainToggled(bool on);
  void PriceLeft();
  void StockCellChanged(QTableWidgetItem* item);
  void AddStock();
  void RemoveStock();
  void AddMaterial();
  void RemoveMaterial();
  Material* Current();
  void Invalid(QLineEdit* field, const QString& message, const QString& fallback);
  void UpdateTitle();

  AppContext& ctx_;
  std::string dataFolder_;
  std::string project_;
  std::vector<std::string> partNames_;
  Scope scope_ = Scope::Folder;
  MaterialSettings edited_;
  MaterialSettings saved_;
  bool fileExists_ = false;
  SeenFile seen_;  // the file as it was read: Save refuses when another program changed it
  bool savedAny_ = false;
  bool showing_ = false;  // fields being filled by code
  int current_ = -1;
  QButtonGroup* scopeGroup_ = nullptr;
  PricesBox* prices_ = nullptr;  // hardware and bought doors and fronts
};

// "48 x 96" (width x length) of a stock size; and the reading of a typed size, either way
// round, as (length, width) with the longer side first; nothing when it is not two lengths.
QString StockSizeText(const Stock& stock);
struct TypedStockSize {
  Length64 length = 0;
  Length64 width = 0;
  bool turned = false;  // typed with the length first
};
std::optional<TypedStockSize> ReadStockSize(const QString& typed);

// A measurement typed in a field, read as the cabinet window reads it; nothing when refused.
std::optional<Length64> TypedLength(const QString& typed);
// A length in a field: the tape text, empty for 0 (as the cabinet window shows it).
QString TapeField(Length64 length);

}  // namespace bw::sheets
