// The field table of the cabinet input window: one row per measurement or count field, giving
// everything the window does with the field by rote. Showing a cabinet, rebuilding its record,
// the rules run when a field is left and the hints all loop over these rows; a field whose rule
// does something of its own names its handler.
#include <QButtonGroup>
#include <QLineEdit>
#include <algorithm>

#include "cabinet/field_rules.h"
#include "cabinet_input_window.h"
#include "project/app_state.h"
#include "project/records.h"
#include "units/tape.h"
#include "widget_helpers.h"

namespace bw {

// Returns the table as a span over one function-local static array, so it is built on the first
// call and every pointer or reference into it stays valid for the whole run. RowOf and EditOf
// depend on this: a row's position in the array is also the position of its edit in fieldEdits_. A
// row with a length member is stored in the cabinet record (PRJ738), a row with a count member
// holds a whole number, and a row with neither is one of the page 6 settings read through
// extrasPage_. Each kOwnRule row names the exit handler that runs its rule.
std::span<const Tfm_Input::Field> Tfm_Input::Fields() {
  // In the order the fields are created, which is also the Tab order.
  static const Field kFields[] = {
      {.tape = {.name = "edFSpacerH",
                .caption = "Height:",
                .defaults = &DEF738::STRETCHH,
                .hint =
                    "Height:\n"
                    "  This is most commonly required for Base Cabinets.\n"
                    "  - When specifying, remenber that it must account for the amount of\n"
                    "    overhang required by a counter top, plus a space above the door that\n"
                    "    allows room for fingers and cloths when cleaning up any spills. It must\n"
                    "    also allow for the amount of overlay required by Doors."},
       .record = "FSPACERH",
       .length = &PRJ738::FSPACERH,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edFSpacerHExit},
      {.tape = {.name = "edFSpacerT",
                .caption = "Thick:",
                .defaults = &DEF738::STRETCHT,
                .hint = "Thick:\n"
                        "  Thickness of the front stretcher material.\n"
                        "  Usually the same as the carcass panels."},
       .record = "FSPACERT",
       .length = &PRJ738::FSPACERT,
       .rule = kCommonRule},
      {.tape = {.name = "edToeHigh",
                .caption = "Height:",
                .defaults = &DEF738::TOEH,
                .hint = "Height:\n"
                        "  Height of the toe kick, measured from the floor.\n"
                        "  Usually about 4 inches."},
       .record = "TOHIGH",
       .length = &PRJ738::TOHIGH,
       .rule = kCommonRule},
      {.tape = {.name = "edToeDeep",
                .caption = "Depth:",
                .defaults = &DEF738::TOED,
                .hint = "Depth:\n"
                        "  How far the toe kick is set back from the front of the cabinet.\n"
                        "  Usually about 3 inches."},
       .record = "TODEEP",
       .length = &PRJ738::TODEEP,
       .rule = kCommonRule},
      {.tape = {.name = "edShelves",
                .caption = "Shelves:",
                .hint =
                    "Shelves:\n"
                    "  Assumption: Shelves will rest on Shelf Rests installed into the sides of\n"
                    "    the Cabinet so their width will be reduced by 1/8 inch to allow for easy\n"
                    "    installation and removal.\n"
                    "  Enter a Quantity and I will calculate the dimensions for you."},
       .record = "SHQTY",
       .count = &PRJ738::SHQTY,
       .countField = CountField::Shelves,
       .rule = kCountRule},
      {.tape = {.name = "edDrawers",
                .caption = "Drawers:",
                .hint = "Drawers:\n"
                        "  Enter the number of drawers in this cabinet and I will\n"
                        "  calculate the drawer faces for you."},
       .record = "DWQTY",
       .count = &PRJ738::DWQTY,
       .countField = CountField::Drawers,
       .rule = kCountRule,
       .exit = &Tfm_Input::edDrawersExit},
      {.tape = {.name = "edDrawerH",
                .caption = "",
                .hint = "Distance:\n"
                        "  This measurement is only required when the Drawer Count\n"
                        "  is greater than zero. Then, it is required so I can accurately \n"
                        "  predict the height of any door(s) that may be included."},
       .record = "DWALLHIGH",
       .length = &PRJ738::DWALLHIGH,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDrawerHExit},
      {.tape = {.name = "edTframeW",
                .caption = "Frame Width:",
                .defaults = &DEF738::TOPFRAMEW,
                .hint = "Frame Width:\n"
                        "  Width of the pieces of a frame-only top.\n"
                        "  Usually about 3 inches."},
       .record = "TFRAMEW",
       .length = &PRJ738::TFRAMEW,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edTframeWExit},
      {.tape = {.name = "edOdWide",
                .caption = "Width",
                .defaults = &DEF738::WALLW,
                .hint = "Width:\n"
                        "  Outside width of the cabinet, measured from the outside of the\n"
                        "  left side to the outside of the right side as you face it."},
       .record = "OVWIDE",
       .length = &PRJ738::OVWIDE,
       .baseDefaults = &DEF738::BASEW,
       .rule = kCommonRule},
      {.tape = {.name = "edOdHigh",
                .caption = "Height",
                .defaults = &DEF738::WALLH,
                .hint = "Height:\n"
                        "  Outside height of the cabinet, measured from the floor (or the\n"
                        "  bottom of a wall unit) to the top, without a counter top."},
       .record = "OVHIGH",
       .length = &PRJ738::OVHIGH,
       .baseDefaults = &DEF738::BASEH,
       .rule = kCommonRule},
      {.tape = {.name = "edOdDeep",
                .caption = "Depth",
                .defaults = &DEF738::WALLD,
                .hint = "Depth:\n"
                        "  Outside depth of the cabinet, measured from the back to the\n"
                        "  front of the face frame or door edge, without the doors."},
       .record = "OVDEEP",
       .length = &PRJ738::OVDEEP,
       .baseDefaults = &DEF738::BASED,
       .rule = kCommonRule},
      {.tape = {.name = "edCpanSide",
                .caption = "Sides",
                .defaults = &DEF738::THICKS,
                .hint = "Sides:\n"
                        "  Thickness of the side panels. Usually 3/4 inch."},
       .record = "PTSIDE",
       .length = &PRJ738::PTSIDE,
       .rule = kPanelRule},
      {.tape = {.name = "edCpanBack",
                .caption = "Back",
                .defaults = &DEF738::THICKK,
                .hint = "Back:\n"
                        "  Thickness of the back panel. Usually 1/4 or 1/2 inch."},
       .record = "PTBACK",
       .length = &PRJ738::PTBACK,
       .rule = kCommonRule},
      {.tape = {.name = "edCpanTop",
                .caption = "Top",
                .defaults = &DEF738::THICKT,
                .hint = "Top:\n"
                        "  Thickness of the top panel or top frame. Usually 3/4 inch."},
       .record = "PTTOP",
       .length = &PRJ738::PTTOP,
       .rule = kPanelRule},
      {.tape = {.name = "edCpanBot",
                .caption = "Bottom",
                .defaults = &DEF738::THICKB,
                .hint = "Bottom:\n"
                        "  Thickness of the bottom panel. Usually 3/4 inch."},
       .record = "PTBOT",
       .length = &PRJ738::PTBOT,
       .rule = kPanelRule},
      {.tape = {.name = "edRcLeft",
                .caption = "Left Side",
                .fallback = "0",
                .hint = "Left Side:\n"
                        "  How far the face frame extends beyond the left side.\n"
                        "  Usually 0, or about 1/4 inch where cabinets meet."},
       .record = "RCLEFT",
       .length = &PRJ738::RCLEFT,
       .rule = kCommonRule},
      {.tape = {.name = "edRcRight",
                .caption = "Right Side",
                .fallback = "0",
                .hint = "Right Side:\n"
                        "  How far the face frame extends beyond the right side.\n"
                        "  Usually 0, or about 1/4 inch where cabinets meet."},
       .record = "RCRIGHT",
       .length = &PRJ738::RCRIGHT,
       .rule = kCommonRule},
      {.tape = {.name = "edRcBack",
                .caption = "Back",
                .defaults = &DEF738::BACKRECESS,
                .hint =
                    "Back:\n"
                    "  If this set of cabinets will be installed against an uneven wall, you may\n"
                    "  need to scribe the backs to allow for a flush fit.  Usually, 1/4 inch will\n"
                    "  be sufficient."},
       .record = "RCBACK",
       .length = &PRJ738::RCBACK,
       .rule = kCommonRule},
      {.tape = {.name = "edFthick",
                .caption = "Thickness",
                .defaults = &DEF738::FACETHICK,
                .hint = "Thickness:\n"
                        "  Thickness of the face frame material. Usually 3/4 inch."},
       .record = "FFTHICK",
       .length = &PRJ738::FFTHICK,
       .rule = kCommonRule},
      {.tape = {.name = "edFlstile",
                .caption = "Left Stile Width",
                .fallback = "2",
                .hint = "Left Stile Width:\n"
                        "  Width of the left upright of the face frame.\n"
                        "  Usually about 1 1/2 inches."},
       .record = "FFLSTILE",
       .length = &PRJ738::FFLSTILE,
       .rule = kCommonRule},
      {.tape = {.name = "edFrstile",
                .caption = "Right Stile Width",
                .fallback = "2",
                .hint = "Right Stile Width:\n"
                        "  Width of the right upright of the face frame.\n"
                        "  Usually about 1 1/2 inches."},
       .record = "FFRSTILE",
       .length = &PRJ738::FFRSTILE,
       .rule = kCommonRule},
      {.tape = {.name = "edFtrail",
                .caption = "Top Rail Width",
                .fallback = "2",
                .hint = "Top Rail Width:\n"
                        "  Width of the top cross piece of the face frame.\n"
                        "  It must be at least the front stretcher height."},
       .record = "FFTRAIL",
       .length = &PRJ738::FFTRAIL,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edFtrailExit},
      {.tape = {.name = "edFbrail",
                .caption = "Bottom Rail Width",
                .fallback = "2",
                .hint = "Bottom Rail Width:\n"
                        "  Width of the bottom cross piece of the face frame.\n"
                        "  Usually about 1 1/2 inches."},
       .record = "FFBRAIL",
       .length = &PRJ738::FFBRAIL,
       .rule = kCommonRule},
      {.tape = {.name = "edDoors",
                .caption = "Qty:",
                .hint = "Qty:\n"
                        "  Number of doors on this cabinet. Enter 0 for an open cabinet."},
       .record = "DOQTY",
       .count = &PRJ738::DOQTY,
       .countField = CountField::Doors,
       .rule = kCountRule,
       .exit = &Tfm_Input::edDoorsExit},
      {.tape = {.name = "edDoorOverlay",
                .caption = "Overlay:",
                .defaults = &DEF738::OVERLAY,
                .hint = "Overlay:\n"
                        "  Measurement of the distance the door will extend beyond the\n"
                        "  carcass opening of the cabinet. Usually, this will be the Carcass\n"
                        "  Material thickness minus 1/2 the Door Gap."},
       .record = "DOOVL",
       .length = &PRJ738::DOOVL,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDoorOverlayExit,
       .zeroShown = true},
      {.tape = {.name = "edDoorGap",
                .caption = "Gap:",
                .defaults = &DEF738::GAP,
                .fallback = "1/8",
                .hint = "Gap:\n"
                        "  The distance between where two doors of a cabinet meet at the centre.\n"
                        "  Usually about 1/8 inch."},
       .record = "DOGAP",
       .length = &PRJ738::DOGAP,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDoorGapExit,
       .zeroShown = true},
      {.tape = {.name = "edDIYthick",
                .caption = "Frame Thickness:",
                .defaults = &DEF738::DOORFRAME,
                .hint = "Frame Thickness:\n"
                        "  Thickness of the door frame material.\n"
                        "  Usually 3/4 inch."},
       .record = "DIYTHICK",
       .length = &PRJ738::DIYTHICK,
       .rule = kCommonRule},
      {.tape = {.name = "edDIYpanel",
                .caption = "Panel Thickness:",
                .defaults = &DEF738::DOORPANEL,
                .hint = "Panel Thickness:\n"
                        "  Thickness of the door panel. Usually 1/4 inch."},
       .record = "DIYPANEL",
       .length = &PRJ738::DIYPANEL,
       .rule = kCommonRule},
      {.tape = {.name = "edDIYgroove",
                .caption = "Groove Depth:",
                .defaults = &DEF738::TGDEEP,
                .hint = "Groove Depth:\n"
                        "  Depth of the groove that holds the panel in the frame.\n"
                        "  Usually about 3/8 inch."},
       .record = "DIYGROOVE",
       .length = &PRJ738::DIYGROOVE,
       .rule = kCommonRule},
      {.tape = {.name = "edDIYtop",
                .caption = "Top Rail Width:",
                .defaults = &DEF738::TOPRAILW,
                .hint = "Top Rail Width:\n"
                        "  Width of the top cross piece of each door frame."},
       .record = "DIYTOP",
       .length = &PRJ738::DIYTOP,
       .rule = kCommonRule},
      {.tape = {.name = "edDIYbot",
                .caption = "Bottom Rail Width:",
                .defaults = &DEF738::BOTRAILW,
                .hint = "Bottom Rail Width:\n"
                        "  Width of the bottom cross piece of each door frame."},
       .record = "DIYBOT",
       .length = &PRJ738::DIYBOT,
       .rule = kCommonRule},
      {.tape = {.name = "edDIYleft",
                .caption = "Left Stile Width:",
                .defaults = &DEF738::LEFTSTILEW,
                .hint = "Left Stile Width:\n"
                        "  Width of the left upright of each door frame."},
       .record = "DIYLEFT",
       .length = &PRJ738::DIYLEFT,
       .rule = kCommonRule},
      {.tape = {.name = "edDIYright",
                .caption = "Right Stile Width:",
                .defaults = &DEF738::RIGHTSTILEW,
                .hint = "Right Stile Width:\n"
                        "  Width of the right upright of each door frame."},
       .record = "DIYRIGHT",
       .length = &PRJ738::DIYRIGHT,
       .rule = kCommonRule},
      // Page 6: settings kept in the cabinets' settings file, not in the record.
      {.tape = {.name = "edFrontHeights",
                .caption = "",
                .hint = "Front Heights:\n"
                        "  The height of every drawer front but the last, from the top down,\n"
                        "  separated by commas (6, 9). The last front takes the rest of the\n"
                        "  drawer distance, less the door gap between each two fronts."},
       .record = "drawers.fronts",
       .list = true,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edFrontHeightsExit},
      {.tape = {.name = "edFrontThick",
                .caption = "Front Thickness:",
                .fallback = "3/4",
                .hint = "Front Thickness:\n"
                        "  Thickness of the drawer-front stock. Usually 3/4 inch."},
       .record = "drawers.frontThickness",
       .rule = kSettingRule},
      {.tape = {.name = "edRailWidth",
                .caption = "Mid Rail Width:",
                .hint = "Mid Rail Width:\n"
                        "  Framed cabinets: width of the face-frame rails between the drawers\n"
                        "  and below the last one. Leave it empty and I use twice the overlay\n"
                        "  plus the door gap, so the gap between the fronts is the door gap."},
       .record = "drawers.railWidth",
       .rule = kOwnRule,
       .exit = &Tfm_Input::edRailWidthExit},
      {.tape = {.name = "edSlideClear",
                .caption = "Slide Clearance:",
                .fallback = "1/2",
                .hint = "Slide Clearance:\n"
                        "  Room for a side-mounted slide on each side of a drawer box.\n"
                        "  Usually 1/2 inch; see the slides' instructions."},
       .record = "drawers.slideClearance",
       .rule = kCommonRule},
      {.tape = {.name = "edStackClear",
                .caption = "Stack Clearance:",
                .fallback = "1/2",
                .hint = "Stack Clearance:\n"
                        "  Room above and below a drawer box on its slides, in all; the boxes\n"
                        "  with this and the rails between them must fit the drawer opening.\n"
                        "  Usually 1/2 inch; see the slides' instructions."},
       .record = "drawers.stackClearance",
       .rule = kCommonRule},
      {.tape = {.name = "edBoxLess",
                .caption = "Box Lower By:",
                .fallback = "1",
                .hint = "Box Lower By:\n"
                        "  How much lower a drawer box is than its front. Usually 1 inch."},
       .record = "drawers.boxHeightLess",
       .rule = kCommonRule},
      {.tape = {.name = "edBoxSide",
                .caption = "Box Sides:",
                .fallback = "1/2",
                .hint = "Box Sides:\n"
                        "  Thickness of the box sides, front and back. Usually 1/2 inch plywood."},
       .record = "drawers.boxSideThickness",
       .rule = kSettingRule},
      {.tape = {.name = "edBoxBottom",
                .caption = "Box Bottom:",
                .fallback = "1/4",
                .hint = "Box Bottom:\n"
                        "  Thickness of the box bottom. Usually 1/4 inch."},
       .record = "drawers.bottomThickness",
       .rule = kSettingRule},
      {.tape = {.name = "edBoxGroove",
                .caption = "Bottom Groove:",
                .fallback = "1/4",
                .hint = "Bottom Groove:\n"
                        "  Depth of the groove in the box parts that holds the bottom.\n"
                        "  Usually 1/4 inch."},
       .record = "drawers.bottomGroove",
       .rule = kCommonRule},
      {.tape = {.name = "edTallSplit",
                .caption = "Doors Split At:",
                .fallback = "36",
                .hint = "Doors Split At:\n"
                        "  Height from the floor where the lower and upper doors meet, with a\n"
                        "  fixed shelf behind the gap. Usually 36 inches, a counter's height."},
       .record = "tall.split",
       .rule = kSettingRule},
      {.tape = {.name = "edDividerWidth",
                .caption = "Centre Stile Width:",
                .hint = "Centre Stile Width:\n"
                        "  Framed cabinets: width of the face-frame stile between two door\n"
                        "  openings. Leave it empty and I use the left stile's width."},
       .record = "openings.dividerWidth",
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDividerWidthExit},
  };
  // The array converts to a span whose size comes from the initialiser, so adding a row changes
  // the count everywhere these rows are looped over. EditOf still needs fieldEdits_ to hold at
  // least one edit per row, in the same order.
  return kFields;
}

// Pairs each button group of the window, as a pointer to a member, with the record member it
// shows. Because these are member pointers and not widgets, one static table serves any window
// object, and the shown-cabinet and rebuild loops apply them as this->*group and record.*member.
std::span<const Tfm_Input::Choice> Tfm_Input::Choices() {
  // In the order they are set when a cabinet is shown: the unit type and the front style first,
  // since the rules of the others read them.
  static const Choice kChoices[] = {
      {&Tfm_Input::unitTypeGroup, &PRJ738::UNITTYPE},
      {&Tfm_Input::frameGroup, &PRJ738::FACEFRAME},
      {&Tfm_Input::joineryGroup, &PRJ738::CONSTRUCTION},
      {&Tfm_Input::cabTopGroup, &PRJ738::CABTOPFRAME},
      {&Tfm_Input::doorSrcGroup, &PRJ738::DOBUY},
  };
  // As with Fields(), the span's size follows the initialiser, so a new choice needs only a new
  // line here, placed after the unit type and front style if its rule reads them.
  return kChoices;
}

// Maps an edit back to its row by position. For example, the edit at index 5 of fieldEdits_ gives
// &Fields()[5], the edDrawers row, because the edits were created in the table's order.
const Tfm_Input::Field* Tfm_Input::RowOf(const QLineEdit* edit) const {
  // A linear search over a few dozen pointers; this runs when a field is created or left, not in a
  // tight loop.
  const auto at = std::find(fieldEdits_.begin(), fieldEdits_.end(), edit);
  // An edit that is not one of the table's fields gives nullptr, so a caller that may pass any
  // QLineEdit has to test the result before reading the row.
  if (at == fieldEdits_.end()) return nullptr;
  // at lies between begin and end here, so the iterator difference is non-negative and the cast to
  // size_t keeps its value.
  return &Fields()[static_cast<std::size_t>(at - fieldEdits_.begin())];
}

// The inverse of RowOf. It finds the index by subtracting the table's start from the row's
// address, so row must be a reference into Fields() itself and not a copy. Example: the seventh
// row, edDrawerH, sits at Fields().data() + 6 and gives fieldEdits_[6].
QLineEdit* Tfm_Input::EditOf(const Field& row) const {
  // No bounds check: fieldEdits_ must already hold an edit for this row's index, so this cannot be
  // called before the fields are built.
  return fieldEdits_[static_cast<std::size_t>(&row - Fields().data())];
}

// Gives the value a field holds in its stored form, used where a field's text is compared with
// what it had. A record row reads the member straight out of st_.PRJDATA. Any row without a length
// member asks the extras page, keyed by its edit. If the page has no length for it, the result is
// 0.
float Tfm_Input::StoredValue(const Field& row) const {
  // .* applies the row's member pointer to the current record, so one code path serves every
  // record measurement.
  if (row.length != nullptr) return st_.PRJDATA.*row.length;
  // value_or(0) makes a setting with no stored length read as zero and not fail.
  return extrasPage_->StoredLength(EditOf(row)).value_or(0);
}

// Gives the text a field shows when it is left empty. It is worked out on each call from the unit
// type chosen now and the current defaults, not cached.
QString Tfm_Input::FallbackText(const Field& row) const {
  // The outside sizes fall back to the wall or base defaults of the unit type selected now.
  const bool base = unitTypeGroup->checkedId() == 1;
  // Base defaults are taken only when the base unit type (button id 1) is checked and the row has
  // them. Example: edOdWide gives DEF738::BASEW for a base unit and DEF738::WALLW otherwise.
  // edOdHigh and edOdDeep follow the same pattern, and every other row always uses its tape
  // defaults.
  float DEF738::*member =
      base && row.baseDefaults != nullptr ? row.baseDefaults : row.tape.defaults;
  // Only a row with no defaults member reaches its literal fallback. Example: edRcLeft gives "0"
  // and edFrontThick gives "3/4". edDoorGap names DEF738::GAP, so this method returns that default
  // and never its "1/8".
  if (member == nullptr) return QString::fromUtf8(row.tape.fallback);
  // Formats the default from st_.DEFDATA as it is now. After the defaults change, the next empty
  // field shows the new value without the table changing.
  return TapeText(st_.DEFDATA.*member);
}

}  // namespace bw
