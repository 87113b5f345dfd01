#include "https_address.h"

namespace bw {

bool IsHttpsAddress(const QUrl& address) {
  return address.isValid() && address.scheme() == QLatin1String("https") &&
         !address.host().isEmpty();
}

bool IsHttpsAddress(const QString& address) {
  return IsHttpsAddress(QUrl(address, QUrl::StrictMode));
}

bool StaysOnHost(const QUrl& origin, const QUrl& target) {
  // QUrl keeps the scheme and host in lower case, so the comparison ignores case.
  return IsHttpsAddress(origin) && IsHttpsAddress(target) && origin.host() == target.host() &&
         origin.port(443) == target.port(443);
}

}  // namespace bw
