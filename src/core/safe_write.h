// Writing a whole file without ever leaving it half-written: temporary file, flush, rename.
#pragma once

#include <string>
#include <string_view>

namespace bw {

// Replaces (or creates) path with content. On failure throws FileError and leaves any
// earlier file at path as it was.
void WriteFileAtomically(const std::string& path, std::string_view content);

// Moves `from` over `to` in one step (rename); throws FileError with the system's reason.
void ReplaceFileAtomically(const std::string& from, const std::string& to);

}  // namespace bw
