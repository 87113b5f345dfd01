// Opening the sheet plan and the materials from the cabinet window. The plan is made from the
// stored cabinets, so pending edits are applied or discarded first.
#include <QPushButton>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "app_context.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "project/app_state.h"
#include "project/project_loader.h"
#include "sheets/parts.h"
#include "window_opener.h"

namespace bw {

void Tfm_Input::SheetPlanClick() {
  // From the menu, the field being edited is left first, so its rule runs.
  LeaveField(pCabTop->SheetPlanButton());
  if (!SettlePendingEdits("planning the sheets")) return;
  // The plan is made from the files as they are now.
  const LoadedExtras extras = LoadProjectExtras(st_.COM_DATAPATH, st_.COM_PRJNAME);
  if (!extras.Usable()) {
    ctx_.dialogs.Warning(this, "Sheet Plan",
                         "The sheets were not planned: " + QString::fromStdString(extras.problem) +
                             "\nRepair the file, or set it aside on page 6 Drawers & More.");
    return;
  }
  ctx_.windowOpener.OpenSheetPlan(this);
  AfterModalWindow(AfterClose::KeepCabinet);
}

void Tfm_Input::MaterialsClick() {
  // The part names of the stored cabinets, those of their drawer and tall-unit settings too
  // when that file can be read. Without them the window still edits the materials and the
  // rules it has.
  std::vector<std::string> names;
  try {
    const LoadedExtras extras = LoadProjectExtras(st_.COM_DATAPATH, st_.COM_PRJNAME);
    names = sheets::MaterialRuleNames(sheets::DerivePartList(
        ReadProjectRecords(st_.PRJFILE.Path()).cabinets, st_.DEFDATA, extras.extras));
  } catch (const std::exception&) {
  }
  ctx_.windowOpener.OpenMaterials(this, std::move(names));
  AfterModalWindow(AfterClose::KeepCabinet);
}

}  // namespace bw
