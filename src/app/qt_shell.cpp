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

namespace bw {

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

bool QtShell::FetchToFile(const QString& url, const QString& path, int timeoutMs) {
  QUrl address(url, QUrl::StrictMode);
  if (!address.isValid()) return false;
  QNetworkAccessManager network;
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  std::unique_ptr<QNetworkReply> reply(network.get(request));

  // The download blocks the windows (no user input) but keeps the event loop turning.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
    loop.quit();
  });
  timer.start(timeoutMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  timer.stop();

  if (timedOut || reply->error() != QNetworkReply::NoError) return false;
  QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) return false;

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray body = reply->readAll();
  if (file.write(body) != body.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace bw
