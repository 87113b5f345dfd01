/*
 * Tests the cabinet form's field rules. They cover the overlay computed from side stock and gap,
 * how shelf, drawer and door count texts are parsed and checked against their limits, and which
 * input fields are on for a given set of choices. Count checks report a refusal code and a value
 * to put back. FieldStatesFor turns a FieldChoices into one on/off flag per field. Fractions are
 * compared through FloatToFraction from the tape units.
 */
#include "cabinet/field_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "text/messages.h"
#include "units/tape.h"

namespace bw {
namespace {

// The overlay is the side less half the gap: 0.75 - 0.125 / 2 = 0.6875, shown as 11/16. With side
// 0.5 and gap 1.5 it goes negative: 0.5 - 0.75 = -0.25, shown as -1/4.
TEST(CalculatedOverlay, SideLessHalfTheGap) {
  EXPECT_EQ(FloatToFraction(CalculatedOverlay(0.75f, 0.125f)), " 11/16");
  EXPECT_EQ(CalculatedOverlay(0.75f, 0.125f), 0.6875f);
  EXPECT_EQ(CalculatedOverlay(0.75f, 0.0f), 0.75f);
  EXPECT_EQ(FloatToFraction(CalculatedOverlay(0.5f, 1.5f)), "-1/4");
}

TEST(CountLimits, TheirMessagesNameTheLimitsTheWindowApplies) {
  // Message codes 9405 to 9407 embed the same kMost constants that CheckCount enforces, so the
  // texts cannot drift from the limits.
  EXPECT_EQ(CusErrText(9405), "At most " + std::to_string(kMostShelves) + " shelves in one cabinet");
  EXPECT_EQ(CusErrText(9406), "At most " + std::to_string(kMostDrawers) + " drawers in one cabinet");
  EXPECT_EQ(CusErrText(9407), "At most " + std::to_string(kMostDoors) + " doors in one cabinet");
}

// An empty or all-blank text counts as 0, and surrounding blanks and leading zeros are allowed.
// Any sign, inner blank, decimal point or letter is refused. 32767 is the largest int16 value, so
// 32768 is refused, as is a value far past it.
TEST(ParseCount, DigitsOnlyWithinSixteenBits) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> value;
  };
  const Case cases[] = {
      {"2", 2},
      {"", 0},
      {"   ", 0},
      {" 12 ", 12},
      {"007", 7},
      {"32767", 32767},
      {"32768", std::nullopt},
      {"99999999999", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1 2", std::nullopt},
      {"1.5", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCount(c.text), c.value) << '"' << c.text << '"';
}

// One rule for the three counts: the same texts meet each field's own limit, message and
// usual count.
TEST(CheckCount, OneRuleForShelvesDrawersAndDoors) {
  // Each row pairs a field with its limit, its too-many code and the count put back when the text
  // cannot be read.
  struct Field {
    CountField field;
    int most;
    int tooMany;
    std::int16_t usual;
  };
  const Field fields[] = {{CountField::Shelves, kMostShelves, 9405, 1},
                          {CountField::Drawers, kMostDrawers, 9406, 0},
                          {CountField::Doors, kMostDoors, 9407, 2}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.tooMany);
    const std::string most = std::to_string(f.most);
    // One past the limit, used as a refused text unless the stored count already equals it.
    const std::string tooMany = std::to_string(f.most + 1);
    struct Case {
      std::string text;
      std::int16_t stored;
      std::optional<std::int16_t> count;
      int refusal;
      std::int16_t putBack;
    };
    // An over-limit text is refused with the field's code and the stored 3 put back. Unreadable
    // text, including 32768 and -1, is refused with code 9106 and the field's usual count put back
    // instead. A text equal to a stored count that is already over the limit is accepted
    // unchanged.
    const Case cases[] = {
        {"", 3, 0, 0, 0},
        {" 4 ", 3, 4, 0, 0},
        {most, 3, static_cast<std::int16_t>(f.most), 0, 0},
        {tooMany, 3, std::nullopt, f.tooMany, 3},
        // A count stored above the limit by an older program stays.
        {tooMany, static_cast<std::int16_t>(f.most + 1), static_cast<std::int16_t>(f.most + 1),
         0, 0},
        {"32767", 32767, 32767, 0, 0},
        {"32768", 3, std::nullopt, 9106, f.usual},
        {"2x", 3, std::nullopt, 9106, f.usual},
        {"-1", 3, std::nullopt, 9106, f.usual},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE('"' + c.text + '"');
      const CountCheck check = CheckCount(f.field, c.text, c.stored);
      EXPECT_EQ(check.count, c.count);
      EXPECT_EQ(check.refusal, c.refusal);
      // putBack is compared only for refusals, since accepted cases leave it unspecified here.
      if (c.refusal != 0) {
        EXPECT_EQ(check.putBack, c.putBack);
      }
    }
  }
}

// Each case names the fields that take input; every other one is off.
TEST(FieldStatesFor, EachFieldFollowsTheChoicesItDependsOn) {
  // Pointers to members let one loop compare every flag by name, so a case only lists the fields
  // it expects on.
  const std::map<std::string, bool FieldStates::*> names = {
      {"faceFrame", &FieldStates::faceFrame},
      {"framelessNote", &FieldStates::framelessNote},
      {"toeKick", &FieldStates::toeKick},
      {"frontStretcher", &FieldStates::frontStretcher},
      {"topFrameWidth", &FieldStates::topFrameWidth},
      {"doorConstruction", &FieldStates::doorConstruction},
      {"drawerFronts", &FieldStates::drawerFronts},
      {"drawerBoxes", &FieldStates::drawerBoxes},
      {"frontSizes", &FieldStates::frontSizes},
      {"frontHeights", &FieldStates::frontHeights},
      {"frontThickness", &FieldStates::frontThickness},
      {"railWidth", &FieldStates::railWidth},
      {"boxSizes", &FieldStates::boxSizes},
      {"tallUnit", &FieldStates::tallUnit},
      {"tallSplit", &FieldStates::tallSplit},
      {"frontsBought", &FieldStates::frontsBought},
      {"openings", &FieldStates::openings},
      {"dividerWidth", &FieldStates::dividerWidth},
      {"toeKickStock", &FieldStates::toeKickStock},
  };
  struct Case {
    const char* what;
    FieldChoices choices;
    std::vector<std::string> on;
  };
  // Designators must follow FieldChoices' member order, as C++20 requires. An empty FieldChoices
  // turns every field off, so its defaults match none of the tested values. For example, unitType
  // 1 alone turns on toeKick but neither frame field. With settingsUsable false, everything that
  // hangs on the settings stays off, even when its choices are set. Front heights and rail width
  // need fronts sized one by one. Divider width needs a framed unit with three or more doors. The
  // tall fields need a base unit.
  const Case cases[] = {
      {"nothing selected", {}, {}},
      {"frameless wall unit", {.unitType = 0, .frontStyle = 0}, {"framelessNote"}},
      {"framed wall unit", {.unitType = 0, .frontStyle = 1}, {"faceFrame"}},
      {"frameless base unit",
       {.unitType = 1, .frontStyle = 0},
       {"framelessNote", "toeKick", "frontStretcher"}},
      {"framed base unit", {.unitType = 1, .frontStyle = 1}, {"faceFrame", "toeKick"}},
      {"base unit, no style", {.unitType = 1}, {"toeKick"}},
      {"frame-only top", {.cabinetTop = 1}, {"topFrameWidth"}},
      {"solid top", {.cabinetTop = 0}, {}},
      {"doors built", {.doorSource = 1, .doors = 2}, {"doorConstruction"}},
      {"doors bought", {.doorSource = 0, .doors = 2}, {}},
      {"built, no doors", {.doorSource = 1, .doors = 0}, {}},
      {"settings usable", {.settingsUsable = true}, {"drawerFronts"}},
      {"settings unusable: nothing of them applies",
       {.unitType = 1, .frontStyle = 1, .drawerFronts = true, .drawerBoxes = true,
        .frontSizes = 1, .tallUnit = true},
       {"faceFrame", "toeKick"}},
      {"drawer fronts apart",
       {.settingsUsable = true, .drawerFronts = true},
       {"drawerFronts", "drawerBoxes", "frontSizes", "frontThickness", "frontsBought"}},
      {"fronts typed one by one, framed",
       {.frontStyle = 1, .settingsUsable = true, .drawerFronts = true, .frontSizes = 1},
       {"faceFrame", "drawerFronts", "drawerBoxes", "frontSizes", "frontHeights",
        "frontThickness", "railWidth", "frontsBought"}},
      {"boxes without fronts apart",
       {.settingsUsable = true, .drawerBoxes = true},
       {"drawerFronts"}},
      {"boxes",
       {.settingsUsable = true, .drawerFronts = true, .drawerBoxes = true},
       {"drawerFronts", "drawerBoxes", "frontSizes", "frontThickness", "boxSizes", "frontsBought"}},
      {"tall base unit",
       {.unitType = 1, .settingsUsable = true, .tallUnit = true},
       {"toeKick", "drawerFronts", "tallUnit", "tallSplit", "toeKickStock"}},
      {"tall box ticked on a wall unit",
       {.unitType = 0, .settingsUsable = true, .tallUnit = true},
       {"drawerFronts"}},
      {"three doors, framed", {.frontStyle = 1, .doors = 3, .settingsUsable = true},
       {"faceFrame", "drawerFronts", "openings", "dividerWidth"}},
      {"four doors, frameless: partitions of the sides' stock", {.frontStyle = 0, .doors = 4, .settingsUsable = true},
       {"framelessNote", "drawerFronts", "openings"}},
      {"two doors", {.frontStyle = 1, .doors = 2, .settingsUsable = true}, {"faceFrame", "drawerFronts"}},
      {"three doors, settings unusable", {.frontStyle = 1, .doors = 3}, {"faceFrame"}},
  };
  for (const Case& c : cases) {
    const FieldStates states = FieldStatesFor(c.choices);
    for (const auto& [name, member] : names) {
      // A field is expected on exactly when the case lists its name.
      const bool expected = std::find(c.on.begin(), c.on.end(), name) != c.on.end();
      EXPECT_EQ(states.*member, expected) << c.what << ": " << name;
    }
  }
}

TEST(UsualFacingTape, FramelessTakesItFramedDoesNot) {
  // Only a frameless style (0) yields a usual facing-tape value and a calculated overlay. An
  // unknown style (-1) gives no usual value and no calculated overlay.
  EXPECT_EQ(UsualFacingTape(0), true);
  EXPECT_EQ(UsualFacingTape(1), false);
  EXPECT_EQ(UsualFacingTape(-1), std::nullopt);
  EXPECT_TRUE(OverlayIsCalculated(0));
  EXPECT_FALSE(OverlayIsCalculated(1));
  EXPECT_FALSE(OverlayIsCalculated(-1));
}

}  // namespace
}  // namespace bw
