// Tape-measure parsing through the public functions only: any typed text, and the text the check
// puts back, is checked, read and written back without a crash, hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "units/tape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data), size);
  const bw::TapeCheck check = bw::EditTape(typed);
  // Unreadable text is refused with an exception by design; the check decides on it.
  for (const std::string& text : {typed, check.text}) {
    try {
      bw::FloatToFraction(bw::FullFractionToFloat(text));
    } catch (const std::invalid_argument&) {
    }
  }
  if (size >= sizeof(float)) {
    float raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    bw::FloatToFraction(raw);
  }
  return 0;
}
