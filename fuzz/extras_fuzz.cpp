// The cabinets' settings file as anything may leave it: read; every warning names its place and
// key; what reads must write and read back the same, and every cabinet's settings must compute
// a cut list (drawer fronts, boxes, tall units) without a fault, on a drawer base and a pantry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cabinet_factory.h"
#include "cabinet/cut_list.h"
#include "cabinet/part_checks.h"
#include "project/project_files.h"
#include "settings_warnings_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)bw::ReadHeightList(text);
  bw::ProjectExtras extras;
  bw::SettingsWarnings warnings;
  try {
    extras = bw::ExtrasFromJson(text, &warnings);
  } catch (const bw::SettingsDamaged&) {
    return 0;  // damaged: named and refused, as the program does
  }
  CheckWarningsNameTheirPlace(text, warnings);
  const std::string written = bw::ExtrasToJson(extras);
  bw::ProjectExtras again = bw::ExtrasFromJson(written);
  // Empty entries are not written; all else comes back.
  for (auto it = extras.cabinets.begin(); it != extras.cabinets.end();)
    it = it->second.Empty() ? extras.cabinets.erase(it) : std::next(it);
  if (!(again == extras) || bw::ExtrasToJson(again) != written) std::abort();

  const bw::DEF738 defaults = bw::FactoryDefaults("Kitchen");
  bw::PRJ738 drawers = bw::BuildBaseCabinet(defaults, "Drawers");
  drawers.DWQTY = 20;
  drawers.DWALLHIGH = 28.75f;
  bw::PRJ738 pantry = bw::BuildBaseCabinet(defaults, "Pantry");
  pantry.OVHIGH = 84;
  pantry.DOQTY = 10;
  pantry.DOBUY = 1;
  for (const auto& [name, settings] : extras.cabinets) {
    for (const bw::PRJ738& cabinet : {drawers, pantry}) {
      const bw::CabinetCut cut = bw::ComputeCut(cabinet, defaults, &settings);
      (void)bw::FindImpossibleCells(cut);
      (void)bw::FormatCutList(cut);
      (void)bw::UnusedExtras(cabinet, settings);
    }
  }
  return 0;
}
