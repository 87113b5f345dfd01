/*
 * Plans how a project's cabinet parts are cut from sheets, shows the plan sheet by sheet, and
 * writes it out as a shop packet, labels, CSV or CNC files. The constructor derives the part list
 * and hardware from the project, loads materials and offcuts, and once the event loop runs opens
 * the plan of record. That record is rebuilt through PlanFromRecord when its fingerprint matches;
 * otherwise a new plan is made with MakeSheetPlan. Planning runs on a QThread (worker_) that posts
 * progress and its result back as queued calls tagged with generation_, so posts from a stopped or
 * superseded run are dropped. OnPlanned swaps in plan_, stores a fresh plan as the record, and
 * refills the shopping list, sheet list, part table and cut list. PDFs, labels and CNC files are
 * written on a second thread (packetWorker_) through SavePdf, and grain or material edits end in
 * Replan.
 */
#include "sheet_plan_window.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <new>

#include "app_context.h"
#include "project/app_state.h"
#include "dialogs.h"
#include "project/record_file.h"
#include "project/reports.h"
#include "files/safe_write.h"
#include "cnc/cnc_export.h"
#include "sheet_drawing.h"
#include "sheet_view.h"
#include "labels_pdf.h"
#include "shell.h"
#include "shop_packet.h"
#include "window_opener.h"
#include "sheets/labels.h"
#include "text/visible_text.h"

namespace bw::sheets {
namespace {

// Zoom In multiplies zoom_ by this step and Zoom Out divides by it. For example, three steps in
// from fit give 1 × 1.25³ = 1.953125. SetZoom clamps the result to the range 1 to kMaxZoom.
constexpr double kZoomStep = 1.25;
// Upper bound for zoom_. ApplyZoom disables Zoom In once zoom_ reaches it.
constexpr double kMaxZoom = 8;
// Text colour for lbUnplaced, applied through its palette's WindowText role.
const QColor kWarningColour(0xC0, 0x00, 0x00);

// Shorthand used throughout to turn the UTF-8 std::string text of the plan and project into
// QString.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// A label showing a value: the value is also its accessible description, so it is read out
// with the label's name.
void SetValue(QLabel* label, const QString& value) {
  label->setText(value);
  label->setAccessibleDescription(value);
}


// Makes a button whose accessible name is its caption with the '&' mnemonic markers removed.
// Auto-default is off, so Enter in the dialog does not press whichever button happens to have
// focus.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(QString(caption).remove('&'));
  button->setAutoDefault(false);
  return button;
}

// Turns a '/'-separated path into the platform's form for messages, for example with backslashes
// on Windows.
QString NativePath(const std::string& path) {
  return QDir::toNativeSeparators(QString::fromStdString(path));
}

// The three part-list formats, as the save dialog offers them.
const QStringList& CsvFilters() {
  // Built once. ExportPartsCsv maps the filter the user picked back to a format by its index in
  // this list, so the order must stay: plain, optimizer, modelling.
  static const QStringList filters{
      QStringLiteral("Parts list: cabinet, part, sizes, material, grain (*.csv)"),
      QStringLiteral("Panel optimizer: length, width, qty, label, enabled, material (*.csv)"),
      QStringLiteral("Modelling tool: designation, length, width, thickness, quantity, material "
                     "(*.csv)")};
  return filters;
}

}  // namespace

// plan_ starts as an empty SheetPlan, so code that reads plan_ before the first plan arrives
// (ShowSheet's check of plan_->parts, for example) has an object to read.
SheetPlanWindow::SheetPlanWindow(AppContext& ctx, SheetPlanProject project, QWidget* parent)
    : QDialog(parent), ctx_(ctx), project_(std::move(project)),
      plan_(std::make_shared<SheetPlan>()) {
  setObjectName(QStringLiteral("SheetPlanWindow"));
  setWindowTitle(QStringLiteral("Sheet Plan - ") + Q(project_.project));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // The part list and hardware are derived once per window; every replan and the record check
  // reuse these copies.
  parts_ = DerivePartList(project_.cabinets, project_.defaults, project_.extras);
  hardware_ = ProjectHardware(project_.cabinets, project_.defaults, project_.extras);
  // BuildMenu must come before BuildLayout: the layout's buttons trigger the actions made here,
  // and SetPlanningShown and UpdateNavigation enable and disable those actions.
  BuildMenu();
  BuildLayout();
  resize(1240, 800);
  // While a plan is being made, this timer rewrites the elapsed time five times a second; for
  // example, after 1500 ms it shows "Planning... 1.5 s". StartWorker starts it and OnPlanned stops
  // it.
  ticker_ = new QTimer(this);
  ticker_->setInterval(200);
  connect(ticker_, &QTimer::timeout, this, [this] {
    SetValue(lbPlanStatus, QStringLiteral("Planning... %1 s").arg(clock_.elapsed() / 1000.0, 0, 'f', 1));
  });
  // Materials load before offcuts because LoadOffcutStock checks each offcut's material against
  // materials_.settings.
  LoadMaterialSettings();
  LoadOffcutStock();
  // The plan of record is shown once the window is up, so a message has a parent.
  QTimer::singleShot(0, this, [this] {
    // If a plan is already under way, or a plan with materials is already held, by the time this
    // zero-delay call runs, the record is not opened over it.
    if (!Planning() && plan_->materials.empty()) OpenPlanOfRecord();
  });
}

// StopWorker cancels the planning thread and joins it before the members its lambdas reach through
// this are destroyed.
SheetPlanWindow::~SheetPlanWindow() {
  StopWorker();
  if (packetWorker_ != nullptr) {
    packetWorker_->wait();  // a packet half written would be lost; it finishes first
    delete packetWorker_;
  }
}

// Builds the File and View menus. Each window button later only triggers one of these actions, so
// each handler is reached the same way from the menu, a shortcut or a button.
void SheetPlanWindow::BuildMenu() {
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  MainMenu->setAccessibleName(QStringLiteral("Main menu"));
  QMenu* file = MainMenu->addMenu(QStringLiteral("&File"));
  actSavePacket = file->addAction(QStringLiteral("Save Shop Packet (PDF)..."), this,
                                  &SheetPlanWindow::SaveShopPacket);
  actSavePacket->setObjectName(QStringLiteral("actSavePacket"));
  actSavePacket->setShortcut(QKeySequence::Save);
  actPrint = file->addAction(QStringLiteral("Print..."), this, &SheetPlanWindow::PrintShopPacket);
  actPrint->setObjectName(QStringLiteral("actPrint"));
  actPrint->setShortcut(QKeySequence::Print);
  actPrintLabels = file->addAction(QStringLiteral("Print Labels..."), this, &SheetPlanWindow::PrintLabels);
  actPrintLabels->setObjectName(QStringLiteral("actPrintLabels"));
  actExportCsv = file->addAction(QStringLiteral("Export Parts (CSV)..."), this,
                                 &SheetPlanWindow::ExportPartsCsv);
  actExportCsv->setObjectName(QStringLiteral("actExportCsv"));
  actExportCnc = file->addAction(QStringLiteral("Export for C&NC..."), this, &SheetPlanWindow::ExportForCnc);
  actExportCnc->setObjectName(QStringLiteral("actExportCnc"));
  file->addSeparator();
  actMaterials = file->addAction(QStringLiteral("Materials..."), this, &SheetPlanWindow::OpenMaterials);
  actMaterials->setObjectName(QStringLiteral("actMaterials"));
  actKeepOffcuts = file->addAction(QStringLiteral("Keep These Offcuts..."), this,
                                   &SheetPlanWindow::KeepOffcuts);
  actKeepOffcuts->setObjectName(QStringLiteral("actKeepOffcuts"));
  actMarkCut = file->addAction(QStringLiteral("Mark Plan as Cut..."), this,
                               &SheetPlanWindow::MarkPlanAsCut);
  actMarkCut->setObjectName(QStringLiteral("actMarkCut"));
  file->addSeparator();
  actClose = file->addAction(QStringLiteral("&Close"), this, &QDialog::close);
  actClose->setObjectName(QStringLiteral("actClose"));

  QMenu* view = MainMenu->addMenu(QStringLiteral("&View"));
  // Previous and Next pass current_ ± 1 to ShowSheet, which clamps the index; UpdateNavigation
  // disables each action at its end of the list.
  actPrevSheet = view->addAction(QStringLiteral("Previous Sheet"), this,
                                 [this] { ShowSheet(current_ - 1); });
  actPrevSheet->setObjectName(QStringLiteral("actPrevSheet"));
  actPrevSheet->setShortcut(QKeySequence(Qt::Key_PageUp));
  actNextSheet = view->addAction(QStringLiteral("Next Sheet"), this,
                                 [this] { ShowSheet(current_ + 1); });
  actNextSheet->setObjectName(QStringLiteral("actNextSheet"));
  actNextSheet->setShortcut(QKeySequence(Qt::Key_PageDown));
  view->addSeparator();
  // Zoom 1 is the fitted size: the sheet fills the scroll area's room, and larger values enlarge
  // it within the scroll area.
  actZoomFit = view->addAction(QStringLiteral("Zoom to Fit"), this, [this] { SetZoom(1); });
  actZoomFit->setObjectName(QStringLiteral("actZoomFit"));
  actZoomFit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  actZoomIn = view->addAction(QStringLiteral("Zoom In"), this,
                              [this] { SetZoom(zoom_ * kZoomStep); });
  actZoomIn->setObjectName(QStringLiteral("actZoomIn"));
  actZoomIn->setShortcut(QKeySequence::ZoomIn);
  actZoomOut = view->addAction(QStringLiteral("Zoom Out"), this,
                               [this] { SetZoom(zoom_ / kZoomStep); });
  actZoomOut->setObjectName(QStringLiteral("actZoomOut"));
  actZoomOut->setShortcut(QKeySequence::ZoomOut);
}

// From top to bottom the window holds the unplaced-parts warning, the shopping list, a progress
// row, and a splitter with three panes. The splitter holds the sheet list, the drawing with its
// navigation, and the part table over the saw steps. The button row sits at the bottom.
void SheetPlanWindow::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setMenuBar(MainMenu);

  // Plain text so part and cabinet names are shown as written rather than read as rich text. The
  // label stays hidden until FillShoppingList finds parts that cannot be cut.
  lbUnplaced = new QLabel(this);
  lbUnplaced->setObjectName(QStringLiteral("lbUnplaced"));
  lbUnplaced->setWordWrap(true);
  lbUnplaced->setTextFormat(Qt::PlainText);
  QPalette red = lbUnplaced->palette();
  red.setColor(QPalette::WindowText, kWarningColour);
  lbUnplaced->setPalette(red);
  QFont bold = lbUnplaced->font();
  bold.setBold(true);
  lbUnplaced->setFont(bold);
  lbUnplaced->setAccessibleName(QStringLiteral("Parts that cannot be cut"));
  lbUnplaced->hide();
  outer->addWidget(lbUnplaced);

  auto* shoppingCaption = new QLabel(QStringLiteral("What to buy:"), this);
  shoppingCaption->setFont(bold);
  outer->addWidget(shoppingCaption);
  edShopping = new QPlainTextEdit(this);
  edShopping->setObjectName(QStringLiteral("edShopping"));
  edShopping->setReadOnly(true);
  edShopping->setAccessibleName(QStringLiteral("Shopping list"));
  edShopping->setMaximumHeight(130);
  shoppingCaption->setBuddy(edShopping);
  outer->addWidget(edShopping);

  // The bar and the Stop button are shown only while planning (SetPlanningShown); the PDF progress
  // callback also shows the bar.
  auto* progressRow = new QHBoxLayout;
  pbPlanning = new QProgressBar(this);
  pbPlanning->setObjectName(QStringLiteral("pbPlanning"));
  pbPlanning->setAccessibleName(QStringLiteral("Planning progress"));
  btnCancelPlan = Button(this, "btnCancelPlan", QStringLiteral("Stop Planning"));
  btnCancelPlan->setAccessibleName(QStringLiteral("Stop planning"));
  connect(btnCancelPlan, &QPushButton::clicked, this, &SheetPlanWindow::CancelPlanning);
  lbPlanStatus = new QLabel(this);
  lbPlanStatus->setObjectName(QStringLiteral("lbPlanStatus"));
  lbPlanStatus->setAccessibleName(QStringLiteral("Planning status"));
  progressRow->addWidget(pbPlanning, 1);
  progressRow->addWidget(btnCancelPlan);
  progressRow->addWidget(lbPlanStatus, 2);
  outer->addLayout(progressRow);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  lsSheets = new QListWidget(splitter);
  lsSheets->setObjectName(QStringLiteral("lsSheets"));
  lsSheets->setAccessibleName(QStringLiteral("Sheets"));
  lsSheets->setMinimumWidth(200);
  // The row != current_ test keeps a row change made by ShowSheet from showing the same sheet
  // again. ShowSheet also blocks the list's signals while it sets the row.
  connect(lsSheets, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row != current_) ShowSheet(row);
  });

  auto* centre = new QWidget(splitter);
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  auto* navigation = new QHBoxLayout;
  btnPrevSheet = Button(centre, "btnPrevSheet", QStringLiteral("< Previous"));
  btnPrevSheet->setAccessibleName(QStringLiteral("Previous sheet"));
  btnNextSheet = Button(centre, "btnNextSheet", QStringLiteral("Next >"));
  btnNextSheet->setAccessibleName(QStringLiteral("Next sheet"));
  btnZoomFit = Button(centre, "btnZoomFit", QStringLiteral("Zoom to Fit"));
  btnZoomIn = Button(centre, "btnZoomIn", QStringLiteral("Zoom In"));
  btnZoomOut = Button(centre, "btnZoomOut", QStringLiteral("Zoom Out"));
  connect(btnPrevSheet, &QPushButton::clicked, actPrevSheet, &QAction::trigger);
  connect(btnNextSheet, &QPushButton::clicked, actNextSheet, &QAction::trigger);
  connect(btnZoomFit, &QPushButton::clicked, actZoomFit, &QAction::trigger);
  connect(btnZoomIn, &QPushButton::clicked, actZoomIn, &QAction::trigger);
  connect(btnZoomOut, &QPushButton::clicked, actZoomOut, &QAction::trigger);
  lbSheetCaption = new QLabel(centre);
  lbSheetCaption->setObjectName(QStringLiteral("lbSheetCaption"));
  lbSheetCaption->setFont(bold);
  lbSheetCaption->setAccessibleName(QStringLiteral("Sheet shown"));
  navigation->addWidget(btnPrevSheet);
  navigation->addWidget(btnNextSheet);
  navigation->addSpacing(12);
  navigation->addWidget(lbSheetCaption, 1);
  navigation->addWidget(btnZoomFit);
  navigation->addWidget(btnZoomIn);
  navigation->addWidget(btnZoomOut);
  centreLayout->addLayout(navigation);
  saSheet = new QScrollArea(centre);
  saSheet->setObjectName(QStringLiteral("saSheet"));
  saSheet->setAccessibleName(QStringLiteral("Sheet drawing"));
  // The scroll area does not resize vwSheet: ApplyZoom gives it its size, and when that is larger
  // than the viewport the scroll bars appear.
  saSheet->setWidgetResizable(false);
  saSheet->setAlignment(Qt::AlignCenter);
  saSheet->installEventFilter(this);  // the drawing follows the room it has
  // Made without a parent; setWidget below reparents it into the scroll area.
  vwSheet = new SheetView;
  vwSheet->setObjectName(QStringLiteral("vwSheet"));
  vwSheet->setAccessibleName(QStringLiteral("Sheet shown, with its parts"));
  saSheet->setWidget(vwSheet);
  centreLayout->addWidget(saSheet, 1);
  lbPointed = new QLabel(centre);
  lbPointed->setObjectName(QStringLiteral("lbPointed"));
  lbPointed->setAccessibleName(QStringLiteral("Part pointed at"));
  centreLayout->addWidget(lbPointed);
  connect(vwSheet, &SheetView::partClicked, this, &SheetPlanWindow::SelectPart);
  // The index is into the current PlannedSheet's parts. It is resolved through sheets_[current_]
  // to its material and sheet, and -1 or the absence of a shown sheet clears the description.
  connect(vwSheet, &SheetView::partPointed, this, [this](int index) {
    if (index < 0 || current_ < 0) {
      SetValue(lbPointed, {});
      return;
    }
    const SheetRef& ref = sheets_[static_cast<std::size_t>(current_)];
    const PlannedSheet& sheet =
        plan_->materials[static_cast<std::size_t>(ref.material)].sheets[static_cast<std::size_t>(ref.sheet)];
    SetValue(lbPointed, Q(PartDescription(*plan_, sheet.parts[static_cast<std::size_t>(index)])));
  });

  auto* right = new QSplitter(Qt::Vertical, splitter);
  // The six headers must stay in the order of the k...Column constants that FillPartTable and the
  // grain handler use to address cells.
  tbSheetParts = new QTableWidget(0, 6, right);
  tbSheetParts->setObjectName(QStringLiteral("tbSheetParts"));
  tbSheetParts->setTabKeyNavigation(false);  // one Tab stop; the arrow keys move between cells
  tbSheetParts->setAccessibleName(QStringLiteral("Parts on this sheet"));
  tbSheetParts->setHorizontalHeaderLabels(
      {QStringLiteral("Id"), QStringLiteral("Cabinet"), QStringLiteral("Part"),
       QStringLiteral("Width x Length"), QStringLiteral("Turned"), QStringLiteral("May turn")});
  tbSheetParts->horizontalHeaderItem(kGrainColumn)
      ->setToolTip(QStringLiteral("Untick for a part that shows (a wall cabinet's bottom): it keeps "
                                  "its grain along its length. Kept for this part of this cabinet."));
  tbSheetParts->setSelectionBehavior(QAbstractItemView::SelectRows);
  tbSheetParts->setSelectionMode(QAbstractItemView::SingleSelection);
  tbSheetParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tbSheetParts->horizontalHeader()->setStretchLastSection(true);
  tbSheetParts->setMinimumWidth(420);
  // currentCellChanged passes the new row first. fillingParts_ stops FillPartTable and
  // SelectPart's own setCurrentCell from echoing back into SelectPart.
  connect(tbSheetParts, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!fillingParts_ && row >= 0) SelectPart(row);
  });
  // Only a change to the grain column's check box counts; items set while the table is being
  // filled are ignored through fillingParts_.
  connect(tbSheetParts, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (fillingParts_ || item->column() != kGrainColumn) return;
    const int row = item->row();
    const bool mayTurn = item->checkState() == Qt::Checked;
    // After the signal: planning again replaces the table this item belongs to.
    QMetaObject::invokeMethod(this, [this, row, mayTurn] { SetPartMayTurn(row, mayTurn); },
                              Qt::QueuedConnection);
  });
  auto* cutsBox = new QWidget(right);
  auto* cutsLayout = new QVBoxLayout(cutsBox);
  cutsLayout->setContentsMargins(0, 0, 0, 0);
  auto* cutsCaption = new QLabel(QStringLiteral("Saw steps, in order:"), cutsBox);
  lsCuts = new QListWidget(cutsBox);
  lsCuts->setObjectName(QStringLiteral("lsCuts"));
  lsCuts->setAccessibleName(QStringLiteral("Saw steps"));
  cutsCaption->setBuddy(lsCuts);
  cutsLayout->addWidget(cutsCaption);
  cutsLayout->addWidget(lsCuts, 1);

  // Only the middle pane, the drawing, grows with the window; the panes start 220, 560 and 460
  // pixels wide.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(2, 0);
  splitter->setSizes({220, 560, 460});
  outer->addWidget(splitter, 1);

  auto* buttons = new QHBoxLayout;
  btnSavePacket = Button(this, "btnSavePacket", QStringLiteral("Save Shop Packet (PDF)..."));
  btnPrint = Button(this, "btnPrint", QStringLiteral("Print..."));
  btnPrintLabels = Button(this, "btnPrintLabels", QStringLiteral("Print Labels..."));
  btnExportCsv = Button(this, "btnExportCsv", QStringLiteral("Export Parts (CSV)..."));
  btnMaterials = Button(this, "btnMaterials", QStringLiteral("Materials..."));
  btnKeepOffcuts = Button(this, "btnKeepOffcuts", QStringLiteral("Keep These Offcuts..."));
  btnMarkCut = Button(this, "btnMarkCut", QStringLiteral("Mark Plan as Cut..."));
  btnClose = Button(this, "btnClose", QStringLiteral("Close"));
  connect(btnSavePacket, &QPushButton::clicked, actSavePacket, &QAction::trigger);
  connect(btnPrint, &QPushButton::clicked, actPrint, &QAction::trigger);
  connect(btnPrintLabels, &QPushButton::clicked, actPrintLabels, &QAction::trigger);
  connect(btnExportCsv, &QPushButton::clicked, actExportCsv, &QAction::trigger);
  connect(btnMaterials, &QPushButton::clicked, actMaterials, &QAction::trigger);
  connect(btnKeepOffcuts, &QPushButton::clicked, actKeepOffcuts, &QAction::trigger);
  connect(btnMarkCut, &QPushButton::clicked, actMarkCut, &QAction::trigger);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  // The output and offcut buttons sit on the left, with Close pushed to the right by the stretch.
  for (QPushButton* button :
       {btnSavePacket, btnPrint, btnPrintLabels, btnExportCsv, btnMaterials, btnKeepOffcuts, btnMarkCut})
    buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  outer->addLayout(buttons);
  // The layout starts in the idle state, with progress hidden and actions enabled, and sets
  // navigation and zoom from current_.
  SetPlanningShown(false);
  UpdateNavigation();
}

// Collects the load message and every warning into one dialog and shows nothing when both are
// empty. When materials_.paths is empty, the message also says the built-in materials stand in.
void SheetPlanWindow::LoadMaterialSettings() {
  materials_ = LoadMaterials(project_.dataFolder, project_.project);
  QStringList notes;
  if (!materials_.message.empty())
    notes << Q(materials_.message) +
                 (materials_.paths.empty() ? QStringLiteral("\nThe built-in materials are used instead.")
                                           : QString());
  for (const std::string& warning : materials_.warnings) notes << Q(warning);
  if (!notes.isEmpty()) ctx_.dialogs.Warning(this, QStringLiteral("Materials"), notes.join('\n'));
}

// Replaces offcuts_ with what the file holds. A load message is reported on each call.
void SheetPlanWindow::LoadOffcutStock() {
  const LoadedOffcuts loaded = LoadOffcuts(project_.dataFolder);
  offcuts_ = loaded.offcuts;
  if (!loaded.message.empty())
    ctx_.dialogs.Warning(this, QStringLiteral("Offcuts"),
                         Q(loaded.message) + QStringLiteral("\nThe plan uses no offcuts on hand."));
  QStringList warnings;
  // Warnings go through VisibleText before being shown.
  for (const std::string& warning : loaded.warnings) warnings << Q(VisibleText(warning));
  for (const std::string& warning : OffcutsOfNoMaterial(loaded, materials_.settings))
    warnings << Q(VisibleText(warning));
  // Per-offcut warnings, including offcuts whose material the settings lack, are shown only when
  // their joined text differs from the last shown list. This way reloading after Mark Plan as Cut
  // does not repeat the same list.
  const QString said = warnings.join('\n');
  if (!warnings.isEmpty() && said != offcutWarningsSaid_)
    ctx_.dialogs.Warning(this, QStringLiteral("Offcuts"), said);
  // Also stored when empty, so a list that clears and later comes back is reported again.
  offcutWarningsSaid_ = said;
}

// Covers the parts, material settings and offcuts on hand. OpenPlanOfRecord compares it with the
// stored record, and KeepPlanOfRecord stores it with a new plan.
std::string SheetPlanWindow::Fingerprint() const {
  return PlanFingerprint(parts_, materials_.settings, offcuts_);
}

// --- Planning ---------------------------------------------------------------------------------

void SheetPlanWindow::OpenPlanOfRecord() {
  // There are four outcomes. A damaged or absent record leads to a fresh plan. A matching
  // fingerprint rebuilds the record on the worker, with fromRecord true, so it is not saved again.
  // A mismatch asks the user: Plan Again replans, seeded from the record, and Close rejects the
  // dialog.
  record_ = LoadPlanRecord(project_.dataFolder, project_.project);
  if (record_.Damaged()) {
    ctx_.dialogs.Warning(this, QStringLiteral("Sheet Plan"),
                         QStringLiteral("The plan of record cannot be used:\n") + Q(record_.problem) +
                             QStringLiteral("\nA new plan is made; the damaged file is kept beside it."));
    Replan();
    return;
  }
  if (!record_.record) {
    Replan();
    return;
  }
  if (RecordMatches(record_, Fingerprint())) {
    // The worker lambda gets its own copies of the record, parts, settings, offcuts and hardware,
    // so the thread reads nothing the window may change meanwhile. PlanFromRecord takes no
    // options, so the PlanOptions argument is unused.
    const PlanRecord record = *record_.record;
    StartWorker(
        [this, record, parts = parts_, settings = materials_.settings, offcuts = offcuts_,
         hardware = hardware_](const PlanOptions&) {
          return PlanFromRecord(record, parts, settings, offcuts, hardware);
        },
        true);
    return;
  }
  const Answer answer = ctx_.dialogs.Question(
      this, QStringLiteral("Sheet Plan"),
      QStringLiteral("The cabinets changed since this plan was made (or their materials or the offcuts on "
                     "hand did).\nPlan again, starting from it? Sheets whose parts did not change keep "
                     "their layout."),
      {{QStringLiteral("&Plan Again"), Answer::Yes}, {QStringLiteral("&Close"), Answer::No}}, Answer::Yes);
  if (answer == Answer::Yes) {
    Replan();
    return;
  }
  // Not shown, not printed: it is not the plan of these cabinets.
  reject();
}

void SheetPlanWindow::Replan() {
  // A replan asked for while a PDF is being written is dropped, not queued.
  if (SavingPacket()) return;
  // The plan starts from the plan of record, so that a small edit does not make it jump.
  std::shared_ptr<const std::vector<PreviousPlacement>> previous;
  // Seeding comes only from a loaded record. After a record fails to rebuild, OnPlanned clears
  // record_.record, so that replan starts from nothing.
  if (record_.record)
    previous = std::make_shared<const std::vector<PreviousPlacement>>(PreviousFromRecord(*record_.record));
  // effort_, like the other inputs, is copied at the moment of the call; a later change affects
  // only the next replan.
  StartWorker(
      [parts = parts_, settings = materials_.settings, hardware = hardware_, offcuts = offcuts_, previous,
       effort = effort_](PlanOptions options) {
        options.effort = effort;
        options.offcuts = offcuts;
        if (previous) options.previous = *previous;
        return MakeSheetPlan(parts, settings, options, hardware);
      },
      false);
}

// StopWorker first joins any running plan and bumps generation_, then a new cancel flag and
// generation number tag this run. The thread calls make with options whose cancel flag and
// progress callback reach back to the window. Exceptions do not leave the thread: they become an
// error string passed to OnPlanned, with a PlanCheckError given its own preamble.
void SheetPlanWindow::StartWorker(std::function<SheetPlan(const PlanOptions&)> make, bool fromRecord) {
  StopWorker();
  // The thread holds its own reference to the flag, so the flag outlives cancel_ being replaced by
  // a later run.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancel_ = cancel;
  // For example, if generation_ starts at 0, the first run is tagged 1. A second StartWorker makes
  // it 2 in StopWorker and 3 here, so anything still posted with 1 is ignored.
  const int generation = ++generation_;
  SetPlanningShown(true);
  clock_.start();
  ticker_->start();
  worker_ = QThread::create([this, make = std::move(make), cancel, generation, fromRecord] {
    PlanOptions options;
    options.cancel = cancel.get();
    // Called on the worker thread; the queued invoke runs OnProgress on the window's thread.
    options.progress = [this, generation](int done, int total) {
      QMetaObject::invokeMethod(
          this, [this, generation, done, total] { OnProgress(generation, done, total); },
          Qt::QueuedConnection);
    };
    // Held by shared_ptr so the queued lambda copies a pointer rather than the plan. On an
    // exception it stays an empty plan and error carries the reason.
    auto result = std::make_shared<SheetPlan>();
    QString error;
    try {
      *result = make(options);
    } catch (const PlanCheckError& e) {
      error = QStringLiteral("A layout failed its check, so it is not shown: this is a fault of "
                             "the program; please send a support request.\n") +
              QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    // Exactly one OnPlanned is posted per run, whether the plan was made or failed.
    QMetaObject::invokeMethod(
        this, [this, generation, result, error, fromRecord] { OnPlanned(generation, result, error, fromRecord); },
        Qt::QueuedConnection);
  });
  worker_->setObjectName(QStringLiteral("Sheet planning"));
  worker_->start();
}

// Stores the shown plan with the current fingerprint as JSON. SavePlanRecord is given record_, and
// its FileChangedError reports that the file changed since this window read it. On success record_
// is updated to what was written, so the next save compares against it. Any failure leaves record_
// unchanged, only warns, and the plan stays shown.
void SheetPlanWindow::KeepPlanOfRecord() {
  const PlanRecord record = RecordOf(*plan_, Fingerprint());
  const std::string json = PlanRecordToJson(record);
  try {
    SavePlanRecord(record_, json);
    record_.problem.clear();
    record_.record = record;
    record_.content = json;
  } catch (const FileChangedError& e) {
    ctx_.dialogs.Warning(this, QStringLiteral("Sheet Plan"),
                         QStringLiteral("This plan is not kept as the plan of record: another program changed ") +
                             NativePath(e.path()) +
                             QStringLiteral(" since this window read it. Open the Sheet Plan again to see that plan."));
  } catch (const FileError& e) {
    ctx_.dialogs.Warning(this, QStringLiteral("Sheet Plan"),
                         QStringLiteral("This plan is not kept as the plan of record: ") + NativePath(e.path()) +
                             QStringLiteral(": ") + Q(e.reason()));
  }
}

// Only raises the flag. The worker notices it at its next check and still posts a plan; OnPlanned
// shows it with the "Stopped after" status when plan_->cancelled is set.
void SheetPlanWindow::CancelPlanning() {
  if (cancel_) cancel_->store(true);
  SetValue(lbPlanStatus, QStringLiteral("Stopping..."));
}

// A blocking join, used before a new run and in the destructor. The generation bump makes progress
// and result posts already queued from the joined thread count as stale.
void SheetPlanWindow::StopWorker() {
  if (worker_ == nullptr) return;
  if (cancel_) cancel_->store(true);
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  ++generation_;  // whatever it still posted is stale
}

void SheetPlanWindow::OnProgress(int generation, int done, int total) {
  // A total of 0 or less is ignored, so the bar stays busy (range 0 to 0, set by SetPlanningShown)
  // until a real total arrives.
  if (generation != generation_ || total <= 0) return;
  pbPlanning->setRange(0, total);
  pbPlanning->setValue(done);
}

// Runs on the window's thread. A post from an earlier generation returns at once. The current
// run's thread has posted its last call, so it is joined and deleted here.
void SheetPlanWindow::OnPlanned(int generation, std::shared_ptr<SheetPlan> plan,
                                const QString& error, bool fromRecord) {
  if (generation != generation_) return;
  seconds_ = clock_.elapsed() / 1000.0;
  ticker_->stop();
  if (worker_ != nullptr) {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
  }
  SetPlanningShown(false);
  // A failure while rebuilding the record means the record cannot be used. The user is warned, the
  // record is forgotten so the new plan is not seeded from it, and a fresh plan is started.
  if (!error.isEmpty() && fromRecord) {
    // Kept by another version, or damaged in a way only the checker sees: planned anew.
    ctx_.dialogs.Warning(this, QStringLiteral("Sheet Plan"),
                         QStringLiteral("The plan of record cannot be used:\n") + NativePath(record_.path) +
                             QStringLiteral(": ") + error + QStringLiteral("\nA new plan is made."));
    record_.record.reset();
    Replan();
    return;
  }
  // A fresh plan that fails leaves the previous plan_ and its display as they were.
  if (!error.isEmpty()) {
    SetValue(lbPlanStatus, QStringLiteral("The plan could not be made."));
    ctx_.dialogs.Warning(this, QStringLiteral("Sheet Plan"),
                         QStringLiteral("The sheet plan could not be made:\n") + error);
    return;
  }
  // The view lets go of the old plan's sheet before the plan goes: a layout pass while the new
  // one is filled in (the red lines shown, say) may draw it.
  current_ = -1;
  vwSheet->SetSheet(nullptr, nullptr, nullptr);
  plan_ = std::move(plan);
  // Only a freshly made plan is stored as the record; one rebuilt from the record already matches
  // it.
  if (!fromRecord) KeepPlanOfRecord();
  // sheets_ flattens every material's sheets into one list of material and sheet indices. Its
  // positions are both current_ and the rows of lsSheets.
  sheets_ = AllSheets(*plan_);
  int count = 0;
  // Counts the sheets of all materials; for example, 3 plywood and 2 board sheets give 5.
  for (const MaterialPlan& material : plan_->materials) count += static_cast<int>(material.sheets.size());
  QString status = fromRecord ? QStringLiteral("%1 sheets and boards: the plan of record").arg(count)
                              : QStringLiteral("%1 sheets and boards, planned in %2 s")
                                    .arg(count)
                                    .arg(seconds_, 0, 'f', 2);
  // A run stopped by the user reports how long it ran rather than the sheet count.
  if (plan_->cancelled && !fromRecord)
    status = QStringLiteral("Stopped after %1 s: the plan is whole, but a finished one may need "
                            "fewer sheets.")
                 .arg(seconds_, 0, 'f', 1);
  SetValue(lbPlanStatus, status);
  FillShoppingList();
  FillSheetList();
  current_ = -1;
  // Shows the first sheet, or the empty state when no sheet was planned.
  ShowSheet(sheets_.empty() ? -1 : 0);
  // Emitted only after a successful plan is shown; failures return before this point.
  emit planned();
}

// Shows the progress widgets only while planning and disables the output and offcut actions and
// their buttons meanwhile. Materials is not among them, unlike in SetSaving.
void SheetPlanWindow::SetPlanningShown(bool planning) {
  pbPlanning->setVisible(planning);
  btnCancelPlan->setVisible(planning);
  if (planning) {
    // A range of 0 to 0 draws the bar as busy with no percentage.
    pbPlanning->setRange(0, 0);  // busy until the first material is done
    SetValue(lbPlanStatus, QStringLiteral("Planning..."));
  }
  for (QAction* action : {actSavePacket, actPrint, actPrintLabels, actExportCsv, actExportCnc, actKeepOffcuts, actMarkCut})
    action->setEnabled(!planning);
  for (QPushButton* button : {btnSavePacket, btnPrint, btnPrintLabels, btnExportCsv, btnKeepOffcuts, btnMarkCut})
    button->setEnabled(!planning);
}

// --- Showing the plan -------------------------------------------------------------------------

void SheetPlanWindow::FillShoppingList() {
  QStringList lines;
  // Lines flagged as warnings are left out of the shopping list.
  for (const ShoppingLine& line : ShoppingList(*plan_))
    if (!line.warning) lines << Q(line.text);
  edShopping->setPlainText(lines.join('\n'));
  QStringList unplaced;
  for (const std::string& line : UnplacedLines(*plan_)) unplaced << Q(line);
  SetValue(lbUnplaced, unplaced.join('\n'));
  // The red label shows the parts that cannot be cut and is hidden when there are none.
  lbUnplaced->setVisible(!unplaced.isEmpty());
}

void SheetPlanWindow::FillSheetList() {
  // Signals are blocked so that clearing and refilling the list does not fire currentRowChanged,
  // which would call ShowSheet.
  const QSignalBlocker quiet(lsSheets);
  lsSheets->clear();
  for (const SheetRef& ref : sheets_) {
    const PlannedSheet& sheet = plan_->materials[static_cast<std::size_t>(ref.material)]
                                    .sheets[static_cast<std::size_t>(ref.sheet)];
    // Each row is the sheet's caption with its yield rounded to a whole percent; for example, 87.6
    // gives "(88 %)".
    lsSheets->addItem(Q(SheetCaption(*plan_, ref)) +
                      QStringLiteral(" (%1 %)").arg(sheet.yieldPercent, 0, 'f', 0));
  }
}

// Selects, draws and describes one sheet and refills the table and cut list for it. zoom_ carries
// over between sheets, and ApplyZoom runs last so the view is sized for the new sheet's
// proportions.
void SheetPlanWindow::ShowSheet(int index) {
  if (sheets_.empty()) {
    current_ = -1;
    vwSheet->SetSheet(nullptr, nullptr, nullptr);
    // The caption is "No parts to cut" when the plan has no parts at all, and "No sheets" when
    // parts exist but no sheet holds them.
    SetValue(lbSheetCaption, plan_->parts.empty() ? QStringLiteral("No parts to cut")
                                                 : QStringLiteral("No sheets"));
    FillPartTable();
    UpdateNavigation();
    return;
  }
  // For example, with 5 sheets, Next on sheet index 4 asks for 5 and is clamped back to 4.
  index = std::clamp(index, 0, SheetCount() - 1);
  current_ = index;
  const SheetRef& ref = sheets_[static_cast<std::size_t>(index)];
  const MaterialPlan& material = plan_->materials[static_cast<std::size_t>(ref.material)];
  const PlannedSheet& sheet = material.sheets[static_cast<std::size_t>(ref.sheet)];
  vwSheet->SetSheet(plan_.get(), &material, &sheet);
  SetValue(lbSheetCaption, Q(SheetCaption(*plan_, ref)));
  vwSheet->setAccessibleDescription(lbSheetCaption->text());
  {
    // The block scopes the QSignalBlocker, so only setCurrentRow is silenced.
    const QSignalBlocker quiet(lsSheets);
    lsSheets->setCurrentRow(index);
  }
  SetValue(lbPointed, {});
  FillPartTable();
  UpdateNavigation();
  ApplyZoom();
}

// Makes one row per part on the shown sheet. The row number equals the index into
// PlannedSheet::parts, which SelectPart, the view and SetPartMayTurn all rely on. fillingParts_ is
// set for the whole fill, so the itemChanged and currentCellChanged handlers ignore the cells
// being created.
void SheetPlanWindow::FillPartTable() {
  fillingParts_ = true;
  tbSheetParts->clearContents();
  tbSheetParts->setRowCount(0);
  if (current_ >= 0) {
    const SheetRef& ref = sheets_[static_cast<std::size_t>(current_)];
    const MaterialPlan& material = plan_->materials[static_cast<std::size_t>(ref.material)];
    const PlannedSheet& sheet = material.sheets[static_cast<std::size_t>(ref.sheet)];
    tbSheetParts->setRowCount(static_cast<int>(sheet.parts.size()));
    for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
      const PartLabel label = LabelOf(*plan_, sheet.parts[i]);
      const int row = static_cast<int>(i);
      tbSheetParts->setItem(row, kIdColumn, new QTableWidgetItem(Q(label.id)));
      tbSheetParts->setItem(row, kCabinetColumn, new QTableWidgetItem(Q(label.cabinet)));
      tbSheetParts->setItem(row, kPartColumn, new QTableWidgetItem(Q(label.part)));
      tbSheetParts->setItem(row, kSizeColumn, new QTableWidgetItem(Q(label.size)));
      tbSheetParts->setItem(row, kTurnedColumn, new QTableWidgetItem(sheet.parts[i].turned ? "turned" : ""));
      // The sheet part stores an index into the plan's part list; at() throws if that index is out
      // of range.
      const SheetPart& part = plan_->parts.at(static_cast<std::size_t>(sheet.parts[i].part));
      // The grain cell shows the rule as it now stands, including any per-part setting saved for
      // this cabinet.
      const bool may = MayTurn(materials_.settings, material.material, part);
      auto* grain = new QTableWidgetItem(may ? QStringLiteral("may turn") : QStringLiteral("keeps the grain"));
      // The check box can be changed only when the material's grain matters; otherwise the cell is
      // only selectable but still shows its state.
      grain->setFlags(material.material.grainMatters
                          ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                          : Qt::ItemIsSelectable);
      grain->setCheckState(may ? Qt::Checked : Qt::Unchecked);
      tbSheetParts->setItem(row, kGrainColumn, grain);
    }
    tbSheetParts->resizeColumnsToContents();
  }
  tbSheetParts->clearSelection();
  fillingParts_ = false;
  // The saw steps follow the same sheet, or are cleared when none is shown.
  FillCutList();
}

void SheetPlanWindow::FillCutList() {
  lsCuts->clear();
  if (current_ < 0) return;
  const SheetRef& ref = sheets_[static_cast<std::size_t>(current_)];
  // The steps come from the sheet's index within its own material, not from its position in
  // sheets_.
  for (const std::string& step :
       StepTexts(*plan_, plan_->materials[static_cast<std::size_t>(ref.material)], ref.sheet))
    lsCuts->addItem(Q(step));
}

// The view is highlighted first, even for -1; the table is then moved only for a valid row.
// fillingParts_ keeps setCurrentCell from calling SelectPart again through currentCellChanged.
void SheetPlanWindow::SelectPart(int index) {
  vwSheet->SetSelectedPart(index);
  if (index < 0 || index >= tbSheetParts->rowCount()) return;
  if (tbSheetParts->currentRow() != index) {
    fillingParts_ = true;
    tbSheetParts->setCurrentCell(index, 0);
    fillingParts_ = false;
  }
  tbSheetParts->selectRow(index);
  tbSheetParts->scrollToItem(tbSheetParts->item(index, 0));
}

// The view holds the one record of the selected part.
int SheetPlanWindow::SelectedPart() const { return vwSheet->SelectedPart(); }

// For example, with 5 sheets and current_ at 4, Previous is enabled and Next is disabled because 5
// < 5 is false. ApplyZoom refines the zoom-in and zoom-out states afterwards.
void SheetPlanWindow::UpdateNavigation() {
  const bool any = current_ >= 0;
  for (QAction* action : {actZoomFit, actZoomIn, actZoomOut}) action->setEnabled(any);
  for (QPushButton* button : {btnZoomFit, btnZoomIn, btnZoomOut}) button->setEnabled(any);
  actPrevSheet->setEnabled(any && current_ > 0);
  btnPrevSheet->setEnabled(actPrevSheet->isEnabled());
  actNextSheet->setEnabled(any && current_ + 1 < SheetCount());
  btnNextSheet->setEnabled(actNextSheet->isEnabled());
}

// The middle of the viewport is turned into sheet coordinates before the resize. Afterwards the
// scroll bars are set so that the same sheet point is back in the middle. For example, at zoom 2
// Zoom In gives 2.5, while Zoom Out from 1 asks 0.8 and is clamped to 1.
void SheetPlanWindow::SetZoom(double zoom) {
  // The point of the sheet in the middle of the view stays there.
  const QSize viewport = saSheet->viewport()->size();
  const QPointF middle = vwSheet->SheetPoint(
      QPointF(saSheet->horizontalScrollBar()->value() + viewport.width() / 2.0,
              saSheet->verticalScrollBar()->value() + viewport.height() / 2.0));
  // Clamping here covers the shortcuts too, which stay active even when their buttons are
  // disabled.
  zoom_ = std::clamp(zoom, 1.0, kMaxZoom);
  ApplyZoom();
  const QSize shown = saSheet->viewport()->size();
  const QPointF back = vwSheet->ViewPoint(middle);
  saSheet->horizontalScrollBar()->setValue(static_cast<int>(std::lround(back.x() - shown.width() / 2.0)));
  saSheet->verticalScrollBar()->setValue(static_cast<int>(std::lround(back.y() - shown.height() / 2.0)));
}

void SheetPlanWindow::ApplyZoom() {
  // The room without scroll bars, so fitting does not depend on whether they show right now;
  // only the sheet grows, so a long narrow board stays in the middle of the view.
  vwSheet->resize(vwSheet->ZoomedSize(saSheet->maximumViewportSize(), zoom_));
  // Zoom Out is enabled only above fit, and Zoom In only below kMaxZoom, each only while a sheet
  // is shown.
  actZoomOut->setEnabled(current_ >= 0 && zoom_ > 1);
  btnZoomOut->setEnabled(actZoomOut->isEnabled());
  actZoomIn->setEnabled(current_ >= 0 && zoom_ < kMaxZoom);
  btnZoomIn->setEnabled(actZoomIn->isEnabled());
}

bool SheetPlanWindow::eventFilter(QObject* watched, QEvent* event) {
  // A resize of the scroll area refits the drawing; the event is passed on, not consumed.
  if (watched == saSheet && event->type() == QEvent::Resize) ApplyZoom();
  return QDialog::eventFilter(watched, event);
}

// --- Packet, print, export, materials ---------------------------------------------------------

void SheetPlanWindow::SaveShopPacket() {
  // The dialog offers Letter and A4, with the locale's default paper first. The filter text chosen
  // decides the paper: A4 when it mentions A4, otherwise Letter.
  if (Planning() || SavingPacket()) return;
  const QString start =
      QDir(Q(project_.dataFolder)).filePath(Q(project_.project) + QStringLiteral(" shop packet.pdf"));
  QString filter;
  const QStringList filters{QStringLiteral("PDF on Letter paper (*.pdf)"),
                            QStringLiteral("PDF on A4 paper (*.pdf)")};
  // The locale's paper comes first.
  const bool letter = DefaultShopPacketPageSize().id() == QPageSize::Letter;
  const QStringList offered = letter ? filters : QStringList{filters[1], filters[0]};
  QString path = ctx_.dialogs.ChooseSaveFile(this, QStringLiteral("Save Shop Packet (PDF)"), start,
                                             offered, &filter);
  if (path.isEmpty()) return;
  // The check is case-insensitive, so "Kitchen.PDF" is kept as it is.
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  const QPageSize pageSize(filter.contains(QStringLiteral("A4")) ? QPageSize::A4 : QPageSize::Letter);
  // A large project's packet has hundreds of pages: it is drawn off the interface thread, from
  // copies the window cannot change meanwhile.
  auto plan = plan_;
  // The packet uses the same plan object, kept alive by the copied pointer even if plan_ is
  // replaced, together with a copy of the settings. Drawings and date are made here, on the
  // interface thread.
  auto settings = std::make_shared<MaterialSettings>(materials_.settings);
  const QString project = Q(project_.project);
  const QString date = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
  auto drawings = std::make_shared<const drawing::ProjectDrawings>(
      drawing::DrawProject(project_.cabinets, project_.defaults, project_.extras));
  // The pages painted so far show in the progress bar, as the planning does.
  const auto progress = [this, generation = generation_](int done, int total) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, done, total] {
          if (generation != generation_ || !SavingPacket()) return;
          SetValue(lbPlanStatus, QStringLiteral("Saving the shop packet... page %1 of %2").arg(done).arg(total));
          pbPlanning->setVisible(true);
          pbPlanning->setRange(0, total);
          pbPlanning->setValue(done);
        },
        Qt::QueuedConnection);
  };
  // The four values are the dialog title, the noun used in messages, the status prefix on success,
  // and whether to open the file afterwards.
  SavePdf({QStringLiteral("Save Shop Packet (PDF)"), QStringLiteral("the shop packet"),
           QStringLiteral("Shop packet saved: "), false},
          path, [plan, settings, drawings, project, date, pageSize, progress](const std::string& target) {
            bw::sheets::SaveShopPacket(target, {project, date, plan.get(), settings.get(), drawings.get(), progress}, pageSize);
          });
}

void SheetPlanWindow::PrintLabels() {
  if (Planning() || SavingPacket()) return;
  // Labels are made from the current plan before any dialog and are shared read-only with the
  // writing thread.
  auto labels = std::make_shared<const std::vector<PartLabelText>>(PartLabels(*plan_, project_.project));
  if (labels->empty()) {
    ctx_.dialogs.Message(this, QStringLiteral("This plan has no parts to label."));
    return;
  }
  QStringList names;
  QList<int> perPage;
  for (const LabelSheet& sheet : LabelSheets()) {
    names << Q(sheet.name);
    perPage << sheet.PerPage();
  }
  // labelSheet_ remembers the label sheet chosen last time; on first use it defaults to the usual
  // sheet for the locale's paper.
  if (labelSheet_ < 0) {
    const LabelSheet& usual = DefaultLabelSheet(DefaultShopPacketPageSize().id() == QPageSize::Letter);
    labelSheet_ = static_cast<int>(names.indexOf(Q(usual.name)));
  }
  int sheet = labelSheet_;
  int first = 1;
  if (!ctx_.dialogs.ChooseLabelStart(this, QStringLiteral("Print Labels"), names, perPage, &sheet, &first)) return;
  if (sheet < 0 || sheet >= names.size()) return;
  labelSheet_ = sheet;
  const LabelSheet chosen = LabelSheets()[static_cast<std::size_t>(sheet)];
  // The first label position is clamped to the sheet; for example, 45 on a 30-per-page sheet
  // becomes 30. SaveLabels takes it zero-based.
  first = std::clamp(first, 1, chosen.PerPage());
  const QString start = QDir(Q(project_.dataFolder)).filePath(Q(project_.project) + QStringLiteral(" labels.pdf"));
  QString path = ctx_.dialogs.ChooseSaveFile(this, QStringLiteral("Print Labels"), start,
                                             {QStringLiteral("PDF to print at actual size (*.pdf)")});
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  const QString title = Q(project_.project) + QStringLiteral(" - labels");
  // Opened once written, to print from the viewer at actual size.
  SavePdf({QStringLiteral("Print Labels"), QStringLiteral("the labels"),
           QStringLiteral("%1 labels saved: ").arg(labels->size()), true},
          path, [labels, chosen, first, title](const std::string& target) {
            SaveLabels(target, *labels, chosen, first - 1, title);
          });
}

// Writes a file on packetWorker_ and posts the outcome to OnPdfSaved. The handlers check
// SavingPacket before calling. target is '/'-separated for the writer, while path stays as chosen
// for messages and opening.
void SheetPlanWindow::SavePdf(const PdfJob& job, const QString& path,
                              std::function<void(const std::string&)> write) {
  const std::string target = QDir::fromNativeSeparators(path).toStdString();
  SetSaving(true);
  SetValue(lbPlanStatus, QStringLiteral("Saving %1...").arg(job.what));
  packetWorker_ = QThread::create([this, job, target, path, write = std::move(write)] {
    QString error;
    try {
      write(target);
    } catch (const FileError& failure) {
      // A FileError names its own path; other failures are reported against the target.
      error = NativePath(failure.path()) + "\n" + Q(failure.reason());
    } catch (const std::bad_alloc&) {
      error = NativePath(target) + QStringLiteral("\nThere is not enough memory to make the PDF.");
    } catch (const std::exception& failure) {
      error = NativePath(target) + "\n" + QString::fromUtf8(failure.what());
    }
    QMetaObject::invokeMethod(
        this, [this, job, error, path] { OnPdfSaved(job, error, path); }, Qt::QueuedConnection);
  });
  packetWorker_->start();
}

// Joins and deletes the writing thread. The progress bar stays visible only if a plan is running.
void SheetPlanWindow::OnPdfSaved(const PdfJob& job, const QString& error, const QString& path) {
  if (packetWorker_ != nullptr) {
    packetWorker_->wait();
    delete packetWorker_;
    packetWorker_ = nullptr;
  }
  pbPlanning->setVisible(Planning());
  SetSaving(false);
  if (!error.isEmpty()) {
    // The first letter of job.what is capitalised for the sentence; for example, "the shop packet"
    // becomes "The shop packet was not saved."
    SetValue(lbPlanStatus, QStringLiteral("%1 was not saved.").arg(job.what.left(1).toUpper() + job.what.mid(1)));
    ctx_.dialogs.Warning(this, job.title,
                         QStringLiteral("%1 could not be saved.\n").arg(job.what.left(1).toUpper() + job.what.mid(1)) +
                             error);
    return;
  }
  SetValue(lbPlanStatus, job.saved + QDir::toNativeSeparators(path));
  // Only the labels job sets open. If no program opens the file, it is still saved and the user is
  // told where it is.
  if (job.open && !ctx_.shell.OpenDocument(path))
    ctx_.dialogs.Warning(this, job.title,
                         QStringLiteral("The labels are saved, but no program opened them to print:\n") +
                             QDir::toNativeSeparators(path));
}

// Disables every output, offcut and Materials action and button while a file is written, and
// re-enables them after.
void SheetPlanWindow::SetSaving(bool saving) {
  for (QAction* action :
       {actSavePacket, actPrint, actPrintLabels, actExportCsv, actExportCnc, actMaterials, actKeepOffcuts, actMarkCut})
    action->setEnabled(!saving);
  for (QPushButton* button :
       {btnSavePacket, btnPrint, btnPrintLabels, btnExportCsv, btnMaterials, btnKeepOffcuts, btnMarkCut})
    button->setEnabled(!saving);
}

// Runs on the interface thread inside a modal preview. content points at plan_,
// materials_.settings and the local drawings, all of which outlive exec(). paintRequested may fire
// several times, for the preview and for printing, and each time paints the whole packet.
void SheetPlanWindow::PrintShopPacket() {
  if (Planning()) return;
  QPrinter printer(QPrinter::HighResolution);
  // The margins are 15 mm on the left, top and right and 12 mm at the bottom.
  printer.setPageLayout(QPageLayout(DefaultShopPacketPageSize(), QPageLayout::Portrait,
                                    QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
  printer.setDocName(Q(project_.project) + QStringLiteral(" - shop packet"));
  const drawing::ProjectDrawings drawings =
      drawing::DrawProject(project_.cabinets, project_.defaults, project_.extras);
  const ShopPacketContent content{Q(project_.project),
                                  QLocale().toString(QDate::currentDate(), QLocale::LongFormat),
                                  plan_.get(), &materials_.settings, &drawings};
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("PrintPreview"));
  preview.setWindowTitle(QStringLiteral("Print Shop Packet"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [&content](QPrinter* target) { PaintShopPacket(*target, content); });
  preview.exec();
}

// Writes synchronously, without a worker thread.
void SheetPlanWindow::ExportPartsCsv() {
  if (Planning()) return;
  const QString start =
      QDir(Q(project_.dataFolder)).filePath(Q(project_.project) + QStringLiteral(" parts.csv"));
  QString filter;
  QString path = ctx_.dialogs.ChooseSaveFile(this, QStringLiteral("Export Parts (CSV)"), start,
                                             CsvFilters(), &filter);
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
  // A filter missing from the list gives -1, which falls to the plain format.
  const qsizetype chosen = CsvFilters().indexOf(filter);
  const PartsCsvFormat format = chosen == 1   ? PartsCsvFormat::Optimizer
                                : chosen == 2 ? PartsCsvFormat::Modelling
                                              : PartsCsvFormat::Plain;
  try {
    // The file is written through WriteFileAtomically; a FileError is shown with its path and
    // reason, and the status is set only on success.
    WriteFileAtomically(QDir::fromNativeSeparators(path).toStdString(),
                        PartsCsv(*plan_, materials_.settings, format));
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, QStringLiteral("Export Parts (CSV)"),
                         QStringLiteral("The parts could not be exported.\n%1\n%2")
                             .arg(NativePath(error.path()), Q(error.reason())));
    return;
  }
  SetValue(lbPlanStatus, QStringLiteral("Parts exported: ") + QDir::toNativeSeparators(path));
}

// The CNC files are planned here, on the interface thread, so a layer name clash stops the export
// before anything is written. The writing itself goes through SavePdf's worker. The path passed is
// folder/kCncFolder, used only for messages, and the lambda ignores its target and writes into the
// chosen folder.
void SheetPlanWindow::ExportForCnc() {
  if (Planning() || SavingPacket()) return;
  const QString title = QStringLiteral("Export for CNC");
  const QString folder = ctx_.dialogs.ChooseFolder(this, title, Q(project_.dataFolder));
  if (folder.isEmpty()) return;
  // Made here, so layer names the shop's settings would merge are said before anything is written.
  auto files = std::make_shared<std::vector<cnc::CncFile>>();
  try {
    cnc::CncExportOptions options;
    options.sheetSvgs = true;
    options.partFiles = true;
    *files = cnc::MakeCncFiles(*plan_, materials_.settings, options);
  } catch (const cnc::LayerNamesError& error) {
    ctx_.dialogs.Warning(this, title, QStringLiteral("The CNC files were not written.\n") + QString::fromUtf8(error.what()));
    return;
  }
  auto plan = plan_;
  const std::string into = QDir::fromNativeSeparators(folder).toStdString();
  SavePdf({title, QStringLiteral("the export for CNC"), QStringLiteral("CNC files exported: "), false},
          QDir(folder).filePath(QString::fromUtf8(cnc::kCncFolder)), [plan, files, into](const std::string&) {
            // Only files of kind SheetSvg get an SVG, drawn on the worker from the shared plan in
            // file order.
            std::vector<std::string> svgs;
            for (const cnc::CncFile& file : *files) {
              if (file.kind != cnc::CncFile::Kind::SheetSvg) continue;
              const MaterialPlan& material = plan->materials.at(static_cast<std::size_t>(file.material));
              const QByteArray svg = SheetSvg(*plan, material, material.sheets.at(static_cast<std::size_t>(file.sheet)));
              svgs.emplace_back(svg.constData(), static_cast<std::size_t>(svg.size()));
            }
            // Lists drawings left over from an earlier export; only the first is named, and the
            // throw turns it into SavePdf's error message.
            const std::vector<std::string> left = cnc::WriteCncExport(into, *files, svgs);
            if (!left.empty())
              throw std::runtime_error("The new files are written, but a drawing of the earlier export could not be removed: " +
                                       left.front());
          });
}

void SheetPlanWindow::OpenMaterials() {
  // Nothing changes when the Materials window reports no change; otherwise the settings are reread
  // and a new plan is made from them.
  if (!ctx_.windowOpener.OpenMaterials(this, MaterialRuleNames(parts_))) return;
  LoadMaterialSettings();
  Replan();
}

// --- Offcuts and grain ------------------------------------------------------------------------

std::vector<Offcut> SheetPlanWindow::PlanOffcuts() const {
  std::vector<Offcut> pieces;
  for (const MaterialPlan& material : plan_->materials)
    for (const Rect& r : material.usableOffcuts)
      pieces.push_back({material.material.name, std::max(r.w, r.h), std::min(r.w, r.h), 1});
  return Normalised(pieces);
}

namespace {

QString PieceList(const std::vector<Offcut>& pieces) {
  QStringList lines;
  for (const Offcut& piece : pieces)
    lines << QStringLiteral("  %1 x %2 %3").arg(piece.count).arg(Q(piece.material), Q(SizeText(piece.width, piece.length)));
  return lines.join('\n');
}

// Makes a change to a file; when it fails, says so under `title` with the path and the reason.
template <typename Change>
bool ChangeOrSay(Dialogs& dialogs, QWidget* parent, const QString& title, const QString& failure,
                 Change change) {
  // Returns true only when the change returns normally. A FileError is shown with its path and
  // reason, and any other std::exception with its what() text.
  try {
    change();
    return true;
  } catch (const FileError& error) {
    dialogs.Warning(parent, title,
                    failure + QStringLiteral("\n%1\n%2").arg(NativePath(error.path()), Q(error.reason())));
  } catch (const std::exception& error) {
    dialogs.Warning(parent, title, failure + '\n' + QString::fromUtf8(error.what()));
  }
  return false;
}

// Sums the counts rather than the entries; for example, pieces of 2 and 3 give 5.
int PieceCount(const std::vector<Offcut>& pieces) {
  int count = 0;
  for (const Offcut& piece : pieces) count += piece.count;
  return count;
}

}  // namespace

void SheetPlanWindow::KeepOffcuts() {
  if (Planning()) return;
  const std::vector<Offcut> kept = PlanOffcuts();
  if (kept.empty()) {
    ctx_.dialogs.Message(this, QStringLiteral("This plan leaves no offcut worth keeping."));
    return;
  }
  // The offcut file is read here only for its path, shown in the question.
  const QString path = NativePath(LoadOffcuts(project_.dataFolder).path);
  const Answer answer = ctx_.dialogs.Question(
      this, QStringLiteral("Keep These Offcuts"),
      QStringLiteral("Add the %1 offcuts this plan leaves to the offcuts on hand (%2)?\n%3")
          .arg(PieceCount(kept))
          .arg(path, PieceList(kept)),
      {{QStringLiteral("Keep Them"), Answer::Yes}, {QStringLiteral("Cancel"), Answer::Cancel}},
      Answer::Cancel);
  // ChangeOrSay runs only after Keep Them. ChangeOffcuts is given nothing to remove, so this only
  // adds the plan's offcuts.
  if (answer != Answer::Yes ||
      !ChangeOrSay(ctx_.dialogs, this, QStringLiteral("Keep These Offcuts"),
                   QStringLiteral("The offcuts were not kept."),
                   [&] { ChangeOffcuts(project_.dataFolder, {}, kept); }))
    return;
  // The status is set only after the change succeeded.
  SetValue(lbPlanStatus, QStringLiteral("%1 offcuts added to the offcuts on hand.").arg(PieceCount(kept)));
}

void SheetPlanWindow::MarkPlanAsCut() {
  if (Planning()) return;
  std::vector<Offcut> used;
  // Gathers the offcuts on hand that every material's plan uses into one normalised list.
  for (const MaterialPlan& material : plan_->materials)
    used.insert(used.end(), material.offcutsUsed.begin(), material.offcutsUsed.end());
  used = Normalised(used);
  const std::vector<Offcut> kept = PlanOffcuts();
  if (used.empty() && kept.empty()) {
    ctx_.dialogs.Message(this, QStringLiteral("This plan uses no offcuts on hand and leaves none "
                                              "worth keeping: the offcuts on hand stay as they are."));
    return;
  }
  // The question lists only the sides that are not empty: pieces taken, pieces added, or both.
  QString text = QStringLiteral("Mark this plan as cut?");
  if (!used.empty())
    text += QStringLiteral("\nThese %1 offcuts it uses are taken out of the offcuts on hand:\n")
                .arg(PieceCount(used)) + PieceList(used);
  if (!kept.empty())
    text += QStringLiteral("\nThese %1 offcuts it leaves are added:\n").arg(PieceCount(kept)) + PieceList(kept);
  const Answer answer = ctx_.dialogs.Question(
      this, QStringLiteral("Mark Plan as Cut"), text,
      {{QStringLiteral("Mark as Cut"), Answer::Yes}, {QStringLiteral("Cancel"), Answer::Cancel}},
      Answer::Cancel);
  // One ChangeOffcuts call removes the used pieces and adds the kept ones; on failure the warning
  // says the stock is unchanged.
  if (answer != Answer::Yes ||
      !ChangeOrSay(ctx_.dialogs, this, QStringLiteral("Mark Plan as Cut"),
                   QStringLiteral("The offcuts on hand were not changed."),
                   [&] { ChangeOffcuts(project_.dataFolder, used, kept); }))
    return;
  // The pieces used are gone: the next plan must not count on them.
  LoadOffcutStock();
  SetValue(lbPlanStatus, QStringLiteral("Marked as cut: %1 offcuts taken, %2 added.")
                             .arg(PieceCount(used))
                             .arg(PieceCount(kept)));
}

// Runs queued after the check box changed, so it returns if planning began meanwhile. row indexes
// the shown sheet's parts. The setting is keyed by cabinet and rule name, so it applies to that
// part in that cabinet.
void SheetPlanWindow::SetPartMayTurn(int row, bool mayTurn) {
  if (current_ < 0 || Planning()) return;
  const SheetRef& ref = sheets_[static_cast<std::size_t>(current_)];
  const PlannedSheet& sheet = plan_->materials[static_cast<std::size_t>(ref.material)].sheets[static_cast<std::size_t>(ref.sheet)];
  if (row < 0 || row >= static_cast<int>(sheet.parts.size())) return;
  const SheetPart& part = plan_->parts.at(static_cast<std::size_t>(sheet.parts[static_cast<std::size_t>(row)].part));
  const PartKey key{part.cabinet, part.ruleName};
  // A setting the part's name already gives is not kept: the name's rule decides again.
  MaterialSettings without = materials_.settings;
  without.partMayTurn.erase(key);
  const Material& material = plan_->materials[static_cast<std::size_t>(ref.material)].material;
  // The setting is kept only when it differs from the rule. For example, if the rule lets the part
  // turn and the box is ticked, nullopt removes any stored setting; if the box is unticked, false
  // is stored.
  const std::optional<bool> setting =
      MayTurn(without, material, part) == mayTurn ? std::nullopt : std::optional<bool>(mayTurn);
  // The setting goes to the project's materials file in the data folder.
  const std::string path =
      (std::filesystem::path(project_.dataFolder) / ProjectMaterialsFileName(project_.project)).string();
  if (!ChangeOrSay(ctx_.dialogs, this, QStringLiteral("Grain"),
                   QStringLiteral("The part's grain was not saved."),
                   [&] { SavePartGrain(path, key, setting); })) {
    FillPartTable();  // the box shows the grain as it is
    return;
  }
  // After saving, the settings are reread and a new plan is made, which rebuilds the table with
  // the new grain.
  LoadMaterialSettings();
  Replan();
}

}  // namespace bw::sheets
