// The real outside world: QDesktopServices, the system beep, the clipboard, detached
// processes and blocking downloads.
#pragma once

#include "shell.h"

namespace bw {

class QtShell : public Shell {
 public:
  bool OpenAddress(const QString& url) override;
  bool OpenDocument(const QString& path) override;  // a local file path
  void Beep() override;
  void SetClipboardText(const QString& text) override;
  bool StartProcess(const QString& program, const QString& argument) override;
  // Blocks (a local event loop) until the download ends or timeoutMs passes; the file is
  // written whole through a temporary file or not at all. False on any network error, a
  // time-out, a status outside 2xx or a file error.
  bool FetchToFile(const QString& url, const QString& path, int timeoutMs) override;
};

}  // namespace bw
