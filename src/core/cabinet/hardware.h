// The hardware a cabinet needs besides its wood: hinges, drawer slides, shelf pins and pulls.
// The cut-list computation counts them per cabinet (it knows the doors and drawers); the sheet
// plan adds them up for the project, prices them and words them for the shopping list.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cut_rows.h"

namespace bw {

enum class HardwareKind { Hinge, SlidePair, ShelfPin, Pull };

struct HardwareCount {
  HardwareKind kind = HardwareKind::Hinge;
  Length64 slideLength = 0;  // a pair of drawer slides: their length
  std::int64_t count = 0;
  bool operator==(const HardwareCount&) const = default;
};
// In the order hinges, slides (shortest first), shelf pins, pulls; no zero counts.
using HardwareCounts = std::vector<HardwareCount>;

void AddHardware(HardwareCounts& into, HardwareKind kind, std::int64_t count,
                 Length64 slideLength = 0);
void AddHardware(HardwareCounts& into, const HardwareCounts& more);

// Hinges for one door: 2 up to 40 inches long, 3 up to 60, 4 above.
int HingesPerDoor(Length64 doorLength);
// The longest drawer slide of 10, 12, ... 24 inches that is at most the inside depth less 1/2;
// none when even 10 does not fit.
std::optional<Length64> SlideLengthFor(Length64 insideDepth);

// Prices per piece in whole cents (a pair of slides counts as one), each unset when not known.
struct HardwarePrices {
  std::optional<std::int64_t> hinge;
  std::optional<std::int64_t> slidePair;  // slides of a length without a price of its own
  std::map<Length64, std::int64_t> slidePairByLength;
  std::optional<std::int64_t> shelfPin;
  std::optional<std::int64_t> pull;
  bool operator==(const HardwarePrices&) const = default;
};
// The price of a pair of slides of this length: its own, else the one for every length.
std::optional<std::int64_t> SlidePairPrice(const HardwarePrices& prices, Length64 slideLength);
// The lengths SlideLengthFor chooses from, shortest first: 10, 12, ... 24 inches.
std::vector<Length64> SlideLengths();

struct HardwareLine {
  HardwareCount item;
  std::optional<std::int64_t> cost;  // count x price in cents, when priced
};
std::vector<HardwareLine> PriceHardware(const HardwareCounts& counts, const HardwarePrices& prices);
// The sum of the priced lines; none when no line is priced.
std::optional<std::int64_t> HardwareCost(const std::vector<HardwareLine>& lines);

// The shopping-list lines: "Hinges: 8, cost 20.00", "Drawer slides 22 in: 3 pairs",
// "Shelf pins: 8", "Pulls: 7".
std::vector<std::string> HardwareLines(const std::vector<HardwareLine>& lines);
// One cabinet's hardware in a sentence: "4 hinges, 3 pairs of 22 in slides, 4 shelf pins,
// 7 pulls"; "none" without any.
std::string HardwareSummary(const HardwareCounts& counts);

}  // namespace bw
