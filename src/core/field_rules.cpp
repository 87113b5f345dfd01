/*
 * Two field rules. One computes the frameless overlay in double and narrows it to float. The other
 * parses a typed count into a 16-bit value.
 */
#include "field_rules.h"

#include <charconv>
#include <limits>

namespace bw {

// A 0.75 side and a 0.125 gap give 0.75 - 0.0625 = 0.6875.
float CalculatedOverlay(float sideThickness, float doorGap) {
  return static_cast<float>(static_cast<double>(sideThickness) - 0.5 * doorGap);
}

std::optional<std::int16_t> ParseCount(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  if (text.empty()) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::int32_t value = 0;
  // Parsing into 32 bits lets 40000 be seen and refused above 32767. A digit string too long even
  // for 32 bits fails with result_out_of_range.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace bw
