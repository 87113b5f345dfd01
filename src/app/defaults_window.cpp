/*
 * Edits the default cabinet record (a DEF738 held in ctx_.state.DEFDATA) on an Appearance tab and
 * a Dimensions tab. The constructor builds the menu, both tabs and a status bar, and registers
 * each measurement edit in tapes_, with a pointer to its row of kTapeFields. On the first shown
 * event that Qt did not report as spontaneous, FormActivate loads the record and ShowDefault fills
 * the controls. Each measurement edit runs TapeExit when it is left, which rewrites an accepted
 * text or refuses it and puts back the row's fallback. Closing goes through FormCloseQuery, which
 * asks about conflicts, runs any pending exit check, and saves through DefUpdate inside a logged
 * change that a FileChangedError can interrupt.
 */
#include "defaults_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "about_window.h"
#include "app_context.h"
#include "project/app_state.h"
#include "dialogs.h"
#include "disclaimer_window.h"
#include "project/edit_history.h"
#include "cabinet/field_rules.h"
#include "file_changed_prompt.h"
#include "project/project_files.h"
#include "project/records.h"
#include "shell.h"
#include "project/step_files.h"
#include "units/tape.h"
#include "tape_field_row.h"
#include "trapped.h"
#include "text/visible_text.h"
#include "widget_helpers.h"
#include "window_common.h"
#include "window_opener.h"

namespace bw {

namespace {

// The measurement edits, each with the record field it edits and the factory text a rejected
// entry is replaced with. Listed in the order the record is shown.
const TapeFieldRow kTapeFields[] = {
    {"edDoorGap", "Gap:", &DEF738::GAP, "1/8", "Door Gap\nThe gap left where two doors meet."},
    {"edDoorOverlay", "Overlay:", &DEF738::OVERLAY, "1/2",
     "Door Overlay\nHow far a door extends beyond the carcass opening.\n"
     "For frameless cabinets the overlay can be calculated as the thickness\n"
     "of the cabinet side minus one half of the door gap."},
    {"edCounterTop", "Overhang:", &DEF738::OVERHANG, "5/8",
     "Counter Top Overhang\nHow far does the counter top descend over the cabinet front?\n"
     "Leave room above the doors for fingers and for cleaning."},
    {"edWallWid", "Width:", &DEF738::WALLW, "24",
     "Wall Unit Width\nMeasured from outside to outside, as a whole number and\n"
     "fraction (34 1/2) or as a decimal (34.5)."},
    {"edWallDeep", "Depth:", &DEF738::WALLD, "12",
     "Wall Unit Depth\nMeasured from outside to outside, as a whole number and\n"
     "fraction (34 1/2) or as a decimal (34.5)."},
    {"edWallHigh", "Height:", &DEF738::WALLH, "32",
     "Wall Unit Height\nMeasured from outside to outside, as a whole number and\n"
     "fraction (34 1/2) or as a decimal (34.5)."},
    {"edBaseWid", "Width:", &DEF738::BASEW, "24",
     "Base Unit Width\nMeasured from outside to outside, as a whole number and\n"
     "fraction (34 1/2) or as a decimal (34.5)."},
    {"edBaseDeep", "Depth:", &DEF738::BASED, "24",
     "Base Unit Depth\nMeasured from outside to outside, as a whole number and\n"
     "fraction (34 1/2) or as a decimal (34.5)."},
    {"edBaseHigh", "Height:", &DEF738::BASEH, "34 1/2",
     "Base Unit Height\nMeasured from outside to outside, as a whole number and\n"
     "fraction (34 1/2) or as a decimal (34.5)."},
    {"edFSpacerH", "Height:", &DEF738::STRETCHH, "2",
     "Front Stretcher Height\nThe stretcher across the top front of a base unit.\n"
     "Allow at least 1 1/2 inches."},
    {"edFSpacerT", "Thick:", &DEF738::STRETCHT, "3/4",
     "Front Stretcher Thickness\nThe thickness of the front stretcher material."},
    {"edToeHigh", "Height:", &DEF738::TOEH, "4",
     "Toe-Kick Height\nUsually between 3 and 3 1/2 inches."},
    {"edToeDeep", "Inset:", &DEF738::TOED, "3",
     "Toe-Kick Inset\nHow far the toe-kick is set back from the cabinet front.\n"
     "Usually between 3 1/2 and 4 inches."},
    {"edBackRecess", "Back Recess:", &DEF738::BACKRECESS, "1/4",
     "Back Recess\nHow far the back panel is set in from the rear edges, for scribing.\n"
     "About 1/4 inch is common."},
    {"edFrameWidth", "Width of frame edges:", &DEF738::TOPFRAMEW, "1 1/2",
     "Width of Frame Edges\nThe width of the pieces of a cabinet top that is a frame only.\n"
     "About 1 1/2 to 2 inches."},
    {"edTopThick", "Top:", &DEF738::THICKT, "3/4", "Carcass Top Thickness\nUsually 3/4 inch."},
    {"edBotThick", "Bottom:", &DEF738::THICKB, "3/4",
     "Carcass Bottom Thickness\nUsually 3/4 inch."},
    {"edSideThick", "Sides:", &DEF738::THICKS, "3/4", "Carcass Side Thickness\nUsually 3/4 inch."},
    {"edBackThick", "Back:", &DEF738::THICKK, "3/4", "Carcass Back Thickness\nUsually 3/4 inch."},
    {"edFaceFrm", "Thick:", &DEF738::FACETHICK, "3/4",
     "Face Frame Thickness\nThe thickness of the face-frame material."},
    {"edDIYthick", "Frame:", &DEF738::DOORFRAME, "3/4",
     "Door Frame Thickness\nNeeded even when the doors are bought."},
    {"edDIYpanel", "Panel:", &DEF738::DOORPANEL, "1/4",
     "Door Panel Thickness\nNeeded even when the doors are bought."},
    {"edDIYleft", "Left Stile Width:", &DEF738::LEFTSTILEW, "2",
     "Door Left Stile Width\nNeeded only when the doors are built."},
    {"edDIYright", "Right Stile Width:", &DEF738::RIGHTSTILEW, "2",
     "Door Right Stile Width\nNeeded only when the doors are built."},
    {"edDIYtop", "Top Rail Width:", &DEF738::TOPRAILW, "2",
     "Door Top Rail Width\nNeeded only when the doors are built."},
    {"edDIYbot", "Bottom Rail Width:", &DEF738::BOTRAILW, "2",
     "Door Bottom Rail Width\nNeeded only when the doors are built."},
    {"edDIYgroove", "T && G - Groove Depth:", &DEF738::TGDEEP, "1/2",
     "Tongue and Groove Depth\nThe depth of the groove that holds the door panel.\n"
     "Needed only when the doors are built."},
};

// The first three measurements are shown before the joinery and facing choices.
constexpr std::size_t kTapesBeforeJoinery = 3;

// A one-line edit that reports leaving it, after its own focus-out handling is done (so
// putting the focus back leaves a visible caret). Every key stays as typed: the check on
// leaving refuses a text as a whole, so a refused key never joins the numbers around it.
class ExitEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // Receives the focus reason of each focus loss; while it is empty, leaving the edit does nothing
  // extra.
  std::function<void(Qt::FocusReason)> left;

 protected:
  // The base handler runs first, so the callback sees the edit after Qt's own focus-out work and
  // can move the focus back without that work undoing it.
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (left) left(event->reason());
  }
};

// The parent owns the new label; the object name is set only when one is given, so other code can
// find the label by name.
QLabel* NewLabel(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(name);
  return label;
}

// Bolds a copy of the label's own font, so the size and family of the inherited font are kept.
QLabel* NewHeading(const char* name, const QString& text, QWidget* parent) {
  QLabel* label = NewLabel(text, parent, name);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// The yellow label that shows the project's name.
QLabel* NewProjectLabel(const char* name, QWidget* parent) {
  // Without auto-fill the palette's Window colour is never painted, so the yellow background
  // depends on this call.
  QLabel* label = NewLabel({}, parent, name);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::yellow);
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  label->setMinimumWidth(200);
  label->setAccessibleName("Project name");
  return label;
}

// The one-pixel edit that only holds the focus for its tab.
// Where the focus rests on a tab while no field is edited: the tab's page itself, read out by
// its name. The named placeholder only hands the focus on; hidden, it is nothing a screen
// reader presents.
QWidget* NewFocusEdit(const char* name, const QString& spoken, QWidget* page) {
  // Calling setFocus on this hidden widget hands the focus to its proxy, the page, so a tab change
  // rests the focus on the page rather than on a field.
  auto* edit = new QWidget(page);
  edit->setObjectName(name);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setFocusProxy(page);
  edit->hide();
  // The page's accessible name is set only when it has none, so a name given elsewhere is kept.
  if (page->accessibleName().isEmpty()) page->setAccessibleName(spoken);
  return edit;
}

// The caption doubles as the accessible name, so a screen reader announces the group as it is
// labelled.
QGroupBox* NewGroup(const char* name, const QString& caption, QWidget* parent) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  group->setAccessibleName(caption);
  return group;
}

// Adds "label edit" to row `row` of `grid`, starting at column `column`.
void AddLabelled(QGridLayout* grid, int row, int column, QLineEdit* edit) {
  // Looks up the label named after the edit with "Label" appended, searching all descendants of
  // the edit's parent; findChild returns nullptr when no such label exists.
  auto* label = edit->parentWidget()->findChild<QLabel*>(edit->objectName() + "Label");
  grid->addWidget(label, row, column, Qt::AlignRight);
  grid->addWidget(edit, row, column + 1);
}

// Record values are button ids, so a stored value such as 1 checks the button with id 1; an id
// that matches no button, such as 5, leaves the group with nothing checked, and checkedId then
// returns -1.
void SetChoice(QButtonGroup* group, int index) {
  if (QAbstractButton* button = group->button(index)) {
    button->setChecked(true);
    return;
  }
  // An index the group does not have: nothing is selected.
  group->setExclusive(false);
  // An exclusive group will not let its checked button be unchecked, so exclusivity is off only
  // while all buttons are cleared.
  for (QAbstractButton* button : group->buttons()) button->setChecked(false);
  group->setExclusive(true);
}

// Counts the nesting of an exit check, so the focus moves it makes run no further checks.
class Nesting {
 public:
  // Raises the counter on construction and lowers it in the destructor, so the counter is restored
  // even when a message box in between throws; copying is deleted so each increase is undone
  // exactly once.
  explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
  ~Nesting() { --depth_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  // Refers to the window's exitInProgress_, which the exit callback of each measurement edit
  // reads.
  int& depth_;
};

}  // namespace

Tfm_Default::Tfm_Default(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("Tfm_Default");
  setWindowTitle("Boxwright - Cabinet Defaults");
  // The flags give a minimize button and a close button but no maximize button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // BuildMenu makes the menu bar as a child named "MainMenu1", and the next line finds it by that
  // name to install it above the tabs.
  BuildMenu();
  layout->setMenuBar(findChild<QMenuBar*>("MainMenu1"));

  CabBasic_ = new QTabWidget(this);
  CabBasic_->setObjectName("CabBasic");
  CabBasic_->setAccessibleName("Cabinet defaults");
  Appearance_ = new QWidget(CabBasic_);
  Appearance_->setObjectName("Appearance");
  Dimensions_ = new QWidget(CabBasic_);
  Dimensions_->setObjectName("Dimensions");
  BuildAppearanceTab(Appearance_);
  // The builders append to tapes_ in layout order, which differs from the table's order; sorting
  // by the row pointer, which points into kTapeFields, puts tapes_ back in table order, and
  // ShowDefault's index ranges depend on that.
  BuildDimensionsTab(Dimensions_);
  // Kept in the order the record is shown and read, whatever the layout order.
  std::sort(tapes_.begin(), tapes_.end(),
            [](const TapeEdit& a, const TapeEdit& b) { return a.field < b.field; });
  CabBasic_->addTab(Appearance_, "Appearance");
  CabBasic_->addTab(Dimensions_, "Dimensions");
  layout->addWidget(CabBasic_, 1);

  Panel1_ = new StatusBar("Panel1", QString::fromStdString(ctx_.state.COM_APPVERSION), this);
  layout->addWidget(Panel1_);

  // Compact groups, so both tabs fit the smallest window.
  for (QGroupBox* group : findChildren<QGroupBox*>()) {
    // Every group box the tab builders create gets a layout before this loop runs, so the margins
    // and spacing apply to all of them.
    group->layout()->setContentsMargins(6, 2, 6, 4);
    group->layout()->setSpacing(4);
  }

  // Each tab change moves the focus to the new tab's placeholder; see CabBasicChange.
  connect(CabBasic_, &QTabWidget::currentChanged, this,
          Trapped(this, &Tfm_Default::CabBasicChange));
  // idToggled fires once for the button turned off and once for the button turned on, so only the
  // checked call acts and a style change runs rgFrontStyleClick once.
  connect(frontStyle_, &QButtonGroup::idToggled, this, Trapped([this](int id, bool checked) {
            if (checked) rgFrontStyleClick(id);
          }));
  connect(Panel1_, &StatusBar::licenceClicked, this, Trapped(this, &Tfm_Default::Status0Click));
  connect(Panel1_, &StatusBar::copyrightClicked, this, Trapped(this, &Tfm_Default::Status1Click));

  // The usual size at least, larger when a large font needs it.
  setMinimumSize(QSize(620, 535).expandedTo(minimumSizeHint()));
  resize(minimumSize());
}

Tfm_Default::~Tfm_Default() = default;

void Tfm_Default::BuildMenu() {
  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName("MainMenu1");
  menuBar->setAccessibleName("Main menu");

  QMenu* file = menuBar->addMenu("File");
  file->setObjectName("File1");
  QAction* exit = file->addAction("E&xit");
  exit->setObjectName("Exit1");
  // Exit goes through close(), so it runs the same save in closeEvent as the title-bar close
  // button.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* help = menuBar->addMenu("Help");
  help->setObjectName("Help1");
  QMenu* hints = help->addMenu("Hints");
  hints->setObjectName("Hints1");
  Show1_ = hints->addAction("Show");
  Show1_->setObjectName("Show1");
  Show1_->setCheckable(true);
  Hide1_ = hints->addAction("Hide");
  Hide1_->setObjectName("Hide1");
  Hide1_->setCheckable(true);
  // Both handlers pass both checkable actions, along with the chosen state, to SetHints.
  connect(Show1_, &QAction::triggered, this, Trapped([this] { SetHints(Show1_, Hide1_, true); }));
  connect(Hide1_, &QAction::triggered, this, Trapped([this] { SetHints(Show1_, Hide1_, false); }));
  QAction* guide = help->addAction("User Guide");
  guide->setObjectName("UserGuide1");
  connect(guide, &QAction::triggered, this, Trapped(this, &Tfm_Default::UserGuide1Click));
  QAction* about = help->addAction("About");
  about->setObjectName("About");
  connect(about, &QAction::triggered, this, Trapped(this, &Tfm_Default::AboutClick));
}

// Creates a measurement edit, adds it to tapes_ with a pointer into the static kTapeFields table,
// and wires its exit check.
QLineEdit* Tfm_Default::NewTapeEdit(const TapeFieldRow& field, QWidget* parent) {
  auto* edit = new ExitEdit(parent);
  edit->setFixedWidth(64);
  LabelTapeEdit(edit, field);
  tapes_.push_back({edit, &field});
  edit->left = [this, edit](Qt::FocusReason reason) {
    // Opening a menu or another window is not leaving the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
      return;
    // Nothing is checked while an exit check of this window is already showing its box, or before
    // the record has been loaded into the fields.
    if (exitInProgress_ > 0 || !loaded_) return;
    // The edit is looked up again instead of captured as an entry, because the sort in the
    // constructor reorders tapes_ after this callback is made.
    if (const TapeEdit* tape = FindTape(edit)) TapeExit(*tape);
  };
  return edit;
}

// Shelf counts get no exit check; ReadShelves checks them only when the record is saved.
QLineEdit* Tfm_Default::NewShelfEdit(const char* name, const QString& hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignCenter);
  edit->setFixedWidth(48);
  edit->setToolTip(hint);
  return edit;
}

// Button ids are item indexes from 0, which is how the record's STYLE, JOINERY and DOORSRC values
// map to buttons in SetChoice and back through checkedId; the new QButtonGroup is returned through
// `group`.
QGroupBox* Tfm_Default::NewRadioGroup(const char* name, const QString& caption,
                                      const QStringList& items, const QString& hint,
                                      QButtonGroup*& group, QWidget* parent,
                                      Qt::Orientation orientation) {
  QGroupBox* box = NewGroup(name, caption, parent);
  box->setToolTip(hint);
  group = new QButtonGroup(box);
  auto* layout = new QBoxLayout(
      orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    button->setObjectName(QString(name) + "_" + QString::number(i));
    button->setAccessibleName(items[i]);
    button->setToolTip(hint);
    group->addButton(button, i);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  OneTabStop(group);
  return box;
}

// A linear search of kTapeFields by object name; a name that no row has gives nullptr.
QLineEdit* Tfm_Default::TapeFieldEdit(const char* name, QWidget* parent) {
  for (const TapeFieldRow& field : kTapeFields)
    if (std::string_view(field.name) == name) return NewTapeEdit(field, parent);
  return nullptr;
}

// Builds the style, joinery, door, counter-top, shelf and edging controls; the door and
// counter-top measurement edits are registered through TapeFieldEdit.
void Tfm_Default::BuildAppearanceTab(QWidget* page) {
  const auto tape = [this](const char* name, QWidget* parent) {
    return TapeFieldEdit(name, parent);
  };
  auto* layout = new QVBoxLayout(page);

  auto* top = new QGridLayout;
  top->addWidget(
      NewHeading("lbAppear", "Please describe the basic appearance of the cabinets...", page), 0, 0,
      1, 3);
  top->addWidget(NewLabel("Project:", page, "lbProjA"), 1, 0);
  A_Proj_ = NewProjectLabel("A_Proj", page);
  top->addWidget(A_Proj_, 1, 1);
  top->setColumnStretch(2, 1);
  layout->addLayout(top);

  // Fronts and joinery.
  auto* row1 = new QHBoxLayout;
  QGroupBox* fronts = NewGroup("gbFronts", "Cabinet Fronts:", page);
  {
    auto* box = new QVBoxLayout(fronts);
    rgFrontStyle_ = NewRadioGroup(
        "rgFrontStyle", "Style:", {"Frameless", "Framed"},
        "Cabinet Front Style\nFrameless: the European style, the doors cover the carcass front.\n"
        "Framed: the North American traditional style, with a face frame.",
        frontStyle_, fronts);
    box->addWidget(rgFrontStyle_);
    box->addWidget(NewLabel("Choose the style of cabinet\nfront you will be building...", fronts,
                            "lbCabFront"));
    box->addStretch(1);
  }
  row1->addWidget(fronts);
  QGroupBox* joinery = NewGroup("gbJoinery", "Carcass Joinery:", page);
  {
    auto* box = new QVBoxLayout(joinery);
    rgJoinery_ =
        NewRadioGroup("rgJoinery", "Joinery:", {"Pocket-Hole", "Other"},
                      "Carcass Joinery\nChoose Pocket-Hole for face-to-face or flush joints.\n"
                      "Choose Other for dado, rabbet, dove-tail or other tooled joints.",
                      joinery_, joinery);
    box->addWidget(rgJoinery_);
    box->addWidget(
        NewLabel("This project assumes you will be using\n"
                 "Pocket Hole Joinery. If you are using\n"
                 "another method, you may have to comp-\n"
                 "ensate measurements in your Cut Lists.",
                 joinery, "lbJoinery"));
    box->addStretch(1);
  }
  row1->addWidget(joinery, 1);
  layout->addLayout(row1);

  // Doors, counter top and shelves.
  auto* row2 = new QHBoxLayout;
  QGroupBox* doors = NewGroup("gbDoors", "Doors:", page);
  {
    auto* box = new QHBoxLayout(doors);
    rgDoorSrc_ = NewRadioGroup("rgDoorSrc", "Source:", {"Buy", "Build"},
                               "Door Source\nWill you buy the doors, or build them yourself?",
                               doorSrc_, doors, Qt::Vertical);
    box->addWidget(rgDoorSrc_);
    QGroupBox* dims = NewGroup("gbDoorDims", "Dimensions:", doors);
    auto* grid = new QGridLayout(dims);
    AddLabelled(grid, 0, 0, tape("edDoorGap", dims));
    AddLabelled(grid, 1, 0, tape("edDoorOverlay", dims));
    box->addWidget(dims);
  }
  row2->addWidget(doors);
  QGroupBox* counter = NewGroup("gbCounter", "Counter Top:", page);
  {
    auto* box = new QVBoxLayout(counter);
    box->addWidget(
        NewLabel("Countertops can have a lip\nthat extends down the face\n"
                 "of the cabinet.",
                 counter, "lbCounter"));
    auto* grid = new QGridLayout;
    AddLabelled(grid, 0, 0, tape("edCounterTop", counter));
    grid->setColumnStretch(2, 1);
    box->addLayout(grid);
    box->addStretch(1);
  }
  row2->addWidget(counter);
  QGroupBox* shelves = NewGroup("gbShelves", "Shelves:", page);
  {
    auto* grid = new QGridLayout(shelves);
    edShelfW_ = NewShelfEdit("edShelfW",
                             "Shelves in Wall Units\nThe default number of shelves in a wall "
                             "unit.\nEach cabinet can override it.",
                             shelves);
    edShelfB_ = NewShelfEdit("edShelfB",
                             "Shelves in Base Units\nThe default number of shelves in a base "
                             "unit.\nEach cabinet can override it.",
                             shelves);
    // Each shelf label is named after its edit with "Label" appended, the same naming AddLabelled
    // searches for, and is made the edit's buddy.
    int row = 0;
    const std::pair<QLineEdit*, const char*> rows[] = {{edShelfW_, "Wall Units:"},
                                                       {edShelfB_, "Base Units:"}};
    for (const auto& [edit, caption] : rows) {
      QLabel* label = NewLabel(caption, shelves);
      label->setObjectName(edit->objectName() + "Label");
      label->setBuddy(edit);
      edit->setAccessibleName(caption);
      grid->addWidget(label, row, 0, Qt::AlignRight);
      grid->addWidget(edit, row, 1);
      ++row;
    }
    grid->setRowStretch(row, 1);
  }
  row2->addWidget(shelves, 1);
  layout->addLayout(row2);

  QGroupBox* edging = NewGroup("gbEdging", "Carcass Edge Finishing:", page);
  {
    auto* box = new QVBoxLayout(edging);
    box->addWidget(
        NewLabel("(When building frameless cabinets) Finishing the exposed front edges of the\n"
                 "cabinet carcass is usually done with veneer tape which is applied using heat\n"
                 "from an iron or heat-gun.",
                 edging, "lbEdging"));
    cbFaceTape_ = new QCheckBox("Yes, I will be using Veneer Facing Tape", edging);
    cbFaceTape_->setObjectName("cbFaceTape");
    cbFaceTape_->setAccessibleName(cbFaceTape_->text());
    cbFaceTape_->setToolTip(
        "Veneer Facing Tape\nCheck this box when the exposed front edges of the carcass\n"
        "will be finished with veneer facing tape.");
    box->addWidget(cbFaceTape_);
  }
  layout->addWidget(edging);
  layout->addStretch(1);
  // Appearance's focus placeholder; it stays hidden in the layout and only passes the focus to the
  // page.
  edApp_ = NewFocusEdit("edApp", "Appearance", page);
  layout->addWidget(edApp_);
}

// Builds the overall and material dimension groups; each measurement edit is created through
// TapeFieldEdit, which registers it in tapes_ in layout order.
void Tfm_Default::BuildDimensionsTab(QWidget* page) {
  const auto tape = [this](const char* name, QWidget* parent) {
    return TapeFieldEdit(name, parent);
  };
  auto* layout = new QVBoxLayout(page);

  auto* top = new QGridLayout;
  top->addWidget(
      NewHeading("lbDims", "Please provide default dimensions (cabinet and materials)...", page), 0,
      0, 1, 3);
  top->addWidget(NewLabel("Project:", page, "lbProjD"), 1, 0);
  D_Proj_ = NewProjectLabel("D_Proj", page);
  top->addWidget(D_Proj_, 1, 1);
  top->setColumnStretch(2, 1);
  layout->addLayout(top);

  layout->addWidget(NewHeading("stOvDim", "Overall Dimensions:", page));
  auto* overall = new QHBoxLayout;
  QGroupBox* wall = NewGroup("gbWall", "Wall Units:", page);
  {
    auto* grid = new QGridLayout(wall);
    AddLabelled(grid, 1, 0, tape("edWallWid", wall));
    AddLabelled(grid, 2, 0, tape("edWallDeep", wall));
    AddLabelled(grid, 3, 0, tape("edWallHigh", wall));
    grid->setRowStretch(4, 1);
  }
  overall->addWidget(wall);
  QGroupBox* base = NewGroup("gbBase", "Base Units:", page);
  {
    auto* grid = new QGridLayout(base);
    AddLabelled(grid, 1, 0, tape("edBaseWid", base));
    AddLabelled(grid, 2, 0, tape("edBaseDeep", base));
    AddLabelled(grid, 3, 0, tape("edBaseHigh", base));
    grid->addWidget(NewHeading("lbToe", "ToeKick:", base), 0, 2, 1, 2, Qt::AlignCenter);
    AddLabelled(grid, 1, 2, tape("edToeHigh", base));
    AddLabelled(grid, 2, 2, tape("edToeDeep", base));
    grid->addWidget(NewHeading("lbStretch", "Front Stretcher:", base), 0, 4, 1, 2, Qt::AlignCenter);
    AddLabelled(grid, 1, 4, tape("edFSpacerH", base));
    AddLabelled(grid, 2, 4, tape("edFSpacerT", base));
    grid->setRowStretch(4, 1);
  }
  overall->addWidget(base);
  {
    auto* column = new QVBoxLayout;
    // The edit is created first because creating it makes the label that the next line finds by
    // name and places above it.
    QLineEdit* recess = tape("edBackRecess", page);
    column->addWidget(page->findChild<QLabel*>("edBackRecessLabel"), 0, Qt::AlignHCenter);
    column->addWidget(recess, 0, Qt::AlignHCenter);
    column->addStretch(1);
    overall->addLayout(column);
  }
  overall->addStretch(1);
  layout->addLayout(overall);

  layout->addWidget(NewHeading("stMatDim", "Material Dimensions:", page));
  auto* material = new QHBoxLayout;
  QGroupBox* carcass = NewGroup("gbCarcass", "Carcass Thickness:", page);
  {
    auto* grid = new QGridLayout(carcass);
    AddLabelled(grid, 0, 0, tape("edTopThick", carcass));
    AddLabelled(grid, 1, 0, tape("edBotThick", carcass));
    AddLabelled(grid, 2, 0, tape("edSideThick", carcass));
    AddLabelled(grid, 3, 0, tape("edBackThick", carcass));
    grid->setRowStretch(4, 1);
  }
  QGroupBox* face = NewGroup("gbFaceFrame", "Face Frame:", page);
  {
    auto* grid = new QGridLayout(face);
    AddLabelled(grid, 0, 0, tape("edFaceFrm", face));
  }
  auto* firstColumn = new QVBoxLayout;
  firstColumn->addWidget(carcass);
  firstColumn->addWidget(face);
  material->addLayout(firstColumn);
  QGroupBox* doors = NewGroup("gbDoorsDim", "Doors:", page);
  {
    auto* grid = new QGridLayout(doors);
    grid->addWidget(NewHeading("stDoorThick", "Thickness:", doors), 0, 0, 1, 2, Qt::AlignCenter);
    AddLabelled(grid, 1, 0, tape("edDIYthick", doors));
    AddLabelled(grid, 2, 0, tape("edDIYpanel", doors));
    grid->addWidget(NewHeading("stDIY", "DIY (self-build)", doors), 0, 2, 1, 2, Qt::AlignCenter);
    AddLabelled(grid, 1, 2, tape("edDIYleft", doors));
    AddLabelled(grid, 2, 2, tape("edDIYright", doors));
    AddLabelled(grid, 3, 2, tape("edDIYtop", doors));
    AddLabelled(grid, 4, 2, tape("edDIYbot", doors));
    AddLabelled(grid, 5, 2, tape("edDIYgroove", doors));
    grid->setRowStretch(6, 1);
  }
  material->addWidget(doors);
  material->addStretch(1);
  layout->addLayout(material);

  auto* frame = new QHBoxLayout;
  // As with the back recess, the edit is created before its "edFrameWidthLabel" label is looked up
  // on the page.
  QLineEdit* frameWidth = tape("edFrameWidth", page);
  frame->addWidget(page->findChild<QLabel*>("edFrameWidthLabel"));
  frame->addWidget(frameWidth);
  frame->addWidget(NewLabel("(when cabinet top is a Frame only)", page, "lbCabTop"));
  frame->addStretch(1);
  layout->addLayout(frame);
  layout->addStretch(1);
  edDim_ = NewFocusEdit("edDim", "Dimensions", page);
  layout->addWidget(edDim_);
}

// Finds a registered measurement edit by object name, returning nullptr when none matches.
QLineEdit* Tfm_Default::Tape(const char* name) const {
  for (const TapeEdit& tape : tapes_)
    if (tape.edit->objectName() == QLatin1String(name)) return tape.edit;
  return nullptr;
}

// Compares pointers only, so a null focus widget or any widget that is not a measurement edit
// gives nullptr.
const Tfm_Default::TapeEdit* Tfm_Default::FindTape(const QObject* edit) const {
  for (const TapeEdit& tape : tapes_)
    if (tape.edit == edit) return &tape;
  return nullptr;
}

// Spontaneous shows, such as a restore from minimized, do not reload.
void Tfm_Default::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Loaded once: a box of this window closing must not bring back the stored values over the
  // user's unsaved entries.
  if (!loaded_ && !event->spontaneous()) FormActivate();
}

// Loads the record and shows it before loaded_ is set, so exit checks stay off while the fields
// are filled and come on for the focus moves that follow.
void Tfm_Default::FormActivate() {
  SetHints(Show1_, Hide1_, HintsShown());
  const QString name = QString::fromStdString(VisibleText(ctx_.state.COM_PRJNAME));
  A_Proj_->setText(name);
  D_Proj_->setText(name);
  GetDefault(ctx_.state);
  ShowDefault();
  loaded_ = true;
  CabBasic_->setCurrentWidget(Appearance_);
  // When no style is checked, as after a STYLE value with no button, the focus goes to the first
  // button instead.
  QAbstractButton* style = frontStyle_->checkedButton();
  (style ? style : frontStyle_->button(0))->setFocus(Qt::OtherFocusReason);
}

// Each time the window becomes active, the hint actions are updated from the current setting and
// FitForm is applied again.
void Tfm_Default::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Hints may have been switched in another window meanwhile.
    SetHints(Show1_, Hide1_, HintsShown());
    FitForm(this);
  }
}

// The status bar is adjusted before FitForm, on every resize.
void Tfm_Default::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  AdjustStatusBar(this, Panel1_);
  FitForm(this);
}

void Tfm_Default::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FitForm(this);
}

// Works on a copy of the record; each edit shows its own field through the row's
// pointer-to-member, formatted by TapeText. Since tapes_ is in table order, indexes 0 to 2 are the
// door gap, door overlay and counter-top overhang.
void Tfm_Default::ShowDefault() {
  const DEF738 d = ctx_.state.DEFDATA;
  const auto show = [this, &d](std::size_t i) {
    tapes_[i].edit->setText(TapeText(d.*(tapes_[i].field->defaults)));
  };
  // The style is set before FACING: its click handler sets the facing box, and the stored
  // FACING must win.
  SetChoice(frontStyle_, d.STYLE);
  SetChoice(doorSrc_, d.DOORSRC);
  for (std::size_t i = 0; i < kTapesBeforeJoinery; ++i) show(i);
  SetChoice(joinery_, d.JOINERY);
  cbFaceTape_->setChecked(d.FACING);
  for (std::size_t i = kTapesBeforeJoinery; i < tapes_.size(); ++i) show(i);
  // Index 0 holds the wall-unit count and index 1 the base-unit count, the same order DefUpdate
  // writes.
  edShelfW_->setText(QString::number(d.SHELVES[0]));
  edShelfB_->setText(QString::number(d.SHELVES[1]));
}

// Counts every run so FormCloseQuery can tell whether a focus move already ran this check. An
// accepted text is replaced by its normalised form only when the two differ. A refused one is
// reported, the focus returns to the edit, and the row's fallback replaces it, for example "1/8"
// for the door gap.
void Tfm_Default::TapeExit(const TapeEdit& tape) {
  ++exitChecksRun_;
  const QString typed = tape.edit->text();
  const TapeCheck check = EditTape(typed.toStdString());
  // The shared COM_TAPEERROR flag reflects the most recent check of any field, whether it passed
  // or failed.
  ctx_.state.COM_TAPEERROR = check.rejected;
  if (!check.rejected) {
    const QString text = QString::fromStdString(check.text);
    if (text != typed) tape.edit->setText(text);
    return;
  }
  // While the box is up and the focus is moved back, exitInProgress_ is above zero, so the focus
  // moves do not start another check.
  Nesting nesting(exitInProgress_);
  ctx_.dialogs.Message(this, QString::fromStdString(InvalidMeasurementText(typed.toStdString())));
  tape.edit->setFocus(Qt::OtherFocusReason);
  tape.edit->setText(tape.field->fallback);
}

// A style with no usual facing leaves the box as the user set it.
void Tfm_Default::rgFrontStyleClick(int index) {
  if (const std::optional<bool> usual = UsualFacingTape(index)) cbFaceTape_->setChecked(*usual);
}

// The tab is chosen by its caption, so the captions given to addTab in the constructor must match
// these strings.
void Tfm_Default::CabBasicChange(int index) {
  const QString caption = CabBasic_->tabText(index);
  if (caption == "Appearance")
    edApp_->setFocus(Qt::OtherFocusReason);
  else if (caption == "Dimensions")
    edDim_->setFocus(Qt::OtherFocusReason);
}

// Escape is routed to close(), so it also goes through closeEvent's save rather than just hiding
// the dialog.
void Tfm_Default::reject() {
  close();
}

void Tfm_Default::closeEvent(QCloseEvent* event) {
  // Refused until the record is saved: an error on the way leaves the window open with the
  // user's entries (a thrown error goes on to the application's error trap).
  event->ignore();
  if (FormCloseQuery()) event->accept();
}

// Returns true only when the window may close: when nothing was loaded, or when DefUpdate saved.
// Either conflict question may change a control before the values are read.
bool Tfm_Default::FormCloseQuery() {
  // A window whose record never loaded has nothing of the user's to save, and writing its
  // empty fields could overwrite a record it never read.
  if (!loaded_) return true;
  AskFacingTape();
  AskDoorOverlay();

  // Leaving the field being edited runs its exit check before the values are read. Should the
  // window not be active (a box of ours just closed), the move sends no focus events, so the
  // check is run here.
  QWidget* target = CabBasic_->currentWidget() == Dimensions_ ? edDim_ : edApp_;
  const TapeEdit* editing = FindTape(focusWidget());
  const int checksBefore = exitChecksRun_;
  target->setFocus(Qt::OtherFocusReason);
  // For example, with 4 runs before the move and 5 after, the focus-out already ran the check;
  // when the count stays at 4, the check is run here.
  if (editing && exitChecksRun_ == checksBefore) TapeExit(*editing);

  // DefSRS and DefUpdate may change DEFDATA before a FileChangedError is thrown; this copy is put
  // back in that case.
  const DEF738 shown = ctx_.state.DEFDATA;
  try {
    DefSRS(ctx_.state, ctx_.state.COM_DEFPTR);
    // The record written is a step the cabinet window can take back.
    FileChangeLog log;
    bool saved = false;
    // DefUpdate runs inside LoggedChange on the defaults file; if LoggedChange returns normally
    // the step is recorded in the history, even when DefUpdate refused and nothing was written.
    LoggedChange(ctx_.state.DEFFILE, log, [this, &saved] { saved = DefUpdate(); });
    ProjectHistory(ctx_.state).Record("Defaults for New Cabinets", log, {}, {});
    return saved;
  } catch (const FileChangedError& error) {
    // Not saved: the window stays open, with the user's entries unless a reload replaces them.
    ctx_.state.DEFDATA = shown;
    // Only a reload the user agrees to replaces the entries; otherwise they stay as typed, and the
    // window stays open in both cases.
    if (AskReloadChangedFile(ctx_.dialogs, this, error)) {
      GetDefault(ctx_.state);
      ShowDefault();
    }
    return false;
  }
}

// Asks only when the style has a usual facing and the box disagrees with it; the answer Yes
// changes the box, No keeps it.
void Tfm_Default::AskFacingTape() {
  const std::optional<bool> usual = UsualFacingTape(frontStyle_->checkedId());
  if (!usual || *usual == cbFaceTape_->isChecked()) return;
  if (*usual) {
    const Answer answer = ctx_.dialogs.Question(
        this, "Facing Tape Conflict",
        "Frameless cabinets usually require Facing Tape.\n"
        "What do you want me to do with this CheckBox?",
        {{"Make it checked", Answer::Yes}, {"Leave it unchecked!", Answer::No}}, Answer::Yes);
    if (answer == Answer::Yes) cbFaceTape_->setChecked(true);
  } else {
    const Answer answer = ctx_.dialogs.Question(
        this, "Facing Tape Conflict",
        "Frameed cabinets usually do not require Facing Tape.\n"
        "What do you want me to do with this CheckBox?",
        {{"Make it unchecked", Answer::Yes}, {"Leave it checked!", Answer::No}}, Answer::Yes);
    if (answer == Answer::Yes) cbFaceTape_->setChecked(false);
  }
}

// Runs only for styles where OverlayIsCalculated holds, and only when the side thickness, gap and
// overlay all parse as measurements.
void Tfm_Default::AskDoorOverlay() {
  if (!OverlayIsCalculated(frontStyle_->checkedId())) return;
  // A text that is no measurement yet (the field being edited is checked after this
  // question) gives no overlay to compare; its own check reports it.
  const auto value = [this](const char* name) -> std::optional<float> {
    const TapeCheck check = EditTape(Tape(name)->text().toStdString());
    if (check.rejected) return std::nullopt;
    return FullFractionToFloat(check.text);
  };
  const std::optional<float> side = value("edSideThick");
  const std::optional<float> gap = value("edDoorGap");
  const std::optional<float> overlay = value("edDoorOverlay");
  if (!side || !gap || !overlay) return;
  const float calculated = CalculatedOverlay(*side, *gap);
  // The floats are compared exactly, so any difference between the calculated and entered values
  // leads to the question.
  if (calculated == *overlay) return;
  const QString text = TapeText(calculated);
  const Answer answer = ctx_.dialogs.Question(
      this, "Door Overlay seems to be incorrect",
      "I calculate Door Overlay to be " + text + "\nHow should I resolve this conflict?",
      {{"Set as calculated", Answer::Yes}, {"Accept as inputted", Answer::No}}, Answer::Yes);
  // The new text is set without an exit check; DefUpdate checks every field again before storing.
  if (answer == Answer::Yes) Tape("edDoorOverlay")->setText(text);
}

// Reads both counts or none: the base count is not read once the wall count fails. An empty or
// blank field, an unparsable text, or a parsed value above 255 reports error 9106 and focuses the
// edit.
bool Tfm_Default::ReadShelves(std::uint8_t& wall, std::uint8_t& base) {
  const auto read = [this](QLineEdit* edit, std::uint8_t& count) {
    const std::string text = edit->text().toStdString();
    // The record keeps each count in one byte; an empty field is no count at all.
    const std::optional<std::int16_t> value =
        QString::fromStdString(text).trimmed().isEmpty() ? std::nullopt : ParseCount(text);
    if (!value || *value > 255) {
      CusErr(ctx_.dialogs, this, 9106);
      // Both shelf edits are on the Appearance tab, so that tab is brought forward before the
      // focus is set.
      CabBasic_->setCurrentWidget(Appearance_);
      edit->setFocus(Qt::OtherFocusReason);
      return false;
    }
    count = static_cast<std::uint8_t>(*value);
    return true;
  };
  return read(edShelfW_, wall) && read(edShelfB_, base);
}

// Every measurement and both shelf counts are checked before any field of DEFDATA is written, so a
// refusal leaves the record unchanged; only after that are the controls copied in and DefWrite
// called.
bool Tfm_Default::DefUpdate() {
  DEF738& d = ctx_.state.DEFDATA;
  // Every field has passed its exit check; one that was filled without being left (a paste
  // with the mouse) is refused here like on leaving it, never stored as another number.
  for (const TapeEdit& tape : tapes_) {
    const QString typed = tape.edit->text();
    if (EditTape(typed.toStdString()).rejected) {
      // The box's focus moves run no exit check of their own, so this refusal is reported once.
      Nesting nesting(exitInProgress_);
      ctx_.dialogs.Message(this,
                           QString::fromStdString(InvalidMeasurementText(typed.toStdString())));
      tape.edit->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  std::uint8_t wall = 0;
  std::uint8_t base = 0;
  if (!ReadShelves(wall, base)) return false;
  for (const TapeEdit& tape : tapes_)
    d.*(tape.field->defaults) = FullFractionToFloat(tape.edit->text().toStdString());
  d.FACING = cbFaceTape_->isChecked();
  // A group with nothing checked gives -1 here.
  d.STYLE = static_cast<std::int16_t>(frontStyle_->checkedId());
  d.JOINERY = static_cast<std::int16_t>(joinery_->checkedId());
  d.DOORSRC = static_cast<std::int16_t>(doorSrc_->checkedId());
  // Trimmed before the cut to kProjectNameCapacity bytes and again after it, since the cut can
  // leave blanks or control characters at the end.
  d.PROJNAME = TrimBlanksAndControls(
      CutToBytes(TrimBlanksAndControls(ctx_.state.COM_PRJNAME), kProjectNameCapacity));
  d.SHELVES = {wall, base};
  DefWrite(ctx_.state);
  return true;
}

// Error 9504 is reported when OpenUserGuide returns false.
void Tfm_Default::UserGuide1Click() {
  if (!OpenUserGuide(ctx_.shell)) CusErr(ctx_.dialogs, this, 9504);
}

void Tfm_Default::AboutClick() {
  ctx_.windowOpener.OpenAbout(this);
}

// Error 9506 is reported when ShowEula returns false; this is the status bar's licence click.
void Tfm_Default::Status0Click() {
  if (!ShowEula(ctx_.shell)) CusErr(ctx_.dialogs, this, 9506);
}

void Tfm_Default::Status1Click() {
  ctx_.windowOpener.OpenDisclaimer(this);
}

}  // namespace bw
