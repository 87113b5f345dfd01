/*
 * Reads a project's record files whole and cuts them into fixed-size records. ReadProjectRecords
 * decodes every whole cabinet record and reports how many bytes at the end do not fill a record.
 * FindProjectDefaultsRecord decodes the defaults file and looks for the project's stored name from
 * the last record backwards. When the file is missing or has no match, it falls back to factory
 * values with no record index.
 */
#include "project_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_state.h"
#include "project_files.h"
#include "record_file.h"

namespace bw {

namespace {

// With errno still 0, strerror would name no cause, so a generic reason is given.
std::string SystemReason(int error) {
  return error != 0 ? std::strerror(error) : "read error";
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  // Cleared so that a stale errno from an earlier call is not reported as this open's reason.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, SystemReason(errno));
  // The extra parentheses keep this from parsing as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // Only bad() counts as a failure: reaching the end sets eof and fail, and that is the normal
  // finish.
  if (in.bad()) throw FileError(path, SystemReason(errno));
  return bytes;
}

template <typename Record, typename Decode>
std::vector<Record> SplitRecords(const std::vector<std::uint8_t>& bytes, std::size_t size,
                                 Decode decode) {
  std::vector<Record> records;
  records.reserve(bytes.size() / size);
  // Only whole records are decoded. For example, 250 bytes of 100-byte records give records at
  // offsets 0 and 100, and the last 50 bytes are left out.
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    records.push_back(decode(RecordBytes(first, first + static_cast<std::ptrdiff_t>(size))));
  }
  return records;
}

}  // namespace

LoadedRecords ReadProjectRecords(const std::string& path) {
  std::error_code ec;
  // A directory is reported with the system's "is a directory" text before any read is tried; if
  // the check itself fails, the read below reports the error.
  if (std::filesystem::is_directory(path, ec)) {
    throw FileError(path, std::strerror(EISDIR));
  }
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  LoadedRecords loaded;
  loaded.cabinets = SplitRecords<PRJ738>(bytes, kPrjRecordSize, DecodePrj);
  // The count of leftover bytes lets a caller notice a file that does not end on a record
  // boundary.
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
  if (std::filesystem::exists(path, ec)) {
    if (std::filesystem::is_directory(path, ec)) {
      throw FileError(path, std::strerror(EISDIR));
    }
    const auto records = SplitRecords<DEF738>(ReadWholeFile(path), kDefRecordSize, DecodeDef);
    // Searching from the end lets the latest record with the name win. The index counts from the
    // start: with 5 records and a match in the last one, rend minus rbegin is 5, minus 1 gives 4.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      if (TrimBlanksAndControls(it->PROJNAME) == wanted)
        return {*it, static_cast<std::size_t>(records.rend() - it - 1)};
    }
  }
  // The factory values exactly as a new project would get them, without touching any file.
  return {FactoryDefaults(projectName), std::nullopt};
}

}  // namespace bw
