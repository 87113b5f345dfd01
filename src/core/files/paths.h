// Paths travel through the program as UTF-8 text. These are the only places where that text
// meets std::filesystem, which would read a plain string in the local code page on Windows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bw {

// The path named by UTF-8 text.
std::filesystem::path FsPath(const std::string& utf8);
// A path as UTF-8 text.
std::string Utf8(const std::filesystem::path& path);

// folder + separator + fileName, joined as text so a file name can never replace the folder
// (an absolute or rooted fileName stays inside it). No separator is doubled.
std::string JoinPath(const std::string& folder, std::string_view fileName);
// A file beside path: same folder, another name.
std::string BesidePath(const std::string& path, std::string_view fileName);
// The folder holding path.
std::string FolderOf(const std::string& path);

}  // namespace bw
