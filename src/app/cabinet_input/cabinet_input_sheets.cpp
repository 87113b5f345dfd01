// Opening the sheet plan and the materials from the cabinet window. The plan is made from the
// stored cabinets, so pending edits are applied or discarded first.
#include <QPushButton>

#include "cabinet_input_window.h"
#include "windows.h"

namespace bw {

void Tfm_Input::SheetPlanClick() {
  // From the menu, the field being edited is left first, so its rule runs.
  LeaveField(btnSheetPlan);
  if (!SettlePendingEdits("planning the sheets")) return;
  OpenOther(&Windows::OpenSheetPlan);
  AfterModalWindow(AfterClose::KeepCabinet);
}

void Tfm_Input::MaterialsClick() {
  OpenOther(&Windows::OpenMaterials);
  AfterModalWindow(AfterClose::KeepCabinet);
}

}  // namespace bw
