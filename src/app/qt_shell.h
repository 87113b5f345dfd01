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
  // Blocks (a local event loop) until the download ends or timeoutMs passes. The body goes
  // to a temporary file as it arrives, so memory stays flat, and the file is replaced whole
  // or not at all. False on an address that is not https, a redirect off the asked host, a
  // body over maxBytes (announced or received), any network or TLS error, a time-out, a
  // status outside 2xx or a file error.
  bool FetchToFile(const QString& url, const QString& path, int timeoutMs,
                   qint64 maxBytes) override;
};

}  // namespace bw
