// The three steps through which every file replacement reaches the disk: write the bytes, flush
// them (and sync when asked), rename the finished file over its target. One layer, so that a
// test can make any step fail and check that the old file survives whole.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace bw {

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // Each returns false with errno set on failure.
  virtual bool Write(std::FILE* file, std::string_view bytes);
  virtual bool Flush(std::FILE* file, bool syncToDisk);
  virtual bool Rename(const std::string& from, const std::string& to);
};

// The layer in use: the system's, unless a test has put another in place.
FileLayer& ActiveFileLayer();

// Puts `layer` in place for its lifetime (tests only; not thread-safe by design, the program
// never swaps it).
class ScopedFileLayer {
 public:
  explicit ScopedFileLayer(FileLayer& layer);
  ~ScopedFileLayer();
  ScopedFileLayer(const ScopedFileLayer&) = delete;
  ScopedFileLayer& operator=(const ScopedFileLayer&) = delete;

 private:
  FileLayer* previous_;
};

}  // namespace bw
