// The materials file reader: any text is read or refused with a reason, never a crash, hang or
// undefined behaviour; every warning names its place and key; and what it reads, written and
// read again, is the same settings and the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings_warnings_check.h"
#include "sheets/materials.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bw::sheets::MaterialSettings settings;
  bw::SettingsWarnings warnings;
  try {
    settings = bw::sheets::MaterialsFromJson(text, &warnings);
  } catch (const bw::SettingsDamaged&) {
    return 0;  // refused with a reason: what a damaged file gets
  }
  CheckWarningsNameTheirPlace(text, warnings);
  const std::string written = bw::sheets::MaterialsToJson(settings);
  bw::SettingsWarnings again;
  const bw::sheets::MaterialSettings reread = bw::sheets::MaterialsFromJson(written, &again);
  if (!(reread == settings)) std::abort();
  if (!again.list.empty()) std::abort();  // what the program writes never draws a warning
  if (bw::sheets::MaterialsToJson(reread) != written) std::abort();
  return 0;
}
