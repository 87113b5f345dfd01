/*
 * Builds the file error text as "path: reason", keeps both parts for callers, and turns errno
 * values into text.
 */
#include "files/file_error.h"

#include <cstring>
#include <utility>

namespace bw {

FileError::FileError(std::string path, std::string reason)
    : std::runtime_error((path.empty() ? std::string("(no file name)") : path) + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

FileChangedError::FileChangedError(std::string path)
    : FileError(std::move(path), "changed by another program since it was read here") {}

std::string SystemReason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

}  // namespace bw
