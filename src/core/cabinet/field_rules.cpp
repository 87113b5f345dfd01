/*
 * Checks the counts typed into a cabinet's shelf, drawer and door fields, and works out which
 * fields of the cabinet window apply to the options chosen. ParseCount trims and reads the text.
 * CheckCount adds each field's limit and the value the field shows again after a refusal.
 * FieldStatesFor turns the selected options into on/off states, and the overlay and facing-tape
 * helpers are single rules.
 */
#include "cabinet/field_rules.h"

#include <charconv>
#include <limits>

namespace bw {

float CalculatedOverlay(float sideThickness, float doorGap) {
  // Worked in double, then narrowed to float: a 3/4 side with a 1/8 gap gives 0.75 - 0.0625 =
  // 0.6875.
  return static_cast<float>(static_cast<double>(sideThickness) - 0.5 * doorGap);
}

std::optional<std::int16_t> ParseCount(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  // After trimming, a blank text counts as 0 rather than being refused.
  if (text.empty()) return 0;
  // Signs and decimal points are refused here, so from_chars only ever sees digits.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A run of digits too long for int32 comes back as an error from from_chars; any value from
  // 32768 up is refused the same way, so "40000" gives no count.
  if (ec != std::errc() || end != text.data() + text.size() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

CountCheck CheckCount(CountField field, std::string_view text, std::int16_t stored) {
  struct Rule {
    int most;
    int tooMany;
    std::int16_t usual;
  };
  const Rule rule = field == CountField::Shelves   ? Rule{kMostShelves, 9405, 1}
                    : field == CountField::Drawers ? Rule{kMostDrawers, 9406, 0}
                                                   : Rule{kMostDoors, 9407, 2};
  const std::optional<std::int16_t> count = ParseCount(text);
  if (!count) return {.count = std::nullopt, .refusal = 9106, .putBack = rule.usual};
  // The limit only applies to a changed count. Retyping a stored 60 shelves is accepted, but
  // typing 49 over a stored 12 is refused with 9405 and 12 is shown again.
  if (*count != stored && *count > rule.most)
    return {.count = std::nullopt, .refusal = rule.tooMany, .putBack = stored};
  return {.count = count};
}

FieldStates FieldStatesFor(const FieldChoices& choices) {
  FieldStates states;
  const bool base = choices.unitType == 1;
  const bool frameless = choices.frontStyle == 0;
  const bool framed = choices.frontStyle == 1;
  states.faceFrame = framed;
  states.framelessNote = frameless;
  states.toeKick = base;
  states.frontStretcher = base && frameless;
  states.topFrameWidth = choices.cabinetTop == 1;
  states.doorConstruction = choices.doors > 0 && choices.doorSource == 1;
  // The drawer-fronts switch itself only needs the settings file. Every size under it also needs
  // the fronts option to be chosen.
  const bool fronts = choices.settingsUsable && choices.drawerFronts;
  states.drawerFronts = choices.settingsUsable;
  states.drawerBoxes = fronts;
  states.frontSizes = fronts;
  states.frontHeights = fronts && choices.frontSizes == 1;
  states.frontThickness = fronts;
  states.railWidth = fronts && framed;
  states.boxSizes = fronts && choices.drawerBoxes;
  states.tallUnit = choices.settingsUsable && base;
  states.tallSplit = states.tallUnit && choices.tallUnit;
  states.frontsBought = fronts;
  // Openings need three or more doors; with two, the single-door side never applies.
  states.openings = choices.settingsUsable && choices.doors >= 3;
  states.dividerWidth = states.openings && framed;
  states.toeKickStock = choices.settingsUsable && base;
  return states;
}

std::optional<bool> UsualFacingTape(int frontStyle) {
  if (frontStyle == 0) return true;
  if (frontStyle == 1) return false;
  return std::nullopt;
}

}  // namespace bw
