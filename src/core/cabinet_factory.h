// New cabinets: the record a freshly created cabinet starts from.
#pragma once

#include <string>

#include "records.h"

namespace bw {

// A base unit with a frame-only top, two doors, no drawers and the base shelf count, seeded
// from the project defaults; the name is kept to its first 30 bytes.
PRJ738 BuildBaseCabinet(const DEF738& defaults, const std::string& name);

}  // namespace bw
