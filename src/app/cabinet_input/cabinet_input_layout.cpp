// Layout: the controls of the window, its menu, top panel, pages and notes.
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
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "files/paths.h"
#include "project/app_state.h"
#include "project/project_files.h"
#include "project/reports.h"
#include "shell.h"
#include "text/visible_text.h"
#include "trapped.h"
#include "units/tape.h"
#include "widget_helpers.h"
#include "window_common.h"
#include "window_opener.h"

namespace bw {
namespace {

// Prefix of the window title set in FormCreate.
constexpr const char* kAppTitle = "Boxwright";
// Background that MakePage fills into every page.
const QColor kPageColour(0xDF, 0xE7, 0xEE);
// Base colour of the cabinet notes editor, set in BuildNotes.
const QColor kMemoColour(0xFF, 0xFF, 0xE6);

// `own`, then the platform's own keys for `standard` that differ from them.
QList<QKeySequence> KeysWith(const QList<QKeySequence>& own, QKeySequence::StandardKey standard) {
  // The own keys come first, so the first of them is the action's primary shortcut; a platform key
  // equal to one already listed is dropped. For example, own {Ctrl+Z} with platform bindings
  // {Ctrl+Z, K} gives {Ctrl+Z, K}.
  QList<QKeySequence> keys = own;
  for (const QKeySequence& key : QKeySequence::keyBindings(standard))
    if (!keys.contains(key)) keys << key;
  return keys;
}

}  // namespace

// --- Layout ---------------------------------------------------------------------------------

void Tfm_Input::FormCreate() {
  // The steps run in a fixed order: the menu and the client area with all its pages and fields are
  // built before the hints, accessible names, tab order, event filters and field rules, since each
  // of those reads widgets the builders create.
  setObjectName("Tfm_Input");
  setWindowTitle(QString(kAppTitle) + " - Cabinet Input");
  // With CustomizeWindowHint only the listed buttons appear, so the window gets minimize and close
  // buttons but no maximize button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  // No margins or spacing, so the menu bar, client area and status bar sit edge to edge; the
  // client area's own margins are set in BuildClient.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildMenu();
  layout->setMenuBar(MainMenu);
  client = new QWidget(this);
  client->setObjectName("client");
  // Stretch 1 gives the client area all extra height; the status bar keeps its own.
  layout->addWidget(client, 1);
  // The status bar is given the application version held in the state.
  Panel1 = new StatusBar("Panel1", QString::fromStdString(st_.COM_APPVERSION), this);
  layout->addWidget(Panel1);
  connect(Panel1, &StatusBar::licenceClicked, this, Trapped(this, &Tfm_Input::Status0Click));
  connect(Panel1, &StatusBar::copyrightClicked, this, Trapped(this, &Tfm_Input::Status1Click));
  BuildClient();

  SetHintTexts();
  SetAccessibleNames();
  SetTabOrder();
  // Only the fields MakeEdit sorted into these two lists get this window as event filter; a list
  // field is in neither.
  for (QLineEdit* field : measurementFields_) field->installEventFilter(this);
  for (QLineEdit* field : countFields_) field->installEventFilter(this);
  // The cabinet selector and the notes editor go through the same filter.
  ddCabinets->installEventFilter(this);
  CabMemo->installEventFilter(this);
  ConnectFieldRules();

  // The layout sets the least size, which keeps every text whole and grows with a longer
  // value; the window opens at that size.
  layout->addSpacerItem(new QSpacerItem(kMinWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
  // expandedTo takes the larger value of each dimension: with kMinWidth and kMinHeight of, say,
  // 800 and 600, a hint of 760 by 540 opens at 800 by 600 and a hint of 850 by 540 at 850 by 600.
  resize(minimumSizeHint().expandedTo(QSize(kMinWidth, kMinHeight)));
}

// pCabTop and pChanges stack above the pages and notes; BuildPanels, BuildPages and BuildNotes
// must run before their widgets are added to the layouts here.
void Tfm_Input::BuildClient() {
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(8, 0, 8, 4);
  clientLayout->setSpacing(6);
  BuildPanels();
  clientLayout->addWidget(pCabTop);
  clientLayout->addWidget(pChanges);
  BuildPages();
  BuildNotes();
  // The pages take the extra room; the notes column beside them keeps its width.
  auto* middle = new QHBoxLayout;
  // Within the notes column the editor takes the extra height, with its caption above and its
  // length counter below.
  middle->addWidget(CabDesign, 1);
  auto* notes = new QVBoxLayout;
  notes->setSpacing(2);
  notes->addWidget(stNotes);
  notes->addWidget(CabMemo, 1);
  notes->addWidget(MemoCt);
  middle->addLayout(notes);
  clientLayout->addLayout(middle, 1);

  // Taking the focus away from the field being edited puts it on the window's client area,
  // in the same way as the pages' resting places.
  Focus1 = new QWidget(client);
  Focus1->setObjectName("Focus1");
  // NoFocus keeps it out of the tab chain, and hidden it is never drawn; the cabinet list code
  // passes it to LeaveField to end an edit.
  Focus1->setFocusPolicy(Qt::NoFocus);
  Focus1->setFocusProxy(client);
  Focus1->hide();
  // Hidden and never focused; SetAccessibleNames keeps the name set here, since it skips widgets
  // that already have one.
  lsParts = new QListWidget(client);
  lsParts->setObjectName("lsParts");
  lsParts->setFocusPolicy(Qt::NoFocus);
  lsParts->setAccessibleName("Report parts");
  lsParts->hide();
}

// Adds one tab and records its marker line and focus placeholder under index, so lbLines and
// parking are indexed by Page value while the tab's position is the order of the calls. The object
// names count from one: index 3 gives lbLine4 and T4.
QWidget* Tfm_Input::MakePage(const char* name, const QString& caption, Page index) {
  // Made without a parent; addTab below gives it to CabDesign.
  auto* page = new QWidget;
  page->setObjectName(name);
  Fill(page, kPageColour);
  CabDesign->addTab(page, caption);
  auto* line = new QLabel(page);
  line->setObjectName(QString("lbLine%1").arg(index + 1));
  Fill(line, QColor(Qt::darkGreen));
  // Zero width until PlaceTabLines gives it its tab's place and width.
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
}

// The smaller bold font, no elision and no scroll buttons keep every caption whole; the minimum
// size set at the end makes room for them and for the largest page.
void Tfm_Input::BuildPages() {
  CabDesign = new QTabWidget(client);
  CabDesign->setObjectName("CabDesign");
  QFont bold = CabDesign->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 0.9);  // the five captions beside the notes in 800 pixels
  CabDesign->tabBar()->setFont(bold);
  CabDesign->tabBar()->setUsesScrollButtons(false);
  CabDesign->tabBar()->setElideMode(Qt::ElideNone);
  CabDesign->tabBar()->setExpanding(false);
  // The tab widget never takes the focus itself; the focus rests on the pages through their
  // placeholders.
  CabDesign->setFocusPolicy(Qt::NoFocus);
  // The tab index that currentChanged reports follows the order of these calls, while lbLines and
  // parking follow the Page values passed; the two agree only while the calls keep the enum's
  // order.
  tCabDesign = MakePage("tCabDesign", "1 Cabinet Design", kDesignPage);
  tCabDims = MakePage("tCabDims", "2 Cabinet Dimensions", kDimensionsPage);
  tFaceFrame = MakePage("tFaceFrame", "3 Face Frame Details", kFaceFramePage);
  tDoors = MakePage("tDoors", "4 Doors", kDoorsPage);
  tCutList = MakePage("tCutList", "5 Cut List", kCutListPage);
  // The doubled ampersand shows one ampersand instead of marking a shortcut letter.
  tExtras = MakePage("tExtras", "6 Drawers && More", kExtrasPage);
  tDrawing = MakePage("tDrawing", "7 Drawing", kDrawingPage);
  connect(CabDesign, &QTabWidget::currentChanged, this, Trapped([this](int index) {
            // Guard for the setCurrentIndex call below, which emits currentChanged again. Trace:
            // with editError_ set while page 2 is shown (shownPage_ 1), a click on page 4 gives
            // index 3; setCurrentIndex(1) re-enters with index 1, returns here, and
            // CabDesignChange never runs.
            if (revertingPage_) return;
            if (editError_ && index != shownPage_) {
              // A failed range check keeps the user on its page.
              revertingPage_ = true;
              CabDesign->setCurrentIndex(shownPage_);
              revertingPage_ = false;
              return;
            }
            CabDesignChange(index);
          }));

  // Sized to Fields() before any page is built, because MakeEdit stores each edit at its row's
  // position; a row that no page makes an edit for stays null.
  fieldEdits_.assign(Fields().size(), nullptr);
  BuildPageDesign();
  BuildPageDims();
  BuildPageFaceFrame();
  BuildPageDoors();
  BuildPageCutList();
  BuildPageExtras();
  BuildPageDrawing();
  // Every tab caption shows in full and every page fits without squeezing its groups.
  QSize pages = CabDesign->tabBar()->sizeHint();
  int pageHeight = 0;
  // Width is the largest of the tab bar's hint and each page's least width; height is the tab bar
  // plus the tallest page, each with 8 pixels to spare. For a tab bar of 700 by 30 and pages of
  // 720 by 400 and 650 by 420, the least size is 728 by 458.
  for (int i = 0; i < CabDesign->count(); ++i) {
    const QSize least = CabDesign->widget(i)->minimumSizeHint();
    pages.setWidth(std::max(pages.width(), least.width()));
    pageHeight = std::max(pageHeight, least.height());
  }
  CabDesign->setMinimumSize(pages.width() + 8, pages.height() + pageHeight + 8);
}

// Each menu and action gets the object name of the member that holds it.
void Tfm_Input::BuildMenu() {
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  // Alt and the underlined letter open a menu, as in the other windows.
  QMenu* file = MainMenu->addMenu("&File");
  File1 = file->menuAction();
  File1->setObjectName("File1");
  SheetPlan1 = file->addAction("&Sheet Plan...", this, &Tfm_Input::SheetPlanClick);
  SheetPlan1->setObjectName("SheetPlan1");
  Materials1 = file->addAction("&Materials...", this, &Tfm_Input::MaterialsClick);
  Materials1->setObjectName("Materials1");
  ExportDrawing1 = file->addAction("Export &Drawing...", this, Trapped(this, &Tfm_Input::ExportDrawingClick));
  ExportDrawing1->setObjectName("ExportDrawing1");
  file->addSeparator();
  Exit1 = file->addAction("E&xit", this, &Tfm_Input::Exit1Click);
  Exit1->setObjectName("Exit1");
  QMenu* edit = MainMenu->addMenu("&Edit");
  Edit1 = edit->menuAction();
  Edit1->setObjectName("Edit1");
  Undo1 = edit->addAction("&Undo", this, Trapped(this, &Tfm_Input::Undo1Click));
  Undo1->setObjectName("Undo1");
  // Ctrl+Z stays primary, and any other undo keys of the platform are added after it.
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
  QMenu* help = MainMenu->addMenu("&Help");
  Help1 = help->menuAction();
  Help1->setObjectName("Help1");
  QMenu* hints = help->addMenu("Hints");
  Hints1 = hints->menuAction();
  Hints1->setObjectName("Hints1");
  // Show and Hide are both checkable but not in an action group, so Qt does not uncheck one when
  // the other is checked.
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

// Neither default nor auto-default, so pressing Enter in a field does not press the button.
QPushButton* Tfm_Input::MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

void Tfm_Input::BuildPanels() {
  pCabTop = new TopPanel(client);
  // ddCabinets is the top panel's own combo box, not one made here.
  ddCabinets = pCabTop->Selector();
  pChanges = new PendingPanel(client);
  // activated fires only on a choice by the user, so the setCurrentIndex calls in SelectRecord do
  // not run ddCabinetsSelect.
  connect(ddCabinets, &QComboBox::activated, this, Trapped([this](int) { ddCabinetsSelect(); }));
  connect(pCabTop, &TopPanel::newClicked, this, Trapped(this, &Tfm_Input::btnCabNewClick));
  connect(pCabTop, &TopPanel::duplicateClicked, this,
          Trapped(this, &Tfm_Input::btnCabDuplicateClick));
  connect(pCabTop, &TopPanel::renameClicked, this, Trapped(this, &Tfm_Input::btnCabRenameClick));
  connect(pCabTop, &TopPanel::deleteClicked, this, Trapped(this, &Tfm_Input::btnCabDeleteClick));
  connect(pCabTop, &TopPanel::defaultsClicked, this,
          Trapped(this, &Tfm_Input::btnCabDefaultsClick));
  // The panel's print button makes the project cut-list reports.
  connect(pCabTop, &TopPanel::printClicked, this, Trapped(this, &Tfm_Input::btnCutAllClick));
  connect(pCabTop, &TopPanel::sheetPlanClicked, this, Trapped(this, &Tfm_Input::SheetPlanClick));
  connect(pChanges, &PendingPanel::applyClicked, this,
          Trapped(this, &Tfm_Input::btnSaveChangesClick));
  connect(pChanges, &PendingPanel::discardClicked, this,
          Trapped(this, &Tfm_Input::btnIgnoreChangesClick));
}

// The name must be a tape name in Fields(); it is checked only by Q_ASSERT. The edit is parented
// to the form's widget, which for a nested form exists only once the form has been added to a
// layout.
QLineEdit* Tfm_Input::MakeEdit(QFormLayout* form, const char* name) {
  const auto rows = Fields();
  const auto row = std::find_if(rows.begin(), rows.end(), [name](const Field& field) {
    return qstrcmp(field.tape.name, name) == 0;
  });
  Q_ASSERT(row != rows.end());
  QWidget* parent = form->parentWidget();
  auto* edit = new QLineEdit(parent);
  // LabelTapeEdit makes the edit's label; when it returns none, the edit is not added to the form.
  QLabel* label = LabelTapeEdit(edit, row->tape);
  // Room for a measurement such as "100 15/16".
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000 00/00")) + 12);
  if (label != nullptr) form->addRow(label, edit);
  // The list of front heights has checks of its own.
  if (!row->list) (row->count == nullptr ? measurementFields_ : countFields_).push_back(edit);
  // The slot is the row's position in Fields(), matching the vector sized in BuildPages.
  fieldEdits_[static_cast<std::size_t>(row - rows.begin())] = edit;
  return edit;
}

// Called with nullptr for forms nested in another layout; such a form must be added to that layout
// before MakeEdit fills it.
QFormLayout* Tfm_Input::MakeForm(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Fields keep their size hint, so the fixed widths set in MakeEdit hold; labels align right
  // against them.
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
  // Options fill the grid column by column, rows being the options divided by columns rounded up;
  // columns must not be zero. Three options in two columns give two rows: option 0 at (0,0), 1 at
  // (1,0), 2 at (0,1).
  const int rows = (static_cast<int>(options.size()) + columns - 1) / columns;
  for (int i = 0; i < options.size(); ++i) {
    auto* option = new QRadioButton(options[i], box);
    option->setObjectName(QString("%1_%2").arg(name).arg(i));
    option->setAccessibleName(options[i]);
    grid->addWidget(option, i % rows, i / rows, Qt::AlignLeft);  // clickable on its text only
    // The button's id is its option index, so the group's checked id is the position in options.
    group->addButton(option, i);
  }
  OneTabStop(group);
  // The user's click runs the group's rule; a selection made by code runs it in SetChoice.
  connect(group, &QButtonGroup::idClicked, this,
          Trapped([this, group](int) { ChoiceClick(group); }));
  return box;
}

QGroupBox* Tfm_Input::MakeFieldGroup(
    QWidget* page, const char* name, const QString& caption,
    std::initializer_list<std::pair<QLineEdit**, const char*>> fields) {
  // Each pointer receives the edit made for its tape name, and the order of the pairs is the order
  // of the form's rows.
  QGroupBox* group = MakeGroup(page, name, caption);
  QFormLayout* form = MakeForm(group);
  for (const auto& [edit, field] : fields) *edit = MakeEdit(form, field);
  return group;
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
  // The three choices span both columns of row 0, the stretch pushing them to the left.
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
  // The buddy link lets SetAccessibleNames announce edDrawerH by this caption.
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
  // Added to the box's layout before MakeEdit so the form has a parent widget for the edit.
  cabTop->addLayout(frameWidth);
  edTframeW = MakeEdit(frameWidth, "edTframeW");
  page->addWidget(gbCabTop, 2, 1);
  // The empty row 3 takes the spare height, keeping the groups at the top.
  page->setRowStretch(3, 1);
}

void Tfm_Input::BuildPageDims() {
  auto* page = new QGridLayout(tCabDims);
  gbOutsideDims =
      MakeFieldGroup(tCabDims, "gbOutsideDims", "Outside Dimensions:",
                     {{&edOdWide, "edOdWide"}, {&edOdHigh, "edOdHigh"}, {&edOdDeep, "edOdDeep"}});
  page->addWidget(gbOutsideDims, 0, 0);
  gbCarcassThickness = MakeFieldGroup(tCabDims, "gbCarcassThickness", "Carcass Panel Thickness:",
                                      {{&edCpanSide, "edCpanSide"},
                                       {&edCpanBack, "edCpanBack"},
                                       {&edCpanTop, "edCpanTop"},
                                       {&edCpanBot, "edCpanBot"}});
  // Spans rows 0 and 1 of column 1, so the recesses in row 1 sit below the outside dimensions
  // beside it.
  page->addWidget(gbCarcassThickness, 0, 1, 2, 1, Qt::AlignTop);
  gbRecess = MakeFieldGroup(
      tCabDims, "gbRecess",
      "Recesses:", {{&edRcLeft, "edRcLeft"}, {&edRcRight, "edRcRight"}, {&edRcBack, "edRcBack"}});
  page->addWidget(gbRecess, 1, 0);
  page->setRowStretch(2, 1);
}

void Tfm_Input::BuildPageFaceFrame() {
  auto* page = new QGridLayout(tFaceFrame);
  gbFace = MakeFieldGroup(tFaceFrame, "gbFace", "Face Frame:",
                          {{&edFthick, "edFthick"},
                           {&edFlstile, "edFlstile"},
                           {&edFrstile, "edFrstile"},
                           {&edFtrail, "edFtrail"},
                           {&edFbrail, "edFbrail"}});
  page->addWidget(gbFace, 0, 0, Qt::AlignTop);
  // Starts hidden, in the column beside the face-frame fields.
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
  // Each nested form is put in the row before its edits are made, so MakeEdit finds gbDoors as
  // their parent.
  doors->addLayout(counts);
  edDoors = MakeEdit(counts, "edDoors");
  edDoorOverlay = MakeEdit(counts, "edDoorOverlay");
  QFormLayout* gap = MakeForm(nullptr);
  doors->addLayout(gap);
  edDoorGap = MakeEdit(gap, "edDoorGap");
  // Two columns put Buy and Build on one row.
  rgDoorSrc = MakeChoice(gbDoors, "rgDoorSrc", "Source:", {"Buy", "Build"}, doorSrcGroup, 2);
  doors->addWidget(rgDoorSrc, 0, Qt::AlignTop);
  doors->addStretch(1);
  // setChecked does not emit idClicked, so ChoiceClick does not run for this starting choice.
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
  // Both forms are placed in the grid before MakeEdit fills them, giving their edits pDIY as
  // parent.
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
  // The panel keeps its room while hidden, so showing it does not move the rest of the page; it
  // starts hidden.
  keepRoom.setRetainSizeWhenHidden(true);
  pDIY->setSizePolicy(keepRoom);
  pDIY->hide();
  page->addStretch(1);
}

void Tfm_Input::BuildPageCutList() {
  grids_ = new CutListGrids(tCutList);
  // A flag toggled on a cut-list row counts as a pending change.
  connect(grids_, &CutListGrids::rowFlagToggled, this, [this] { ChangePending(); });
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
  // As buddy, this caption names the editor for a screen reader through SetAccessibleNames.
  stNotes->setBuddy(CabMemo);
  MemoCt = new ValueLabel("MemoCt", "Notes length", client);
  QFont italic = MemoCt->font();
  italic.setItalic(true);
  MemoCt->setFont(italic);
  MemoCt->setAutoFillBackground(true);
  // textChanged also fires when code sets the text, so CabMemoChange runs for text set by code as
  // well as for typing.
  connect(CabMemo, &QPlainTextEdit::textChanged, this, Trapped(this, &Tfm_Input::CabMemoChange));
  // The column keeps its room while the notes are hidden, so the pages do not jump.
  for (QWidget* widget : std::initializer_list<QWidget*>{stNotes, CabMemo, MemoCt}) {
    QSizePolicy keepRoom = widget->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(keepRoom);
  }
  NotesOff();
}

}  // namespace bw
