// What boxwright-cutlist and boxwright-packet share: the exit codes, and the loading of a
// project and of what its sheet plan is made from. Both programs read a folder the same way, so
// the plan of record's fingerprint (what the plan was made from) comes out the same in both.
#pragma once

#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/hardware.h"
#include "project/project_loader.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "sheets/parts.h"

namespace bw::cli {

// Exit codes of boxwright-cutlist, the same for every release; boxwright-packet ends with them
// too, and the command passes them on.
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitImpossibleParts = 3;
inline constexpr int kExitDamagedRecord = 4;
inline constexpr int kExitInternal = 5;

// A project as the command reads it: its records, its defaults and its cabinets' settings.
struct CommandProject {
  ProjectFolderRead read;
  LoadedExtras extras;
};

// Throws FileError naming the file that cannot be read. A damaged settings file is in
// `extras.problem` (not Usable()).
CommandProject LoadCommandProject(const std::string& dataFolder, const std::string& project);

// What the project's sheet plan is made from, and its fingerprint.
struct PlanInputs {
  sheets::LoadedMaterials materials;
  sheets::LoadedOffcuts offcuts;
  std::vector<sheets::SheetPart> parts;
  HardwareCounts hardware;
  std::string fingerprint;
};

PlanInputs LoadPlanInputs(const std::string& dataFolder, const std::string& project,
                          const CommandProject& loaded);

}  // namespace bw::cli
