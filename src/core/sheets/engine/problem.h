// The packing job: stock sizes, the saw's kerf and rules, and the parts to cut.
//
// Lengths are whole units (the sheet plan uses 1/64 inch), so every check is exact. The sheet's
// length runs along X, its width along Y; a part's length lies along X unless it is turned.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bw::sheets {

using Coord = std::int64_t;  // a length in whole units

struct Rect {
  Coord x = 0;  // corner nearest the sheet's origin
  Coord y = 0;
  Coord w = 0;  // extent along X (the sheet's length)
  Coord h = 0;  // extent along Y (the sheet's width)
  Coord Right() const { return x + w; }
  Coord Top() const { return y + h; }
  Coord Area() const { return w * h; }
  bool operator==(const Rect&) const = default;
};

// One stock size: a full sheet (or board, or offcut) before trimming.
struct StockSize {
  Coord length = 0;  // along X, the grain; the plan gives length >= width for sheets
  Coord width = 0;   // along Y
  // What one piece costs; the packer minimises the summed cost of the stock it uses, then the
  // number of pieces. Unset: the piece's area. 0: free (an offcut on hand).
  std::optional<std::int64_t> cost = std::nullopt;
  int available = -1;  // pieces on hand; -1: as many as needed
  bool operator==(const StockSize&) const = default;
};

// Rip: the sheet is first ripped into strips along its length (X), as on a table saw.
// Crosscut: first cut across it. Any: either, per sheet, for the best yield.
enum class FirstCut { Any, Rip, Crosscut };

// The tool that makes a cut. Fence: the table saw's rip fence, set to the size of the piece kept
// between fence and blade. Sled: a crosscut sled or miter gauge, the length set by a stop block.
// Guide: a circular, track or panel saw run along a straight edge, the distance measured from
// the piece's edge to the cut line. None: a job without tools (any cut its saw rules allow).
enum class Tool : std::uint8_t { None, Fence, Sled, Guide };

// The tools of a shop and their limits; every cut is made with one of them, safely (see
// ChooseCut in shop_tools.h). The fence's largest setting is SawRules::maxRip.
struct ShopTools {
  bool fence = false;           // a table saw with its rip fence
  Coord shortestFenceEdge = 0;  // the shortest edge that may ride the fence
  bool sled = false;            // a crosscut sled or miter gauge on that table saw
  Coord sledLongestCut = 0;     // the longest cut line it takes; its stop reaches as far
  bool guide = false;           // a circular, track or panel saw along a straight edge
  Coord guideKerf = 0;          // its kerf (the fence and the sled cut PackJob::kerf wide)
  Coord guideShortestPiece = 0;  // it cuts a piece at least this long on its longest side
  Coord smallestHandHeld = 0;   // a piece shorter on its longest side is cut only on the sled,
                                // clamped
  bool operator==(const ShopTools&) const = default;
};

struct SawRules {
  FirstCut firstCut = FirstCut::Any;
  Coord maxRip = 0;  // the widest fence setting for a rip; 0: no limit
  std::optional<ShopTools> tools;  // none: no tool rules (a packing problem without a shop)
  bool operator==(const SawRules&) const = default;
};

// A part to cut `quantity` times. `id` is the caller's; ties are broken by it, so give every
// item of a job a different id.
struct PackItem {
  int id = 0;
  Coord length = 0;  // along X when not turned
  Coord width = 0;   // along Y when not turned
  int quantity = 1;
  bool mayTurn = false;  // false: the grain must run along the sheet's length
};

// The packer refuses a job beyond these (std::invalid_argument with the reason), so that no
// length, area or sum of them can overflow.
inline constexpr Coord kMaxLength = Coord{1} << 20;                // every length below this
inline constexpr std::int64_t kMaxCost = std::int64_t{1} << 40;    // every stock cost below this
inline constexpr std::int64_t kMaxCopies = (std::int64_t{1} << 23) - 1;  // parts in one job
inline constexpr std::size_t kMaxItems = 65536;  // kinds of part in one job

struct PackJob {
  std::vector<StockSize> stocks;  // at least one; the first is preferred on ties
  // Width of the saw cut: the table saw's blade (fence and sled), and every cut of a job
  // without tools; the guided saw cuts saw.tools->guideKerf wide.
  Coord kerf = 0;
  Coord trim = 0;                 // margin cut off along every sheet edge
  SawRules saw;
  std::vector<PackItem> items;
};

}  // namespace bw::sheets
