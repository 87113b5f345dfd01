// Runs a helper program of the command with no shell and no search path: the program is named
// by its full path and its arguments are handed over one by one as they are. Its standard output
// is handed on piece by piece as it comes (never held whole), its standard error is passed on to
// the command's own and its last part kept, so a failure can always be said.
//
// The helper is held to account: it runs in a process group of its own, which is ended whole
// (whatever it started included) at the deadline, when its output is refused, when it ends but
// leaves something running that holds its output open, and when the command is interrupted.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bw::cli {

// The folder of the running executable; throws std::system_error when the system cannot say.
std::filesystem::path OwnExecutableFolder();

// A helper's executable next to the command's own (".exe" added on Windows).
std::filesystem::path HelperPath(const std::string& name);

struct HelperOptions {
  std::chrono::milliseconds deadline{60000};
  // Set in the helper's environment, over the command's own values.
  std::vector<std::pair<std::string, std::string>> environment;
  // How long something it started may keep its output open once it has ended.
  std::chrono::milliseconds afterEnd{2000};
};

struct HelperRun {
  std::optional<int> exitCode;  // when it ended by itself
  std::optional<int> signal;    // when a signal ended it (its own, or ours)
  bool timedOut = false;        // ended at the deadline
  bool refused = false;         // ended because its output was refused
  bool leftRunning = false;     // it ended, but what it started kept its output open
  std::string errors;           // the last part of what it wrote on standard error
};

// The most of its standard error kept for the message.
inline constexpr std::size_t kKeptErrorBytes = 16 * 1024;

// Starts `program` with `arguments` and waits for it, handing each piece of its standard output to
// `onOutput` (which returns false to refuse it: the helper is ended then). Throws
// std::system_error (with the system's reason) when it cannot be started; anything `onOutput`
// throws ends the helper and is passed on.
HelperRun RunHelper(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    const HelperOptions& options, const std::function<bool(std::string_view)>& onOutput);

}  // namespace bw::cli
