/*
 * Builds the two panels above the cabinet window's pages. TopPanel makes its buttons from one
 * static table. Each row of that table gives the member to fill, the object name, the caption, the
 * hint and the TopPanel signal that the click re-emits. TopPanel then places the buttons in a
 * grid, and its Show methods only set text. PendingPanel holds the cabinet caption, Apply and
 * Discard, and re-emits their clicks as its own signals. It keeps its room while hidden and moves
 * the focus to Apply when the mouse enters, except while ShowFor is showing it.
 */
#include "top_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include "widget_helpers.h"

namespace bw {
namespace {

const QColor kPanelColour(0xD6, 0xEF, 0xE4);
const QColor kFlashColour(0xFF, 0xD8, 0x4A);
const QColor kWarningColour(0xB0, 0x00, 0x00);
// How long Flash shows kFlashColour, in milliseconds, before the panel colour is put back.
constexpr int kFlashMs = 350;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // With auto-default off, pressing Enter inside a dialog does not press this button just because
  // it had the focus.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QFont Bold(const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  return bold;
}

}  // namespace

// The table is static, so the span returned stays valid for the whole run. The constructor walks
// it in this order, which is the order in which the buttons are made.
std::span<const TopPanel::ButtonRow> TopPanel::Buttons() {
  // In the order they are made.
  static const ButtonRow kButtons[] = {
      {&TopPanel::new_, "btnCabNew", "&New Cabinet",
       "New Cabinet:\n  Click this button to add a new cabinet to this project.\n"
       "  I will ask you for its name and fill it from the project defaults.",
       &TopPanel::newClicked},
      {&TopPanel::duplicate_, "btnCabDuplicate", "D&uplicate Cabinet",
       "Duplicate Cabinet:\n  Click this button to add a copy of the selected cabinet,\n"
       "  with all its measurements, settings and notes, under a new name.",
       &TopPanel::duplicateClicked},
      {&TopPanel::rename_, "btnCabRename", "&Rename Cabinet",
       "Rename Cabinet:\n  Click this button to give the selected cabinet\n"
       "  a new name. Its measurements remain unchanged.",
       &TopPanel::renameClicked},
      {&TopPanel::defaults_, "btnCabDefaults", "Edit Defaults for New Cabinets",
       "Edit Defaults for New Cabinets\n  Change Cabinet Defaults\n"
       "  This only applies to any New cabinets.\n  Existing Cabinets will remain unchanged.",
       &TopPanel::defaultsClicked},
      {&TopPanel::delete_, "btnCabDelete", "&Delete Cabinet",
       "Delete Cabinet:\n  Click this button to remove the selected cabinet\n"
       "  from this project. I will ask you to confirm first.",
       &TopPanel::deleteClicked},
      {&TopPanel::print_, "btnCutAll", "Print Project Cut List",
       "Print Project Cut List:\n  Click this button to create two (2) printable reports:\n"
       "  - Cut List (sorted by Cabinet)\n  - Cut List (sorted by Part Width)\n"
       "  Both reports will be displayed with the Windows App - NotePad\n"
       "    and from there can be sent to your printer.",
       &TopPanel::printClicked},
      {&TopPanel::sheetPlan_, "btnSheetPlan", "Sheet Plan...",
       "Sheet Plan:\n  Click this button to see what to buy for the whole project\n"
       "  and how to cut each sheet, and to save or print the shop packet.",
       &TopPanel::sheetPlanClicked},
  };
  return kButtons;
}

TopPanel::TopPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("pCabTop");
  setAccessibleName("Project and cabinet");
  Fill(this, kPanelColour);
  project_ = new ValueLabel("lbProj", "Project", this);
  project_->setFont(Bold(font()));
  Fill(project_, QColor(Qt::yellow));
  selector_ = new QComboBox(this);
  selector_->setObjectName("ddCabinets");
  selector_->setMinimumWidth(360);
  selector_->setEditable(false);
  selector_->setToolTip(
      "Cabinet:\n  Choose the cabinet of this project you want to see or change.");

  for (const ButtonRow& row : Buttons()) {
    QPushButton* button = Button(this, row.name, row.caption);
    button->setToolTip(row.hint);
    // Connecting the click to one of this panel's signals re-emits it, so users of the panel
    // connect to TopPanel's signals and never to the buttons.
    connect(button, &QPushButton::clicked, this, row.clicked);
    // Stores the new button through the row's pointer-to-member, so that Arrange and TabStops find
    // it in its field.
    this->*row.member = button;
  }

  dimensions_ = new ValueLabel("lbDims", "Outside Dimensions", this);
  QFont boldItalic = Bold(font());
  boldItalic.setItalic(true);
  dimensions_->setFont(boldItalic);
  warning_ = new QLabel(this);
  warning_->setObjectName("lbPartsWarning");
  warning_->setAccessibleName("Cut list warning");
  QFont warningFont = Bold(font());
  // The warning uses 85% of the bold font size and wraps, so that a long count or reason fits in
  // its grid cell.
  warningFont.setPointSizeF(warningFont.pointSizeF() * 0.85);
  warning_->setFont(warningFont);
  warning_->setWordWrap(true);
  warning_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette warningColours = warning_->palette();
  warningColours.setColor(QPalette::WindowText, kWarningColour);
  warning_->setPalette(warningColours);
  Arrange();
}

void TopPanel::Arrange() {
  auto* top = new QGridLayout(this);
  top->setContentsMargins(8, 4, 8, 4);
  top->setVerticalSpacing(4);
  QLabel* cabinetCaption = Caption(this, "lbCabinet", "Cabinet:");
  cabinetCaption->setBuddy(selector_);
  // Columns: captions, values, the cabinet list's buttons, the project's buttons.
  top->addWidget(Caption(this, "lbProject", "Project:"), 0, 0);
  top->addWidget(project_, 0, 1);
  auto* newButtons = new QHBoxLayout;
  newButtons->addWidget(new_);
  newButtons->addWidget(duplicate_);
  top->addLayout(newButtons, 0, 2);
  top->addWidget(delete_, 0, 3);
  top->addWidget(cabinetCaption, 1, 0);
  top->addWidget(selector_, 1, 1);
  top->addWidget(rename_, 1, 2);
  // The project's own buttons share a row, so another can be put beside the print button.
  auto* projectButtons = new QHBoxLayout;
  projectButtons->addWidget(print_);
  projectButtons->addWidget(sheetPlan_);
  top->addLayout(projectButtons, 1, 3);
  top->addWidget(Caption(this, "lbCabDims", "Outside Dimensions:"), 2, 0, 1, 1);
  auto* dims = new QHBoxLayout;
  dims->addWidget(dimensions_, 1);
  dims->addWidget(defaults_);  // beside the defaults button: the parts warning
  // The dimensions and the defaults button together span columns 1 and 2, which leaves column 3 to
  // the warning.
  top->addLayout(dims, 2, 1, 1, 2);
  top->addWidget(warning_, 2, 3);
  // Only the values column stretches, so any extra width goes to the project name, the selector
  // and the dimensions.
  top->setColumnStretch(1, 1);
}

void TopPanel::ShowProject(const QString& name) {
  project_->SetValue(name);
}

void TopPanel::ShowDimensions(const QString& dimensions) {
  dimensions_->SetValue(dimensions);
}

void TopPanel::ShowWarning(const QString& warning) {
  warning_->setText(warning);
  warning_->setAccessibleDescription(warning);  // read out with its name
}

QList<QWidget*> TopPanel::TabStops() const {
  // The stops follow the grid row by row: the first row's New, Duplicate and Delete, then the
  // second row's selector, Rename, Print and Sheet Plan. Defaults comes last, from the third row.
  return {new_, duplicate_, delete_, selector_, rename_, print_, sheetPlan_, defaults_};
}

PendingPanel::PendingPanel(QWidget* parent) : QFrame(parent) {
  // The panel has a row of its own under the top panel; it keeps its room while hidden so that
  // nothing moves when an edit is made.
  setObjectName("pChanges");
  setAccessibleName("Pending changes");
  setFrameShape(QFrame::Panel);
  Fill(this, kPanelColour);
  auto* changes = new QHBoxLayout(this);
  changes->setContentsMargins(8, 2, 8, 2);
  cabinet_ = Caption(this, "lbChgCab", QString());
  cabinet_->setFont(Bold(cabinet_->font()));
  cabinet_->setAccessibleName("Cabinet with pending changes");
  changes->addWidget(cabinet_, 1);
  apply_ = Button(this, "btnSaveChanges", "Apply Changes");
  changes->addWidget(apply_);
  discard_ = Button(this, "btnIgnoreChanges", "Discard Changes");
  changes->addWidget(discard_);
  marker_ = Caption(this, "lbSaveTrigger", " ");
  marker_->setAccessibleName("Changes pending");
  marker_->hide();
  QSizePolicy keepRoom = sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  setSizePolicy(keepRoom);
  hide();
  connect(apply_, &QPushButton::clicked, this, &PendingPanel::applyClicked);
  connect(discard_, &QPushButton::clicked, this, &PendingPanel::discardClicked);
}

void PendingPanel::ShowFor(const QString& cabinet) {
  cabinet_->setText("Cabinet: " + cabinet);
  // Appearing under a resting mouse is not the mouse reaching the panel.
  const QScopedValueRollback showing(showing_, true);
  show();
}

void PendingPanel::MarkPending(bool pending) {
  marker_->setVisible(pending);
}

void PendingPanel::Flash() {
  QPalette flash = palette();
  flash.setColor(QPalette::Window, kFlashColour);
  setPalette(flash);
  // The timer is tied to the panel, so the colour is not restored after the panel is gone. Each
  // Flash call schedules its own restore.
  QTimer::singleShot(kFlashMs, this, [this] {
    QPalette normal = palette();
    normal.setColor(QPalette::Window, kPanelColour);
    setPalette(normal);
  });
}

QList<QWidget*> PendingPanel::TabStops() const {
  return {apply_, discard_};
}

void PendingPanel::enterEvent(QEnterEvent* event) {
  QFrame::enterEvent(event);
  // Taking the focus to Apply makes the field being edited lose it, so the field's rule runs
  // before a press on Apply or Discard.
  if (!showing_) apply_->setFocus();
}

}  // namespace bw
