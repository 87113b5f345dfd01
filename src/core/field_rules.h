// Small decisions the cabinet and defaults windows share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bw {

// The overlay of a frameless door: the side panel thickness less half the door gap, held as a
// 32-bit float so it compares exactly with an overlay read from its field.
float CalculatedOverlay(float sideThickness, float doorGap);

// A count typed into a whole-number field: digits only after trimming blanks, at most what a
// 16-bit count holds. An empty text is 0. Anything else has no value.
std::optional<std::int16_t> ParseCount(std::string_view text);

}  // namespace bw
