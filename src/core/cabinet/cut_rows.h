// A cabinet's cut list as values: per grid the part rows, each with its quantity and its sizes
// as exact counts of 1/64 inch (or "N/A"). The grids, the reports, the sheet plan and the checks
// all start from these rows; cell texts are only ever made from them, never read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "units/length.h"

namespace bw {

// The thickest stock a part is cut from: a thickness above it is a typing slip.
inline constexpr Length64 kMostThickness = 2 * kPerInch64;

// One size of a part, as its cell shows it.
class CutSize {
 public:
  enum class Kind : std::uint8_t {
    Length,        // a length in whole 1/64 inch (0 shows as an empty cell)
    NotApplicable, // "N/A": the part or this size does not apply
    Blank,         // an empty cell of a spare row
    Unmeasurable,  // not a number, or beyond any tape (from a damaged record): shows "0" or digits
  };

  CutSize() = default;
  // A computed length in inches: first held as a 32-bit float as the record's fields are, then
  // rounded to the nearest 1/64 (a value exactly between two 64ths takes the smaller one).
  static CutSize Inches(double inches);
  static CutSize Exact(Length64 sixtyFourths);
  static CutSize NotApplicable() { return CutSize(Kind::NotApplicable, 0, 0); }
  static CutSize Blank() { return CutSize(Kind::Blank, 0, 0); }

  Kind kind() const { return kind_; }
  bool IsLength() const { return kind_ == Kind::Length; }
  // The length in 1/64 inch; 0 unless IsLength().
  Length64 value() const { return kind_ == Kind::Length ? value_ : 0; }
  // The value a later row reads from this size, in inches: "N/A" and a blank cell read as 0.
  double ToInches() const;
  // The cell text: tape text of the length (" 3/4", "34 1/2", "" for 0), "N/A" or "".
  std::string Text() const;

  bool operator==(const CutSize&) const = default;

 private:
  CutSize(Kind kind, Length64 value, float raw) : kind_(kind), value_(value), raw_(raw) {}
  Kind kind_ = Kind::NotApplicable;
  Length64 value_ = 0;
  float raw_ = 0;  // the computed value of an unmeasurable size
};

struct CutRow {
  std::string part;                       // the name the grid shows in its first column
  std::optional<std::int64_t> quantity;   // none: the part is not needed (empty cell)
  CutSize width;
  CutSize length;  // along the grain
  CutSize thickness;

  bool operator==(const CutRow&) const = default;
};

// A length as a tape shows it, without the leading blank of lengths below an inch: "3/4",
// "34 1/2", "-1/2"; "0" for nothing.
std::string LengthText(Length64 length);

// The data rows of one grid: element i is grid row i + 1 (row 0 is the header).
using CutRows = std::vector<CutRow>;

}  // namespace bw
