// Reading a project folder the way boxwright-cutlist does: the input becomes a project file and
// a defaults file in a scratch data folder, which are read and turned into both reports.
// Input: 4 bytes (little-endian) giving the project file's length, the project file's bytes,
// then the defaults file's bytes (no defaults file when none are left).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/file_error.h"
#include "project/project_loader.h"
#include "project/reports.h"

namespace {

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "boxwright-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::size_t projectLength =
      data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::size_t>(data[3]) << 24);
  data += 4;
  size -= 4;
  if (projectLength > size) projectLength = size;

  const std::string& folder = ScratchFolder();
  const std::string defaultsPath = folder + "/Proj738.def";
  WriteFile(folder + "/Kitchen.738", data, projectLength);
  if (size > projectLength) {
    WriteFile(defaultsPath, data + projectLength, size - projectLength);
  } else {
    std::remove(defaultsPath.c_str());
  }

  try {
    const bw::ProjectFolderRead read = bw::ReadProjectFolder(folder, "Kitchen");
    const bw::ProjectReports reports =
        bw::MakeProjectReports("Kitchen", read.project.cabinets, read.defaults, true);
    if (reports.byCabinet.empty() || reports.byPart.empty()) std::abort();
  } catch (const bw::FileError&) {
    // A file that cannot be read is reported, as the command does.
  }
  return 0;
}
