// Small decisions the cabinet and defaults windows share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bw {

// The overlay of a frameless door: the side panel thickness less half the door gap, held as a
// 32-bit float so it compares exactly with an overlay read from its field.
float CalculatedOverlay(float sideThickness, float doorGap);

// The most of each a cabinet takes when typed in the cabinet window: shelves every two inches up
// a 96-inch cabinet, drawers four inches high up a tall unit, doors about nine inches wide across
// a 96-inch run. A stored record with more still loads, prints and plans.
inline constexpr int kMostShelves = 48;
inline constexpr int kMostDrawers = 20;
inline constexpr int kMostDoors = 10;

// A count typed into a whole-number field: digits only after trimming blanks, at most what a
// 16-bit count holds. An empty text is 0. Anything else has no value.
std::optional<std::int16_t> ParseCount(std::string_view text);

}  // namespace bw
