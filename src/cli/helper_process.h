// Runs a helper program of the command and collects what it writes on standard output, with no
// shell and no search path: the program is named by its full path, its arguments are handed
// over one by one as they are, and standard error is the command's own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bw::cli {

// The folder of the running executable; throws std::system_error when the system cannot say.
std::filesystem::path OwnExecutableFolder();

// A helper's executable next to the command's own (".exe" added on Windows).
std::filesystem::path HelperPath(const std::string& name);

struct HelperRun {
  std::string output;            // all it wrote on standard output
  std::optional<int> exitCode;   // when it ended by itself
  std::optional<int> signal;     // when a signal ended it
  bool outputTooLarge = false;   // stopped after writing more than the limit
};

// Starts `program` with `arguments`, reads its standard output to the end (at most `maxOutput`
// bytes; past that it is stopped) and waits for it. Throws std::system_error (with the
// system's reason) when it cannot be started. An interrupt of the command meanwhile stops it
// too (see interrupts.h).
HelperRun RunHelper(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    std::size_t maxOutput);

}  // namespace bw::cli
