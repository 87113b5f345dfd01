/*
 * Turns version texts into two forms. FormatAppVersion gives the display form, and FmtVersion
 * gives a fixed-width form that IsNewerVersion compares as plain strings. Both split on "." with
 * SplitAt and pad parts with LastFour, and neither keeps state.
 */
#include "services/version.h"

#include <vector>

namespace bw {
namespace {

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Always yields at least one part: "" gives one empty part, and "1..2" gives "1", "", "2".
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The last four characters of "0000" + part.
std::string LastFour(std::string_view part) {
  // "5" becomes "00005" and keeps "0005"; "12345" keeps "2345".
  const std::string padded = "0000" + std::string(part);
  return padded.substr(padded.size() - 4);
}

}  // namespace

std::string FormatAppVersion(std::optional<std::string_view> fileVersion) {
  if (!fileVersion) return kVersionUnknown;
  std::string_view version = *fileVersion;
  if (Trim(version).empty()) version = "0.0.0.0";
  std::vector<std::string_view> parts = SplitAt(version, '.');
  // Parts beyond the fourth are dropped, and major and minor stay unpadded: "1.2" gives
  // 1.2.0000.0000.
  parts.resize(4);  // a missing part is empty
  return std::string(parts[0]) + "." + std::string(parts[1]) + "." + LastFour(parts[2]) + "." +
         LastFour(parts[3]);
}

std::optional<std::string> FmtVersion(std::string_view text) {
  const std::vector<std::string_view> parts = SplitAt(Trim(text), '.');
  if (parts.size() != 4) return std::nullopt;
  std::string result;
  for (std::string_view part : parts) {
    if (part.empty()) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      // The check runs after each digit, so value never exceeds 99999 and cannot overflow; leading
      // zeros pass, and "00015" gives 0015.
      if (value > 9999) return std::nullopt;  // would not fit four digits
    }
    if (!result.empty()) result += '.';
    result += LastFour(std::to_string(value));
  }
  return result;
}

bool IsNewerVersion(const std::string& candidate, const std::string& current) {
  // Holds only for FmtVersion forms, where equal widths make "0001.0010.0000.0000" sort above
  // "0001.0009.0000.0000".
  return candidate > current;
}

}  // namespace bw
