/*
 * Implements ErrorLog, which keeps its lines in memory and, once the log is open, rewrites the
 * whole file atomically after each change. Lines logged before opening are held back and put after
 * the file's own lines at OpenErrLog or CloseErrLog. Clear moves the current lines into erased_,
 * and Save writes those ahead of the current lines until CloseErrLog drops them. A failed read
 * sets readFailed_, which blocks every save until close, so an unreadable file is never
 * overwritten.
 */
#include "services/error_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "files/bounded_read.h"
#include "files/paths.h"
#include "project/record_file.h"
#include "files/safe_write.h"

namespace bw {

namespace {

// localtime_s and localtime_r fill a caller's struct instead of a shared static one.
std::tm SystemLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace

// An empty clock falls back to the system's local time.
ErrorLog::ErrorLog(std::string path, LocalClock clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : LocalClock(SystemLocalTime)) {}

std::string ErrorLog::LogLine(const std::tm& when, const std::string& unit,
                              const std::string& routine, const std::string& message) {
  char stamp[80];
  // tm_year counts from 1900 and tm_mon from 0, so January prints as 01.
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d ", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min);
  return stamp + unit + " " + routine + " " + message;
}

bool ErrorLog::OpenErrLog() {
  if (open_) return false;
  lastError_.clear();
  // Lines logged before opening are set aside because ReadFile replaces lines_; they are appended
  // after the file's lines below.
  std::vector<std::string> earlier = std::move(lines_);
  lines_.clear();
  if (!path_.empty()) {
    std::error_code ec;
    const std::filesystem::path folder = FsPath(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // A failed folder creation is recorded, but reading is still tried.
    if (ec) lastError_ = FileError(Utf8(folder), ec.message()).what();
    ReadFile();
  }
  open_ = true;
  lines_.insert(lines_.end(), earlier.begin(), earlier.end());
  // Saves only when lines were added, so opening an existing log does not rewrite it.
  if (!earlier.empty()) TrySave();
  return !lines_.empty();
}

bool ErrorLog::LogError(const std::string& unit, const std::string& routine,
                        const std::string& message) {
  lines_.push_back(LogLine(clock_(), unit, routine, message));
  // Before opening, the line is only kept in memory and true is returned.
  return open_ ? TrySave() : true;
}

bool ErrorLog::Clear() {
  // The file keeps the erased lines until the program closes: the user may be attaching it to
  // a support ticket right now.
  if (open_)
    erased_.insert(erased_.end(), std::make_move_iterator(lines_.begin()),
                   std::make_move_iterator(lines_.end()));
  lines_.clear();
  return open_ ? TrySave() : true;
}

bool ErrorLog::CloseErrLog() {
  bool saved = true;
  erased_.clear();
  // Nothing is written for an empty path, or for a log that was never opened and holds no lines.
  if (!path_.empty() && (open_ || !lines_.empty())) {
    if (!open_) {
      // Lines logged while the log was never opened go after the file's own.
      std::vector<std::string> earlier = std::move(lines_);
      // If this read fails, readFailed_ makes TrySave below refuse, so the unreadable file is
      // kept.
      ReadFile();
      lines_.insert(lines_.end(), earlier.begin(), earlier.end());
    }
    saved = TrySave();
  }
  lines_.clear();
  open_ = false;
  // Reset so that the next OpenErrLog reads the file afresh.
  readFailed_ = false;
  return saved;
}

void ErrorLog::Save() {
  if (path_.empty()) return;
  std::string content;
  // Erased lines come first, then the current ones, each ending in CR LF.
  for (const auto& line : erased_) content += line + "\r\n";
  for (const auto& line : lines_) content += line + "\r\n";
  WriteFileAtomically(path_, content);
}

bool ErrorLog::TrySave() {
  if (path_.empty()) return true;
  if (readFailed_) {
    // Saving now would replace entries that could not be read.
    lastError_ = FileError(path_, "not saved, the existing log could not be read").what();
    return false;
  }
  try {
    Save();
    lastError_.clear();
    return true;
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

bool ErrorLog::ReadFile() {
  lines_.clear();
  readFailed_ = false;
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(FsPath(path_), ec);
  // A missing file is an empty log, not a failure.
  if (status.type() == std::filesystem::file_type::not_found) return true;
  std::string content;
  try {
    // A link to a device or a huge file must not hang the program or fill the memory.
    content = ReadWholeFile(path_);
  } catch (const FileError& e) {
    readFailed_ = true;
    lastError_ = e.what();
    return false;
  }
  // A leading UTF-8 byte-order mark is dropped, so it never becomes part of the first line.
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  std::size_t start = 0;
  // Splits at LF and strips a trailing CR. Because the loop stops once start reaches the end, a
  // final newline adds no empty line: "a\r\nb\r\n" gives "a" and "b".
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

}  // namespace bw
