// The one length type of the program: a length in whole 1/64 inch, exact, with its one tape
// formatter and parser and its decimal form. Cut rows, parts, the plan, its texts, the drawings
// and the windows all hold lengths as Length64 and turn them into words here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

using Length64 = std::int64_t;  // a length in 1/64 inch
inline constexpr Length64 kPerInch64 = 64;

// Tape text ("34 1/2", " 3/4", "96", or decimal inches "34.5") -> exact 1/64 count; nothing when
// the text is not a whole number of 1/64 inch. Text -> 1/64 -> text round-trips.
std::optional<Length64> ParseLength64(std::string_view text);
// A length as a tape reads it, fraction reduced, no blanks around it: "23 1/4", "3/4", "96",
// "-1/4", "0".
std::string FormatLength64(Length64 length);
// Decimal inches to six places, exact for 1/64: 23 1/4 -> "23.250000".
std::string DecimalInches(Length64 length);

}  // namespace bw
