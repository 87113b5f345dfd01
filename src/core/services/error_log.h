// The per-user error log: failures the user cannot correct, one dated line each, kept so they
// can be sent with a support request. The file is UTF-8 without byte-order mark, lines end in
// CR LF. It is read once per run (the first OpenErrLog) and every new line is saved at once, so
// no line is lost to a crash. Erased lines leave the file when the program closes, so the file
// can still be attached to the support ticket that erased them.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bw {

class ErrorLog {
 public:
  // The local date and time used to stamp a line.
  using LocalClock = std::function<std::tm()>;

  // `path` is the log file (Boxwright.txt in the folder Larchmoor of the user's application
  // data folder; the program works it out). An empty path keeps the log in memory only.
  // Without a clock the system's local time is used.
  explicit ErrorLog(std::string path, LocalClock clock = {});

  // "yyyy-mm-dd hh:nn " + unit + " " + routine + " " + message.
  static std::string LogLine(const std::tm& when, const std::string& unit,
                             const std::string& routine, const std::string& message);

  // Opens the log: the first call creates the file's folder (with its parents), reads the file
  // (a missing file is an empty log), adds the lines logged before and saves. Returns true when
  // this call opened the log and it now holds at least one line, i.e. when the user should be
  // asked about the old entries; later calls change nothing and return false.
  bool OpenErrLog();
  // Adds a dated line. Once the log is open the file is saved at once; before, the line is
  // kept and saved when the log is opened or closed. Never throws; returns false when the
  // line could not be saved (LastError() says why).
  bool LogError(const std::string& unit, const std::string& routine, const std::string& message);
  // Empties the log ("Erase all logged errors!", a sent request). The file keeps the erased
  // lines (before any new ones) until CloseErrLog writes the log back without them.
  bool Clear();
  // Writes the log to its file (also lines logged while it was never opened, after the
  // file's own) and releases it; the next OpenErrLog reads the file again. Never throws.
  bool CloseErrLog();
  // Writes the current lines to the file. Throws FileError on failure.
  void Save();

  bool IsOpen() const { return open_; }
  // The lines in order (after OpenErrLog: the file's lines first).
  const std::vector<std::string>& Lines() const { return lines_; }
  // The file's path once the log has been opened, empty before.
  std::string FileName() const { return open_ ? path_ : std::string(); }
  // The configured path, whether opened or not.
  const std::string& Path() const { return path_; }
  // Why the last read, folder creation or save failed; empty after a success.
  const std::string& LastError() const { return lastError_; }

 private:
  bool ReadFile();  // replaces lines_ with the file's lines; false on a read failure
  bool TrySave();

  std::string path_;
  LocalClock clock_;
  std::vector<std::string> lines_;
  std::vector<std::string> erased_;  // still in the file until the log is closed
  bool open_ = false;
  bool readFailed_ = false;  // the file exists but could not be read: never overwrite it
  std::string lastError_;
};

}  // namespace bw
