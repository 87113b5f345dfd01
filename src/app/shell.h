// Everything the program asks of the world outside goes through this interface, so tests
// record the actions instead of opening browsers or starting programs.
#pragma once

#include <QByteArray>
#include <QString>

namespace bw {

class Shell {
 public:
  virtual ~Shell() = default;

  virtual bool OpenAddress(const QString& url) = 0;    // in the browser
  virtual bool OpenDocument(const QString& path) = 0;  // with its associated program
  virtual void Beep() = 0;
  virtual void SetClipboardText(const QString& text) = 0;
  virtual bool StartProcess(const QString& program, const QString& argument) = 0;  // detached
  // Fetches an https url into the file at path (the whole body); false on any failure, a
  // time-out, a body over maxBytes (announced or received), an address that is not https or
  // a redirect to another host.
  virtual bool FetchToFile(const QString& url, const QString& path, int timeoutMs,
                           qint64 maxBytes) = 0;
};

}  // namespace bw
