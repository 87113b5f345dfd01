// The rules for addresses the program downloads from: https only, and a redirect only to the
// host (and port) that was asked, so no other server decides what is fetched.
#pragma once

#include <QString>
#include <QUrl>

namespace bw {

// A valid https address with a host.
bool IsHttpsAddress(const QUrl& address);
bool IsHttpsAddress(const QString& address);

// True when `target` is an https address on the same host and port as `origin`.
bool StaysOnHost(const QUrl& origin, const QUrl& target);

}  // namespace bw
