// The Sheet Plan window: what to buy for the whole project, and a picture of each sheet with
// its parts and the saw steps. It opens on the project's plan of record (plan_record.h), the
// plan the command prints too; when the project changed since that plan was made it says so
// and offers to plan again. Planning runs on a worker thread, starting from the plan of record
// so a small edit does not make it jump; the window stays responsive, shows progress and can
// stop it; every plan made is kept as the plan of record. From here the shop packet is saved or printed, the part labels printed, the
// parts exported for other cut-list programs, the materials edited, one part's grain set, and
// the offcuts on hand kept up to date.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "project/records.h"
#include "sheet_texts.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "sheets/plan.h"
#include "sheets/plan_record.h"

class QAction;
class QLabel;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QThread;
class QTimer;

namespace bw {
struct AppContext;
}

namespace bw::sheets {

class SheetView;

// What is planned: the stored cabinets of one project and its defaults.
struct SheetPlanProject {
  std::string dataFolder;
  std::string project;
  std::vector<PRJ738> cabinets;  // in file order
  DEF738 defaults;
  ProjectExtras extras;  // the cabinets' drawer and tall-unit settings
};

class SheetPlanWindow : public QDialog {
  Q_OBJECT

 public:
  SheetPlanWindow(AppContext& ctx, SheetPlanProject project, QWidget* parent = nullptr);
  ~SheetPlanWindow() override;

  // Improvement iterations per material (the engine's default unless set); set before a plan.
  void SetEffort(int effort) { effort_ = effort; }
  // Plans again with the materials as stored, starting from the plan of record; a plan still
  // running is stopped first.
  void Replan();
  void CancelPlanning();
  bool Planning() const { return worker_ != nullptr; }
  bool SavingPacket() const { return packetWorker_ != nullptr; }
  const SheetPlan& Plan() const { return *plan_; }
  const MaterialSettings& Settings() const { return materials_.settings; }
  double SecondsToPlan() const { return seconds_; }

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  int CurrentSheet() const { return current_; }
  void ShowSheet(int index);
  // Selects a part of the shown sheet (index into its parts) in the picture and the list.
  void SelectPart(int index);
  int SelectedPart() const;

  // The commands, also behind the menu and the buttons.
  void SaveShopPacket();
  void PrintShopPacket();
  // Asks for the label sheet, the first label and the file, then writes the labels as a PDF
  // (off the interface thread) and opens it to print.
  void PrintLabels();
  void ExportPartsCsv();
  // Asks for a folder, then writes the files for a CNC router into its folder CNC (off the
  // interface thread): a DXF and an SVG per sheet, a DXF per part copy, the index and the part
  // list.
  void ExportForCnc();
  void OpenMaterials();
  // Adds the plan's usable offcuts to the offcuts on hand, after asking.
  void KeepOffcuts();
  // Takes the offcuts the plan uses out of the offcuts on hand and adds its usable ones, after
  // asking.
  void MarkPlanAsCut();
  // Sets whether a part of the shown sheet (row of the part table) may turn, for that part of
  // its cabinet alone, in the project's materials file; then plans again.
  void SetPartMayTurn(int row, bool mayTurn);

  // The columns of the part table.
  enum PartColumn { kIdColumn, kCabinetColumn, kPartColumn, kSizeColumn, kTurnedColumn, kGrainColumn };

 signals:
  void planned();  // a plan (finished or stopped) is shown

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // --- Named controls: objectName = member name ---------------------------------------------
  QMenuBar* MainMenu = nullptr;
  QAction* actSavePacket = nullptr;
  QAction* actPrint = nullptr;
  QAction* actPrintLabels = nullptr;
  QAction* actExportCsv = nullptr;
  QAction* actExportCnc = nullptr;
  QAction* actMaterials = nullptr;
  QAction* actKeepOffcuts = nullptr;
  QAction* actMarkCut = nullptr;
  QAction* actClose = nullptr;
  QAction* actPrevSheet = nullptr;
  QAction* actNextSheet = nullptr;
  QAction* actZoomFit = nullptr;
  QAction* actZoomIn = nullptr;
  QAction* actZoomOut = nullptr;
  QLabel* lbUnplaced = nullptr;
  QPlainTextEdit* edShopping = nullptr;
  QProgressBar* pbPlanning = nullptr;
  QPushButton* btnCancelPlan = nullptr;
  QLabel* lbPlanStatus = nullptr;
  QListWidget* lsSheets = nullptr;
  QPushButton* btnPrevSheet = nullptr;
  QPushButton* btnNextSheet = nullptr;
  QPushButton* btnZoomFit = nullptr;
  QPushButton* btnZoomIn = nullptr;
  QPushButton* btnZoomOut = nullptr;
  QLabel* lbSheetCaption = nullptr;
  QScrollArea* saSheet = nullptr;
  SheetView* vwSheet = nullptr;
  QTableWidget* tbSheetParts = nullptr;
  QListWidget* lsCuts = nullptr;
  QLabel* lbPointed = nullptr;
  QPushButton* btnSavePacket = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnPrintLabels = nullptr;
  QPushButton* btnExportCsv = nullptr;
  QPushButton* btnMaterials = nullptr;
  QPushButton* btnKeepOffcuts = nullptr;
  QPushButton* btnMarkCut = nullptr;
  QPushButton* btnClose = nullptr;

  void BuildMenu();
  void BuildLayout();
  void LoadMaterialSettings();
  // Shows the plan of record, asks to plan again when the project changed since it was made,
  // or plans when there is none (or it cannot be used).
  void OpenPlanOfRecord();
  // Runs `make` on the worker thread; its plan is shown when done (`fromRecord`: a kept plan
  // shown again, nothing new to keep).
  void StartWorker(std::function<SheetPlan(const PlanOptions&)> make, bool fromRecord);
  void KeepPlanOfRecord();
  std::string Fingerprint() const;
  void StopWorker();
  void OnProgress(int generation, int done, int total);
  void OnPlanned(int generation, std::shared_ptr<SheetPlan> plan, const QString& error, bool fromRecord);
  void SetPlanningShown(bool planning);
  void SetSaving(bool saving);
  // A PDF written off the interface thread: the box title, what it is ("the labels"), the
  // status text before its path once saved, and whether to open it then.
  struct PdfJob {
    QString title;
    QString what;
    QString saved;
    bool open = false;
  };
  void SavePdf(const PdfJob& job, const QString& path, std::function<void(const std::string&)> write);
  void OnPdfSaved(const PdfJob& job, const QString& error, const QString& path);
  void FillShoppingList();
  void FillSheetList();
  void FillPartTable();
  void FillCutList();
  void LoadOffcutStock();
  // The plan's usable offcuts, as pieces to keep.
  std::vector<Offcut> PlanOffcuts() const;
  void UpdateNavigation();
  void SetZoom(double zoom);
  void ApplyZoom();

  AppContext& ctx_;
  SheetPlanProject project_;
  std::vector<SheetPart> parts_;
  HardwareCounts hardware_;
  LoadedMaterials materials_;
  std::vector<Offcut> offcuts_;  // on hand, as read before the plan
  QString offcutWarningsSaid_;   // the offcuts file's warnings last shown, so they are said once
  LoadedPlanRecord record_;      // the plan of record as read or last kept
  int effort_ = kDefaultEffort;
  std::shared_ptr<SheetPlan> plan_;
  std::vector<SheetRef> sheets_;
  int current_ = -1;
  double zoom_ = 1;  // 1: the sheet fits the view
  QThread* worker_ = nullptr;
  QThread* packetWorker_ = nullptr;
  std::shared_ptr<std::atomic<bool>> cancel_;
  int generation_ = 0;
  QElapsedTimer clock_;
  QTimer* ticker_ = nullptr;
  double seconds_ = 0;
  bool fillingParts_ = false;
  int labelSheet_ = -1;  // the label sheet last chosen (index into LabelSheets()); -1: none yet
};

}  // namespace bw::sheets
