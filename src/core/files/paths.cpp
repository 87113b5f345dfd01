/*
 * Converts between UTF-8 text and std::filesystem paths by way of std::u8string, and builds file
 * paths by joining text, so a file name never replaces the folder it is joined to.
 */
#include "files/paths.h"

namespace bw {

namespace fs = std::filesystem;

fs::path FsPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string JoinPath(const std::string& folder, std::string_view fileName) {
  std::string path = folder;
  const char separator = static_cast<char>(fs::path::preferred_separator);
  // Either '/' or the platform separator counts as already ending the folder: "a/" joined with "b"
  // stays "a/b" rather than "a//b".
  if (path.empty() || (path.back() != '/' && path.back() != separator)) path += separator;
  path += fileName;
  return path;
}

std::string FolderOf(const std::string& path) {
  return Utf8(FsPath(path).parent_path());
}

std::string BesidePath(const std::string& path, std::string_view fileName) {
  const std::string folder = FolderOf(path);
  // A bare file name has an empty parent, and joining onto that would give a rooted path like
  // "/name", so the name alone is returned.
  return folder.empty() ? std::string(fileName) : JoinPath(folder, fileName);
}

}  // namespace bw
