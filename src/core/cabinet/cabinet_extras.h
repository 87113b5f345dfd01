// What a cabinet record cannot hold: separate drawer fronts and drawer boxes, a tall unit's
// split doors, the openings of three or more doors, the toe kick's stock, and the flags of cut-list rows beyond the sixteen a record keeps. The record files
// stay as they are; these live in PROJECT.cabinets.json beside PROJECT.738, by cabinet name:
//   {"version": 1, "cabinets": {"Base 18": {"drawers": {"boxes": true, "fronts": "equal"}}}}
// Lengths are tape texts ("1/2", "36"). Keys this program does not know are kept as they are
// whenever it rewrites the file.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/cut_rows.h"
#include "files/settings_file.h"
#include "project/edit_history.h"

namespace bw {

// "Kitchen" -> "Kitchen.cabinets.json".
std::string ExtrasFileName(std::string_view project);

// The largest extras file read: far above any project's (a few KB for 200 cabinets).
inline constexpr std::uintmax_t kMaxExtrasFileBytes = kMaxSettingsFileBytes;

// Unknown keys of an object, each with its value as JSON text.
using OtherKeys = std::map<std::string, std::string>;

// Separate fronts, one per drawer, and (with boxes) a box for side-mounted slides per drawer.
struct DrawerExtras {
  bool boxes = true;
  bool equalFronts = true;
  // With typed fronts: the heights of every front but the last, top to bottom.
  std::vector<Length64> frontHeights;
  Length64 frontThickness = 48;      // 3/4
  std::optional<Length64> railWidth; // framed mid rails; none: 2 x overlay + door gap
  Length64 slideClearance = 32;      // 1/2 on each side of the box
  Length64 boxHeightLess = 64;       // the box is 1 lower than its front
  Length64 boxSideThickness = 32;    // 1/2 plywood
  Length64 bottomThickness = 16;     // 1/4
  Length64 bottomGroove = 16;        // 1/4 deep
  // What a box needs above and below it on its slides, in all (the slide maker's 1/2).
  Length64 stackClearance = 32;
  bool frontsBought = false;  // the fronts are ordered ready-made with the doors, not cut
  OtherKeys otherKeys;
  bool operator==(const DrawerExtras&) const = default;
};

// Three or more doors hang in openings side by side, a pair in each and a single in one at the
// end when the count is odd. Dividers stand between the openings: a centre stile in a face
// frame, a partition of the sides' stock in a frameless box.
struct OpeningExtras {
  bool singleOnLeft = false;             // the single door's opening: right unless set
  std::optional<Length64> dividerWidth;  // a centre stile's width; none: the left stile's
  OtherKeys otherKeys;
  bool operator==(const OpeningExtras&) const = default;
};

// The stock the toe kick is cut from: the back's unless set (so a 3/4 kick can be had).
enum class PanelStock { Back, Sides, Bottom };

// A base-type cabinet taller than a counter: doors split into a lower and an upper set.
struct TallExtras {
  Length64 split = 36 * kPerInch64;  // height of the split from the floor
  OtherKeys otherKeys;
  bool operator==(const TallExtras&) const = default;
};

// Where a wall unit hangs unless its entry says otherwise: its bottom 54 above the floor.
inline constexpr Length64 kWallUnitHeight = 54 * kPerInch64;

// The grids' rows above 16 a record cannot flag: [0] carcass, [1] doors, [2] face frame (the
// order of the record's NOTEFLAGS), each sorted.
inline constexpr int kRecordFlagRows = 16;
using ExtraRowFlags = std::array<std::vector<int>, 3>;

struct CabinetExtras {
  std::optional<DrawerExtras> drawers;
  std::optional<TallExtras> tall;
  std::optional<OpeningExtras> openings;
  std::optional<PanelStock> toeKickStock;  // none: the back's
  // A wall unit's bottom above the floor, as the wall's drawing hangs it; none: kWallUnitHeight.
  std::optional<Length64> hangHeight;
  ExtraRowFlags rowFlags;
  OtherKeys otherFlagKeys;  // grids of "flags" this program does not know
  OtherKeys otherKeys;
  // Nothing to keep for the cabinet: no entry in the file.
  bool Empty() const;
  bool operator==(const CabinetExtras&) const = default;
};

struct ProjectExtras {
  std::map<std::string, CabinetExtras> cabinets;  // by cabinet name as stored
  OtherKeys otherKeys;
  // The cabinet's extras, or nullptr when it has none.
  const CabinetExtras* Find(const std::string& cabinetName) const;
  bool operator==(const ProjectExtras&) const = default;
};

// The file's text, keys in a fixed order, every known setting written out.
std::string ExtrasToJson(const ProjectExtras& extras);
// Throws SettingsDamaged naming where in the file and what is wrong. Keys it does not know are
// kept, and each of them (and each repeated key) is added to `warnings`.
ProjectExtras ExtrasFromJson(std::string_view text, SettingsWarnings* warnings = nullptr);

// A length setting as typed or stored: a tape text of whole 1/64 inch below 9000 inches.
std::optional<Length64> ReadExtrasLength(std::string_view text);

// The front heights as typed on page 6: measurements separated by commas ("6, 9 1/2").
struct HeightList {
  std::vector<Length64> heights;
  std::string refused;  // the first piece that is not a length above 0; empty when all are
};
HeightList ReadHeightList(std::string_view text);
std::string HeightListText(const std::vector<Length64>& heights);

struct LoadedExtras {
  ProjectExtras extras;
  std::string path;
  // Empty, or why the file cannot be used, with its path. The extras are then unavailable:
  // nothing is computed from the file and it is never rewritten.
  std::string problem;
  std::vector<std::string> warnings;  // unknown or repeated keys, each with the file's path
  bool Usable() const { return problem.empty(); }
};
// The project's extras file in dataFolder; no file is the same as an empty one.
LoadedExtras LoadProjectExtras(const std::string& dataFolder, std::string_view project);
LoadedExtras LoadExtrasFile(const std::string& path);

// The entries of the file for no cabinet of the project (a name written otherwise, an entry
// left behind): each a warning with the file's path and the entry's name, and the cabinet it
// was likely meant for when one is named alike ("D18" for "d18 "). Their settings are not used.
std::vector<std::string> ExtrasForNoCabinet(const LoadedExtras& loaded,
                                            const std::vector<std::string>& cabinetNames);

// Refused change of the extras file: it is damaged, or the entry being changed is no longer
// what was shown (another program changed it). what() says so with the path.
class ExtrasRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the file as it is now, lets `change` edit it, and writes it back atomically when
// anything changed (no file is made for nothing to keep). Returns what the file holds after.
// Throws ExtrasRefused for a damaged file and FileError (path and reason) when it cannot be read
// or written; the file is then as it was. A write is noted in `log`, when given, with the
// file's content before and after.
ProjectExtras UpdateExtrasFile(const std::string& path,
                               const std::function<void(ProjectExtras&)>& change,
                               FileChangeLog* log = nullptr);

// The steps of Apply, Rename, New, Duplicate and Delete on one cabinet's entry.
// Sets (or, for an empty `after`, removes) the entry of `name`; refuses when the file's entry is
// not `before` (nullptr: none) any more.
ProjectExtras SetCabinetExtras(const std::string& path, const std::string& name,
                               const CabinetExtras* before, const CabinetExtras& after,
                               FileChangeLog* log = nullptr);
// Gives `to` a copy of the entry of `from` (or no entry, when `from` has none); `from` keeps its.
ProjectExtras CopyCabinetExtras(const std::string& path, const std::string& from,
                                const std::string& to, FileChangeLog* log = nullptr);
ProjectExtras RemoveCabinetExtras(const std::string& path, const std::string& name,
                                  FileChangeLog* log = nullptr);

// Moves a damaged file out of the way, to the first free name of PATH.damaged, PATH.damaged2,
// ...; returns that name. Throws FileError.
std::string SetAsideDamagedExtras(const std::string& path);

}  // namespace bw
