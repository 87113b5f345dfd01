// The numbered messages a user can act on.
#pragma once

#include <string>
#include <vector>

namespace bw {

// The table as "code,message" rows in their fixed order.
const std::vector<std::string>& CUSERRORS();
// The message for a code, "Unknown error" when the table has none.
std::string CusErrText(int code);
// The warning box title: "Error " + code.
std::string CusErrTitle(int code);

}  // namespace bw
