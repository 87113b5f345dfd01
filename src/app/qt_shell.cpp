#include "qt_shell.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "https_address.h"

namespace bw {
namespace {

constexpr int kMaxRedirects = 5;
// Read from the network this much at a time and let Qt hold no more, so memory stays flat.
constexpr qint64 kReadChunk = 256 * 1024;

}  // namespace

bool QtShell::OpenAddress(const QString& url) {
  QUrl address(url, QUrl::StrictMode);
  return address.isValid() && QDesktopServices::openUrl(address);
}

bool QtShell::OpenDocument(const QString& path) {
  // Desktop launchers report success even for a missing file, so check it first.
  QFileInfo file(path);
  if (!file.isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void QtShell::Beep() {
  QApplication::beep();
}

void QtShell::SetClipboardText(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

bool QtShell::StartProcess(const QString& program, const QString& argument) {
  return QProcess::startDetached(program, {argument});
}

bool QtShell::FetchToFile(const QString& url, const QString& path, int timeoutMs,
                          qint64 maxBytes) {
  const QUrl address(url, QUrl::StrictMode);
  if (!IsHttpsAddress(address)) return false;  // whatever the build was told
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;

  QNetworkAccessManager network;
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  QNetworkReply* const answer = reply.get();
  answer->setReadBufferSize(kReadChunk);

  bool refused = false;  // too large, a redirect elsewhere or a file error
  qint64 received = 0;
  const auto refuse = [&] {
    refused = true;
    answer->abort();
  };
  // Announced too large: refused before any of it is read.
  const auto checkAnnouncedLength = [&] {
    const QVariant length = answer->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBytes) refuse();
  };
  const auto takeBody = [&] {
    while (!refused && answer->bytesAvailable() > 0) {
      const QByteArray chunk = answer->read(kReadChunk);
      received += chunk.size();
      if (received > maxBytes || file.write(chunk) != chunk.size()) refuse();
    }
  };
  QObject::connect(answer, &QNetworkReply::redirected, answer, [&](const QUrl& target) {
    if (StaysOnHost(address, answer->url().resolved(target))) {
      emit answer->redirectAllowed();
    } else {
      refuse();
    }
  });
  QObject::connect(answer, &QNetworkReply::metaDataChanged, answer, checkAnnouncedLength);
  QObject::connect(answer, &QNetworkReply::readyRead, answer, takeBody);

  // The download blocks the windows (no user input) but keeps the event loop turning.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    answer->abort();
    loop.quit();
  });
  timer.start(timeoutMs);
  if (!answer->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  timer.stop();
  takeBody();
  // The handlers above use this function's locals; nothing may call them once it returns.
  QObject::disconnect(answer, nullptr, nullptr, nullptr);

  if (refused || timedOut || answer->error() != QNetworkReply::NoError) return false;
  const QVariant status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299) return false;
  return file.commit();
}

}  // namespace bw
