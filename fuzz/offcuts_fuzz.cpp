// The offcuts file reader: any text is read or refused with a reason, never a crash, hang or
// undefined behaviour; every warning names its place and key; and what it reads, written and
// read again, is the same pieces and the same text, without a warning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings_warnings_check.h"
#include "sheets/offcuts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<bw::sheets::Offcut> offcuts;
  bw::SettingsWarnings warnings;
  try {
    offcuts = bw::sheets::OffcutsFromJson(text, &warnings);
  } catch (const bw::SettingsDamaged&) {
    return 0;  // refused with a reason: what a damaged file gets
  }
  CheckWarningsNameTheirPlace(text, warnings);
  const std::string written = bw::sheets::OffcutsToJson(offcuts);
  bw::SettingsWarnings again;
  const std::vector<bw::sheets::Offcut> reread = bw::sheets::OffcutsFromJson(written, &again);
  if (reread != offcuts || !again.list.empty()) std::abort();
  if (bw::sheets::OffcutsToJson(reread) != written) std::abort();
  return 0;
}
