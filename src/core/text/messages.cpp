/*
 * Holds the table of numbered user messages as "code,message" rows and looks up a message by its
 * code or builds a title from the code.
 */
#include "text/messages.h"

namespace bw {

const std::vector<std::string>& CUSERRORS() {
  // The table is built on the first call and kept for the rest of the run, and every caller gets a
  // reference to the same vector.
  static const std::vector<std::string> table{
      "9100,Invalid Tape Measurement",
      "9101,Invalid Tape Measurement\n\r..Value replaced with a default!",
      "9102,Invalid Project name",
      "9103,Create failed - Project already exists!",
      "9104,Please choose a Project first",
      "9105,No projects on file",
      "9106,Invalid whole number",
      "9107,Project Create failed - Cancelled by user",
      "9108,Project Delete failed - Unknown error",
      "9109,Project name must be 100 characters or less",
      "9200,No Cabinets in this Project",
      "9202,Invalid Cabinet name",
      "9203,Create failed - Cabinet already exists!",
      "9204,Please choose a Cabinet first",
      "9205,Maximum is 30 Characters",
      "9206,Rename failed - Cabinet already exists",
      "9207,Cabinet Create failed - Cancelled by user",
      "9208,Cabinet Rename failed - Cancelled by user",
      "9209,Cabinet Duplicate failed - Cancelled by user",
      "9210,Must be => Door Overlay",
      "9211,Must be <= Carcass Top Panel Thickness",
      "9212,Must be <= Carcass Bottom Panel Thickness",
      "9213,Must be <= Carcass Side Panel Thickness",
      "9300,Delete of Temp file failed - Process incomplete",
      "9400,Front stretcher too thin",
      "9401,Measurement required when Drawers present",
      "9402,Drawers requires a value before this can be entered",
      "9403,Height cannot exceed unit height",
      "9404,Distance < 3\" seems small but will be accepted",
      "9405,At most 48 shelves in one cabinet",
      "9406,At most 20 drawers in one cabinet",
      "9407,At most 10 doors in one cabinet",
      "9500,You must choose a Project Folder before continuing!",
      "9502,Please choose a Location or Close this window",
      "9503,Project Folder creation failed - please try again",
      "9504,User manual not found - reinstall software",
      "9505,Critical files missing - reinstall software",
      "9506,Website EULA not found",
  };
  return table;
}

std::string CusErrText(int code) {
  // Codes are compared as decimal text, so 9404 becomes "9404".
  const std::string key = std::to_string(code);
  for (const auto& row : CUSERRORS()) {
    const auto comma = row.find(',');
    // The message is everything after the code: none of the texts holds a comma today, and
    // cutting at a second comma would silently shorten one that did.
    if (row.compare(0, comma, key) == 0 && comma == key.size()) return row.substr(comma + 1);
  }
  // A code that is not in the table, a negative one included, falls through to this text.
  return "Unknown error";
}

std::string CusErrTitle(int code) {
  // The title holds only the code, not its message.
  return "Error " + std::to_string(code);
}

}  // namespace bw
