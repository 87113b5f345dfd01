// The program's version as people read it and as the update check compares it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bw {

inline constexpr const char* kVersionUnknown = "Version unknown";

// The version text shown in status bars and reports: major "." minor "." release "." build,
// release and build written with exactly four digits (zero-padded, or the last four digits of
// a longer number): 1.2.3.45 gives 1.2.0003.0045. `fileVersion` is the version embedded in
// the executable; none gives "Version unknown", an empty or blank one counts as 0.0.0.0.
std::string FormatAppVersion(std::optional<std::string_view> fileVersion);

// The comparable form of a four-part version: each part written with exactly four digits and
// joined by "." (1.2.0.15 gives 0001.0002.0000.0015), so two such forms compare correctly as
// plain strings. None when a part is missing, is not a whole number, or is above 9999; a
// surrounding blank or line end is ignored.
std::optional<std::string> FmtVersion(std::string_view text);

// True when the comparable form `candidate` names a later release than `current`.
bool IsNewerVersion(const std::string& candidate, const std::string& current);

}  // namespace bw
