// What a file held when this program read it, so that a change made from what was shown is
// refused when another program changed the file since (a second copy, a sync tool, an editor),
// as the record files are: by the file's size and a hash of its bytes, or that there was none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/bounded_read.h"

namespace bw {

class SeenFile {
 public:
  SeenFile() = default;  // nothing known (the file could not be read): matches nothing
  static SeenFile Of(const std::optional<std::string>& content);  // nullopt: there was no file
  // What path holds now; nothing known when it cannot be read.
  static SeenFile Look(const std::string& path, std::uintmax_t maxBytes = kMaxReadableFileBytes);
  // True when both are known and the same.
  bool Matches(const SeenFile& other) const;

 private:
  enum class State { Unknown, NoFile, Content };
  State state_ = State::Unknown;
  std::size_t size_ = 0;
  std::size_t hash_ = 0;
};

// Replaces (or creates) path with content when the file still holds what `seen` says, under
// the file's change lock while it exists, through a temporary and a rename. Throws
// FileChangedError when another program changed it since (nothing is written), FileError
// (path and reason) when it cannot be read or written. Returns what the file now holds.
SeenFile ReplaceFileIfUnchanged(const std::string& path, const SeenFile& seen, std::string_view content,
                                std::uintmax_t maxBytes = kMaxReadableFileBytes);

}  // namespace bw
