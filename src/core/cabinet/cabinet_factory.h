// New cabinets: the record a freshly created cabinet starts from.
#pragma once

#include <functional>
#include <string>

#include "project/records.h"

namespace bw {

// A base unit with a frame-only top, two doors, no drawers and the base shelf count, seeded
// from the project defaults; the name is kept to its first 30 bytes.
PRJ738 BuildBaseCabinet(const DEF738& defaults, const std::string& name);

// The name first offered for a copy of cabinet `name`: "name (2)", or the next number that
// `taken` does not refuse (the name itself when every number up to 1000 is taken). The name is
// shortened, never splitting a character, so that the whole fits the 30 bytes of a stored name.
std::string CopyName(const std::string& name, const std::function<bool(const std::string&)>& taken);

}  // namespace bw
