/*
 * Keeps a cabinet's hardware as a sorted, merged list of counts, and picks hinge counts and slide
 * lengths from door and drawer sizes. It prices the list line by line and words it both for the
 * shopping list and as a one-sentence summary. AddHardware keeps the order that every printer here
 * follows. PriceHardware feeds HardwareCost and HardwareLines, while HardwareSummary works from
 * the bare counts.
 */
#include "cabinet/hardware.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace bw {
namespace {

std::string Money(std::int64_t cents) {
  char text[64];
  // Splits whole cents into units and two-digit cents: 2000 becomes 20.00 and 5 becomes 0.05.
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return text;
}

std::string Counted(std::int64_t count, const char* one, const char* many) {
  // The singular word is used only for exactly 1, so 0 and 2 both take the plural.
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::optional<std::int64_t> PriceOf(const HardwarePrices& prices, const HardwareCount& item) {
  switch (item.kind) {
    case HardwareKind::Hinge: return prices.hinge;
    case HardwareKind::SlidePair: return SlidePairPrice(prices, item.slideLength);
    case HardwareKind::ShelfPin: return prices.shelfPin;
    case HardwareKind::Pull: return prices.pull;
  }
  // Only reached for a value outside the enum, which is then left unpriced.
  return std::nullopt;
}

}  // namespace

void AddHardware(HardwareCounts& into, HardwareKind kind, std::int64_t count,
                 Length64 slideLength) {
  // Zero and negative counts are dropped, so the list never holds an empty entry.
  if (count <= 0) return;
  // Length only matters for slides. Zeroing it for every other kind makes all hinges, pins or
  // pulls merge into one entry.
  if (kind != HardwareKind::SlidePair) slideLength = 0;
  const auto key = [](const HardwareCount& h) { return std::tie(h.kind, h.slideLength); };
  const HardwareCount added{kind, slideLength, count};
  // Binary search on (kind, length) keeps the list in enum order with slides shortest first.
  // Adding 2 pairs of 22 in slides and then 1 more pair leaves a single entry of 3.
  const auto at = std::lower_bound(into.begin(), into.end(), added,
                                   [&key](const HardwareCount& a, const HardwareCount& b) {
                                     return key(a) < key(b);
                                   });
  if (at != into.end() && key(*at) == key(added))
    at->count += count;
  else
    into.insert(at, added);
}

void AddHardware(HardwareCounts& into, const HardwareCounts& more) {
  // Merges entry by entry, so the result stays sorted and merged whatever order `more` is in.
  for (const HardwareCount& h : more) AddHardware(into, h.kind, h.count, h.slideLength);
}

int HingesPerDoor(Length64 doorLength) {
  // A 30 in door takes 2 hinges, a 42 in door 3 and a 72 in door 4; exactly 40 or 60 in take the
  // lower count.
  if (doorLength <= 40 * kPerInch64) return 2;
  if (doorLength <= 60 * kPerInch64) return 3;
  return 4;
}

std::optional<Length64> SlideLengthFor(Length64 insideDepth) {
  // Leaves half an inch of clearance. A 22 3/4 in inside depth leaves 22 1/4, so the 22 in slide
  // is chosen; any depth under 10 1/2 in leaves no slide.
  const Length64 room = insideDepth - kPerInch64 / 2;
  const std::vector<Length64> lengths = SlideLengths();
  // Scans from the longest length down, so the first length that fits is the longest one.
  for (auto length = lengths.rbegin(); length != lengths.rend(); ++length) {
    if (*length <= room) return *length;
  }
  return std::nullopt;
}

std::vector<Length64> SlideLengths() {
  std::vector<Length64> lengths;
  for (Length64 inches = 10; inches <= 24; inches += 2) lengths.push_back(inches * kPerInch64);
  return lengths;
}

std::optional<std::int64_t> SlidePairPrice(const HardwarePrices& prices, Length64 slideLength) {
  const auto own = prices.slidePairByLength.find(slideLength);
  // A price for the exact length wins even when the general slide price is unset.
  return own != prices.slidePairByLength.end() ? std::optional<std::int64_t>(own->second) : prices.slidePair;
}

std::vector<HardwareLine> PriceHardware(const HardwareCounts& counts, const HardwarePrices& prices) {
  std::vector<HardwareLine> lines;
  for (const HardwareCount& item : counts) {
    HardwareLine line{item, std::nullopt};
    // An unpriced item keeps no cost rather than a zero cost, so printing can tell the two apart.
    if (const std::optional<std::int64_t> price = PriceOf(prices, item))
      line.cost = *price * item.count;
    lines.push_back(line);
  }
  return lines;
}

std::optional<std::int64_t> HardwareCost(const std::vector<HardwareLine>& lines) {
  std::optional<std::int64_t> total;
  for (const HardwareLine& line : lines) {
    // Unpriced lines are skipped, so the total covers only the priced lines. It stays unset only
    // when no line is priced at all.
    if (line.cost) total = total.value_or(0) + *line.cost;
  }
  return total;
}

std::vector<std::string> HardwareLines(const std::vector<HardwareLine>& lines) {
  std::vector<std::string> texts;
  for (const HardwareLine& line : lines) {
    const HardwareCount& h = line.item;
    std::string text;
    switch (h.kind) {
      case HardwareKind::Hinge:
        text = "Hinges: " + std::to_string(h.count);
        break;
      case HardwareKind::SlidePair:
        text = "Drawer slides " + LengthText(h.slideLength) + " in: " + Counted(h.count, "pair", "pairs");
        break;
      case HardwareKind::ShelfPin:
        text = "Shelf pins: " + std::to_string(h.count);
        break;
      case HardwareKind::Pull:
        text = "Pulls: " + std::to_string(h.count);
        break;
    }
    // A cost is appended only to priced lines; unpriced ones end at the count.
    if (line.cost) text += ", cost " + Money(*line.cost);
    texts.push_back(text);
  }
  return texts;
}

std::string HardwareSummary(const HardwareCounts& counts) {
  std::string text;
  for (const HardwareCount& h : counts) {
    // Items are joined with ", " in list order, which AddHardware keeps as hinges, slides, pins,
    // pulls.
    if (!text.empty()) text += ", ";
    switch (h.kind) {
      case HardwareKind::Hinge:
        text += Counted(h.count, "hinge", "hinges");
        break;
      case HardwareKind::SlidePair:
        text += Counted(h.count, "pair", "pairs") + " of " + LengthText(h.slideLength) + " in slides";
        break;
      case HardwareKind::ShelfPin:
        text += Counted(h.count, "shelf pin", "shelf pins");
        break;
      case HardwareKind::Pull:
        text += Counted(h.count, "pull", "pulls");
        break;
    }
  }
  return text.empty() ? "none" : text;
}

}  // namespace bw
