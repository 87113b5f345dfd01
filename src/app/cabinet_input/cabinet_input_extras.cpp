// The cabinet window's side of page 6 "Drawers & More" (ExtrasPage): building it, the rules of
// its fields run from the field table, and setting a damaged settings file aside.
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>

#include "app_context.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "project/app_state.h"
#include "trapped.h"
#include "widget_helpers.h"

namespace bw {

void Tfm_Input::BuildPageExtras() {
  extrasPage_ = new ExtrasPage(ctx_, this, tExtras, [this](QFormLayout* form, const char* name) {
    QLineEdit* edit = MakeEdit(form, name);
    // The front heights are no measurement; their rule runs when they are left all the same.
    if (RowOf(edit)->list) edit->installEventFilter(this);
    return edit;
  });
  connect(extrasPage_, &ExtrasPage::edited, this, [this] { ChangePending(); });
  // A tall unit is closed by a full top; no counter goes over it.
  connect(extrasPage_, &ExtrasPage::tallUnitChosen, this, [this] { SetChoice(cabTopGroup, 0); });
  connect(extrasPage_, &ExtrasPage::choicesChanged, this, [this] { FollowExtras(); });
  connect(extrasPage_, &ExtrasPage::setAsideClicked, this,
          Trapped(this, &Tfm_Input::btnExtrasAsideClick));
}

void Tfm_Input::LoadExtras() {
  extrasPage_->Load(st_.COM_DATAPATH, st_.COM_PRJNAME);
}

void Tfm_Input::FollowExtras() {
  extrasPage_->Follow(ShownFieldStates());
}

void Tfm_Input::edFrontHeightsExit() {
  editError_ = !extrasPage_->FrontHeightsLeft(FieldCount(edDrawers).value_or(0));
}

void Tfm_Input::edRailWidthExit() {
  // Empty is the usual width: twice the overlay and the door gap.
  NormaliseTape(extrasPage_->RailWidth(), QString());
  extrasPage_->RailWidthLeft();
}

void Tfm_Input::edDividerWidthExit() {
  // Empty is the usual width: the left stile's.
  NormaliseTape(extrasPage_->DividerWidth(), QString());
  extrasPage_->DividerWidthLeft();
}

void Tfm_Input::btnExtrasAsideClick() {
  if (!extrasPage_->AskSetAside()) return;
  if (!SettlePendingEdits("setting the file aside")) return;
  const std::optional<QString> aside = extrasPage_->SetAside();
  if (!aside) return;
  LoadExtras();
  ShowCabinet();
  ShowPage(kExtrasPage);
  ctx_.dialogs.Message(this,
                       "The damaged settings file is kept as\n" + QDir::toNativeSeparators(*aside));
}

}  // namespace bw
