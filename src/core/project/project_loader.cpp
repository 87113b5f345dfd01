#include "project/project_loader.h"

#include <filesystem>

#include "project/app_state.h"
#include "files/bounded_read.h"
#include "project/project_files.h"
#include "project/record_file.h"

namespace bw {

namespace {

template <typename Record, typename Decode>
std::vector<Record> SplitRecords(const std::string& bytes, std::size_t size, Decode decode) {
  std::vector<Record> records;
  records.reserve(bytes.size() / size);
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
    records.push_back(decode(RecordBytes(first, first + size)));
  }
  return records;
}

}  // namespace

LoadedRecords ReadProjectRecords(const std::string& path) {
  // Only a regular file of sane size is read: a named pipe or a device is refused at once.
  const std::string bytes = ReadWholeFile(path);
  LoadedRecords loaded;
  loaded.cabinets = SplitRecords<PRJ738>(bytes, kPrjRecordSize, DecodePrj);
  loaded.trailingBytes = bytes.size() % kPrjRecordSize;
  return loaded;
}

DEF738 FindProjectDefaults(const std::string& path, const std::string& projectName) {
  return FindProjectDefaultsRecord(path, projectName).defaults;
}

FoundDefaults FindProjectDefaultsRecord(const std::string& path, const std::string& projectName) {
  // Looked up as the program stores it, so a long name finds its (cut) record.
  const std::string wanted = StoredProjectName(projectName);
  std::error_code ec;
  // Only a missing file means "no defaults yet"; anything else there must be readable.
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) throw FileError(path, ec.message());
  if (std::filesystem::exists(status)) {
    const auto records = SplitRecords<DEF738>(ReadWholeFile(path), kDefRecordSize, DecodeDef);
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      if (TrimBlanksAndControls(it->PROJNAME) == wanted)
        return {*it, static_cast<std::size_t>(records.rend() - it - 1)};
    }
  }
  // The factory values exactly as a new project would get them, without touching any file.
  return {FactoryDefaults(projectName), std::nullopt};
}

ProjectFolderRead ReadProjectFolder(const std::string& dataFolder, const std::string& projectName) {
  const std::filesystem::path folder(dataFolder);
  ProjectFolderRead read;
  read.projectPath = (folder / (projectName + COM_PRJEXT)).string();
  read.project = ReadProjectRecords(read.projectPath);
  read.defaultsPath = (folder / kDefaultsFileName).string();
  FoundDefaults found = FindProjectDefaultsRecord(read.defaultsPath, projectName);
  read.defaults = found.defaults;
  read.defaultsRecord = found.record;
  return read;
}

}  // namespace bw
