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

// The three counts of a cabinet, each with one rule when its field is left or applied.
enum class CountField { Shelves, Drawers, Doors };

// What a count field's text comes to, against the count the cabinet has stored.
struct CountCheck {
  std::optional<std::int16_t> count;  // accepted (an empty text is 0)
  int refusal = 0;                    // otherwise the message number: 9106 not a whole number,
                                      // 9405/9406/9407 more than the field takes
  std::int16_t putBack = 0;           // and the count the field shows again
};

// Not a whole number: refused with 9106, the field showing the usual count (a shelf, no
// drawer, two doors). More than kMost...: refused with its own message, the field showing the
// stored count; a stored count above the limit stays as it is.
CountCheck CheckCount(CountField field, std::string_view text, std::int16_t stored);

// What decides which of a cabinet's fields apply: the index of each selected option (-1 where
// none is), the door count and the drawer and tall-unit settings.
struct FieldChoices {
  int unitType = -1;    // 0 wall unit, 1 base unit
  int frontStyle = -1;  // 0 frameless, 1 framed
  int cabinetTop = -1;  // 1 a frame only
  int doorSource = -1;  // 0 bought, 1 built in the shop
  int doors = 0;
  bool settingsUsable = false;  // the cabinets' settings file can be read and written
  bool drawerFronts = false;    // drawer fronts sized apart from the doors
  bool drawerBoxes = false;
  int frontSizes = -1;  // 1 each front's height typed
  bool tallUnit = false;
};

// Which fields and groups take input (or, for the notes and the door sizes, show).
struct FieldStates {
  bool faceFrame = false;         // the face-frame sizes: framed only
  bool framelessNote = false;     // the note that a frameless cabinet has no face frame
  bool toeKick = false;           // base units only
  bool frontStretcher = false;    // frameless base units only
  bool topFrameWidth = false;     // a top that is a frame only
  bool doorConstruction = false;  // the sizes of doors built in the shop, shown
  bool drawerFronts = false;
  bool drawerBoxes = false;
  bool frontSizes = false;
  bool frontHeights = false;
  bool frontThickness = false;
  bool railWidth = false;  // the rail between drawer fronts: framed only
  bool boxSizes = false;
  bool tallUnit = false;
  bool tallSplit = false;
  bool frontsBought = false;   // drawer fronts apart may be bought with the doors
  bool openings = false;       // three or more doors: the single door's side
  bool dividerWidth = false;   // and, framed, the centre stiles' width
  bool toeKickStock = false;   // base units only

  bool operator==(const FieldStates&) const = default;
};

FieldStates FieldStatesFor(const FieldChoices& choices);

// The facing tape a front style usually takes: frameless carcass edges show, framed ones are
// covered. Nothing for no style.
std::optional<bool> UsualFacingTape(int frontStyle);

// Only a frameless door's overlay follows from the side thickness and the door gap.
inline bool OverlayIsCalculated(int frontStyle) { return frontStyle == 0; }

}  // namespace bw
