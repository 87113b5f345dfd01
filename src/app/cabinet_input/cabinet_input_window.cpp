// Layout, activation, loading the cabinet list and showing one cabinet.
#include "widget_helpers.h"
#include "cabinet_input_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "about_window.h"
#include "app_context.h"
#include "app_state.h"
#include "dialogs.h"
#include "paths.h"
#include "project_files.h"
#include "reports.h"
#include "shell.h"
#include "tape.h"
#include "trapped.h"
#include "visible_text.h"
#include "window_common.h"
#include "windows.h"

namespace bw {
namespace {

constexpr const char* kAppTitle = "Boxwright";
constexpr const char* kDefaultCabinetName = "* Default Cabinet *";
const QColor kTopColour(0xD6, 0xEF, 0xE4);
const QColor kPageColour(0xDF, 0xE7, 0xEE);
const QColor kMemoColour(0xFF, 0xFF, 0xE6);

// Door overlay and gap show "0" rather than an empty field.
QString TapeOrZero(float value) {
  return value == 0 ? QStringLiteral("0") : TapeText(value);
}

// `own`, then the platform's own keys for `standard` that differ from them.
QList<QKeySequence> KeysWith(const QList<QKeySequence>& own, QKeySequence::StandardKey standard) {
  QList<QKeySequence> keys = own;
  for (const QKeySequence& key : QKeySequence::keyBindings(standard))
    if (!keys.contains(key)) keys << key;
  return keys;
}

QString Plain(QString caption) {
  return caption.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

}  // namespace

Tfm_Input::Tfm_Input(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), st_(ctx.state) {
  FormCreate();
}

Tfm_Input::~Tfm_Input() {
  // The rule hooks read this window's members; while the base class deletes the child widgets
  // they would still see events. Deleting a filter also uninstalls it.
  qDeleteAll(findChildren<QObject*>(kFieldRuleHookName, Qt::FindDirectChildrenOnly));
}

// --- Layout ---------------------------------------------------------------------------------

void Tfm_Input::FormCreate() {
  setObjectName("Tfm_Input");
  setWindowTitle(QString(kAppTitle) + " - Cabinet Input");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildMenu();
  layout->setMenuBar(MainMenu);

  client = new QWidget(this);
  client->setObjectName("client");
  layout->addWidget(client, 1);
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(8, 0, 8, 4);
  clientLayout->setSpacing(6);

  Panel1 = new StatusBar("Panel1", QString::fromStdString(st_.COM_APPVERSION), this);
  layout->addWidget(Panel1);
  connect(Panel1, &StatusBar::licenceClicked, this, Trapped(this, &Tfm_Input::Status0Click));
  connect(Panel1, &StatusBar::copyrightClicked, this, Trapped(this, &Tfm_Input::Status1Click));

  BuildTopPanel();
  clientLayout->addWidget(pCabTop);
  clientLayout->addWidget(pChanges);

  CabDesign = new QTabWidget(client);
  CabDesign->setObjectName("CabDesign");
  QFont bold = CabDesign->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 0.9);  // the five captions beside the notes in 800 pixels
  CabDesign->tabBar()->setFont(bold);
  CabDesign->tabBar()->setUsesScrollButtons(false);
  CabDesign->tabBar()->setElideMode(Qt::ElideNone);
  CabDesign->tabBar()->setExpanding(false);
  CabDesign->setFocusPolicy(Qt::NoFocus);
  auto makePage = [&](const char* name, const QString& caption, Page index) {
    auto* page = new QWidget;
    page->setObjectName(name);
    Fill(page, kPageColour);
    CabDesign->addTab(page, caption);
    auto* line = new QLabel(page);
    line->setObjectName(QString("lbLine%1").arg(index + 1));
    Fill(line, QColor(Qt::darkGreen));
    line->setGeometry(0, 0, 0, 2);
    lbLines[index] = line;
    // Where the focus rests while no field of the page is edited: on the page itself, which a
    // screen reader reads out by the page's name. The named placeholder only hands the focus
    // on; hidden, it is nothing a screen reader presents.
    auto* park = new QWidget(page);
    park->setObjectName(QString("T%1").arg(index + 1));
    park->setFocusPolicy(Qt::NoFocus);
    park->setFocusProxy(page);
    park->hide();
    parking[index] = park;
    return page;
  };
  tCabDesign = makePage("tCabDesign", "1 Cabinet Design", kDesignPage);
  tCabDims = makePage("tCabDims", "2 Cabinet Dimensions", kDimensionsPage);
  tFaceFrame = makePage("tFaceFrame", "3 Face Frame Details", kFaceFramePage);
  tDoors = makePage("tDoors", "4 Doors", kDoorsPage);
  tCutList = makePage("tCutList", "5 Cut List", kCutListPage);
  tExtras = makePage("tExtras", "6 Drawers && More", kExtrasPage);
  connect(CabDesign, &QTabWidget::currentChanged, this, Trapped([this](int index) {
            if (revertingPage_) return;
            if (EDITERROR && index != shownPage_) {
              // A failed range check keeps the user on its page.
              revertingPage_ = true;
              CabDesign->setCurrentIndex(shownPage_);
              revertingPage_ = false;
              return;
            }
            CabDesignChange(index);
          }));

  fieldEdits_.assign(Fields().size(), nullptr);
  BuildPageDesign();
  BuildPageDims();
  BuildPageFaceFrame();
  BuildPageDoors();
  BuildPageCutList();
  BuildPageExtras();
  BuildNotes();
  // Every tab caption shows in full and every page fits without squeezing its groups.
  QSize pages = CabDesign->tabBar()->sizeHint();
  int pageHeight = 0;
  for (int i = 0; i < CabDesign->count(); ++i) {
    const QSize least = CabDesign->widget(i)->minimumSizeHint();
    pages.setWidth(std::max(pages.width(), least.width()));
    pageHeight = std::max(pageHeight, least.height());
  }
  CabDesign->setMinimumSize(pages.width() + 8, pages.height() + pageHeight + 8);
  // The pages take the extra room; the notes column beside them keeps its width.
  auto* middle = new QHBoxLayout;
  middle->addWidget(CabDesign, 1);
  auto* notes = new QVBoxLayout;
  notes->setSpacing(2);
  notes->addWidget(stNotes);
  notes->addWidget(CabMemo, 1);
  notes->addWidget(MemoCt);
  middle->addLayout(notes);
  clientLayout->addLayout(middle, 1);

  // Taking the focus away from the field being edited puts it on the window's client area,
  // in the same way as the pages' resting places above.
  Focus1 = new QWidget(client);
  Focus1->setObjectName("Focus1");
  Focus1->setFocusPolicy(Qt::NoFocus);
  Focus1->setFocusProxy(client);
  Focus1->hide();
  lsParts = new QListWidget(client);
  lsParts->setObjectName("lsParts");
  lsParts->setFocusPolicy(Qt::NoFocus);
  lsParts->setAccessibleName("Report parts");
  lsParts->hide();

  SetHintTexts();
  SetAccessibleNames();
  SetTabOrder();
  BuildGrids();
  for (auto& grid : flags_) grid.fill(false);

  for (QLineEdit* field : measurementFields_) field->installEventFilter(this);
  for (QLineEdit* field : countFields_) field->installEventFilter(this);
  ddCabinets->installEventFilter(this);
  CabMemo->installEventFilter(this);
  ConnectFieldRules();
  connect(btnSaveChanges, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnSaveChangesClick));
  connect(btnIgnoreChanges, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnIgnoreChangesClick));

  // The layout sets the least size, which keeps every text whole and grows with a longer
  // value; the window opens at that size.
  layout->addSpacerItem(new QSpacerItem(kMinWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
  resize(minimumSizeHint().expandedTo(QSize(kMinWidth, kMinHeight)));
}

void Tfm_Input::BuildMenu() {
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  QMenu* file = MainMenu->addMenu("File");
  File1 = file->menuAction();
  File1->setObjectName("File1");
  SheetPlan1 = file->addAction("&Sheet Plan...", this, &Tfm_Input::SheetPlanClick);
  SheetPlan1->setObjectName("SheetPlan1");
  Materials1 = file->addAction("&Materials...", this, &Tfm_Input::MaterialsClick);
  Materials1->setObjectName("Materials1");
  file->addSeparator();
  Exit1 = file->addAction("E&xit", this, &Tfm_Input::Exit1Click);
  Exit1->setObjectName("Exit1");
  QMenu* edit = MainMenu->addMenu("Edit");
  Edit1 = edit->menuAction();
  Edit1->setObjectName("Edit1");
  Undo1 = edit->addAction("&Undo", this, Trapped(this, &Tfm_Input::Undo1Click));
  Undo1->setObjectName("Undo1");
  Undo1->setShortcuts(KeysWith({Qt::CTRL | Qt::Key_Z}, QKeySequence::Undo));
  Redo1 = edit->addAction("&Redo", this, Trapped(this, &Tfm_Input::Redo1Click));
  Redo1->setObjectName("Redo1");
  // Both keys people know from other programs, on every platform.
  Redo1->setShortcuts(
      KeysWith({Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}, QKeySequence::Redo));
  edit->addSeparator();
  NewCabinet1 = edit->addAction("&New Cabinet...", this, Trapped(this, &Tfm_Input::btnCabNewClick));
  NewCabinet1->setObjectName("NewCabinet1");
  DuplicateCabinet1 = edit->addAction("&Duplicate Cabinet...", this,
                                      Trapped(this, &Tfm_Input::btnCabDuplicateClick));
  DuplicateCabinet1->setObjectName("DuplicateCabinet1");
  QMenu* help = MainMenu->addMenu("Help");
  Help1 = help->menuAction();
  Help1->setObjectName("Help1");
  QMenu* hints = help->addMenu("Hints");
  Hints1 = hints->menuAction();
  Hints1->setObjectName("Hints1");
  Show1 = hints->addAction("Show", this, &Tfm_Input::Show1Click);
  Show1->setObjectName("Show1");
  Show1->setCheckable(true);
  Hide1 = hints->addAction("Hide", this, &Tfm_Input::Hide1Click);
  Hide1->setObjectName("Hide1");
  Hide1->setCheckable(true);
  UserGuide1 = help->addAction("User Guide", this, &Tfm_Input::UserGuide1Click);
  UserGuide1->setObjectName("UserGuide1");
  About1 = help->addAction("About", this, &Tfm_Input::AboutClick);
  About1->setObjectName("About1");
}

QPushButton* Tfm_Input::MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

void Tfm_Input::BuildTopPanel() {
  // The pending panel has a row of its own under the top panel; it keeps its room while hidden
  // so that nothing moves when an edit is made.
  pChanges = new QFrame(client);
  pChanges->setObjectName("pChanges");
  pChanges->setFrameShape(QFrame::Panel);
  Fill(pChanges, kTopColour);
  auto* changes = new QHBoxLayout(pChanges);
  changes->setContentsMargins(8, 2, 8, 2);
  lbChgCab = new QLabel(pChanges);
  lbChgCab->setObjectName("lbChgCab");
  QFont bold = lbChgCab->font();
  bold.setBold(true);
  lbChgCab->setFont(bold);
  changes->addWidget(lbChgCab, 1);
  btnSaveChanges = MakeButton(pChanges, "btnSaveChanges", "Apply Changes");
  changes->addWidget(btnSaveChanges);
  btnIgnoreChanges = MakeButton(pChanges, "btnIgnoreChanges", "Discard Changes");
  changes->addWidget(btnIgnoreChanges);
  lbSaveTrigger = new QLabel(" ", pChanges);
  lbSaveTrigger->setObjectName("lbSaveTrigger");
  lbSaveTrigger->hide();
  QSizePolicy keepRoom = pChanges->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  pChanges->setSizePolicy(keepRoom);
  pChanges->hide();
  // The mouse reaching the panel leaves the field being edited, so its rule runs first.
  pChanges->installEventFilter(this);

  pCabTop = new QFrame(client);
  pCabTop->setObjectName("pCabTop");
  Fill(pCabTop, kTopColour);
  auto* top = new QGridLayout(pCabTop);
  top->setContentsMargins(8, 4, 8, 4);
  top->setVerticalSpacing(4);
  lbProject = new QLabel("Project:", pCabTop);
  lbProject->setObjectName("lbProject");
  lbProj = new ValueLabel("lbProj", "Project", pCabTop);
  lbProj->setFont(bold);
  Fill(lbProj, QColor(Qt::yellow));
  lbCabinet = new QLabel("Cabinet:", pCabTop);
  lbCabinet->setObjectName("lbCabinet");
  ddCabinets = new QComboBox(pCabTop);
  ddCabinets->setObjectName("ddCabinets");
  ddCabinets->setMinimumWidth(360);
  ddCabinets->setEditable(false);
  lbCabinet->setBuddy(ddCabinets);
  connect(ddCabinets, &QComboBox::activated, this, Trapped([this](int) { ddCabinetsSelect(); }));

  btnCabNew = MakeButton(pCabTop, "btnCabNew", "&New Cabinet");
  btnCabDuplicate = MakeButton(pCabTop, "btnCabDuplicate", "D&uplicate Cabinet");
  btnCabRename = MakeButton(pCabTop, "btnCabRename", "&Rename Cabinet");
  btnCabDefaults = MakeButton(pCabTop, "btnCabDefaults", "Edit Defaults for New Cabinets");
  btnCabDelete = MakeButton(pCabTop, "btnCabDelete", "&Delete Cabinet");
  btnCutAll = MakeButton(pCabTop, "btnCutAll", "Print Project Cut List");
  btnSheetPlan = MakeButton(pCabTop, "btnSheetPlan", "Sheet Plan...");
  connect(btnSheetPlan, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::SheetPlanClick));
  connect(btnCabNew, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCabNewClick));
  connect(btnCabDuplicate, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnCabDuplicateClick));
  connect(btnCabRename, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCabRenameClick));
  connect(btnCabDelete, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCabDeleteClick));
  connect(btnCabDefaults, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnCabDefaultsClick));
  connect(btnCutAll, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCutAllClick));

  lbCabDims = new QLabel("Outside Dimensions:", pCabTop);
  lbCabDims->setObjectName("lbCabDims");
  lbDims = new ValueLabel("lbDims", "Outside Dimensions", pCabTop);
  QFont boldItalic = bold;
  boldItalic.setItalic(true);
  lbDims->setFont(boldItalic);

  // Beside the defaults button.
  lbPartsWarning = new QLabel(pCabTop);
  lbPartsWarning->setObjectName("lbPartsWarning");
  QFont warningFont = bold;
  warningFont.setPointSizeF(warningFont.pointSizeF() * 0.85);
  lbPartsWarning->setFont(warningFont);
  lbPartsWarning->setWordWrap(true);
  lbPartsWarning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette warningColours = lbPartsWarning->palette();
  warningColours.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  lbPartsWarning->setPalette(warningColours);

  // Columns: captions, values, the cabinet list's buttons, the project's buttons.
  top->addWidget(lbProject, 0, 0);
  top->addWidget(lbProj, 0, 1);
  auto* newButtons = new QHBoxLayout;
  newButtons->addWidget(btnCabNew);
  newButtons->addWidget(btnCabDuplicate);
  top->addLayout(newButtons, 0, 2);
  top->addWidget(btnCabDelete, 0, 3);
  top->addWidget(lbCabinet, 1, 0);
  top->addWidget(ddCabinets, 1, 1);
  top->addWidget(btnCabRename, 1, 2);
  // The project's own buttons share a row, so another can be put beside the print button.
  auto* projectButtons = new QHBoxLayout;
  projectButtons->addWidget(btnCutAll);
  projectButtons->addWidget(btnSheetPlan);
  top->addLayout(projectButtons, 1, 3);
  top->addWidget(lbCabDims, 2, 0, 1, 1);
  auto* dims = new QHBoxLayout;
  dims->addWidget(lbDims, 1);
  dims->addWidget(btnCabDefaults);
  top->addLayout(dims, 2, 1, 1, 2);
  top->addWidget(lbPartsWarning, 2, 3);
  top->setColumnStretch(1, 1);
}

QLineEdit* Tfm_Input::MakeEdit(QFormLayout* form, const char* name) {
  const auto rows = Fields();
  const auto row = std::find_if(rows.begin(), rows.end(), [name](const Field& field) {
    return qstrcmp(field.name, name) == 0;
  });
  Q_ASSERT(row != rows.end());
  QWidget* parent = form->parentWidget();
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignCenter);
  // Room for a measurement such as "100 15/16".
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000 00/00")) + 12);
  if (*row->caption != '\0') {
    auto* label = new QLabel(row->caption, parent);
    label->setObjectName(QString(name) + "Label");
    label->setBuddy(edit);
    form->addRow(label, edit);
  }
  // The list of front heights has checks of its own.
  if (!row->list) (row->count == nullptr ? measurementFields_ : countFields_).push_back(edit);
  fieldEdits_[static_cast<std::size_t>(row - rows.begin())] = edit;
  return edit;
}

QFormLayout* Tfm_Input::MakeForm(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setVerticalSpacing(6);
  return form;
}

QGroupBox* Tfm_Input::MakeChoice(QWidget* parent, const char* name, const QString& caption,
                                 const QStringList& options, QButtonGroup*& group, int columns) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* grid = new QGridLayout(box);
  group = new QButtonGroup(box);
  group->setObjectName(QString(name) + "Group");
  const int rows = (static_cast<int>(options.size()) + columns - 1) / columns;
  for (int i = 0; i < options.size(); ++i) {
    auto* option = new QRadioButton(options[i], box);
    option->setObjectName(QString("%1_%2").arg(name).arg(i));
    option->setAccessibleName(options[i]);
    grid->addWidget(option, i % rows, i / rows, Qt::AlignLeft);  // clickable on its text only
    group->addButton(option, i);
  }
  OneTabStop(group);
  // The user's click runs the group's rule; a selection made by code runs it in SetChoice.
  connect(group, &QButtonGroup::idClicked, this,
          Trapped([this, group](int) { ChoiceClick(group); }));
  return box;
}

QGroupBox* Tfm_Input::MakeGroup(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  return box;
}

void Tfm_Input::BuildPageDesign() {
  auto* page = new QGridLayout(tCabDesign);
  rgUnitType = MakeChoice(tCabDesign, "rgUnitType", "Unit Type", {"Wall", "Base"}, unitTypeGroup);
  rgFrame = MakeChoice(tCabDesign, "rgFrame", "Front Style", {"Frameless", "Framed"}, frameGroup);
  rgJoinery =
      MakeChoice(tCabDesign, "rgJoinery", "Joinery:", {"Pocket Hole", "Other"}, joineryGroup);
  auto* choices = new QHBoxLayout;
  choices->addWidget(rgUnitType);
  choices->addWidget(rgFrame);
  choices->addWidget(rgJoinery);
  choices->addStretch(1);
  page->addLayout(choices, 0, 0, 1, 2);

  gbStretch = MakeGroup(tCabDesign, "gbStretch", "Front Stretcher");
  QFormLayout* stretch = MakeForm(gbStretch);
  edFSpacerH = MakeEdit(stretch, "edFSpacerH");
  edFSpacerT = MakeEdit(stretch, "edFSpacerT");
  page->addWidget(gbStretch, 1, 0);

  gbToeKick = MakeGroup(tCabDesign, "gbToeKick", "Toe Kick");
  QFormLayout* toeKick = MakeForm(gbToeKick);
  edToeHigh = MakeEdit(toeKick, "edToeHigh");
  edToeDeep = MakeEdit(toeKick, "edToeDeep");
  page->addWidget(gbToeKick, 1, 1);

  gbShDr = MakeGroup(tCabDesign, "gbShDr", "Shelf && Drawer");
  QFormLayout* shelves = MakeForm(gbShDr);
  edShelves = MakeEdit(shelves, "edShelves");
  edDrawers = MakeEdit(shelves, "edDrawers");
  lbDrawerH = new QLabel("Distance from top of\nfirst Drawer to bottom\nof last Drawer", gbShDr);
  lbDrawerH->setObjectName("lbDrawerH");
  edDrawerH = MakeEdit(shelves, "edDrawerH");
  lbDrawerH->setBuddy(edDrawerH);
  edDrawerH->setAlignment(Qt::AlignLeft);  // a plain edit, not a labelled one
  shelves->addRow(lbDrawerH, edDrawerH);
  page->addWidget(gbShDr, 2, 0);

  gbCabTop = MakeGroup(tCabDesign, "gbCabTop", "Cabinet Top:");
  auto* cabTop = new QVBoxLayout(gbCabTop);
  rgCabTop = MakeChoice(gbCabTop, "rgCabTop",
                        "Type:", {"Full Sheet", "Frame Only", "Corner Braces"}, cabTopGroup);
  cabTop->addWidget(rgCabTop);
  auto* frameWidth = MakeForm(nullptr);
  cabTop->addLayout(frameWidth);
  edTframeW = MakeEdit(frameWidth, "edTframeW");
  page->addWidget(gbCabTop, 2, 1);
  page->setRowStretch(3, 1);
}

void Tfm_Input::BuildPageDims() {
  auto* page = new QGridLayout(tCabDims);
  gbOutsideDims = MakeGroup(tCabDims, "gbOutsideDims", "Outside Dimensions:");
  QFormLayout* outside = MakeForm(gbOutsideDims);
  edOdWide = MakeEdit(outside, "edOdWide");
  edOdHigh = MakeEdit(outside, "edOdHigh");
  edOdDeep = MakeEdit(outside, "edOdDeep");
  page->addWidget(gbOutsideDims, 0, 0);

  gbCarcassThickness = MakeGroup(tCabDims, "gbCarcassThickness", "Carcass Panel Thickness:");
  QFormLayout* panels = MakeForm(gbCarcassThickness);
  edCpanSide = MakeEdit(panels, "edCpanSide");
  edCpanBack = MakeEdit(panels, "edCpanBack");
  edCpanTop = MakeEdit(panels, "edCpanTop");
  edCpanBot = MakeEdit(panels, "edCpanBot");
  page->addWidget(gbCarcassThickness, 0, 1, 2, 1, Qt::AlignTop);

  gbRecess = MakeGroup(tCabDims, "gbRecess", "Recesses:");
  QFormLayout* recess = MakeForm(gbRecess);
  edRcLeft = MakeEdit(recess, "edRcLeft");
  edRcRight = MakeEdit(recess, "edRcRight");
  edRcBack = MakeEdit(recess, "edRcBack");
  page->addWidget(gbRecess, 1, 0);
  page->setRowStretch(2, 1);
}

void Tfm_Input::BuildPageFaceFrame() {
  auto* page = new QGridLayout(tFaceFrame);
  gbFace = MakeGroup(tFaceFrame, "gbFace", "Face Frame:");
  QFormLayout* face = MakeForm(gbFace);
  edFthick = MakeEdit(face, "edFthick");
  edFlstile = MakeEdit(face, "edFlstile");
  edFrstile = MakeEdit(face, "edFrstile");
  edFtrail = MakeEdit(face, "edFtrail");
  edFbrail = MakeEdit(face, "edFbrail");
  page->addWidget(gbFace, 0, 0, Qt::AlignTop);
  lbFrameless = new QLabel("N/A - Frameless!", tFaceFrame);
  lbFrameless->setObjectName("lbFrameless");
  QFont font = lbFrameless->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.5);
  lbFrameless->setFont(font);
  QPalette palette = lbFrameless->palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  lbFrameless->setPalette(palette);
  page->addWidget(lbFrameless, 0, 1, Qt::AlignCenter);
  lbFrameless->hide();
  page->setRowStretch(1, 1);
}

void Tfm_Input::BuildPageDoors() {
  auto* page = new QVBoxLayout(tDoors);
  gbDoors = MakeGroup(tDoors, "gbDoors", "Doors");
  auto* doors = new QHBoxLayout(gbDoors);
  QFormLayout* counts = MakeForm(nullptr);
  doors->addLayout(counts);
  edDoors = MakeEdit(counts, "edDoors");
  edDoorOverlay = MakeEdit(counts, "edDoorOverlay");
  QFormLayout* gap = MakeForm(nullptr);
  doors->addLayout(gap);
  edDoorGap = MakeEdit(gap, "edDoorGap");
  rgDoorSrc = MakeChoice(gbDoors, "rgDoorSrc", "Source:", {"Buy", "Build"}, doorSrcGroup, 2);
  doors->addWidget(rgDoorSrc, 0, Qt::AlignTop);
  doors->addStretch(1);
  doorSrcGroup->button(0)->setChecked(true);
  page->addWidget(gbDoors);

  pDIY = new QFrame(tDoors);
  pDIY->setObjectName("pDIY");
  pDIY->setFrameShape(QFrame::StyledPanel);
  auto* diy = new QGridLayout(pDIY);
  lbDIY = new QLabel("Construction Details (for DIY)", pDIY);
  lbDIY->setObjectName("lbDIY");
  QFont bold = lbDIY->font();
  bold.setBold(true);
  lbDIY->setFont(bold);
  diy->addWidget(lbDIY, 0, 0);
  btnDIYbegin = MakeButton(pDIY, "btnDIYbegin", "&Begin with Defaults");
  diy->addWidget(btnDIYbegin, 0, 1, Qt::AlignRight);
  QFormLayout* left = MakeForm(nullptr);
  QFormLayout* right = MakeForm(nullptr);
  diy->addLayout(left, 1, 0, Qt::AlignTop);
  diy->addLayout(right, 1, 1, Qt::AlignTop);
  edDIYthick = MakeEdit(left, "edDIYthick");
  edDIYpanel = MakeEdit(left, "edDIYpanel");
  edDIYgroove = MakeEdit(left, "edDIYgroove");
  edDIYtop = MakeEdit(right, "edDIYtop");
  edDIYbot = MakeEdit(right, "edDIYbot");
  edDIYleft = MakeEdit(right, "edDIYleft");
  edDIYright = MakeEdit(right, "edDIYright");
  page->addWidget(pDIY);
  QSizePolicy keepRoom = pDIY->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  pDIY->setSizePolicy(keepRoom);
  pDIY->hide();
  page->addStretch(1);
}

void Tfm_Input::BuildPageCutList() {
  auto* pageLayout = new QVBoxLayout(tCutList);
  pageLayout->setContentsMargins(0, 2, 0, 0);
  pCutList = new QFrame(tCutList);
  pCutList->setObjectName("pCutList");
  pageLayout->addWidget(pCutList);
  auto* grids = new QGridLayout(pCutList);
  grids->setContentsMargins(4, 0, 4, 2);
  grids->setVerticalSpacing(2);
  auto makeTitle = [&](const char* name, const QString& text) {
    auto* title = new QLabel(text, pCutList);
    title->setObjectName(name);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
  };
  stCarcass = makeTitle("stCarcass", "Carcass");
  stFaceFrame = makeTitle("stFaceFrame", "FaceFrame");
  stDoors = makeTitle("stDoors", "Doors");
  sgCarcass = new QTableWidget(pCutList);
  sgCarcass->setObjectName("sgCarcass");
  SetUpGrid(sgCarcass, kCarcassRows, 105);
  sgFaceFrame = new QTableWidget(pCutList);
  sgFaceFrame->setObjectName("sgFaceFrame");
  SetUpGrid(sgFaceFrame, kFaceFrameRows, 90);
  sgDoors = new QTableWidget(pCutList);
  sgDoors->setObjectName("sgDoors");
  SetUpGrid(sgDoors, kDoorRows, 90);
  stCarcass->setBuddy(sgCarcass);
  stFaceFrame->setBuddy(sgFaceFrame);
  stDoors->setBuddy(sgDoors);
  lbGrain = new QLabel("* Length is direction of Wood Grain", pCutList);
  lbGrain->setObjectName("lbGrain");
  QFont bold = lbGrain->font();
  bold.setBold(true);
  lbGrain->setFont(bold);
  grids->addWidget(stCarcass, 0, 0);
  grids->addWidget(sgCarcass, 1, 0, 3, 1);
  grids->addWidget(stFaceFrame, 0, 1);
  grids->addWidget(sgFaceFrame, 1, 1);
  grids->addWidget(stDoors, 2, 1);
  grids->addWidget(sgDoors, 3, 1);
  grids->addWidget(lbGrain, 4, 0, 1, 2, Qt::AlignCenter);
  grids->setRowStretch(3, 1);
  grids->setColumnStretch(0, 1);
  grids->setColumnStretch(1, 1);
}

void Tfm_Input::BuildNotes() {
  stNotes = new QLabel("   Notes specific to this cabinet:", client);
  stNotes->setObjectName("stNotes");
  QFont bold = stNotes->font();
  bold.setBold(true);
  stNotes->setFont(bold);
  CabMemo = new QPlainTextEdit(client);
  CabMemo->setObjectName("CabMemo");
  CabMemo->setMinimumWidth(180);
  QPalette palette = CabMemo->palette();
  palette.setColor(QPalette::Base, kMemoColour);
  CabMemo->setPalette(palette);
  stNotes->setBuddy(CabMemo);
  MemoCt = new ValueLabel("MemoCt", "Notes length", client);
  QFont italic = MemoCt->font();
  italic.setItalic(true);
  MemoCt->setFont(italic);
  MemoCt->setAutoFillBackground(true);
  connect(CabMemo, &QPlainTextEdit::textChanged, this, Trapped(this, &Tfm_Input::CabMemoChange));
  // The column keeps its room while the notes are hidden, so the pages do not jump.
  for (QWidget* widget : std::initializer_list<QWidget*>{stNotes, CabMemo, MemoCt}) {
    QSizePolicy keepRoom = widget->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(keepRoom);
  }
  NotesOff();
}

void Tfm_Input::SetHintTexts() {
  auto hint = [](QWidget* widget, const QStringList& lines) {
    widget->setToolTip(lines.join('\n'));
  };
  auto tabHint = [this](QWidget* page, const QStringList& lines) {
    CabDesign->setTabToolTip(CabDesign->indexOf(page), lines.join('\n'));
  };
  for (const Field& row : Fields()) EditOf(row)->setToolTip(row.hint);
  hint(btnCabNew, {"New Cabinet:", "  Click this button to add a new cabinet to this project.",
                   "  I will ask you for its name and fill it from the project defaults."});
  hint(btnCabDuplicate,
       {"Duplicate Cabinet:", "  Click this button to add a copy of the selected cabinet,",
        "  with all its measurements, settings and notes, under a new name."});
  hint(btnCabDelete, {"Delete Cabinet:", "  Click this button to remove the selected cabinet",
                      "  from this project. I will ask you to confirm first."});
  hint(btnCutAll,
       {"Print Project Cut List:", "  Click this button to create two (2) printable reports:",
        "  - Cut List (sorted by Cabinet)", "  - Cut List (sorted by Part Width)",
        "  Both reports will be displayed with the Windows App - NotePad",
        "    and from there can be sent to your printer."});
  hint(btnSheetPlan, {"Sheet Plan:", "  Click this button to see what to buy for the whole project",
                      "  and how to cut each sheet, and to save or print the shop packet."});
  hint(ddCabinets, {"Cabinet:", "  Choose the cabinet of this project you want to see or change."});
  hint(btnCabRename, {"Rename Cabinet:", "  Click this button to give the selected cabinet",
                      "  a new name. Its measurements remain unchanged."});
  hint(btnCabDefaults,
       {"Edit Defaults for New Cabinets", "  Change Cabinet Defaults",
        "  This only applies to any New cabinets.", "  Existing Cabinets will remain unchanged."});
  hint(CabDesign,
       {"Cabinet Details:", "  Click a tab to see each group of details of this cabinet."});
  tabHint(tCabDesign,
          {"Cabinet Design:", "  The type, front style, joinery and top of the cabinet."});
  hint(rgUnitType, {"Unit Type:", "  Wall units hang on the wall; Base units stand on the floor",
                    "  and usually carry a counter top."});
  hint(rgFrame, {"Front Style:", "  Frameless: the doors cover the carcass edges directly.",
                 "  Framed: a face frame is fixed to the front of the carcass."});
  hint(gbToeKick, {"Toe Kick:", "  The recess at the bottom front of a Base cabinet that leaves",
                   "  room for your toes."});
  hint(gbShDr, {"Shelf & Drawer:", "  The shelves and drawers of this cabinet."});
  hint(rgJoinery, {"Joinery:", "  How the carcass panels will be joined together.",
                   "  Pocket Hole screws or any Other method."});
  hint(gbStretch, {"Front Stretcher:", "  The rail across the top front of a frameless Base",
                   "  cabinet that holds the sides apart."});
  hint(gbCabTop, {"Cabinet Top:", "  The kind of top this cabinet gets and its frame width."});
  hint(rgCabTop,
       {"Type:", "  Choose the type of top you will make for this cabinet:",
        "  - Full Sheet: Usually reserved for wall units that will not reach the ceiling.",
        "  - Frame Only: For Base units that usually are covered with a counter top",
        "      and for Wall units that will extend to the ceiling.",
        "  - None: Usually reserved for Sink base units that will be fitted with only",
        "      corner braces (a triangle of material to stabilize the corners). Another",
        "      alternative for sink units is to use a Frame and then cut into the frame",
        "      around the area required for the sink."});
  tabHint(tCabDims, {"Cabinet Dimensions:", "  The outside size, panel thicknesses and recesses."});
  hint(gbOutsideDims,
       {"Outside Dimensions:", "  Measured outside to outside as you face the cabinet."});
  hint(gbCarcassThickness,
       {"Carcass Panel Thickness:", "  Thickness of the sheet material of each carcass panel."});
  hint(gbRecess, {"Recesses:", "  How far the face frame extends beyond the sides, and how far",
                  "  the back is set in from the rear edge of the sides."});
  tabHint(tFaceFrame, {"Face Frame Details:", "  The stiles and rails of a framed front."});
  hint(gbFace,
       {"Face Frame:", "  The frame of stiles and rails fixed to the front of the carcass."});
  tabHint(tDoors, {"Doors:", "  How many doors, how they fit and where they come from."});
  hint(gbDoors, {"Doors:", "  The doors of this cabinet: quantity, overlay, gap and source."});
  hint(rgDoorSrc, {"Source:", "  Buy: the doors are bought ready made; I only give their size.",
                   "  Build: I also give the cut list of their frames and panels."});
  hint(pDIY, {"Construction Details for DIY (Do-It-Yourself):",
              "  Values entered in this section are required before I can provide",
              "  itemized Cut Lists for the construction of the Doors."});
  hint(btnDIYbegin, {"Begin with Defaults:",
                     "  Click this button to reset all values in this section to match those you",
                     "  provided when you defined the Defaults for this Cabinet Project."});
  tabHint(tCutList, {"Cut List:", "  Every part to cut for this cabinet, as stored.",
                     "  Click a row to flag it; flagged rows are yellow."});
  tabHint(tExtras, {"Drawers & More:", "  Separate drawer fronts, drawer boxes and tall units,",
                    "  and the hardware this cabinet needs."});
  hint(gbDrawerParts, {"Drawer Fronts & Boxes:",
                       "  One front for each drawer instead of one blank for all of them,",
                       "  and a box for side-mounted slides behind each front."});
  hint(cbDrawerFronts, {"Separate Drawer Fronts:",
                        "  Tick to get one front per drawer, the fronts and the door gaps",
                        "  between them filling the drawer distance of page 1."});
  hint(cbDrawerBoxes, {"Drawer Boxes:", "  Tick to get the parts of a box for each drawer,",
                       "  sized for a pair of side-mounted slides."});
  hint(rgFrontSizes, {"Front Heights:", "  Equal: every front the same height (the bottom one",
                      "    takes the 64ths left over).",
                      "  Typed: the heights you type, from the top down."});
  hint(gbTall, {"Tall Unit:", "  A base cabinet taller than a counter: a pantry, an oven or",
                "  a broom cabinet."});
  hint(cbTall, {"Tall Unit:", "  Tick to split the doors into a lower and an upper set with a",
                "  fixed shelf behind the gap. The top is then a full sheet."});
  hint(btnExtrasAside, {"Set the Damaged File Aside:",
                        "  Keeps the damaged settings file under another name and starts",
                        "  a new, empty one, so this page can be used again."});
  const QStringList gridHint = {
      "Cut List:", "  Click a row to flag it (yellow) or to clear its flag.",
      "  Length is the direction of the wood grain."};
  hint(sgCarcass, gridHint);
  hint(sgFaceFrame, gridHint);
  hint(sgDoors, gridHint);
}

void Tfm_Input::SetAccessibleNames() {
  // Every control is announced by its own caption, or by the caption of its label.
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (!widget->accessibleName().isEmpty()) continue;
    QString name;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
      name = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
      name = box->title();
    else if (auto* label = qobject_cast<QLabel*>(widget))
      name = label->text();
    if (!name.isEmpty()) widget->setAccessibleName(Plain(name).simplified());
  }
  for (QLabel* label : findChildren<QLabel*>()) {
    if (QWidget* buddy = label->buddy())
      buddy->setAccessibleName(Plain(label->text()).simplified());
  }
  ddCabinets->setAccessibleName("Cabinet:");
  lbPartsWarning->setAccessibleName("Cut list warning");
  lbChgCab->setAccessibleName("Cabinet with pending changes");
  lbSaveTrigger->setAccessibleName("Changes pending");
  pCabTop->setAccessibleName("Project and cabinet");
  pChanges->setAccessibleName("Pending changes");
  pCutList->setAccessibleName("Cut List");
  for (QLabel* line : lbLines) line->setAccessibleName("Page marker");
  CabDesign->setAccessibleName("Cabinet details");
  for (int i = 0; i < CabDesign->count(); ++i)
    CabDesign->widget(i)->setAccessibleName(Plain(CabDesign->tabText(i)));
  client->setAccessibleName("Cabinet Input");
  pDIY->setAccessibleName("Construction Details (for DIY)");
  edFrontHeights->setAccessibleName("Front heights, top to bottom");
  lbExtrasNotes->setAccessibleName("Drawers and more notes");
}

void Tfm_Input::PlaceTabLines() {
  for (int i = 0; i < CabDesign->count(); ++i) {
    const QRect tab = CabDesign->tabBar()->tabRect(i);
    lbLines[i]->setGeometry(tab.x(), 0, tab.width(), 2);
  }
}

// --- Activation, list, showing --------------------------------------------------------------

void Tfm_Input::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shown by the caller: the activation steps. A restore from the task bar is spontaneous
  // and must not reload (that would drop pending edits).
  if (!event->spontaneous()) {
    PlaceTabLines();
    FormActivate();
  }
}

void Tfm_Input::FormActivate() {
  SetHints(Show1, Hide1, HintsShown());
  FitForm(this);
  lbProj->SetValue(QString::fromStdString(VisibleText(st_.COM_PRJNAME)));
  st_.COM_PRJLOCN = ProjectFilePath(st_.COM_DATAPATH, st_.COM_PRJNAME);
  PrjOpen(st_);
  lbDims->SetValue(QString());
  LoadCabinets();
  if (!cabinets_.empty()) ShowPage(kDesignPage);
  UpdateUndoActions();
}

void Tfm_Input::AfterModalWindow(AfterClose after) {
  SetHints(Show1, Hide1, HintsShown());
  // The reload would throw away edits that are not applied yet; they are kept, and the list
  // is read again with the next activation.
  if (pending_) return;
  if (after == AfterClose::KeepCabinet)
    ReloadKeepingCabinet();
  else
    FormActivate();
}

void Tfm_Input::ReloadKeepingCabinet() {
  const std::int32_t record = SelectedRecord();
  const int index = ddCabinets->currentIndex();
  const QString name = record >= 0 ? cabinets_[static_cast<std::size_t>(index)].name : QString();
  ReloadShowing(name, record, CabDesign->currentIndex());
}

void Tfm_Input::ReloadShowing(const QString& name, std::int32_t record, int page) {
  FormActivate();
  int found = -1;
  for (std::size_t i = 0; i < cabinets_.size() && found < 0; ++i)
    if (cabinets_[i].name == name && cabinets_[i].record == record) found = static_cast<int>(i);
  for (std::size_t i = 0; i < cabinets_.size() && found < 0; ++i)
    if (cabinets_[i].name == name) found = static_cast<int>(i);
  if (found < 0) return;  // gone: the first is shown
  if (found > 0) {
    ddCabinets->setCurrentIndex(found);
    ShowCabinet();
  }
  ShowPage(static_cast<Page>(page));
}

void Tfm_Input::LoadCabinets() {
  LoadExtras();
  PrjBof(st_);
  ClearGrids();
  std::vector<PRJ738> records;
  st_.COM_CABPTR = 0;
  while (!PrjEof(st_)) {
    PrjSR(st_, st_.COM_CABPTR);
    records.push_back(st_.PRJDATA);
    ++st_.COM_CABPTR;
  }
  const std::vector<std::int32_t> order = SelectorOrder(records);
  if (order.size() > static_cast<std::size_t>(kMaxCabinets) && !overLimitWarned_) {
    overLimitWarned_ = true;
    ctx_.dialogs.Warning(
        this, "Too Many Cabinets",
        QString("This project holds %1 cabinets, but only %2 can be listed.\n"
                "The first %2 by name are shown. The others stay in the project file and are "
                "still printed in the project cut list.")
            .arg(order.size())
            .arg(kMaxCabinets));
  }
  cabinets_.clear();
  ddCabinets->clear();
  for (std::int32_t record : order) {
    if (cabinets_.size() == static_cast<std::size_t>(kMaxCabinets)) break;
    const std::string& stored = records[static_cast<std::size_t>(record)].CABINET;
    cabinets_.push_back({QString::fromStdString(stored), record});
    // Control characters in a stored name are shown, never acted on; the record keeps them.
    ddCabinets->addItem(QString::fromStdString(VisibleText(stored)), record);
  }
  if (!cabinets_.empty()) {
    ddCabinets->setCurrentIndex(0);
    ShowCabinet();
    return;
  }
  st_.COM_NEWCABNAME = kDefaultCabinetName;
  CreateCabinet();
  ShowPage(kDesignPage);
  parking[kDesignPage]->setFocus();
  NotesOff();
}

std::int32_t Tfm_Input::SelectedRecord() const {
  const int index = ddCabinets->currentIndex();
  if (index < 0 || index >= static_cast<int>(cabinets_.size())) return -1;
  return cabinets_[static_cast<std::size_t>(index)].record;
}

void Tfm_Input::SetChoice(QButtonGroup* group, int index) {
  QAbstractButton* option = group->button(index);
  const int before = group->checkedId();
  if (option == nullptr) {
    // A value outside the group's options: no option is shown as selected.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  option->setChecked(true);
  if (before != index) ChoiceClick(group);
}

void Tfm_Input::ShowPage(Page page) {
  CabDesign->setCurrentIndex(page);
}

void Tfm_Input::ShowCabinet() {
  ForgetFieldSteps();
  pending_ = false;
  lbSaveTrigger->hide();
  const std::int32_t record = SelectedRecord();
  if (record < 0) {
    CusErr(ctx_.dialogs, this, 9204);
    return;
  }
  // The fields are about to hold the stored values again: no failed check is outstanding.
  EDITERROR = false;
  st_.COM_CABPTR = static_cast<std::int16_t>(record);
  PrjSRS(st_, record);
  PRJ738& c = st_.PRJDATA;
  ShowPage(kDesignPage);

  // The choice rules fill dependent fields; the rows below overwrite them with the record.
  for (const Choice& choice : Choices()) SetChoice(this->*choice.group, c.*choice.record);
  // Overlay and gap of 0 take the project defaults in memory; they reach the file on Apply.
  CompleteDoorDefaults(c, st_.DEFDATA);
  for (const Field& row : Fields()) {
    QString text;
    if (row.count != nullptr)
      text = QString::number(c.*row.count);
    else if (row.length != nullptr)
      text = row.zeroShown ? TapeOrZero(c.*row.length) : TapeText(c.*row.length);
    else
      continue;  // a setting of page 6: ShowExtras
    EditOf(row)->setText(text);
  }
  ShowExtras();
  const bool base = c.UNITTYPE == 1;
  const bool framed = c.FACEFRAME == 1;
  // A top frame's width shows only for a frame-only top; a framed base unit has no stretcher.
  if (c.CABTOPFRAME != 1) edTframeW->clear();
  if (base && framed) {
    edFSpacerH->clear();
    edFSpacerT->clear();
  }

  // Enabled and visible states follow the record.
  edTframeW->setEnabled(c.CABTOPFRAME == 1);
  pDIY->setVisible(c.DOQTY > 0 && doorSrcGroup->checkedId() == 1);
  gbStretch->setEnabled(base && !framed);
  gbToeKick->setEnabled(base);
  gbFace->setEnabled(framed);
  lbFrameless->setVisible(!framed);

  ShowDamage();
  RestoreRowFlags();
  FollowExtras();
  SetNotesText(QString::fromStdString(TrimBlanksAndControls(c.NOTES)));
  NotesOff();
  MemoCt->SetValue(QString());
  MemoCt->setPalette(QPalette());
  pChanges->hide();
  ddCabinets->setEnabled(true);
  DoCutList();
  ShowPage(kDesignPage);
  parking[kDesignPage]->setFocus();
}

QLineEdit* Tfm_Input::FieldOfRecord(const std::string& recordField) const {
  for (const Field& row : Fields())
    if (row.length != nullptr || row.count != nullptr)
      if (recordField == row.record) return EditOf(row);
  return nullptr;
}

void Tfm_Input::ShowDamage() {
  damage_ = FindDamage(st_.PRJDATA);
  const std::vector<FieldDamage> defaults = FindDamage(st_.DEFDATA);
  if (damage_.empty() && defaults.empty()) return;
  QStringList lines;
  for (const FieldDamage& field : damage_) {
    lines << QString::fromStdString(DescribeDamage(field));
    // Shown empty rather than as a believable size; what the user types there is applied.
    if (QLineEdit* edit = FieldOfRecord(field.field)) edit->clear();
  }
  for (const FieldDamage& field : defaults)
    lines << "Project defaults: " + QString::fromStdString(DescribeDamage(field));
  damage_.insert(damage_.end(), defaults.begin(), defaults.end());
  ctx_.dialogs.Warning(
      this, "Damaged Cabinet Record",
      "The stored record of cabinet \"" + ddCabinets->currentText() +
          "\" cannot be used as it is:\n" + lines.join('\n') +
          "\n\nNo cut list is computed from it. The damaged fields are shown empty: type their "
          "values and apply them. The project file is not changed until you apply.");
}

void Tfm_Input::ChangePending() {
  lbChgCab->setText("Cabinet: " + ddCabinets->currentText());
  {
    // Appearing under a resting mouse is not the mouse reaching the panel.
    const QScopedValueRollback showing(showingPanel_, true);
    pChanges->show();
  }
  // The user decides on the edits before moving to another cabinet.
  ddCabinets->setEnabled(false);
  // An edit other than of the field being left (a choice, a box, a row's flag): taking the
  // fields' edits back no longer brings back the cabinet as stored.
  if (exitingField_ == nullptr)
    for (FieldEdit& edit : fieldUndo_) edit.pendingBefore = true;
  pending_ = true;
  lbSaveTrigger->show();
}

// --- Tabs and notes -------------------------------------------------------------------------

void Tfm_Input::CabDesignChange(int index) {
  shownPage_ = index;
  if (index < kDesignPage || index >= kPageCount) return;
  parking[static_cast<std::size_t>(index)]->setFocus();
  if (index == kCutListPage) {
    NotesOn();
    UpdateMemoCounter();
    return;
  }
  if (index == kExtrasPage) FollowExtras();
  NotesOff();
  MemoCt->SetValue(QString());
  if (index == kDoorsPage)
    pDIY->setVisible(doorSrcGroup->checkedId() != 0 && edDoors->text().trimmed() != "0");
}

void Tfm_Input::NotesOn() {
  CabMemo->show();
  stNotes->show();
  MemoCt->show();
}

void Tfm_Input::NotesOff() {
  CabMemo->hide();
  stNotes->hide();
  MemoCt->hide();
}

void Tfm_Input::SetNotesText(const QString& text) {
  loadingNotes_ = true;
  QString plain = text;
  plain.replace("\r\n", "\n");
  CabMemo->setPlainText(plain);
  loadingNotes_ = false;
}

int Tfm_Input::NotesBytes() const {
  // Counted as stored: UTF-8, each line break as CR LF.
  const QString text = CabMemo->toPlainText();
  return static_cast<int>(text.toUtf8().size() + text.count('\n'));
}

void Tfm_Input::UpdateMemoCounter() {
  const int bytes = NotesBytes();
  MemoCt->SetValue(QString::number(bytes) + " of 512 characters...");
  QPalette palette;
  if (bytes > 350) palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x9B));
  if (bytes > 400) palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x59));
  if (bytes > 450) palette.setColor(QPalette::Window, QColor(0xFF, 0xA4, 0x74));
  if (bytes > 490) palette.setColor(QPalette::Window, QColor(0xFF, 0x4A, 0x4A));
  MemoCt->setPalette(palette);
}

void Tfm_Input::CabMemoChange() {
  if (loadingNotes_) return;
  UpdateMemoCounter();
  // Text that arrives without a key (pasted or dropped with the mouse) is an edit too.
  ChangePending();
}

bool Tfm_Input::CabMemoKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(modifiers);
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
      return false;
    default:
      break;
  }
  ChangePending();
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) return false;
  return NotesBytes() >= kNotesLimit;
}

// --- Keys and focus -------------------------------------------------------------------------

bool Tfm_Input::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (QAction* action = UndoKeyAction(watched, static_cast<QKeyEvent*>(event))) {
      if (action->isEnabled()) action->trigger();
      return true;
    }
  }
  if (watched == ddCabinets && event->type() == QEvent::KeyPress) {
    // The selector's text is never typed into: any key opens its list. A modifier alone is the
    // start of a shortcut (Ctrl+Z), which must find the window, not the list, active.
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Control:
      case Qt::Key_Shift:
      case Qt::Key_Alt:
      case Qt::Key_Meta:
      case Qt::Key_AltGr:
        break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        return false;  // moves on as from any control
      default:
        ddCabinets->showPopup();
    }
    return true;
  }
  if (watched == CabMemo && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (CabMemoKeyDown(key->key(), key->modifiers())) {
      const bool inserts =
          !key->text().isEmpty() && (key->text().at(0).isPrint() || key->key() == Qt::Key_Return ||
                                     key->key() == Qt::Key_Enter);
      if (inserts) {
        ctx_.shell.Beep();
        return true;
      }
    }
    return false;
  }
  if (watched == pChanges && event->type() == QEvent::Enter && !showingPanel_) {
    btnSaveChanges->setFocus();
    return false;
  }
  if (auto* field = qobject_cast<QLineEdit*>(watched)) {
    // Every key stays as typed: the check on leaving refuses a text as a whole, so a refused
    // key never joins the numbers around it.
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // A context menu or another window taking over does not leave the field.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        if (event->type() == QEvent::FocusIn)
          FieldEntered(field);
        else
          FieldExit(field);
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

QAction* Tfm_Input::UndoKeyAction(QObject* watched, const QKeyEvent* key) const {
  const QKeySequence pressed(key->keyCombination());
  const bool undo = Undo1->shortcuts().contains(pressed);
  const bool redo = Redo1->shortcuts().contains(pressed);
  if (!undo && !redo) return nullptr;
  const auto* field = qobject_cast<const QLineEdit*>(watched);
  // These take the keys before the menu sees them (the selector as keys that open its list).
  if (field == nullptr && watched != CabMemo && watched != ddCabinets) return nullptr;
  // A field's own undo of its typing comes first, by the platform's keys for it (Ctrl+Y is the
  // menu's everywhere); with nothing to take back there, the keys are the menu's.
  bool own = false;
  if (QKeySequence::keyBindings(undo ? QKeySequence::Undo : QKeySequence::Redo).contains(pressed)) {
    if (field != nullptr)
      own = undo ? field->isUndoAvailable() : field->isRedoAvailable();
    else if (watched == CabMemo)
      own = undo ? CabMemo->document()->isUndoAvailable() : CabMemo->document()->isRedoAvailable();
  }
  return own ? nullptr : undo ? Undo1 : Redo1;
}

// --- Window ---------------------------------------------------------------------------------

void Tfm_Input::FormCloseQuery(bool& canClose) {
  Focus1->setFocus();
  canClose = !pending_;
  if (!canClose) RefuseClose();
  if (canClose && st_.PRJFILE.IsOpen()) PrjClose(st_);
}

void Tfm_Input::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  // QDialog closes through reject(); let that one through.
  closing_ = true;
  QDialog::closeEvent(event);
  closing_ = false;
}

void Tfm_Input::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  close();  // Escape asks like the close box
}

void Tfm_Input::FormResize() {
  AdjustStatusBar(this, Panel1);
}

void Tfm_Input::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
  FitForm(this);
}

void Tfm_Input::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FitForm(this);
}

void Tfm_Input::ddCabinetsSelect() {
  if (pending_) {
    // The pending panel covers the selector; should a choice still arrive, the edits of the
    // cabinet shown are settled first.
    const std::int32_t chosen = SelectedRecord();
    SelectRecord(st_.COM_CABPTR);
    if (!SettlePendingEdits("switching cabinets")) return;
    SelectRecord(chosen);
  }
  if (SelectedRecord() < 0) {
    CusErr(ctx_.dialogs, this, 9204);
    return;
  }
  ShowCabinet();
}

// --- Menus and status cells -----------------------------------------------------------------

void Tfm_Input::Show1Click() {
  SetHints(Show1, Hide1, true);
}
void Tfm_Input::Hide1Click() {
  SetHints(Show1, Hide1, false);
}

void Tfm_Input::UserGuide1Click() {
  if (!OpenUserGuide(ctx_.shell)) CusErr(ctx_.dialogs, this, 9504);
}

void Tfm_Input::AboutClick() {
  OpenOther(&Windows::OpenAbout);
  AfterModalWindow();
}

void Tfm_Input::Exit1Click() {
  close();
}

void Tfm_Input::Status0Click() {
  if (!ShowEula(ctx_.shell)) CusErr(ctx_.dialogs, this, 9506);
}

void Tfm_Input::Status1Click() {
  OpenOther(&Windows::OpenDisclaimer);
  AfterModalWindow();
}

void Tfm_Input::OpenOther(void (Windows::*opener)(QWidget* parent)) {
  if (ctx_.windows != nullptr) (ctx_.windows->*opener)(this);
}

}  // namespace bw
