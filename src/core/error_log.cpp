/*
 * Keeps the error log as a list of lines in memory and writes the whole list back to its file
 * after each change once the log is open. OpenErrLog reads the file and puts any lines logged
 * before it was opened after the file's own. LogError and Clear change the list and save only
 * while the log is open. CloseErrLog still merges and saves lines logged while the log was never
 * opened. If the file could not be read, readFailed_ blocks every save so its entries are not
 * overwritten, and lastError_ keeps the most recent failure's message.
 */
#include "error_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "paths.h"
#include "record_file.h"
#include "safe_write.h"

namespace bw {

namespace {

// The clock used when none is given: the current local time, through each platform's reentrant
// call, which fills a caller-owned tm.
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

// An empty clock falls back to the system's local time, so a test can pass a fixed clock and get
// predictable stamps.
ErrorLog::ErrorLog(std::string path, LocalClock clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : LocalClock(SystemLocalTime)) {}

// The stamp is the year (tm_year + 1900), the month (tm_mon + 1), the day, hours and minutes,
// zero-padded and ending in a space; unit, routine and message follow, separated by single spaces.
std::string ErrorLog::LogLine(const std::tm& when, const std::string& unit,
                              const std::string& routine, const std::string& message) {
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d ", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min);
  return stamp + unit + " " + routine + " " + message;
}

// Returns false at once if already open. Otherwise the result is whether the log holds any line
// after reading. A failure to create the folder only records lastError_; the read is still tried.
bool ErrorLog::OpenErrLog() {
  if (open_) return false;
  lastError_.clear();
  // The vector is cleared after the move because a moved-from vector's contents are not guaranteed
  // to be empty.
  std::vector<std::string> earlier = std::move(lines_);
  lines_.clear();
  if (!path_.empty()) {
    std::error_code ec;
    const std::filesystem::path folder = FsPath(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) lastError_ = FileError(Utf8(folder), ec.message()).what();
    ReadFile();
  }
  open_ = true;
  lines_.insert(lines_.end(), earlier.begin(), earlier.end());
  // Earlier lines are saved only if there were some, so opening an unchanged log does not rewrite
  // its file.
  if (!earlier.empty()) TrySave();
  return !lines_.empty();
}

bool ErrorLog::LogError(const std::string& unit, const std::string& routine,
                        const std::string& message) {
  lines_.push_back(LogLine(clock_(), unit, routine, message));
  // Before the log is opened a line is only kept in memory and the call reports success.
  return open_ ? TrySave() : true;
}

bool ErrorLog::Clear() {
  lines_.clear();
  return open_ ? TrySave() : true;
}

bool ErrorLog::CloseErrLog() {
  bool saved = true;
  // Nothing is written when there is no path, or when the log was never opened and nothing was
  // logged.
  if (!path_.empty() && (open_ || !lines_.empty())) {
    if (!open_) {
      // Lines logged while the log was never opened go after the file's own.
      std::vector<std::string> earlier = std::move(lines_);
      ReadFile();
      lines_.insert(lines_.end(), earlier.begin(), earlier.end());
    }
    saved = TrySave();
  }
  // Resetting everything, readFailed_ included, lets a later OpenErrLog start from the file again.
  lines_.clear();
  open_ = false;
  readFailed_ = false;
  return saved;
}

void ErrorLog::Save() {
  if (path_.empty()) return;
  std::string content;
  // Each line ends in CR LF, and the whole file is rewritten on every save.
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
  // Save may throw; the exception's message becomes lastError_ and the call returns false.
  try {
    Save();
    lastError_.clear();
    return true;
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

// A missing file counts as an empty log and succeeds. Anything that is not a regular file, or
// cannot be opened or read, sets readFailed_.
bool ErrorLog::ReadFile() {
  lines_.clear();
  readFailed_ = false;
  std::error_code ec;
  const std::filesystem::path file = FsPath(path_);
  auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (ec || status.type() != std::filesystem::file_type::regular) {
    readFailed_ = true;
    lastError_ = FileError(path_, ec ? ec.message() : "not a regular file").what();
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string content;
  if (in.is_open())
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    readFailed_ = true;
    lastError_ = FileError(path_, std::strerror(errno)).what();
    return false;
  }
  // Drops a leading UTF-8 byte order mark so it does not become part of the first line.
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  std::size_t start = 0;
  // Splits on LF and drops one trailing CR per line. For example, "a\r\n\r\nb\n" gives "a", "",
  // "b": the final newline adds no empty line because the loop stops when start reaches the end.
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
