// Opening the sheet plan and the materials from the cabinet window. The plan is made from the
// stored cabinets, so pending edits are applied or discarded first.
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "app_context.h"
#include "app_state.h"
#include "application.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "materials_window.h"
#include "project_loader.h"
#include "sheet_plan_window.h"
#include "sheets/parts.h"

namespace bw {

void Tfm_Input::SheetPlanClick() {
  // From the menu, the field being edited is left first, so its rule runs.
  LeaveField(btnSheetPlan);
  if (!SettlePendingEdits("planning the sheets")) return;
  OpenSheetPlanWindow();
  AfterModalWindow();
}

void Tfm_Input::MaterialsClick() {
  OpenMaterialsWindow();
  AfterModalWindow();
}

void Tfm_Input::OpenSheetPlanWindow() {
  sheets::SheetPlanProject project;
  project.dataFolder = st_.COM_DATAPATH;
  project.project = st_.COM_PRJNAME;
  project.defaults = st_.DEFDATA;
  try {
    project.cabinets = ReadProjectRecords(st_.PRJFILE.Path()).cabinets;
  } catch (const std::exception& error) {
    if (Application* app = Application::instance()) {
      app->CatchError(QString::fromUtf8(error.what()));
      return;
    }
    throw;
  }
  sheets::SheetPlanWindow window(ctx_, std::move(project), this);
  window.exec();
}

void Tfm_Input::OpenMaterialsWindow() {
  std::vector<std::string> names;
  try {
    for (const sheets::SheetPart& part :
         sheets::DerivePartList(ReadProjectRecords(st_.PRJFILE.Path()).cabinets, st_.DEFDATA)) {
      if (part.kind != sheets::StockKind::SheetGoods && part.kind != sheets::StockKind::Board)
        continue;
      if (std::find(names.begin(), names.end(), part.ruleName) == names.end())
        names.push_back(part.ruleName);
    }
  } catch (const std::exception&) {
    // Without the part names the window still edits the materials and the rules it has.
  }
  sheets::MaterialsWindow window(ctx_, st_.COM_DATAPATH, st_.COM_PRJNAME, names, this);
  window.exec();
}

}  // namespace bw
