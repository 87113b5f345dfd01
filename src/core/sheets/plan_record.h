// The plan of record: the sheet plan a user made, kept beside the project in the data folder
// (PROJECT.sheetplan.json) so that the Sheet Plan window, the shop packet, the labels and the
// command all show and print the one plan, sheet for sheet and id for id.
//
// It keeps the layouts themselves (per material the sheets with their stock, placements and cut
// tree), never the words: the saw steps and every text are made from the layouts by the code of
// the day. Beside them is a fingerprint of what the plan was made from (the parts, the
// materials with the saw, and the offcuts on hand); when that no longer matches the project, the
// plan is out of date and a new one is made starting from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/hardware.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "sheets/parts.h"
#include "sheets/plan.h"

namespace bw::sheets {

// "Kitchen.sheetplan.json".
std::string PlanRecordFileName(std::string_view project);
std::string PlanRecordPath(const std::string& dataFolder, std::string_view project);

// A plan of every part copy the fields allow is a few MB; a bound far above that.
inline constexpr std::uintmax_t kMaxPlanRecordBytes = 64u * 1024u * 1024u;

// What a plan is made from, as 16 hex digits: every field of every part, the materials file's
// content as the plan reads it (saw and shop included) and the offcuts on hand.
std::string PlanFingerprint(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                            const std::vector<Offcut>& offcuts);

// One part of the plan as the record names it, so that a later plan can start from the record
// even when the parts have changed since.
struct RecordPart {
  std::string cabinet;
  std::string name;
  Length64 width = 0;
  Length64 length = 0;
  int cabinetNumber = 0;
  int firstCopy = 0;
};

struct PlanRecord {
  std::string madeFrom;  // PlanFingerprint of the inputs
  bool stopped = false;  // planning was stopped early: whole and sound, maybe not the fewest sheets
  std::vector<RecordPart> parts;  // every part of the plan, in the plan's order
  std::vector<StoredMaterial> materials;
};

PlanRecord RecordOf(const SheetPlan& plan, std::string madeFrom);
std::string PlanRecordToJson(const PlanRecord& record);
// Throws std::runtime_error naming where the text is damaged ("materials[0].sheets[3].tree[7]:
// a child index is out of range"). Indexes and lengths are checked here, so a damaged record
// never reaches the checker with an index out of range.
PlanRecord PlanRecordFromJson(std::string_view text);

// The plan again from its record, for parts, settings and offcuts with the record's fingerprint.
// Throws PlanCheckError or std::invalid_argument as PlanFromLayouts does.
SheetPlan PlanFromRecord(const PlanRecord& record, const std::vector<SheetPart>& parts,
                         const MaterialSettings& settings, const std::vector<Offcut>& offcuts,
                         const HardwareCounts& hardware = {});

// The record's part copies as an earlier plan for the next one.
std::vector<PreviousPlacement> PreviousFromRecord(const PlanRecord& record);

// The record in a data folder, as read.
struct LoadedPlanRecord {
  std::string path;
  std::optional<PlanRecord> record;  // none: no record, or a damaged one
  std::string problem;  // a damaged or unreadable record: "PATH: reason"; it is not used
  std::optional<std::string> content;  // the bytes read (none: no file), to see whether another
                                       // program changed the file before it is replaced
  bool Damaged() const { return !problem.empty(); }
};

// Reads PROJECT.sheetplan.json through the bounded reader. Never throws for a damaged or
// unreadable file: it is reported in `problem`.
LoadedPlanRecord LoadPlanRecord(const std::string& dataFolder, std::string_view project);

// Whether the loaded record still holds the plan of these inputs.
bool RecordMatches(const LoadedPlanRecord& loaded, const std::string& fingerprint);

// Throws FileChangedError when the record file is no longer what `loaded` read (another program
// wrote or removed it), FileError when it cannot be read.
void CheckRecordUnchanged(const LoadedPlanRecord& loaded);

// Moves a damaged record out of the way, to the first free name of PATH.damaged, PATH.damaged2,
// ...; returns that name. Throws FileError.
std::string SetAsideDamagedRecord(const LoadedPlanRecord& loaded);

// Writes the record in place of `loaded`'s (atomically): refused with FileChangedError when
// another program changed the file since it was read; a damaged record is first set aside as
// PATH.damaged (its name is returned then, else an empty string).
std::string SavePlanRecord(const LoadedPlanRecord& loaded, const std::string& json);

}  // namespace bw::sheets
