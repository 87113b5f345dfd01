// The project list of a data folder and the rules for project names: what the project
// manager window decides, kept apart from the window so it can be checked on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Longest project name, counted in bytes of the text as typed.
inline constexpr std::size_t kMaxProjectNameBytes = 100;

#ifdef _WIN32
inline constexpr bool kWindowsFileNames = true;
#else
inline constexpr bool kWindowsFileNames = false;
#endif

// From with every occurrence of take removed, searching again until none is left.
std::string StripS(std::string_view take, std::string_view from);

// Text without blanks at both ends.
std::string TrimBlanks(std::string_view text);

// The message code a typed project name earns, or 0 when it can be created: 9102 when it is
// empty or is not a plain file name (path separators, "." or "..", control characters, and
// on Windows the characters and device names that file system refuses), 9109 when the text
// as typed is longer than kMaxProjectNameBytes.
int CheckProjectName(std::string_view typed, bool windowsRules = kWindowsFileNames);

// True when every bit of mask is set in flags.
bool IsFlagSet(unsigned flags, unsigned mask);

// True when the file exists and cannot be written: no owner write permission, or it cannot
// be opened for writing. Permission bits are checked as well because an administrator may
// write anything, yet a file marked read-only should still be treated as such.
bool IsReadOnlyFile(const std::string& path);

// Names (without folder and extension) of the regular files directly in folder that match
// fileMask ("*" followed by an extension), sorted without regard to letter case. Sub-folders
// are not searched; read-only files are left out when skipReadOnly is set. A folder that
// cannot be listed gives an empty list.
std::vector<std::string> GetFileList(const std::string& folder, std::string_view fileMask,
                                     bool skipReadOnly);

// Sorts names without regard to (ASCII) letter case; names equal but for case keep a fixed
// order, so the list never shuffles between reloads.
void SortNamesIgnoringCase(std::vector<std::string>& names);

// True when anything (file, folder, link, even a dangling one) is at path.
bool PathTaken(const std::string& path);

enum class CreateOutcome { Created, Exists, NameRefused };
// Creates path as an empty file, never replacing anything already there. Exists: something
// was there after all; NameRefused: the file system does not accept the name. Any other
// failure throws FileError with the system's reason.
CreateOutcome CreateEmptyFile(const std::string& path);

// True when a defaults record named projName belongs to one of the projects on file (compared
// with blanks and control characters trimmed on both sides, byte for byte).
bool NamesProjectOnFile(const std::vector<std::string>& projectsOnFile, std::string_view projName);

}  // namespace bw
