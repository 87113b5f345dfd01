// Layout, activation, loading the cabinet list and showing one cabinet.
#include "cabinet_input_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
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
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app_context.h"
#include "app_state.h"
#include "dialogs.h"
#include "project_files.h"
#include "reports.h"
#include "shell.h"
#include "tape.h"
#include "trapped.h"
#include "visible_text.h"
#include "window_common.h"

namespace bw {
namespace {

constexpr const char* kAppTitle = "Boxwright";
// The name given to the cabinet that LoadCabinets creates when the project holds no cabinet at
// all.
constexpr const char* kDefaultCabinetName = "* Default Cabinet *";
const QColor kTopColour(0xD6, 0xEF, 0xE4);
const QColor kPageColour(0xDF, 0xE7, 0xEE);
const QColor kMemoColour(0xFF, 0xFF, 0xE6);

// Shows a measurement as the fraction text that FloatToFraction returns for it.
QString Tape(float value) {
  return QString::fromStdString(FloatToFraction(value));
}

// Door overlay and gap show "0" rather than an empty field.
QString TapeOrZero(float value) {
  return value == 0 ? QStringLiteral("0") : Tape(value);
}

// Child widgets paint the Window colour only when auto-fill is on, so both settings are needed for
// the colour to show.
void Fill(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Removes the mnemonic markers from a caption, while "&&" stays as a literal ampersand. For
// example, "&New Cabinet" gives "New Cabinet" and "Shelf && Drawer" gives "Shelf & Drawer". The
// \x01 holds each doubled ampersand while the single ones are removed.
QString Plain(QString caption) {
  return caption.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  // Joins with the platform's path separator, so a folder given with or without a trailing
  // separator gives one path.
  return (std::filesystem::path(folder) / name).string();
}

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
  // With CustomizeWindowHint, the title bar shows only the hints listed: a system menu, minimize
  // and close, with no maximize button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildMenu();
  // As the layout's menu bar, the menu sits above the client area and is not one of the stretched
  // items.
  layout->setMenuBar(MainMenu);

  client = new QWidget(this);
  client->setObjectName("client");
  // The status bar's height is taken from the minimum, so that the client and the status bar
  // together fill kMinWidth by kMinHeight.
  client->setMinimumSize(kMinWidth, kMinHeight - StatusBar::kHeight);
  // Stretch 1 gives all extra height to the client, while the status bar keeps its own height.
  layout->addWidget(client, 1);

  Panel1 = new StatusBar("Panel1", QString::fromStdString(st_.COM_APPVERSION), this);
  layout->addWidget(Panel1);
  connect(Panel1, &StatusBar::licenceClicked, this, Trapped(this, &Tfm_Input::Status0Click));
  connect(Panel1, &StatusBar::copyrightClicked, this, Trapped(this, &Tfm_Input::Status1Click));

  BuildTopPanel();

  CabDesign = new QTabWidget(client);
  CabDesign->setObjectName("CabDesign");
  // The client has no layout, so the pages sit at fixed positions, below the top panel, whose
  // geometry reaches y 90.
  CabDesign->setGeometry(9, 98, 540, 343);
  QFont bold = CabDesign->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 0.8);  // all five captions fit the page width
  CabDesign->tabBar()->setFont(bold);
  // No scroll buttons and no eliding means every tab caption is drawn whole; the loop below
  // shrinks the font until they fit.
  CabDesign->tabBar()->setUsesScrollButtons(false);
  CabDesign->tabBar()->setElideMode(Qt::ElideNone);
  CabDesign->tabBar()->setExpanding(false);
  // Clicking a tab takes the focus first, so the field being left runs its rule before the
  // page changes (and a failed rule can keep the page).
  CabDesign->tabBar()->setFocusPolicy(Qt::ClickFocus);
  CabDesign->setFocusPolicy(Qt::NoFocus);
  // Each page gets a 2-pixel dark green line, which PlaceTabLines later sets under its tab. It
  // also gets a zero-size, read-only parking field that takes the focus when the page is shown.
  // The parking field is click-focus only, so Tab never reaches it.
  auto makePage = [&](const char* name, const QString& caption, int index) {
    auto* page = new QWidget;
    page->setObjectName(name);
    Fill(page, kPageColour);
    CabDesign->addTab(page, caption);
    auto* line = new QLabel(page);
    line->setObjectName(QString("lbLine%1").arg(index + 1));
    Fill(line, QColor(Qt::darkGreen));
    line->setGeometry(0, 0, 0, 2);
    lbLines[index] = line;
    auto* park = new QLineEdit(page);
    park->setObjectName(QString("T%1").arg(index + 1));
    park->setGeometry(0, 0, 0, 0);
    park->setFocusPolicy(Qt::ClickFocus);
    park->setAccessibleName("Page parking field");
    park->setReadOnly(true);
    parking[index] = park;
    return page;
  };
  tCabDesign = makePage("tCabDesign", "1 Cabinet Design", 0);
  tCabDims = makePage("tCabDims", "2 Cabinet Dimensions", 1);
  tFaceFrame = makePage("tFaceFrame", "3 Face Frame Details", 2);
  tDoors = makePage("tDoors", "4 Doors", 3);
  tCutList = makePage("tCutList", "5 Cut List", 4);
  // Fonts differ between systems: shrink the captions until all five tabs fit the page width.
  QFont tabFont = CabDesign->tabBar()->font();
  // The font drops in steps of half a point and stops at 6 points even if the tabs are still too
  // wide. For example, a tab bar that is too wide at 8 points is tried at 7.5, then at 7, and so
  // on.
  while (CabDesign->tabBar()->sizeHint().width() > CabDesign->width() && tabFont.pointSizeF() > 6) {
    tabFont.setPointSizeF(tabFont.pointSizeF() - 0.5);
    CabDesign->tabBar()->setFont(tabFont);
  }
  connect(CabDesign, &QTabWidget::currentChanged, this, Trapped([this](int index) {
            // Setting the index back below emits currentChanged again; this guard ends that inner
            // call before CabDesignChange, so shownPage_ keeps the page that was kept.
            if (revertingPage_) return;
            // Example: the user is on page 2 (index 1) with EDITERROR set and clicks tab 4 (index
            // 3). Since 3 differs from 1, the tab goes back to index 1 and nothing else runs.
            if (EDITERROR && index != shownPage_) {
              // A failed range check keeps the user on its page.
              revertingPage_ = true;
              CabDesign->setCurrentIndex(shownPage_);
              revertingPage_ = false;
              return;
            }
            CabDesignChange(index);
          }));

  // The pages are built before SetHintTexts and SetAccessibleNames, which read the widgets the
  // pages create.
  BuildPageDesign();
  BuildPageDims();
  BuildPageFaceFrame();
  BuildPageDoors();
  BuildPageCutList();
  BuildNotes();

  // A zero-size, read-only field. FormCloseQuery gives it the focus, so that the field being
  // edited loses the focus and runs its rule before the close is decided.
  Focus1 = new QLineEdit(client);
  Focus1->setObjectName("Focus1");
  Focus1->setGeometry(0, 0, 0, 0);
  Focus1->setFocusPolicy(Qt::ClickFocus);
  Focus1->setReadOnly(true);
  Focus1->setAccessibleName("Focus parking field");
  lsParts = new QListWidget(client);
  lsParts->setObjectName("lsParts");
  lsParts->setGeometry(0, 0, 0, 0);
  lsParts->setFocusPolicy(Qt::NoFocus);
  lsParts->setAccessibleName("Report parts");

  pCabTop->raise();  // the pending panel starts behind the top panel

  SetHintTexts();
  SetAccessibleNames();
  BuildGrids();
  // Every grid's row flags start cleared.
  for (auto& grid : flags_) grid.fill(false);

  // Only fields made by MakeEdit get the filter, so eventFilter checks keys and runs FieldExit for
  // these fields alone. The parking fields and Focus1 are not watched.
  for (QLineEdit* field : measurementFields_) field->installEventFilter(this);
  for (QLineEdit* field : countFields_) field->installEventFilter(this);
  ddCabinets->installEventFilter(this);
  CabMemo->installEventFilter(this);
  // The rules are connected after every field and choice exists.
  ConnectFieldRules();
  connect(btnSaveChanges, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnSaveChangesClick));
  connect(btnIgnoreChanges, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnIgnoreChangesClick));

  // The client's minimum leaves out the menu bar, so the menu's height is added to reach the full
  // minimum size.
  resize(kMinWidth, kMinHeight + MainMenu->sizeHint().height());
}

void Tfm_Input::BuildMenu() {
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  QMenu* file = MainMenu->addMenu("File");
  File1 = file->menuAction();
  File1->setObjectName("File1");
  Exit1 = file->addAction("E&xit", this, &Tfm_Input::Exit1Click);
  Exit1->setObjectName("Exit1");
  QMenu* help = MainMenu->addMenu("Help");
  Help1 = help->menuAction();
  Help1->setObjectName("Help1");
  QMenu* hints = help->addMenu("Hints");
  Hints1 = hints->menuAction();
  Hints1->setObjectName("Hints1");
  Show1 = hints->addAction("Show", this, &Tfm_Input::Show1Click);
  Show1->setObjectName("Show1");
  // Show and Hide are both checkable; SetHints receives both actions, together with the chosen
  // state.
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
  // Off, so that in this dialog Enter does not press whichever button was last focused or clicked.
  button->setAutoDefault(false);
  button->setDefault(false);
  // Buttons are not in the Tab order, but a click still takes the focus first.
  button->setFocusPolicy(Qt::ClickFocus);
  return button;
}

void Tfm_Input::BuildTopPanel() {
  pChanges = new QFrame(client);
  pChanges->setObjectName("pChanges");
  // pChanges is made first and lies at the same origin as pCabTop, which is wider at 784. Raised,
  // it covers client x 8 to 548, which includes the selector. Delete and Print start at x 648
  // inside pCabTop and stay uncovered.
  pChanges->setGeometry(8, 0, 540, 80);
  pChanges->setFrameShape(QFrame::Panel);
  Fill(pChanges, kTopColour);
  lbChgCab = new QLabel(pChanges);
  lbChgCab->setObjectName("lbChgCab");
  QFont bold = lbChgCab->font();
  bold.setBold(true);
  lbChgCab->setFont(bold);
  lbChgCab->setGeometry(16, 8, 510, 20);
  btnSaveChanges = MakeButton(pChanges, "btnSaveChanges", "Apply Changes");
  btnSaveChanges->setGeometry(80, 40, 150, 28);
  btnIgnoreChanges = MakeButton(pChanges, "btnIgnoreChanges", "Discard Changes");
  btnIgnoreChanges->setGeometry(300, 40, 150, 28);
  // A one-space label, hidden until ChangePending shows it as the marker that edits are pending.
  lbSaveTrigger = new QLabel(" ", pChanges);
  lbSaveTrigger->setObjectName("lbSaveTrigger");
  lbSaveTrigger->setGeometry(520, 60, 8, 16);
  lbSaveTrigger->hide();
  // The mouse reaching the panel leaves the field being edited, so its rule runs first.
  pChanges->installEventFilter(this);

  pCabTop = new QFrame(client);
  pCabTop->setObjectName("pCabTop");
  pCabTop->setGeometry(8, 0, 784, 90);
  Fill(pCabTop, kTopColour);
  lbProject = new QLabel("Project:", pCabTop);
  lbProject->setObjectName("lbProject");
  lbProject->setGeometry(8, 8, 60, 20);
  lbProj = new QLabel(pCabTop);
  lbProj->setObjectName("lbProj");
  lbProj->setFont(bold);
  Fill(lbProj, QColor(Qt::yellow));
  lbProj->setGeometry(72, 8, 300, 20);
  lbCabinet = new QLabel("Cabinet:", pCabTop);
  lbCabinet->setObjectName("lbCabinet");
  lbCabinet->setGeometry(8, 36, 60, 24);
  ddCabinets = new QComboBox(pCabTop);
  ddCabinets->setObjectName("ddCabinets");
  ddCabinets->setGeometry(72, 36, 360, 24);
  ddCabinets->setEditable(false);
  ddCabinets->setFocusPolicy(Qt::ClickFocus);  // not reachable by Tab
  lbCabinet->setBuddy(ddCabinets);
  // activated is emitted only for a choice made by the user. setCurrentIndex in LoadCabinets does
  // not emit it, which is why LoadCabinets calls ShowCabinet itself.
  connect(ddCabinets, &QComboBox::activated, this, Trapped([this](int) { ddCabinetsSelect(); }));

  btnCabNew = MakeButton(pCabTop, "btnCabNew", "&New Cabinet");
  // New and Rename lie under the pending panel's area, so pending edits cover them.
  btnCabNew->setGeometry(436, 4, 108, 26);
  btnCabRename = MakeButton(pCabTop, "btnCabRename", "&Rename Cabinet");
  btnCabRename->setGeometry(436, 34, 108, 26);
  btnCabDefaults = MakeButton(pCabTop, "btnCabDefaults", "Edit Defaults for New Cabinets");
  btnCabDefaults->setGeometry(390, 62, 190, 26);
  btnCabDelete = MakeButton(pCabTop, "btnCabDelete", "&Delete Cabinet");
  btnCabDelete->setGeometry(648, 4, 128, 26);
  btnCutAll = MakeButton(pCabTop, "btnCutAll", "Print Project Cut List");
  btnCutAll->setGeometry(648, 34, 128, 26);
  connect(btnCabNew, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCabNewClick));
  connect(btnCabRename, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCabRenameClick));
  connect(btnCabDelete, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCabDeleteClick));
  connect(btnCabDefaults, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnCabDefaultsClick));
  connect(btnCutAll, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnCutAllClick));

  lbCabDims = new QLabel("Outside Dimensions:", pCabTop);
  lbCabDims->setObjectName("lbCabDims");
  lbCabDims->setGeometry(8, 66, lbCabDims->sizeHint().width(), 20);
  lbDims = new QLabel(pCabTop);
  lbDims->setObjectName("lbDims");
  QFont boldItalic = bold;
  boldItalic.setItalic(true);
  boldItalic.setPointSizeF(boldItalic.pointSizeF() * 0.9);
  lbDims->setFont(boldItalic);
  // The dimensions value starts 6 pixels right of its caption, whose width follows its text. It
  // ends at x 386, just before the defaults button at 390. For example, a caption ending at 130
  // gives a value field from 136 that is 250 wide.
  const int dimsLeft = lbCabDims->geometry().right() + 6;
  lbDims->setGeometry(dimsLeft, 66, 386 - dimsLeft, 20);
}

QLineEdit* Tfm_Input::MakeEdit(QWidget* parent, const char* name, const QString& caption, int x,
                               int y, int labelWidth, bool measurement, int editWidth) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignCenter);
  if (!caption.isEmpty()) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString(name) + "Label");
    label->setGeometry(x, y, labelWidth - 4, 22);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
  }
  edit->setGeometry(x + labelWidth, y, editWidth, 22);
  (measurement ? measurementFields_ : countFields_).push_back(edit);
  return edit;
}

QGroupBox* Tfm_Input::MakeChoice(QWidget* parent, const char* name, const QString& caption,
                                 const QStringList& options, QButtonGroup*& group, int columns) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  group = new QButtonGroup(box);
  group->setObjectName(QString(name) + "Group");
  // The options fill columns top to bottom, and rows is the count divided by columns, rounded up.
  // Three options in one column give three rows at y 20, 40 and 60. Buy and Build in two columns
  // give one row, with Build at x 90.
  const int rows = (static_cast<int>(options.size()) + columns - 1) / columns;
  for (int i = 0; i < options.size(); ++i) {
    auto* option = new QRadioButton(options[i], box);
    option->setObjectName(QString("%1_%2").arg(name).arg(i));
    option->setAccessibleName(options[i]);
    const int column = i / rows;
    const int row = i % rows;
    option->move(10 + column * 80, 20 + row * 20);
    // Each option's id is its index, so SetChoice can pass a stored value straight to button().
    group->addButton(option, i);
  }
  // The user's click runs the group's rule; a selection made by code runs it in SetChoice.
  connect(group, &QButtonGroup::idClicked, this,
          Trapped([this, group](int) { ChoiceClick(group); }));
  return box;
}

void Tfm_Input::BuildPageDesign() {
  // Ids 0 and 1 are Wall and Base; ShowCabinet takes UNITTYPE 1 as Base and FACEFRAME 1 as Framed.
  rgUnitType = MakeChoice(tCabDesign, "rgUnitType", "Unit Type", {"Wall", "Base"}, unitTypeGroup);
  rgUnitType->setGeometry(8, 8, 120, 66);
  rgFrame = MakeChoice(tCabDesign, "rgFrame", "Front Style", {"Frameless", "Framed"}, frameGroup);
  rgFrame->setGeometry(136, 8, 120, 66);
  rgJoinery =
      MakeChoice(tCabDesign, "rgJoinery", "Joinery:", {"Pocket Hole", "Other"}, joineryGroup);
  rgJoinery->setGeometry(264, 8, 130, 66);

  gbStretch = new QGroupBox("Front Stretcher", tCabDesign);
  gbStretch->setObjectName("gbStretch");
  gbStretch->setGeometry(8, 80, 190, 80);
  edFSpacerH = MakeEdit(gbStretch, "edFSpacerH", "Height:", 8, 20, 60);
  edFSpacerT = MakeEdit(gbStretch, "edFSpacerT", "Thick:", 8, 48, 60);

  gbToeKick = new QGroupBox("Toe Kick", tCabDesign);
  gbToeKick->setObjectName("gbToeKick");
  gbToeKick->setGeometry(206, 80, 190, 80);
  edToeHigh = MakeEdit(gbToeKick, "edToeHigh", "Height:", 8, 20, 60);
  edToeDeep = MakeEdit(gbToeKick, "edToeDeep", "Depth:", 8, 48, 60);

  gbShDr = new QGroupBox("Shelf && Drawer", tCabDesign);
  gbShDr->setObjectName("gbShDr");
  gbShDr->setGeometry(8, 166, 250, 140);
  // Shelves and drawers are counts, so they join countFields_ and take only what KeyPressNum
  // allows.
  edShelves = MakeEdit(gbShDr, "edShelves", "Shelves:", 8, 20, 70, false);
  edDrawers = MakeEdit(gbShDr, "edDrawers", "Drawers:", 8, 48, 70, false);
  lbDrawerH = new QLabel("Distance from top of\nfirst Drawer to bottom\nof last Drawer", gbShDr);
  lbDrawerH->setObjectName("lbDrawerH");
  lbDrawerH->setGeometry(8, 76, 150, 54);
  // With labelWidth 0 the edit is placed at x 160, and its size is set again below; the three-line
  // label above serves as its caption.
  edDrawerH = MakeEdit(gbShDr, "edDrawerH", QString(), 160, 92, 0);
  lbDrawerH->setBuddy(edDrawerH);
  edDrawerH->setGeometry(160, 92, 70, 22);
  edDrawerH->setAlignment(Qt::AlignLeft);  // a plain edit, not a labelled one

  gbCabTop = new QGroupBox("Cabinet Top:", tCabDesign);
  gbCabTop->setObjectName("gbCabTop");
  gbCabTop->setGeometry(266, 166, 262, 140);
  // Ids 0, 1 and 2 are Full Sheet, Frame Only and Corner Braces. ShowCabinet enables the frame
  // width only for 1.
  rgCabTop = MakeChoice(gbCabTop, "rgCabTop",
                        "Type:", {"Full Sheet", "Frame Only", "Corner Braces"}, cabTopGroup);
  rgCabTop->setGeometry(8, 18, 130, 86);
  // move() in MakeChoice sets only the position, so each option's size is set here to make room
  // for the longer captions.
  for (QAbstractButton* option : cabTopGroup->buttons()) option->resize(118, 20);
  edTframeW = MakeEdit(gbCabTop, "edTframeW", "Frame Width:", 8, 110, 90);
}

void Tfm_Input::BuildPageDims() {
  gbOutsideDims = new QGroupBox("Outside Dimensions:", tCabDims);
  gbOutsideDims->setObjectName("gbOutsideDims");
  gbOutsideDims->setGeometry(8, 8, 250, 110);
  edOdWide = MakeEdit(gbOutsideDims, "edOdWide", "Width", 8, 20, 90);
  edOdHigh = MakeEdit(gbOutsideDims, "edOdHigh", "Height", 8, 48, 90);
  edOdDeep = MakeEdit(gbOutsideDims, "edOdDeep", "Depth", 8, 76, 90);

  gbCarcassThickness = new QGroupBox("Carcass Panel Thickness:", tCabDims);
  gbCarcassThickness->setObjectName("gbCarcassThickness");
  gbCarcassThickness->setGeometry(270, 8, 250, 140);
  edCpanSide = MakeEdit(gbCarcassThickness, "edCpanSide", "Sides", 8, 20, 90);
  edCpanBack = MakeEdit(gbCarcassThickness, "edCpanBack", "Back", 8, 48, 90);
  edCpanTop = MakeEdit(gbCarcassThickness, "edCpanTop", "Top", 8, 76, 90);
  edCpanBot = MakeEdit(gbCarcassThickness, "edCpanBot", "Bottom", 8, 104, 90);

  gbRecess = new QGroupBox("Recesses:", tCabDims);
  gbRecess->setObjectName("gbRecess");
  gbRecess->setGeometry(8, 160, 250, 110);
  edRcLeft = MakeEdit(gbRecess, "edRcLeft", "Left Side", 8, 20, 90);
  edRcRight = MakeEdit(gbRecess, "edRcRight", "Right Side", 8, 48, 90);
  edRcBack = MakeEdit(gbRecess, "edRcBack", "Back", 8, 76, 90);
}

void Tfm_Input::BuildPageFaceFrame() {
  gbFace = new QGroupBox("Face Frame:", tFaceFrame);
  gbFace->setObjectName("gbFace");
  gbFace->setGeometry(8, 8, 280, 170);
  edFthick = MakeEdit(gbFace, "edFthick", "Thickness", 8, 20, 130);
  edFlstile = MakeEdit(gbFace, "edFlstile", "Left Stile Width", 8, 48, 130);
  edFrstile = MakeEdit(gbFace, "edFrstile", "Right Stile Width", 8, 76, 130);
  edFtrail = MakeEdit(gbFace, "edFtrail", "Top Rail Width", 8, 104, 130);
  edFbrail = MakeEdit(gbFace, "edFbrail", "Bottom Rail Width", 8, 132, 130);
  lbFrameless = new QLabel("N/A - Frameless!", tFaceFrame);
  lbFrameless->setObjectName("lbFrameless");
  QFont font = lbFrameless->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.5);
  lbFrameless->setFont(font);
  QPalette palette = lbFrameless->palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  lbFrameless->setPalette(palette);
  lbFrameless->setGeometry(300, 70, 230, 40);
  lbFrameless->hide();
}

void Tfm_Input::BuildPageDoors() {
  gbDoors = new QGroupBox("Doors", tDoors);
  gbDoors->setObjectName("gbDoors");
  gbDoors->setGeometry(8, 8, 520, 92);
  edDoors = MakeEdit(gbDoors, "edDoors", "Qty:", 8, 20, 60, false);
  edDoorOverlay = MakeEdit(gbDoors, "edDoorOverlay", "Overlay:", 8, 46, 60);
  edDoorGap = MakeEdit(gbDoors, "edDoorGap", "Gap:", 150, 46, 40);
  rgDoorSrc = MakeChoice(gbDoors, "rgDoorSrc", "Source:", {"Buy", "Build"}, doorSrcGroup, 2);
  rgDoorSrc->setGeometry(300, 16, 200, 50);
  // setChecked does not emit idClicked, so this first selection runs no rule.
  doorSrcGroup->button(0)->setChecked(true);

  // Hidden until ShowCabinet or CabDesignChange finds doors to be built.
  pDIY = new QFrame(tDoors);
  pDIY->setObjectName("pDIY");
  pDIY->setFrameShape(QFrame::StyledPanel);
  pDIY->setGeometry(8, 106, 520, 200);
  lbDIY = new QLabel("Construction Details (for DIY)", pDIY);
  lbDIY->setObjectName("lbDIY");
  QFont bold = lbDIY->font();
  bold.setBold(true);
  lbDIY->setFont(bold);
  lbDIY->setGeometry(8, 4, 300, 20);
  btnDIYbegin = MakeButton(pDIY, "btnDIYbegin", "&Begin with Defaults");
  btnDIYbegin->setGeometry(340, 2, 170, 26);
  edDIYthick = MakeEdit(pDIY, "edDIYthick", "Frame Thickness:", 8, 34, 130);
  edDIYpanel = MakeEdit(pDIY, "edDIYpanel", "Panel Thickness:", 8, 62, 130);
  edDIYgroove = MakeEdit(pDIY, "edDIYgroove", "Groove Depth:", 8, 90, 130);
  edDIYtop = MakeEdit(pDIY, "edDIYtop", "Top Rail Width:", 260, 34, 150);
  edDIYbot = MakeEdit(pDIY, "edDIYbot", "Bottom Rail Width:", 260, 62, 150);
  edDIYleft = MakeEdit(pDIY, "edDIYleft", "Left Stile Width:", 260, 90, 150);
  edDIYright = MakeEdit(pDIY, "edDIYright", "Right Stile Width:", 260, 118, 150);
  pDIY->hide();
}

void Tfm_Input::BuildPageCutList() {
  pCutList = new QFrame(tCutList);
  pCutList->setObjectName("pCutList");
  pCutList->setGeometry(0, 2, 536, 315);
  auto makeTitle = [&](const char* name, const QString& text, int x, int y) {
    auto* title = new QLabel(text, pCutList);
    title->setObjectName(name);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(x, y, 200, 16);
    return title;
  };
  stCarcass = makeTitle("stCarcass", "Carcass", 5, 0);
  stFaceFrame = makeTitle("stFaceFrame", "FaceFrame", 279, 0);
  stDoors = makeTitle("stDoors", "Doors", 279, 145);
  sgCarcass = new QTableWidget(pCutList);
  sgCarcass->setObjectName("sgCarcass");
  sgCarcass->setGeometry(5, 16, 270, 275);
  SetUpGrid(sgCarcass, kCarcassRows, 105);
  sgFaceFrame = new QTableWidget(pCutList);
  sgFaceFrame->setObjectName("sgFaceFrame");
  sgFaceFrame->setGeometry(279, 16, 249, 94);
  SetUpGrid(sgFaceFrame, kFaceFrameRows, 90);
  sgDoors = new QTableWidget(pCutList);
  sgDoors->setObjectName("sgDoors");
  sgDoors->setGeometry(279, 161, 249, 130);
  SetUpGrid(sgDoors, kDoorRows, 90);
  stCarcass->setBuddy(sgCarcass);
  stFaceFrame->setBuddy(sgFaceFrame);
  stDoors->setBuddy(sgDoors);
  lbGrain = new QLabel("* Length is direction of Wood Grain", pCutList);
  lbGrain->setObjectName("lbGrain");
  QFont bold = lbGrain->font();
  bold.setBold(true);
  lbGrain->setFont(bold);
  lbGrain->setGeometry(168, 294, 300, 18);
}

void Tfm_Input::BuildNotes() {
  // The notes sit on the client, beside the tabs rather than on a page; CabDesignChange shows them
  // only with the cut list page.
  stNotes = new QLabel("   Notes specific to this cabinet:", client);
  stNotes->setObjectName("stNotes");
  QFont bold = stNotes->font();
  bold.setBold(true);
  stNotes->setFont(bold);
  stNotes->setGeometry(552, 105, 240, 16);
  CabMemo = new QPlainTextEdit(client);
  CabMemo->setObjectName("CabMemo");
  CabMemo->setGeometry(552, 121, 240, 318);
  QPalette palette = CabMemo->palette();
  palette.setColor(QPalette::Base, kMemoColour);
  CabMemo->setPalette(palette);
  stNotes->setBuddy(CabMemo);
  MemoCt = new QLabel(client);
  MemoCt->setObjectName("MemoCt");
  QFont italic = MemoCt->font();
  italic.setItalic(true);
  MemoCt->setFont(italic);
  MemoCt->setAutoFillBackground(true);
  MemoCt->setGeometry(552, 440, 180, 16);
  // Notes set by SetNotesText raise textChanged too, so CabMemoChange ignores them while
  // loadingNotes_ is set.
  connect(CabMemo, &QPlainTextEdit::textChanged, this, Trapped(this, &Tfm_Input::CabMemoChange));
  NotesOff();
}

void Tfm_Input::SetHintTexts() {
  auto hint = [](QWidget* widget, const QStringList& lines) {
    widget->setToolTip(lines.join('\n'));
  };
  // A page's hint is set on its tab, found by the page's index.
  auto tabHint = [this](QWidget* page, const QStringList& lines) {
    CabDesign->setTabToolTip(CabDesign->indexOf(page), lines.join('\n'));
  };
  hint(btnCabNew, {"New Cabinet:", "  Click this button to add a new cabinet to this project.",
                   "  I will ask you for its name and fill it from the project defaults."});
  hint(btnCabDelete, {"Delete Cabinet:", "  Click this button to remove the selected cabinet",
                      "  from this project. I will ask you to confirm first."});
  hint(btnCutAll,
       {"Print Project Cut List:", "  Click this button to create two (2) printable reports:",
        "  - Cut List (sorted by Cabinet)", "  - Cut List (sorted by Part Width)",
        "  Both reports will be displayed with the Windows App - NotePad",
        "    and from there can be sent to your printer."});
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
  hint(edToeHigh, {"Height:", "  Height of the toe kick, measured from the floor.",
                   "  Usually about 4 inches."});
  hint(edToeDeep, {"Depth:", "  How far the toe kick is set back from the front of the cabinet.",
                   "  Usually about 3 inches."});
  hint(gbShDr, {"Shelf & Drawer:", "  The shelves and drawers of this cabinet."});
  hint(edDrawerH, {"Distance:", "  This measurement is only required when the Drawer Count",
                   "  is greater than zero. Then, it is required so I can accurately ",
                   "  predict the height of any door(s) that may be included."});
  hint(edShelves,
       {"Shelves:", "  Assumption: Shelves will rest on Shelf Rests installed into the sides of",
        "    the Cabinet so their width will be reduced by 1/8 inch to allow for easy",
        "    installation and removal.",
        "  Enter a Quantity and I will calculate the dimensions for you."});
  hint(edDrawers, {"Drawers:", "  Enter the number of drawers in this cabinet and I will",
                   "  calculate the drawer faces for you."});
  hint(rgJoinery, {"Joinery:", "  How the carcass panels will be joined together.",
                   "  Pocket Hole screws or any Other method."});
  hint(gbStretch, {"Front Stretcher:", "  The rail across the top front of a frameless Base",
                   "  cabinet that holds the sides apart."});
  hint(edFSpacerH, {"Height:", "  This is most commonly required for Base Cabinets.",
                    "  - When specifying, remenber that it must account for the amount of",
                    "    overhang required by a counter top, plus a space above the door that",
                    "    allows room for fingers and cloths when cleaning up any spills. It must",
                    "    also allow for the amount of overlay required by Doors."});
  hint(edFSpacerT, {"Thick:", "  Thickness of the front stretcher material.",
                    "  Usually the same as the carcass panels."});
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
  hint(edTframeW,
       {"Frame Width:", "  Width of the pieces of a frame-only top.", "  Usually about 3 inches."});
  tabHint(tCabDims, {"Cabinet Dimensions:", "  The outside size, panel thicknesses and recesses."});
  hint(gbOutsideDims,
       {"Outside Dimensions:", "  Measured outside to outside as you face the cabinet."});
  hint(edOdWide, {"Width:", "  Outside width of the cabinet, measured from the outside of the",
                  "  left side to the outside of the right side as you face it."});
  hint(edOdDeep, {"Depth:", "  Outside depth of the cabinet, measured from the back to the",
                  "  front of the face frame or door edge, without the doors."});
  hint(edOdHigh, {"Height:", "  Outside height of the cabinet, measured from the floor (or the",
                  "  bottom of a wall unit) to the top, without a counter top."});
  hint(gbCarcassThickness,
       {"Carcass Panel Thickness:", "  Thickness of the sheet material of each carcass panel."});
  hint(edCpanSide, {"Sides:", "  Thickness of the side panels. Usually 3/4 inch."});
  hint(edCpanBack, {"Back:", "  Thickness of the back panel. Usually 1/4 or 1/2 inch."});
  hint(edCpanTop, {"Top:", "  Thickness of the top panel or top frame. Usually 3/4 inch."});
  hint(edCpanBot, {"Bottom:", "  Thickness of the bottom panel. Usually 3/4 inch."});
  hint(gbRecess, {"Recesses:", "  How far the face frame extends beyond the sides, and how far",
                  "  the back is set in from the rear edge of the sides."});
  hint(edRcLeft, {"Left Side:", "  How far the face frame extends beyond the left side.",
                  "  Usually 0, or about 1/4 inch where cabinets meet."});
  hint(edRcRight, {"Right Side:", "  How far the face frame extends beyond the right side.",
                   "  Usually 0, or about 1/4 inch where cabinets meet."});
  hint(edRcBack,
       {"Back:", "  If this set of cabinets will be installed against an uneven wall, you may",
        "  need to scribe the backs to allow for a flush fit.  Usually, 1/4 inch will",
        "  be sufficient."});
  tabHint(tFaceFrame, {"Face Frame Details:", "  The stiles and rails of a framed front."});
  hint(gbFace,
       {"Face Frame:", "  The frame of stiles and rails fixed to the front of the carcass."});
  hint(edFthick, {"Thickness:", "  Thickness of the face frame material. Usually 3/4 inch."});
  hint(edFlstile, {"Left Stile Width:", "  Width of the left upright of the face frame.",
                   "  Usually about 1 1/2 inches."});
  hint(edFrstile, {"Right Stile Width:", "  Width of the right upright of the face frame.",
                   "  Usually about 1 1/2 inches."});
  hint(edFtrail, {"Top Rail Width:", "  Width of the top cross piece of the face frame.",
                  "  It must be at least the front stretcher height."});
  hint(edFbrail, {"Bottom Rail Width:", "  Width of the bottom cross piece of the face frame.",
                  "  Usually about 1 1/2 inches."});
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
  hint(edDIYpanel, {"Panel Thickness:", "  Thickness of the door panel. Usually 1/4 inch."});
  hint(edDIYleft, {"Left Stile Width:", "  Width of the left upright of each door frame."});
  hint(edDIYright, {"Right Stile Width:", "  Width of the right upright of each door frame."});
  hint(edDIYthick,
       {"Frame Thickness:", "  Thickness of the door frame material.", "  Usually 3/4 inch."});
  hint(edDIYgroove, {"Groove Depth:", "  Depth of the groove that holds the panel in the frame.",
                     "  Usually about 3/8 inch."});
  hint(edDIYtop, {"Top Rail Width:", "  Width of the top cross piece of each door frame."});
  hint(edDIYbot, {"Bottom Rail Width:", "  Width of the bottom cross piece of each door frame."});
  hint(edDoors, {"Qty:", "  Number of doors on this cabinet. Enter 0 for an open cabinet."});
  hint(edDoorOverlay, {"Overlay:", "  Measurement of the distance the door will extend beyond the",
                       "  carcass opening of the cabinet. Usually, this will be the Carcass",
                       "  Material thickness minus 1/2 the Door Gap."});
  hint(edDoorGap,
       {"Gap:", "  The distance between where two doors of a cabinet meet at the centre.",
        "  Usually about 1/8 inch."});
  tabHint(tCutList, {"Cut List:", "  Every part to cut for this cabinet, as stored.",
                     "  Click a row to flag it; flagged rows are yellow."});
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
    // Mnemonic markers and line breaks are removed, so "&New Cabinet" is announced as "New
    // Cabinet".
    if (!name.isEmpty()) widget->setAccessibleName(Plain(name).simplified());
  }
  // This runs after the first loop, so a label's text names its buddy. For example, "Width" names
  // edOdWide, and lbDrawerH's three lines become "Distance from top of first Drawer to bottom of
  // last Drawer".
  for (QLabel* label : findChildren<QLabel*>()) {
    if (QWidget* buddy = label->buddy())
      buddy->setAccessibleName(Plain(label->text()).simplified());
  }
  // The names below replace what the loops gave for controls whose captions are empty or unclear.
  ddCabinets->setAccessibleName("Cabinet:");
  lbProj->setAccessibleName("Project name");
  lbDims->setAccessibleName("Outside dimensions of the cabinet");
  MemoCt->setAccessibleName("Notes length");
  lbChgCab->setAccessibleName("Cabinet with pending changes");
  lbSaveTrigger->setAccessibleName("Changes pending");
  pCabTop->setAccessibleName("Project and cabinet");
  pChanges->setAccessibleName("Pending changes");
  pCutList->setAccessibleName("Cut List");
  for (QLabel* line : lbLines) line->setAccessibleName("Page marker");
  CabDesign->setAccessibleName("Cabinet details");
  for (int i = 0; i < CabDesign->count(); ++i)
    CabDesign->widget(i)->setAccessibleName(CabDesign->tabText(i));
  client->setAccessibleName("Cabinet Input");
  pDIY->setAccessibleName("Construction Details (for DIY)");
}

void Tfm_Input::PlaceTabLines() {
  // Each page's marker line takes its tab's x and width and is 2 pixels high. This runs from
  // showEvent, when the tab bar has its final size.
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
  // The project name is shown through VisibleText; st_ keeps the name as stored.
  lbProj->setText(QString::fromStdString(VisibleText(st_.COM_PRJNAME)));
  // The project file's location is set in the state before PrjOpen is given that state.
  st_.COM_PRJLOCN = JoinPath(st_.COM_DATAPATH, st_.COM_PRJNAME + COM_PRJEXT);
  PrjOpen(st_);
  lbDims->clear();
  LoadCabinets();
  // LoadCabinets already shows page 0 in both of its branches; this call repeats it when there are
  // cabinets.
  if (!cabinets_.empty()) ShowPage(0);
}

void Tfm_Input::AfterModalWindow() {
  SetHints(Show1, Hide1, HintsShown());
  // The reload would throw away edits that are not applied yet; they are kept, and the list
  // is read again with the next activation.
  if (!pending_) FormActivate();
}

void Tfm_Input::LoadCabinets() {
  // Each record is read in turn into st_.PRJDATA and copied, until PrjEof. COM_CABPTR is left at
  // the record count.
  PrjBof(st_);
  ClearGrids();
  std::vector<PRJ738> records;
  st_.COM_CABPTR = 0;
  while (!PrjEof(st_)) {
    PrjSR(st_, st_.COM_CABPTR);
    records.push_back(st_.PRJDATA);
    ++st_.COM_CABPTR;
  }
  // SelectorOrder gives record indexes in the order the selector lists them. If it gives [1, 2, 0]
  // for records C, A and B, the list shows A, B and C.
  const std::vector<std::int32_t> order = SelectorOrder(records);
  // overLimitWarned_ is set before the warning, so the warning is shown once per window even
  // though each activation reloads the list.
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
    // At most kMaxCabinets entries are listed; the rest of the order is left out of cabinets_.
    if (cabinets_.size() == static_cast<std::size_t>(kMaxCabinets)) break;
    const std::string& stored = records[static_cast<std::size_t>(record)].CABINET;
    // cabinets_ keeps the stored name unchanged, while the selector shows its visible form; both
    // keep the record index.
    cabinets_.push_back({QString::fromStdString(stored), record});
    // Control characters in a stored name are shown, never acted on; the record keeps them.
    ddCabinets->addItem(QString::fromStdString(VisibleText(stored)), record);
  }
  if (!cabinets_.empty()) {
    ddCabinets->setCurrentIndex(0);
    ShowCabinet();
    return;
  }
  // An empty project gets one cabinet under the default name, made by CreateCabinet. The notes
  // stay hidden because page 0 is shown.
  st_.COM_NEWCABNAME = kDefaultCabinetName;
  CreateCabinet();
  ShowPage(0);
  parking[0]->setFocus();
  NotesOff();
}

std::int32_t Tfm_Input::SelectedRecord() const {
  const int index = ddCabinets->currentIndex();
  // -1 when nothing is selected (index -1 in an empty selector) or the index lies beyond
  // cabinets_.
  if (index < 0 || index >= static_cast<int>(cabinets_.size())) return -1;
  return cabinets_[static_cast<std::size_t>(index)].record;
}

void Tfm_Input::SetChoice(QButtonGroup* group, int index) {
  QAbstractButton* option = group->button(index);
  // The selection from before is kept, so the group's rule runs only when the selected option
  // really changes.
  const int before = group->checkedId();
  if (option == nullptr) {
    // A value outside the group's options: no option is shown as selected.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  option->setChecked(true);
  // A selection made by code clicks nothing, so the rule is run here. From no selection (id -1) to
  // 0, it runs as well.
  if (before != index) ChoiceClick(group);
}

void Tfm_Input::ShowPage(int index) {
  CabDesign->setCurrentIndex(index);
}

void Tfm_Input::ShowCabinet() {
  // The fields are about to hold the stored values, so the pending flag and its marker are cleared
  // first.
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
  // The chosen record is read into st_.PRJDATA, which c refers to below.
  PrjSRS(st_, record);
  PRJ738& c = st_.PRJDATA;
  // This comes after EDITERROR is cleared; otherwise the tab handler would keep the page that had
  // failed its check.
  ShowPage(0);

  // The choices are set before the fields, so any rule that SetChoice runs sees them in their new
  // state.
  SetChoice(unitTypeGroup, c.UNITTYPE);
  SetChoice(frameGroup, c.FACEFRAME);
  SetChoice(joineryGroup, c.CONSTRUCTION);
  edFSpacerH->setText(Tape(c.FSPACERH));
  edFSpacerT->setText(Tape(c.FSPACERT));
  edToeHigh->setText(Tape(c.TOHIGH));
  edToeDeep->setText(Tape(c.TODEEP));
  edShelves->setText(QString::number(c.SHQTY));
  edDrawers->setText(QString::number(c.DWQTY));
  edDrawerH->setText(Tape(c.DWALLHIGH));
  SetChoice(cabTopGroup, c.CABTOPFRAME);
  // A frame width belongs only to Frame Only (1); any other top leaves the field empty.
  edTframeW->setText(c.CABTOPFRAME == 1 ? Tape(c.TFRAMEW) : QString());
  const bool base = c.UNITTYPE == 1;
  const bool framed = c.FACEFRAME == 1;
  // A framed Base cabinet has no front stretcher to fill in: the fields are emptied here and their
  // group is disabled below.
  if (base && framed) {
    edFSpacerH->clear();
    edFSpacerT->clear();
  }
  edOdWide->setText(Tape(c.OVWIDE));
  edOdDeep->setText(Tape(c.OVDEEP));
  edOdHigh->setText(Tape(c.OVHIGH));
  edCpanSide->setText(Tape(c.PTSIDE));
  edCpanBack->setText(Tape(c.PTBACK));
  edCpanTop->setText(Tape(c.PTTOP));
  edCpanBot->setText(Tape(c.PTBOT));
  edRcLeft->setText(Tape(c.RCLEFT));
  edRcRight->setText(Tape(c.RCRIGHT));
  edRcBack->setText(Tape(c.RCBACK));
  edFthick->setText(Tape(c.FFTHICK));
  edFlstile->setText(Tape(c.FFLSTILE));
  edFrstile->setText(Tape(c.FFRSTILE));
  edFtrail->setText(Tape(c.FFTRAIL));
  edFbrail->setText(Tape(c.FFBRAIL));
  edDoors->setText(QString::number(c.DOQTY));
  // Overlay and gap of 0 take the project defaults in memory; they reach the file on Apply.
  CompleteDoorDefaults(c, st_.DEFDATA);
  edDoorOverlay->setText(TapeOrZero(c.DOOVL));
  edDoorGap->setText(TapeOrZero(c.DOGAP));
  SetChoice(doorSrcGroup, c.DOBUY);
  edDIYthick->setText(Tape(c.DIYTHICK));
  edDIYpanel->setText(Tape(c.DIYPANEL));
  edDIYgroove->setText(Tape(c.DIYGROOVE));
  edDIYtop->setText(Tape(c.DIYTOP));
  edDIYbot->setText(Tape(c.DIYBOT));
  edDIYleft->setText(Tape(c.DIYLEFT));
  edDIYright->setText(Tape(c.DIYRIGHT));

  // Enabled and visible states follow the record.
  edTframeW->setEnabled(c.CABTOPFRAME == 1);
  // The DIY panel shows only for one or more doors that are built (option 1). A value outside the
  // options gives -1 and keeps the panel hidden.
  pDIY->setVisible(c.DOQTY > 0 && doorSrcGroup->checkedId() == 1);
  gbStretch->setEnabled(base && !framed);
  gbToeKick->setEnabled(base);
  gbFace->setEnabled(framed);
  lbFrameless->setVisible(!framed);

  RestoreRowFlags();
  SetNotesText(QString::fromStdString(TrimBlanksAndControls(c.NOTES)));
  NotesOff();
  MemoCt->clear();
  // The default palette clears the warning colour that the last cabinet's counter may have left.
  MemoCt->setPalette(QPalette());
  // Raising the top panel puts the pending panel behind it again, uncovering the selector.
  pCabTop->raise();
  DoCutList();
  // The index is usually 0 already, so currentChanged does not fire and the parking field is given
  // the focus directly.
  ShowPage(0);
  parking[0]->setFocus();
}

void Tfm_Input::ChangePending() {
  // The pending panel names the cabinet in its visible form, as the selector shows it. Calling
  // this again only sets the same state.
  lbChgCab->setText("Cabinet: " + ddCabinets->currentText());
  // Raised, the pending panel covers the selector and the New and Rename buttons until ShowCabinet
  // raises the top panel again.
  pChanges->raise();
  pending_ = true;
  lbSaveTrigger->show();
}

// --- Tabs and notes -------------------------------------------------------------------------

void Tfm_Input::CabDesignChange(int index) {
  // shownPage_ is set before the range check, so it also records -1 from a tab widget with no
  // page.
  shownPage_ = index;
  if (index < 0 || index > 4) return;
  parking[static_cast<std::size_t>(index)]->setFocus();
  // Only the cut list page shows the notes, together with their byte counter.
  if (index == 4) {
    NotesOn();
    UpdateMemoCounter();
    return;
  }
  NotesOff();
  MemoCt->clear();
  // Example: with Build selected and "2" in Qty, the DIY panel shows; with "0" in Qty or Buy
  // selected, it hides.
  if (index == 3)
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
  // While loadingNotes_ is set, CabMemoChange neither counts nor marks an edit, so showing a
  // cabinet does not make it pending.
  loadingNotes_ = true;
  QString plain = text;
  // Stored CR LF breaks become the plain \n breaks the editor uses; NotesBytes counts them back as
  // two bytes.
  plain.replace("\r\n", "\n");
  CabMemo->setPlainText(plain);
  loadingNotes_ = false;
}

int Tfm_Input::NotesBytes() const {
  // Counted as stored: UTF-8, each line break as CR LF.
  const QString text = CabMemo->toPlainText();
  // Example: "ab", a line break, then "cd" is 5 UTF-8 bytes plus 1 for the break, which gives 6,
  // the size of "ab\r\ncd". Each é counts 2.
  return static_cast<int>(text.toUtf8().size() + text.count('\n'));
}

void Tfm_Input::UpdateMemoCounter() {
  const int bytes = NotesBytes();
  MemoCt->setText(QString::number(bytes) + " of 512 characters...");
  QPalette palette;
  // The thresholds are tested in rising order, so the last one passed sets the colour. 360 bytes
  // gives pale yellow, 420 yellow, 460 orange and 495 red; 350 or fewer keep the default.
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
  // Keys that only move the cursor, or that only change other keys, neither mark an edit nor are
  // ever refused.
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
  // Every other key marks the cabinet pending, even one that is then refused.
  ChangePending();
  // Deleting is always allowed, so notes at or past the limit can be shortened.
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) return false;
  // True at or past kNotesLimit. eventFilter then swallows the key only when it would insert text.
  return NotesBytes() >= kNotesLimit;
}

// --- Keys and focus -------------------------------------------------------------------------

bool Tfm_Input::FieldKeyPress(QLineEdit* field, QKeyEvent* event) {
  const QString text = event->text();
  // Keys with no text, such as arrows, Tab and function keys, reach the field unchecked.
  if (text.isEmpty()) return false;  // navigation and function keys
  for (QKeySequence::StandardKey shortcut :
       {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
        QKeySequence::Redo, QKeySequence::SelectAll}) {
    // Standard shortcuts are let through, so copy, cut, paste, undo, redo and select-all work in
    // every field.
    if (event->matches(shortcut)) return false;
  }
  const bool measurement = std::find(measurementFields_.begin(), measurementFields_.end(), field) !=
                           measurementFields_.end();
  // toUcs4 gives whole code points, so a character outside the basic plane is checked once. A
  // single refused character beeps and swallows the whole key.
  for (char32_t key : text.toUcs4()) {
    if (!(measurement ? KeyPressFrac(key) : KeyPressNum(key))) {
      ctx_.shell.Beep();
      return true;
    }
  }
  return false;
}

bool Tfm_Input::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ddCabinets && event->type() == QEvent::KeyPress) {
    // The selector's text is never typed into: any key opens its list.
    ddCabinets->showPopup();
    return true;
  }
  if (watched == CabMemo && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (CabMemoKeyDown(key->key(), key->modifiers())) {
      // At the limit only keys that would add text are refused: printable characters and Return or
      // Enter. Shortcuts whose text is a control character pass.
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
  if (watched == pChanges && event->type() == QEvent::Enter) {
    // Returning false lets the panel still receive the enter event after the focus has moved.
    btnSaveChanges->setFocus();
    return false;
  }
  // Only the fields registered in FormCreate have this filter, so every QLineEdit seen here is a
  // measurement or count field.
  if (auto* field = qobject_cast<QLineEdit*>(watched)) {
    if (event->type() == QEvent::KeyPress)
      return FieldKeyPress(field, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // A context menu or another window taking over does not leave the field.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) FieldExit(field);
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- Window ---------------------------------------------------------------------------------

void Tfm_Input::FormCloseQuery(bool& canClose) {
  // Taking the focus first makes the field being edited run its rule before pending_ is read.
  Focus1->setFocus();
  canClose = !pending_;
  if (!canClose) RefuseClose();
  // The project file is closed only when the window may close and the file is open.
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
  // ShowCabinet reloads the record, and while edits are pending the raised pending panel covers
  // the selector.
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
  // A false from OpenUserGuide shows error 9504.
  if (!OpenUserGuide(ctx_.shell)) CusErr(ctx_.dialogs, this, 9504);
}

void Tfm_Input::AboutClick() {
  OpenAboutBox();
  // The About box is modal; afterwards the list is read again, unless edits are pending.
  AfterModalWindow();
}

void Tfm_Input::Exit1Click() {
  close();
}

void Tfm_Input::Status0Click() {
  // Without a showEula hook, ShowEula gives false, so the error is shown as well.
  if (!ShowEula()) CusErr(ctx_.dialogs, this, 9506);
}

void Tfm_Input::Status1Click() {
  OpenDisclaimer();
  AfterModalWindow();
}

void Tfm_Input::OpenDefaultsWindow() {
  // Each window hook is optional; when it is unset, the menu or status click does nothing.
  if (openDefaultsWindow) openDefaultsWindow(this);
}
void Tfm_Input::OpenAboutBox() {
  if (openAboutBox) openAboutBox(this);
}
void Tfm_Input::OpenDisclaimer() {
  if (openDisclaimer) openDisclaimer(this);
}
bool Tfm_Input::ShowEula() {
  return showEula ? showEula() : false;
}

}  // namespace bw
