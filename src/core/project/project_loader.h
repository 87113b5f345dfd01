// Read-only loading of a project for the reports: all cabinet records of a project file and
// the project's defaults record, without opening either file for writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/records.h"

namespace bw {

struct LoadedRecords {
  std::vector<PRJ738> cabinets;      // in file order
  std::uintmax_t trailingBytes = 0;  // bytes after the last whole record, never read
};

// Every whole record of a project file. Throws FileError (file name and the system's reason)
// when the file is missing or cannot be read.
LoadedRecords ReadProjectRecords(const std::string& path);

// The defaults of project `projectName` as the defaults file at `path` holds them: the last
// record whose trimmed PROJNAME equals the trimmed name byte for byte. Factory defaults for
// the project when the file is missing or holds no record for it; the file is never written.
// Throws FileError when the file exists but cannot be read.
DEF738 FindProjectDefaults(const std::string& path, const std::string& projectName);

// The same, with the number (0-based) of the record found in the file; none for factory
// defaults.
struct FoundDefaults {
  DEF738 defaults;
  std::optional<std::size_t> record;
};
FoundDefaults FindProjectDefaultsRecord(const std::string& path, const std::string& projectName);

// What boxwright-cutlist reads from a data folder for a project's reports: the project file
// (folder + name + ".738") and the project's defaults from the folder's Proj738.def. Throws
// FileError naming the file that cannot be read.
struct ProjectFolderRead {
  std::string projectPath;
  LoadedRecords project;
  std::string defaultsPath;
  DEF738 defaults;
  std::optional<std::size_t> defaultsRecord;  // none: factory defaults
};
ProjectFolderRead ReadProjectFolder(const std::string& dataFolder, const std::string& projectName);

}  // namespace bw
