// The materials file reader: any text is read or refused with a reason, never a crash, hang or
// undefined behaviour; and what it reads, written and read again, is the same settings and the
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheets/materials.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bw::sheets::MaterialSettings settings;
  std::vector<std::string> warnings;
  try {
    settings = bw::sheets::MaterialsFromJson(text, &warnings);
  } catch (const std::runtime_error&) {
    return 0;  // refused with a reason: what a damaged file gets
  }
  const std::string written = bw::sheets::MaterialsToJson(settings);
  std::vector<std::string> again;
  const bw::sheets::MaterialSettings reread = bw::sheets::MaterialsFromJson(written, &again);
  if (!(reread == settings)) std::abort();
  if (!again.empty()) std::abort();  // what the program writes never draws a warning
  if (bw::sheets::MaterialsToJson(reread) != written) std::abort();
  return 0;
}
