// Reading a whole file the safe way: only a regular file, and only up to a size no real
// project comes near. A named pipe, a device, a folder or a huge file is refused at once with
// a message that names the path, instead of hanging or exhausting the memory.
#pragma once

#include <cstdint>
#include <string>

namespace bw {

// The largest record or log file the program reads: 64 MiB. A project of 200 cabinets is
// 137 KB, so this leaves room for hundreds of times as many records.
inline constexpr std::uintmax_t kMaxReadableFileBytes = 64u * 1024u * 1024u;

// Throws FileError naming path when it is not a regular file or is larger than maxBytes.
// Links are followed: it is what they lead to that must be a regular file.
void CheckReadableFile(const std::string& path, std::uintmax_t maxBytes = kMaxReadableFileBytes);

// The whole content of a regular file of at most maxBytes. Throws FileError (the path and the
// system's reason, or why the file is refused).
std::string ReadWholeFile(const std::string& path, std::uintmax_t maxBytes = kMaxReadableFileBytes);

// What kind of thing is at path when it is not a regular file ("a folder", "a named pipe",
// "a device" ...): the reason a read refuses it.
std::string NotARegularFileReason(const std::string& path);

// "larger than 64 MiB (the most this program reads)".
std::string TooLargeReason(std::uintmax_t maxBytes);

}  // namespace bw
