// Percent-encoding for the parts of a web address the program builds itself.
#pragma once

#include <string>
#include <string_view>

namespace bw {

// Every byte but the unreserved characters of an address (letters, digits, "-._~") as %XX,
// so nothing in the text can end a query value or a path segment early.
std::string PercentEncode(std::string_view text);

}  // namespace bw
