// Writing a whole file without ever leaving it half-written: temporary file, flush, rename.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "files/staged_file.h"

namespace bw {

// Replaces (or creates) path with content. On failure throws FileError and leaves any
// earlier file at path as it was, and no temporary behind.
void WriteFileAtomically(const std::string& path, std::string_view content,
                         Durability durability = Durability::Synced);

// Moves `from` over `to` in one step (rename); throws FileError with the system's reason.
void ReplaceFileAtomically(const std::string& from, const std::string& to);

// Pushes a stream's buffered bytes through to the disk. False (errno set) on failure.
bool FlushToDisk(std::FILE* file);

}  // namespace bw
