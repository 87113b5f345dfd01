// The one error every file operation throws: the file's name and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace bw {

class FileError : public std::runtime_error {
 public:
  FileError(std::string path, std::string reason);
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// A change refused because the file is no longer what this program read: another program (a
// second copy, a sync tool) changed it meanwhile. Writing anyway would undo that change.
class FileChangedError : public FileError {
 public:
  explicit FileChangedError(std::string path);
};

// The system's text for an errno value ("unknown error" for 0).
std::string SystemReason(int error);

}  // namespace bw
