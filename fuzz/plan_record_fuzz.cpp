// The plan of record's reader and the plan made again from it: any text is read or refused with
// a reason, and a record read is made into a plan (through the checker) or refused, never a
// crash, hang or undefined behaviour; what it reads, written and read again, is the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheets/plan.h"
#include "sheets/plan_record.h"
#include "plan_record_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bw::sheets::PlanRecord record;
  try {
    record = bw::sheets::PlanRecordFromJson(text);
  } catch (const std::runtime_error&) {
    return 0;  // refused with a reason: what a damaged file gets
  }
  const std::string written = bw::sheets::PlanRecordToJson(record);
  if (bw::sheets::PlanRecordToJson(bw::sheets::PlanRecordFromJson(written)) != written) std::abort();
  static const std::vector<bw::sheets::SheetPart> parts = bw::fuzzing::PlanRecordParts();
  static const bw::sheets::MaterialSettings settings = bw::sheets::DefaultMaterialSettings();
  try {
    (void)bw::sheets::PlanFromRecord(record, parts, settings, {});
  } catch (const bw::sheets::PlanCheckError&) {
  } catch (const std::invalid_argument&) {
  }
  (void)bw::sheets::PreviousFromRecord(record);
  return 0;
}
