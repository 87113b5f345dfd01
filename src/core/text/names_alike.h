// Names a person would take for the same: "D18" and "d18 ", "Café" with its accent as one
// character or as a letter and a combining mark. A settings entry is still found only by the
// exact name; this only says which name an entry that finds nothing was likely meant for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw {

// The name folded: blanks at the ends dropped and runs of blanks made one, ASCII letters in
// lower case, accented Latin letters as their base letter (composed or not), other bytes kept.
std::string LooseName(std::string_view name);

// The first of `names` alike to `name` (the same loose name); nullptr when none is.
const std::string* NameAlike(std::string_view name, const std::vector<std::string>& names);

}  // namespace bw
