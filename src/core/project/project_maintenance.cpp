/*
 * Project names and project lists for a data folder: checks whether a typed name can become a
 * project file, lists the project files of a folder sorted without regard to case, and creates a
 * new file without ever replacing one. CheckProjectName trims the name, measures its length and
 * calls RefusedOnWindows only on a nonempty trimmed name. GetFileList strips the mask's extension
 * from each file name, can drop files IsReadOnlyFile rejects, and sorts the result with
 * SortNamesIgnoringCase. CreateEmptyFile turns the system's errno into an outcome or a FileError.
 */
#include "project/project_maintenance.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "project/app_state.h"
#include "files/paths.h"
#include "project/record_file.h"
#include "project/records.h"

namespace bw {
namespace fs = std::filesystem;

namespace {

// Only ASCII letters are folded and every other byte, including each byte of a UTF-8 sequence, is
// returned as it is, so the result never depends on the locale.
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         EqualsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

// The C0 control range 0..31 plus DEL; bytes of 128 and above pass.
bool IsControl(unsigned char c) {
  return c < 32 || c == 127;
}

// What Windows refuses in a file name besides separators and control characters.
bool RefusedOnWindows(std::string_view name) {
  // Precondition: name is nonempty, since back() is read below; CheckProjectName calls this only
  // after it has refused an empty trimmed name.
  static constexpr std::string_view kReserved = "<>:\"|?*";
  if (name.find_first_of(kReserved) != std::string_view::npos) return true;
  // Windows silently drops trailing dots and blanks, so the file would get another name.
  if (name.back() == '.' || name.back() == ' ') return true;
  // Device names are reserved with any extension.
  const std::string_view stem = name.substr(0, name.find('.'));
  // The stem is the text before the first dot with its blanks trimmed, so "aux.backup" and "Con
  // .738" both match a device and are refused.
  static constexpr std::array<std::string_view, 22> kDevices = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  const std::string trimmedStem = TrimBlanks(stem);
  return std::any_of(kDevices.begin(), kDevices.end(), [&](std::string_view device) {
    return EqualsIgnoringCase(trimmedStem, device);
  });
}

}  // namespace

// Example: take "ab" from "aabb" removes the "ab" at 1 to give "ab", and the second search removes
// that to give "". An empty take returns from unchanged, since it would match at every position.
std::string StripS(std::string_view take, std::string_view from) {
  std::string result(from);
  if (take.empty()) return result;
  // Removing one occurrence can join its neighbours into a new one, so search again.
  for (auto at = result.find(take); at != std::string::npos; at = result.find(take)) {
    result.erase(at, take.size());
  }
  return result;
}

std::string TrimBlanks(std::string_view text) {
  // Only the space character counts as a blank, so "\t x " becomes "\t x" and the tab stays.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The checks run in order, so an all-blank text of any length gets 9102 before its length is
// looked at.
int CheckProjectName(std::string_view typed, bool windowsRules) {
  const std::string name = TrimBlanks(typed);
  if (name.empty()) return 9102;
  // Measured on the text as typed, blanks included, so 95 bytes of name inside 10 blanks gets
  // 9109.
  if (typed.size() > kMaxProjectNameBytes) return 9109;
  if (name == "." || name == "..") return 9102;
  if (name.find_first_of("/\\") != std::string::npos) return 9102;
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
    return 9102;
  }
  if (windowsRules && RefusedOnWindows(name)) return 9102;
  return 0;
}

bool IsFlagSet(unsigned flags, unsigned mask) {
  return (flags & mask) == mask;
}

bool IsReadOnlyFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(FsPath(path), error);
  // A missing file, or one whose status cannot be read, counts as writable.
  if (error || !fs::exists(status)) return false;
  if (!IsFlagSet(static_cast<unsigned>(status.permissions()),
                 static_cast<unsigned>(fs::perms::owner_write))) {
    return true;
  }
  // Opening for update neither changes nor truncates the file.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  // Refused although the owner write bit is set, for example by access rules of the file system.
  if (file == nullptr) return true;
  std::fclose(file);
  return false;
}

std::vector<std::string> GetFileList(const std::string& folder, std::string_view fileMask,
                                     bool skipReadOnly) {
  std::vector<std::string> names;
  // "*.738" gives ".738"; a mask without the leading '*' is taken whole as the suffix.
  const std::string_view extension = fileMask.starts_with('*') ? fileMask.substr(1) : fileMask;
  std::error_code error;
  fs::directory_iterator entries(FsPath(folder), error);
  if (error) return names;
  for (const fs::directory_entry& entry : entries) {
    std::error_code entryError;
    if (!entry.is_regular_file(entryError) || entryError) continue;
    const std::string fileName = Utf8(entry.path().filename());
    if (!EndsWithIgnoringCase(fileName, extension)) continue;
    std::string name = fileName.substr(0, fileName.size() - extension.size());
    // A file named only ".738" leaves an empty name and is skipped.
    if (name.empty()) continue;
    if (skipReadOnly && IsReadOnlyFile(Utf8(entry.path()))) continue;
    names.push_back(std::move(name));
  }
  SortNamesIgnoringCase(names);
  return names;
}

void SortNamesIgnoringCase(std::vector<std::string>& names) {
  // Case-insensitive order first, with names equal but for case ordered by their bytes, so "Abc"
  // sorts before "abc" and the order is strict and repeatable.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool caseLess =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
    if (caseLess) return true;
    if (EqualsIgnoringCase(a, b)) return a < b;
    return false;
  });
}

bool PathTaken(const std::string& path) {
  std::error_code error;
  // On error symlink_status reports no known type, which exists() treats as nothing there.
  return fs::exists(fs::symlink_status(FsPath(path), error));
}

CreateOutcome CreateEmptyFile(const std::string& path) {
  errno = 0;
  // "x": fail rather than open an existing file, so nothing is ever truncated here.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) {
    const int reason = errno;
    if (reason == EEXIST) return CreateOutcome::Exists;
    if (reason == EINVAL || reason == EILSEQ || reason == ENAMETOOLONG) {
      return CreateOutcome::NameRefused;
    }
    throw FileError(path, std::strerror(reason));
  }
  if (std::fclose(file) != 0) throw FileError(path, std::strerror(errno));
  return CreateOutcome::Created;
}

bool NamesProjectOnFile(const std::vector<std::string>& projectsOnFile, std::string_view projName) {
  // Byte for byte, so unlike the list's sorting, "Kitchen" and "kitchen" are different projects
  // here.
  const std::string key = TrimBlanksAndControls(projName);
  return std::any_of(projectsOnFile.begin(), projectsOnFile.end(),
                     [&](const std::string& name) { return TrimBlanksAndControls(name) == key; });
}

}  // namespace bw
