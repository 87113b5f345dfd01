// The field table of the cabinet input window: one row per measurement or count field, giving
// everything the window does with the field by rote. Showing a cabinet, rebuilding its record,
// the rules run when a field is left and the hints all loop over these rows; a field whose rule
// does something of its own names its handler.
#include <QButtonGroup>
#include <QLineEdit>
#include <algorithm>

#include "app_state.h"
#include "cabinet_input_window.h"
#include "records.h"
#include "tape.h"
#include "widget_helpers.h"

namespace bw {

std::span<const Tfm_Input::Field> Tfm_Input::Fields() {
  // In the order the fields are created, which is also the Tab order.
  static const Field kFields[] = {
      {.name = "edFSpacerH",
       .caption = "Height:",
       .record = "FSPACERH",
       .length = &PRJ738::FSPACERH,
       .defaults = &DEF738::STRETCHH,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edFSpacerHExit,
       .hint = "Height:\n"
               "  This is most commonly required for Base Cabinets.\n"
               "  - When specifying, remenber that it must account for the amount of\n"
               "    overhang required by a counter top, plus a space above the door that\n"
               "    allows room for fingers and cloths when cleaning up any spills. It must\n"
               "    also allow for the amount of overlay required by Doors."},
      {.name = "edFSpacerT",
       .caption = "Thick:",
       .record = "FSPACERT",
       .length = &PRJ738::FSPACERT,
       .defaults = &DEF738::STRETCHT,
       .rule = kCommonRule,
       .hint = "Thick:\n"
               "  Thickness of the front stretcher material.\n"
               "  Usually the same as the carcass panels."},
      {.name = "edToeHigh",
       .caption = "Height:",
       .record = "TOHIGH",
       .length = &PRJ738::TOHIGH,
       .defaults = &DEF738::TOEH,
       .rule = kCommonRule,
       .hint = "Height:\n"
               "  Height of the toe kick, measured from the floor.\n"
               "  Usually about 4 inches."},
      {.name = "edToeDeep",
       .caption = "Depth:",
       .record = "TODEEP",
       .length = &PRJ738::TODEEP,
       .defaults = &DEF738::TOED,
       .rule = kCommonRule,
       .hint = "Depth:\n"
               "  How far the toe kick is set back from the front of the cabinet.\n"
               "  Usually about 3 inches."},
      {.name = "edShelves",
       .caption = "Shelves:",
       .record = "SHQTY",
       .count = &PRJ738::SHQTY,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edShelvesExit,
       .hint = "Shelves:\n"
               "  Assumption: Shelves will rest on Shelf Rests installed into the sides of\n"
               "    the Cabinet so their width will be reduced by 1/8 inch to allow for easy\n"
               "    installation and removal.\n"
               "  Enter a Quantity and I will calculate the dimensions for you."},
      {.name = "edDrawers",
       .caption = "Drawers:",
       .record = "DWQTY",
       .count = &PRJ738::DWQTY,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDrawersExit,
       .hint = "Drawers:\n"
               "  Enter the number of drawers in this cabinet and I will\n"
               "  calculate the drawer faces for you."},
      {.name = "edDrawerH",
       .caption = "",
       .record = "DWALLHIGH",
       .length = &PRJ738::DWALLHIGH,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDrawerHExit,
       .hint = "Distance:\n"
               "  This measurement is only required when the Drawer Count\n"
               "  is greater than zero. Then, it is required so I can accurately \n"
               "  predict the height of any door(s) that may be included."},
      {.name = "edTframeW",
       .caption = "Frame Width:",
       .record = "TFRAMEW",
       .length = &PRJ738::TFRAMEW,
       .defaults = &DEF738::TOPFRAMEW,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edTframeWExit,
       .hint = "Frame Width:\n"
               "  Width of the pieces of a frame-only top.\n"
               "  Usually about 3 inches."},
      {.name = "edOdWide",
       .caption = "Width",
       .record = "OVWIDE",
       .length = &PRJ738::OVWIDE,
       .defaults = &DEF738::WALLW,
       .baseDefaults = &DEF738::BASEW,
       .rule = kCommonRule,
       .hint = "Width:\n"
               "  Outside width of the cabinet, measured from the outside of the\n"
               "  left side to the outside of the right side as you face it."},
      {.name = "edOdHigh",
       .caption = "Height",
       .record = "OVHIGH",
       .length = &PRJ738::OVHIGH,
       .defaults = &DEF738::WALLH,
       .baseDefaults = &DEF738::BASEH,
       .rule = kCommonRule,
       .hint = "Height:\n"
               "  Outside height of the cabinet, measured from the floor (or the\n"
               "  bottom of a wall unit) to the top, without a counter top."},
      {.name = "edOdDeep",
       .caption = "Depth",
       .record = "OVDEEP",
       .length = &PRJ738::OVDEEP,
       .defaults = &DEF738::WALLD,
       .baseDefaults = &DEF738::BASED,
       .rule = kCommonRule,
       .hint = "Depth:\n"
               "  Outside depth of the cabinet, measured from the back to the\n"
               "  front of the face frame or door edge, without the doors."},
      {.name = "edCpanSide",
       .caption = "Sides",
       .record = "PTSIDE",
       .length = &PRJ738::PTSIDE,
       .defaults = &DEF738::THICKS,
       .rule = kPanelRule,
       .hint = "Sides:\n"
               "  Thickness of the side panels. Usually 3/4 inch."},
      {.name = "edCpanBack",
       .caption = "Back",
       .record = "PTBACK",
       .length = &PRJ738::PTBACK,
       .defaults = &DEF738::THICKK,
       .rule = kCommonRule,
       .hint = "Back:\n"
               "  Thickness of the back panel. Usually 1/4 or 1/2 inch."},
      {.name = "edCpanTop",
       .caption = "Top",
       .record = "PTTOP",
       .length = &PRJ738::PTTOP,
       .defaults = &DEF738::THICKT,
       .rule = kPanelRule,
       .hint = "Top:\n"
               "  Thickness of the top panel or top frame. Usually 3/4 inch."},
      {.name = "edCpanBot",
       .caption = "Bottom",
       .record = "PTBOT",
       .length = &PRJ738::PTBOT,
       .defaults = &DEF738::THICKB,
       .rule = kPanelRule,
       .hint = "Bottom:\n"
               "  Thickness of the bottom panel. Usually 3/4 inch."},
      {.name = "edRcLeft",
       .caption = "Left Side",
       .record = "RCLEFT",
       .length = &PRJ738::RCLEFT,
       .fallback = "0",
       .rule = kCommonRule,
       .hint = "Left Side:\n"
               "  How far the face frame extends beyond the left side.\n"
               "  Usually 0, or about 1/4 inch where cabinets meet."},
      {.name = "edRcRight",
       .caption = "Right Side",
       .record = "RCRIGHT",
       .length = &PRJ738::RCRIGHT,
       .fallback = "0",
       .rule = kCommonRule,
       .hint = "Right Side:\n"
               "  How far the face frame extends beyond the right side.\n"
               "  Usually 0, or about 1/4 inch where cabinets meet."},
      {.name = "edRcBack",
       .caption = "Back",
       .record = "RCBACK",
       .length = &PRJ738::RCBACK,
       .defaults = &DEF738::BACKRECESS,
       .rule = kCommonRule,
       .hint = "Back:\n"
               "  If this set of cabinets will be installed against an uneven wall, you may\n"
               "  need to scribe the backs to allow for a flush fit.  Usually, 1/4 inch will\n"
               "  be sufficient."},
      {.name = "edFthick",
       .caption = "Thickness",
       .record = "FFTHICK",
       .length = &PRJ738::FFTHICK,
       .defaults = &DEF738::FACETHICK,
       .rule = kCommonRule,
       .hint = "Thickness:\n"
               "  Thickness of the face frame material. Usually 3/4 inch."},
      {.name = "edFlstile",
       .caption = "Left Stile Width",
       .record = "FFLSTILE",
       .length = &PRJ738::FFLSTILE,
       .fallback = "2",
       .rule = kCommonRule,
       .hint = "Left Stile Width:\n"
               "  Width of the left upright of the face frame.\n"
               "  Usually about 1 1/2 inches."},
      {.name = "edFrstile",
       .caption = "Right Stile Width",
       .record = "FFRSTILE",
       .length = &PRJ738::FFRSTILE,
       .fallback = "2",
       .rule = kCommonRule,
       .hint = "Right Stile Width:\n"
               "  Width of the right upright of the face frame.\n"
               "  Usually about 1 1/2 inches."},
      {.name = "edFtrail",
       .caption = "Top Rail Width",
       .record = "FFTRAIL",
       .length = &PRJ738::FFTRAIL,
       .fallback = "2",
       .rule = kOwnRule,
       .exit = &Tfm_Input::edFtrailExit,
       .hint = "Top Rail Width:\n"
               "  Width of the top cross piece of the face frame.\n"
               "  It must be at least the front stretcher height."},
      {.name = "edFbrail",
       .caption = "Bottom Rail Width",
       .record = "FFBRAIL",
       .length = &PRJ738::FFBRAIL,
       .fallback = "2",
       .rule = kCommonRule,
       .hint = "Bottom Rail Width:\n"
               "  Width of the bottom cross piece of the face frame.\n"
               "  Usually about 1 1/2 inches."},
      {.name = "edDoors",
       .caption = "Qty:",
       .record = "DOQTY",
       .count = &PRJ738::DOQTY,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDoorsExit,
       .hint = "Qty:\n"
               "  Number of doors on this cabinet. Enter 0 for an open cabinet."},
      {.name = "edDoorOverlay",
       .caption = "Overlay:",
       .record = "DOOVL",
       .length = &PRJ738::DOOVL,
       .defaults = &DEF738::OVERLAY,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDoorOverlayExit,
       .zeroShown = true,
       .hint = "Overlay:\n"
               "  Measurement of the distance the door will extend beyond the\n"
               "  carcass opening of the cabinet. Usually, this will be the Carcass\n"
               "  Material thickness minus 1/2 the Door Gap."},
      {.name = "edDoorGap",
       .caption = "Gap:",
       .record = "DOGAP",
       .length = &PRJ738::DOGAP,
       .defaults = &DEF738::GAP,
       .fallback = "1/8",
       .rule = kOwnRule,
       .exit = &Tfm_Input::edDoorGapExit,
       .zeroShown = true,
       .hint = "Gap:\n"
               "  The distance between where two doors of a cabinet meet at the centre.\n"
               "  Usually about 1/8 inch."},
      {.name = "edDIYthick",
       .caption = "Frame Thickness:",
       .record = "DIYTHICK",
       .length = &PRJ738::DIYTHICK,
       .defaults = &DEF738::DOORFRAME,
       .rule = kCommonRule,
       .hint = "Frame Thickness:\n"
               "  Thickness of the door frame material.\n"
               "  Usually 3/4 inch."},
      {.name = "edDIYpanel",
       .caption = "Panel Thickness:",
       .record = "DIYPANEL",
       .length = &PRJ738::DIYPANEL,
       .defaults = &DEF738::DOORPANEL,
       .rule = kCommonRule,
       .hint = "Panel Thickness:\n"
               "  Thickness of the door panel. Usually 1/4 inch."},
      {.name = "edDIYgroove",
       .caption = "Groove Depth:",
       .record = "DIYGROOVE",
       .length = &PRJ738::DIYGROOVE,
       .defaults = &DEF738::TGDEEP,
       .rule = kCommonRule,
       .hint = "Groove Depth:\n"
               "  Depth of the groove that holds the panel in the frame.\n"
               "  Usually about 3/8 inch."},
      {.name = "edDIYtop",
       .caption = "Top Rail Width:",
       .record = "DIYTOP",
       .length = &PRJ738::DIYTOP,
       .defaults = &DEF738::TOPRAILW,
       .rule = kCommonRule,
       .hint = "Top Rail Width:\n"
               "  Width of the top cross piece of each door frame."},
      {.name = "edDIYbot",
       .caption = "Bottom Rail Width:",
       .record = "DIYBOT",
       .length = &PRJ738::DIYBOT,
       .defaults = &DEF738::BOTRAILW,
       .rule = kCommonRule,
       .hint = "Bottom Rail Width:\n"
               "  Width of the bottom cross piece of each door frame."},
      {.name = "edDIYleft",
       .caption = "Left Stile Width:",
       .record = "DIYLEFT",
       .length = &PRJ738::DIYLEFT,
       .defaults = &DEF738::LEFTSTILEW,
       .rule = kCommonRule,
       .hint = "Left Stile Width:\n"
               "  Width of the left upright of each door frame."},
      {.name = "edDIYright",
       .caption = "Right Stile Width:",
       .record = "DIYRIGHT",
       .length = &PRJ738::DIYRIGHT,
       .defaults = &DEF738::RIGHTSTILEW,
       .rule = kCommonRule,
       .hint = "Right Stile Width:\n"
               "  Width of the right upright of each door frame."},
      // Page 6: settings kept in the cabinets' settings file, not in the record.
      {.name = "edFrontHeights",
       .caption = "",
       .record = "drawers.fronts",
       .list = true,
       .rule = kOwnRule,
       .exit = &Tfm_Input::edFrontHeightsExit,
       .hint = "Front Heights:\n"
               "  The height of every drawer front but the last, from the top down,\n"
               "  separated by commas (6, 9). The last front takes the rest of the\n"
               "  drawer distance, less the door gap between each two fronts."},
      {.name = "edFrontThick",
       .caption = "Front Thickness:",
       .record = "drawers.frontThickness",
       .drawerSize = &DrawerExtras::frontThickness,
       .fallback = "3/4",
       .rule = kSettingRule,
       .hint = "Front Thickness:\n"
               "  Thickness of the drawer-front stock. Usually 3/4 inch."},
      {.name = "edRailWidth",
       .caption = "Mid Rail Width:",
       .record = "drawers.railWidth",
       .rule = kOwnRule,
       .exit = &Tfm_Input::edRailWidthExit,
       .hint = "Mid Rail Width:\n"
               "  Framed cabinets: width of the face-frame rails between the drawers\n"
               "  and below the last one. Leave it empty and I use twice the overlay\n"
               "  plus the door gap, so the gap between the fronts is the door gap."},
      {.name = "edSlideClear",
       .caption = "Slide Clearance:",
       .record = "drawers.slideClearance",
       .drawerSize = &DrawerExtras::slideClearance,
       .fallback = "1/2",
       .rule = kCommonRule,
       .hint = "Slide Clearance:\n"
               "  Room for a side-mounted slide on each side of a drawer box.\n"
               "  Usually 1/2 inch; see the slides' instructions."},
      {.name = "edBoxLess",
       .caption = "Box Lower By:",
       .record = "drawers.boxHeightLess",
       .drawerSize = &DrawerExtras::boxHeightLess,
       .fallback = "1",
       .rule = kCommonRule,
       .hint = "Box Lower By:\n"
               "  How much lower a drawer box is than its front. Usually 1 inch."},
      {.name = "edBoxSide",
       .caption = "Box Sides:",
       .record = "drawers.boxSideThickness",
       .drawerSize = &DrawerExtras::boxSideThickness,
       .fallback = "1/2",
       .rule = kSettingRule,
       .hint = "Box Sides:\n"
               "  Thickness of the box sides, front and back. Usually 1/2 inch plywood."},
      {.name = "edBoxBottom",
       .caption = "Box Bottom:",
       .record = "drawers.bottomThickness",
       .drawerSize = &DrawerExtras::bottomThickness,
       .fallback = "1/4",
       .rule = kSettingRule,
       .hint = "Box Bottom:\n"
               "  Thickness of the box bottom. Usually 1/4 inch."},
      {.name = "edBoxGroove",
       .caption = "Bottom Groove:",
       .record = "drawers.bottomGroove",
       .drawerSize = &DrawerExtras::bottomGroove,
       .fallback = "1/4",
       .rule = kCommonRule,
       .hint = "Bottom Groove:\n"
               "  Depth of the groove in the box parts that holds the bottom.\n"
               "  Usually 1/4 inch."},
      {.name = "edTallSplit",
       .caption = "Doors Split At:",
       .record = "tall.split",
       .tallSize = &TallExtras::split,
       .fallback = "36",
       .rule = kSettingRule,
       .hint = "Doors Split At:\n"
               "  Height from the floor where the lower and upper doors meet, with a\n"
               "  fixed shelf behind the gap. Usually 36 inches, a counter's height."},
  };
  return kFields;
}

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
  return kChoices;
}

const Tfm_Input::Field* Tfm_Input::RowOf(const QLineEdit* edit) const {
  const auto at = std::find(fieldEdits_.begin(), fieldEdits_.end(), edit);
  if (at == fieldEdits_.end()) return nullptr;
  return &Fields()[static_cast<std::size_t>(at - fieldEdits_.begin())];
}

QLineEdit* Tfm_Input::EditOf(const Field& row) const {
  return fieldEdits_[static_cast<std::size_t>(&row - Fields().data())];
}

float Tfm_Input::StoredValue(const Field& row) const {
  if (row.length != nullptr) return st_.PRJDATA.*row.length;
  // A setting the cabinet does not have yet stands at its default.
  if (row.drawerSize != nullptr)
    return static_cast<float>(shownExtras_.drawers.value_or(DrawerExtras{}).*row.drawerSize) /
           kPerInch64;
  if (row.tallSize != nullptr)
    return static_cast<float>(shownExtras_.tall.value_or(TallExtras{}).*row.tallSize) /
           kPerInch64;
  return 0;
}

QString Tfm_Input::FallbackText(const Field& row) const {
  // The outside sizes fall back to the wall or base defaults of the unit type selected now.
  const bool base = unitTypeGroup->checkedId() == 1;
  float DEF738::*member = base && row.baseDefaults != nullptr ? row.baseDefaults : row.defaults;
  if (member == nullptr) return QString::fromUtf8(row.fallback);
  return TapeText(st_.DEFDATA.*member);
}

}  // namespace bw
