// Reading the system's font configuration takes several milliseconds before the first window
// can measure any text: most of what our first window costs beyond an empty one. It is read on
// a thread of its own while the application connects to the display, and is done before the
// project manager lays out its first caption. Where fonts are not configured this way
// (Windows, macOS) there is nothing to read ahead.
#pragma once

#include <thread>

#ifdef BOXWRIGHT_PRELOAD_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace bw {

class FontConfigurationPreload {
 public:
  FontConfigurationPreload() {
#ifdef BOXWRIGHT_PRELOAD_FONTCONFIG
    // Qt's font database starts with FcInit, which then finds the configuration loaded.
    reading_ = std::thread([] { FcInit(); });
#endif
  }
  ~FontConfigurationPreload() { Finish(); }
  FontConfigurationPreload(const FontConfigurationPreload&) = delete;
  FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

  // Waits until the configuration is read: two readers at once would each read it whole.
  void Finish() {
    if (reading_.joinable()) reading_.join();
  }

 private:
  std::thread reading_;
};

}  // namespace bw
