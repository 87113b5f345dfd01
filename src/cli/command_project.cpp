/*
 * Loads a project the way both programs read it. LoadCommandProject reads the project folder and
 * the cabinets' settings, and LoadPlanInputs takes that result and adds the materials, the
 * offcuts, the derived part list, the hardware counts and the fingerprint of what the plan is made
 * from.
 */
#include "command_project.h"

#include "project/reports.h"
#include "sheets/plan_record.h"

namespace bw::cli {

CommandProject LoadCommandProject(const std::string& dataFolder, const std::string& project) {
  CommandProject loaded;
  loaded.read = ReadProjectFolder(dataFolder, project);
  loaded.extras = LoadProjectExtras(dataFolder, project);
  return loaded;
}

PlanInputs LoadPlanInputs(const std::string& dataFolder, const std::string& project,
                          const CommandProject& loaded) {
  PlanInputs inputs;
  inputs.materials = sheets::LoadMaterials(dataFolder, project);
  inputs.offcuts = sheets::LoadOffcuts(dataFolder);
  const std::vector<PRJ738>& cabinets = loaded.read.project.cabinets;
  inputs.parts = sheets::DerivePartList(cabinets, loaded.read.defaults, loaded.extras.extras);
  inputs.hardware = ProjectHardware(cabinets, loaded.read.defaults, loaded.extras.extras);
  // Only the parts, the material settings and the offcuts go into the fingerprint, so hardware
  // counts alone never change it.
  inputs.fingerprint = sheets::PlanFingerprint(inputs.parts, inputs.materials.settings, inputs.offcuts.offcuts);
  return inputs;
}

}  // namespace bw::cli
