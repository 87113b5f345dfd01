// Opening the sheet plan and the materials from the cabinet window. The plan is made from the
// stored cabinets, so pending edits are applied or discarded first.
#include <QPushButton>

#include "app_context.h"
#include "app_state.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "windows.h"

namespace bw {

void Tfm_Input::SheetPlanClick() {
  // From the menu, the field being edited is left first, so its rule runs.
  LeaveField(btnSheetPlan);
  if (!SettlePendingEdits("planning the sheets")) return;
  // The plan is made from the files as they are now.
  const LoadedExtras extras = LoadProjectExtras(st_.COM_DATAPATH, st_.COM_PRJNAME);
  if (!extras.Usable()) {
    ctx_.dialogs.Warning(this, "Sheet Plan",
                         "The sheets were not planned: " + QString::fromStdString(extras.problem) +
                             "\nRepair the file, or set it aside on page 6 Drawers & More.");
    return;
  }
  OpenOther(&Windows::OpenSheetPlan);
  AfterModalWindow(AfterClose::KeepCabinet);
}

void Tfm_Input::MaterialsClick() {
  OpenOther(&Windows::OpenMaterials);
  AfterModalWindow(AfterClose::KeepCabinet);
}

}  // namespace bw
