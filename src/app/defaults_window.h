// The window in which the user edits the open project's defaults: the appearance choices and
// the default dimensions new cabinets start from. Shown modally by its caller; every close
// writes the record back (there is no cancel).
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace bw {

struct AppContext;
class StatusBar;
struct TapeFieldRow;

class Tfm_Default : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_Default(AppContext& ctx, QWidget* parent = nullptr);
  ~Tfm_Default() override;


  // DEFDATA -> controls.
  void ShowDefault();
  // Controls -> DEFDATA, then writes the record at the file position left by DefSRS. Refuses
  // (returns false, nothing written, message shown, focus on the field) a measurement that is
  // not one and a shelf count that is empty, not a whole number or does not fit its byte.
  bool DefUpdate();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // Escape closes like every other way: through the close-time checks and the save.
  void reject() override;

 private:
  struct TapeEdit {
    QLineEdit* edit;
    const TapeFieldRow* field;
  };

  void BuildAppearanceTab(QWidget* page);
  void BuildDimensionsTab(QWidget* page);
  void BuildMenu();
  QLineEdit* NewTapeEdit(const TapeFieldRow& field, QWidget* parent);
  // The measurement edit of the field table named `name`.
  QLineEdit* TapeFieldEdit(const char* name, QWidget* parent);
  QLineEdit* NewShelfEdit(const char* name, const QString& hint, QWidget* parent);
  QGroupBox* NewRadioGroup(const char* name, const QString& caption, const QStringList& items,
                           const QString& hint, QButtonGroup*& group, QWidget* parent,
                           Qt::Orientation orientation = Qt::Horizontal);
  QLineEdit* Tape(const char* name) const;
  const TapeEdit* FindTape(const QObject* edit) const;

  void FormActivate();
  void TapeExit(const TapeEdit& tape);
  void rgFrontStyleClick(int index);
  void CabBasicChange(int index);
  bool FormCloseQuery();
  void AskFacingTape();
  void AskDoorOverlay();
  bool ReadShelves(std::uint8_t& wall, std::uint8_t& base);
  void UserGuide1Click();
  void AboutClick();
  void Status0Click();
  void Status1Click();

  AppContext& ctx_;
  bool loaded_ = false;     // the record was read and shown; only then may a close write it
  int exitInProgress_ = 0;  // focus moves made by an exit check run no further checks
  int exitChecksRun_ = 0;

  QTabWidget* CabBasic_ = nullptr;
  QWidget* Appearance_ = nullptr;
  QWidget* Dimensions_ = nullptr;
  QLabel* A_Proj_ = nullptr;
  QLabel* D_Proj_ = nullptr;
  QWidget* edApp_ = nullptr;  // hands the focus to its page
  QWidget* edDim_ = nullptr;
  QGroupBox* rgFrontStyle_ = nullptr;
  QGroupBox* rgDoorSrc_ = nullptr;
  QGroupBox* rgJoinery_ = nullptr;
  QButtonGroup* frontStyle_ = nullptr;
  QButtonGroup* doorSrc_ = nullptr;
  QButtonGroup* joinery_ = nullptr;
  QCheckBox* cbFaceTape_ = nullptr;
  QLineEdit* edShelfW_ = nullptr;
  QLineEdit* edShelfB_ = nullptr;
  std::vector<TapeEdit> tapes_;
  StatusBar* Panel1_ = nullptr;
  QAction* Show1_ = nullptr;
  QAction* Hide1_ = nullptr;
};

}  // namespace bw
