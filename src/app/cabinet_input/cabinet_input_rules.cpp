// The rule of each field of the cabinet input window, run when the field is left or an option
// is clicked. A rule normalises the field, checks it against related fields, updates the fields
// that follow from it and marks the cabinet changed when the value differs from the stored
// record. Nothing is written here; Apply rebuilds the record from the fields.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "app_context.h"
#include "cabinet/field_rules.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "project/app_state.h"
#include "trapped.h"
#include "units/tape.h"
#include "widget_helpers.h"

namespace bw {
namespace {

// The length a field holds; every field has passed its own rule, so an unreadable text only
// comes from a paste that was never left, and counts as no length.
float Measure(const QLineEdit* field) {
  try {
    return FullFractionToFloat(field->text().toStdString());
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

bool Blank(const QLineEdit* field) {
  return field->text().trimmed().isEmpty();
}

// The drawer front's and box's stock (settings of page 6, by their place in the settings file):
// a thickness the plan can find a material for.
bool IsThickness(const char* record) {
  if (record == nullptr) return false;
  const std::string_view name(record);
  return name == "drawers.frontThickness" || name == "drawers.boxSideThickness" ||
         name == "drawers.bottomThickness";
}

// Lets a function see the events of the objects it is installed on.
class EventHook : public QObject {
 public:
  EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook)
      : QObject(parent), hook_(std::move(hook)) {
    // The window deletes its hooks first thing in its destructor: they read its members.
    setObjectName(kFieldRuleHookName);
  }
  bool eventFilter(QObject* watched, QEvent* event) override { return hook_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> hook_;
};

bool ChangesPage(QObject* watched, QEvent* event, const QTabWidget* pages) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return watched == pages->tabBar();
    case QEvent::KeyPress: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      return watched == pages && (key->modifiers() & Qt::ControlModifier) &&
             (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
              key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
    }
    default:
      return false;
  }
}

}  // namespace

void Tfm_Input::ConnectFieldRules() {
  for (QButtonGroup* group : {unitTypeGroup, frameGroup, joineryGroup, cabTopGroup, doorSrcGroup}) {
    // A click on the option already selected changes nothing and runs no rule.
    connect(group, &QButtonGroup::idToggled, this, Trapped([this, group](int, bool checked) {
              if (checked && std::find(movedChoices_.begin(), movedChoices_.end(), group) ==
                                 movedChoices_.end())
                movedChoices_.push_back(group);
            }));
  }
  connect(btnDIYbegin, &QPushButton::clicked, this, Trapped(this, &Tfm_Input::btnDIYbeginClick));

  // A page change is refused before it happens while a failed check is outstanding. Letting it
  // happen and turning back would move the focus out of the failed field and in again, running
  // its rule (and its message) a second time.
  auto* pageGuard = new EventHook(this, [this](QObject* watched, QEvent* event) {
    if (!ChangesPage(watched, event, CabDesign)) return false;
    // The field being edited is left first, so its rule has run when the change is decided.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr)
      CabDesign->tabBar()->setFocus(Qt::MouseFocusReason);
    return editError_;
  });
  CabDesign->tabBar()->installEventFilter(pageGuard);
  CabDesign->installEventFilter(pageGuard);

  // Before the close query decides, the field being edited is left, so its rule marks the
  // cabinet changed; an inactive window gets no focus events for that on its own.
  auto* closeGuard = new EventHook(this, [this](QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Close) LeaveField(Focus1);
    return false;
  });
  installEventFilter(closeGuard);
}

void Tfm_Input::FieldExit(QLineEdit* field) {
  // While a rule sends the focus somewhere (back to a failed field, or on to the next one), the
  // field it passes through is not being left by the user: running its rule too would bounce
  // the focus between two failing fields for ever.
  ++exitsSeen_;
  if (rulesRunning_ > 0 || !field->isEnabled()) return;
  const QScopedValueRollback running(rulesRunning_, rulesRunning_ + 1);
  const Field* row = RowOf(field);
  if (row == nullptr) return;
  const QScopedValueRollback exiting(exitingField_, field);
  switch (row->rule) {
    case kCommonRule:
      CommonTapeRule(field, FallbackText(*row), StoredValue(*row));
      break;
    case kPanelRule:
      PanelThicknessRule(field, FallbackText(*row), StoredValue(*row));
      break;
    case kSettingRule:
      // A thickness or a height nobody can leave out: an empty field takes the usual value.
      NormaliseTape(field, FallbackText(*row));
      if (Blank(field)) field->setText(FallbackText(*row));
      if (IsThickness(row->record) && (Measure(field) <= 0 || Measure(field) * kPerInch64 > kMostThickness)) {
        ctx_.dialogs.Message(this, QString(row->tape.caption).chopped(1) +
                                       " must be more than 0 and at most 2 inches, not " +
                                       field->text() + ".");
        field->setText(FallbackText(*row));
        field->setFocus(Qt::OtherFocusReason);
      }
      MarkIfDiffers(field, StoredValue(*row));
      break;
    case kCountRule:
      if (CountRule(field, *row) && row->exit != nullptr) (this->*row->exit)();
      break;
    case kOwnRule:
      (this->*row->exit)();
      break;
  }
  NoteFieldEdit(field);
}

void Tfm_Input::LeaveField(QWidget* target) {
  auto* editing = qobject_cast<QLineEdit*>(focusWidget());
  const int seen = exitsSeen_;
  target->setFocus(Qt::OtherFocusReason);
  if (editing != nullptr && editing != target && exitsSeen_ == seen) FieldExit(editing);
}

void Tfm_Input::ChoiceClick(QButtonGroup* group) {
  const auto moved = std::find(movedChoices_.begin(), movedChoices_.end(), group);
  if (moved == movedChoices_.end()) return;
  movedChoices_.erase(moved);
  const QScopedValueRollback running(rulesRunning_, rulesRunning_ + 1);
  if (group == unitTypeGroup)
    rgUnitTypeClick();
  else if (group == frameGroup)
    rgFrameClick();
  else if (group == joineryGroup)
    rgJoineryClick();
  else if (group == cabTopGroup)
    rgCabTopClick();
  else if (group == doorSrcGroup)
    rgDoorSrcClick();
}

// --- Shared steps ---------------------------------------------------------------------------

bool Tfm_Input::NormaliseTape(QLineEdit* field, const QString& fallback) {
  const QString typed = field->text();
  const TapeCheck check = EditTape(typed.toStdString());
  st_.COM_TAPEERROR = check.rejected;
  if (!check.rejected) {
    const QString text = QString::fromStdString(check.text);
    if (text != typed) field->setText(text);
    return true;
  }
  ctx_.dialogs.Message(this, QString::fromStdString(InvalidMeasurementText(typed.toStdString())));
  field->setFocus(Qt::OtherFocusReason);
  field->setText(fallback);
  return false;
}

void Tfm_Input::MarkIfDiffers(QLineEdit* field, float stored) {
  if (Measure(field) != stored) ChangePending();
}

void Tfm_Input::CommonTapeRule(QLineEdit* field, const QString& fallback, float stored) {
  NormaliseTape(field, fallback);
  MarkIfDiffers(field, stored);
}

void Tfm_Input::RangeFailed(QLineEdit* field, int code) {
  CusErr(ctx_.dialogs, this, code);
  editError_ = true;
  field->setFocus(Qt::OtherFocusReason);
}

void Tfm_Input::PanelThicknessRule(QLineEdit* field, const QString& fallback, float stored) {
  editError_ = false;
  NormaliseTape(field, fallback);
  if (Measure(field) < Measure(edDoorOverlay)) {
    RangeFailed(field, 9210);
    return;
  }
  MarkIfDiffers(field, stored);
}

bool Tfm_Input::AskDoorOverlay() {
  const float calculated = CalculatedOverlay(Measure(edCpanSide), Measure(edDoorGap));
  if (Measure(edDoorOverlay) == calculated) return false;
  const Answer answer = ctx_.dialogs.Question(
      this, "Door Overlay seems incorrect?",
      "I calculate Door Overlay to be " + TapeText(calculated) + "\r\nHow should this be resolved?",
      {{"Set as calculated", Answer::Yes}, {"Leave as entered", Answer::No}}, Answer::Yes);
  if (answer != Answer::Yes) return false;
  edDoorOverlay->setText(TapeText(calculated));
  return true;
}

FieldStates Tfm_Input::ShownFieldStates() const {
  FieldChoices choices{.unitType = unitTypeGroup->checkedId(),
                       .frontStyle = frameGroup->checkedId(),
                       .cabinetTop = cabTopGroup->checkedId(),
                       .doorSource = doorSrcGroup->checkedId(),
                       .doors = FieldCount(edDoors).value_or(0)};
  extrasPage_->AddChoices(choices);
  return FieldStatesFor(choices);
}

void Tfm_Input::FollowChoices() {
  const FieldStates states = ShownFieldStates();
  gbFace->setEnabled(states.faceFrame);
  lbFrameless->setVisible(states.framelessNote);
  gbToeKick->setEnabled(states.toeKick);
  gbStretch->setEnabled(states.frontStretcher);
  edTframeW->setEnabled(states.topFrameWidth);
  FollowExtras();
}

void Tfm_Input::FollowDoorSource() {
  pDIY->setVisible(ShownFieldStates().doorConstruction);
}

bool Tfm_Input::CountRule(QLineEdit* field, const Field& row) {
  editError_ = false;
  if (Blank(field)) field->setText("0");
  if (CountRefused(field, row)) return false;
  // A shelf count above the project's is questioned when the changes are applied.
  if (FieldCount(field) != st_.PRJDATA.*row.count) ChangePending();
  return true;
}

bool Tfm_Input::CountRefused(QLineEdit* field, const Field& row) {
  const CountCheck check =
      CheckCount(row.countField, field->text().toStdString(), st_.PRJDATA.*row.count);
  if (check.count) return false;
  CusErr(ctx_.dialogs, this, check.refusal);
  editError_ = true;
  field->setText(QString::number(check.putBack));
  field->setFocus(Qt::OtherFocusReason);
  return true;
}

// --- Doors ---------------------------------------------------------------------------------

void Tfm_Input::edDoorOverlayExit() {
  editError_ = false;
  NormaliseTape(edDoorOverlay, TapeText(st_.DEFDATA.OVERLAY));
  const std::optional<std::int16_t> doors = FieldCount(edDoors);
  if (doors == 0 && !extrasPage_->SeparateFronts()) {
    // A cabinet without doors or drawer fronts has no overlay.
    edDoorOverlay->setText("0");
  } else {
    const float overlay = Measure(edDoorOverlay);
    if (overlay > Measure(edCpanTop)) {
      RangeFailed(edDoorOverlay, 9211);
      return;
    }
    if (overlay > Measure(edCpanBot)) {
      RangeFailed(edDoorOverlay, 9212);
      return;
    }
    if (overlay > Measure(edCpanSide)) {
      RangeFailed(edDoorOverlay, 9213);
      return;
    }
    if (OverlayIsCalculated(frameGroup->checkedId())) AskDoorOverlay();
  }
  MarkIfDiffers(edDoorOverlay, st_.PRJDATA.DOOVL);
}

void Tfm_Input::edDoorGapExit() {
  NormaliseTape(edDoorGap, "1/8");
  const int doors = FieldCount(edDoors).value_or(0);
  // Only two doors meet at a gap; with fewer the gap goes back to the project's.
  if (doors < 2) edDoorGap->setText(TapeText(st_.DEFDATA.GAP));
  if (Measure(edDoorGap) == 0 && doors > 1) edDoorGap->setText(TapeText(st_.DEFDATA.GAP));
  MarkIfDiffers(edDoorGap, st_.PRJDATA.DOGAP);
}

void Tfm_Input::edDoorsExit() {
  const int doors = FieldCount(edDoors).value_or(0);
  if (doors > 0 && edDoorOverlay->text().trimmed() == "0")
    edDoorOverlay->setText(TapeText(st_.DEFDATA.OVERLAY));
  if (doors > 1 && edDoorGap->text().trimmed() == "0")
    edDoorGap->setText(TapeText(st_.DEFDATA.GAP));
  FollowDoorSource();
}

void Tfm_Input::rgDoorSrcClick() {
  const int source = doorSrcGroup->checkedId();
  if (source != st_.PRJDATA.DOBUY) ChangePending();
  FollowDoorSource();
}

void Tfm_Input::btnDIYbeginClick() {
  // Every field of the construction details takes its project default.
  for (const Field& row : Fields()) {
    QLineEdit* edit = EditOf(row);
    if (pDIY->isAncestorOf(edit)) edit->setText(TapeText(st_.DEFDATA.*row.tape.defaults));
  }
  ChangePending();
}

// --- Drawers --------------------------------------------------------------------

void Tfm_Input::edDrawersExit() {
  if (FieldCount(edDrawers).value_or(0) == 0) {
    edDrawerH->setText("0");
    return;
  }
  if (edDrawerH->text().trimmed() == "0") edDrawerH->setText(TapeText(st_.PRJDATA.DWALLHIGH));
  // Drawers need the distance they take up: lead the user to it.
  if (Measure(edDrawerH) < 1) edDrawerH->setFocus(Qt::OtherFocusReason);
}

void Tfm_Input::edDrawerHExit() {
  editError_ = false;
  if (Blank(edDrawers)) edDrawers->setText("0");
  if (FieldCount(edDrawers).value_or(0) == 0) {
    // Passing through the field (Tab goes from the drawer count to here) is not entering a
    // distance; only a distance typed without drawers is reported.
    const bool entered = !Blank(edDrawerH) && edDrawerH->text().trimmed() != "0";
    edDrawerH->setText("0");
    if (entered) {
      CusErr(ctx_.dialogs, this, 9402);
      edDrawers->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  // One box for one fault: the refusal of an unreadable text says all (it names the text and
  // the forms a measurement takes).
  if (!NormaliseTape(edDrawerH, edDrawerH->text())) {
    editError_ = true;
    return;
  }
  const float distance = Measure(edDrawerH);
  // Against the stored height and gap, as the cut list will use them. A distance refused
  // for that is not warned about as small as well.
  if (st_.PRJDATA.OVHIGH < distance + st_.PRJDATA.DOGAP) {
    RangeFailed(edDrawerH, 9403);
    return;
  }
  if (distance < 3) CusErr(ctx_.dialogs, this, 9404);  // a warning; the distance stays
  MarkIfDiffers(edDrawerH, st_.PRJDATA.DWALLHIGH);
}

// --- Front stretcher, face frame and top ----------------------------------------------------

void Tfm_Input::edFSpacerHExit() {
  editError_ = false;
  NormaliseTape(edFSpacerH, TapeText(st_.DEFDATA.STRETCHH));
  const float height = Measure(edFSpacerH);
  if (height == st_.PRJDATA.FSPACERH) return;
  const int style = frameGroup->checkedId();
  // Frameless: the stretcher must cover the counter-top overhang at both edges. Framed: it
  // hides behind the top rail, so it may not be wider.
  if ((style == 0 && height < 2.0f * st_.DEFDATA.OVERHANG) ||
      (style == 1 && height > st_.PRJDATA.FFTRAIL)) {
    RangeFailed(edFSpacerH, 9400);
    return;
  }
  ChangePending();
}

void Tfm_Input::edFtrailExit() {
  editError_ = false;
  NormaliseTape(edFtrail, "2");
  const float rail = Measure(edFtrail);
  if (rail == st_.PRJDATA.FFTRAIL) return;
  if (rail < Measure(edFSpacerH)) {
    RangeFailed(edFtrail, 9400);
    return;
  }
  ChangePending();
}

void Tfm_Input::edTframeWExit() {
  NormaliseTape(edTframeW, QString());
  // A frame-only top always has a width.
  if (Blank(edTframeW)) edTframeW->setText(TapeText(st_.DEFDATA.TOPFRAMEW));
  MarkIfDiffers(edTframeW, st_.PRJDATA.TFRAMEW);
}

void Tfm_Input::rgCabTopClick() {
  const int top = cabTopGroup->checkedId();
  if (top != st_.PRJDATA.CABTOPFRAME) ChangePending();
  if (top == 1) {
    QString width = TapeText(st_.PRJDATA.TFRAMEW);
    if (width.isEmpty()) width = TapeText(st_.DEFDATA.TOPFRAMEW);
    edTframeW->setText(width);
  } else {
    edTframeW->clear();
  }
  FollowChoices();
}

// --- Design choices -------------------------------------------------------------------------

void Tfm_Input::rgUnitTypeClick() {
  const DEF738& d = st_.DEFDATA;
  const int unit = unitTypeGroup->checkedId();
  if (unit != st_.PRJDATA.UNITTYPE) ChangePending();
  if (unit == 0) {
    edOdDeep->setText(TapeText(d.WALLD));
    edOdHigh->setText(TapeText(d.WALLH));
    edShelves->setText(QString::number(d.SHELVES[0]));
    // A wall unit has neither toe kick nor front stretcher.
    edToeHigh->clear();
    edToeDeep->clear();
    edFSpacerH->clear();
    edFSpacerT->clear();
  } else if (unit == 1) {
    edOdDeep->setText(TapeText(d.BASED));
    edOdHigh->setText(TapeText(d.BASEH));
    edShelves->setText(QString::number(d.SHELVES[1]));
    if (Blank(edToeHigh)) edToeHigh->setText(TapeText(d.TOEH));
    if (Blank(edToeDeep)) edToeDeep->setText(TapeText(d.TOED));
    if (frameGroup->checkedId() == 1) {
      edFSpacerH->clear();
      edFSpacerT->clear();
    } else if (Blank(edFSpacerH)) {
      edFSpacerH->setText(TapeText(2.0f * d.OVERHANG));
      if (Blank(edFSpacerT)) edFSpacerT->setText(TapeText(d.STRETCHT));
    }
  }
  FollowChoices();
}

void Tfm_Input::rgFrameClick() {
  const PRJ738& c = st_.PRJDATA;
  const DEF738& d = st_.DEFDATA;
  const int style = frameGroup->checkedId();
  // Selected by code while the stored cabinet is being shown: the fields are about to be
  // filled from the record, so nothing is to be led to.
  const bool showingStored = !pending_ && style == c.FACEFRAME;
  if (style != c.FACEFRAME) ChangePending();
  // The face-frame fields take input before the focus is led into them.
  FollowChoices();
  if (style == 0) {
    for (QLineEdit* field : {edFthick, edFlstile, edFrstile, edFtrail, edFbrail}) field->clear();
    if (unitTypeGroup->checkedId() == 1 && Blank(edFSpacerH)) {
      edFSpacerH->setText(TapeText(d.STRETCHH));
      edFSpacerT->setText(TapeText(d.STRETCHT));
    }
  } else if (style == 1) {
    const QString usual = "1 1/2";
    edFthick->setText(c.FFTHICK > 0 ? TapeText(c.FFTHICK) : TapeText(d.FACETHICK));
    edFlstile->setText(c.FFLSTILE > 0 ? TapeText(c.FFLSTILE) : usual);
    edFrstile->setText(c.FFRSTILE > 0 ? TapeText(c.FFRSTILE) : usual);
    edFtrail->setText(c.FFTRAIL > 0 ? TapeText(c.FFTRAIL) : usual);
    edFbrail->setText(c.FFBRAIL > 0 ? TapeText(c.FFBRAIL) : usual);
    edFSpacerH->clear();
    edFSpacerT->clear();
    // Lead the user to the first face-frame size the cabinet does not have yet.
    const std::pair<float, QLineEdit*> sizes[] = {{c.FFTHICK, edFthick},
                                                  {c.FFLSTILE, edFlstile},
                                                  {c.FFRSTILE, edFrstile},
                                                  {c.FFTRAIL, edFtrail},
                                                  {c.FFBRAIL, edFbrail}};
    for (const auto& [stored, field] : sizes) {
      if (stored != 0 || showingStored) continue;
      ShowPage(kFaceFramePage);
      field->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}

void Tfm_Input::rgJoineryClick() {
  if (joineryGroup->checkedId() != st_.PRJDATA.CONSTRUCTION) ChangePending();
}

}  // namespace bw
