// Points HOME and the XDG folders into a test's temporary folder, so settings, the error log
// and the runtime socket never touch the real user's.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace bw::test {

// Makes root/home, root/xdg_config_home and root/xdg_data_home and points the variables there.
inline void PointHomeInto(const QTemporaryDir& root) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const QString dir = root.filePath(QString::fromLatin1(name).toLower());
    QDir().mkpath(dir);
    qputenv(name, dir.toUtf8());
  }
}

// Sets environment variables for as long as it lives, then puts back what was there before.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) qputenv(it->first, it->second);
  }

  void Set(const char* name, const QByteArray& value) {
    saved_.emplace_back(name, qgetenv(name));
    qputenv(name, value);
  }
  // HOME and the XDG config and data folders, all at `folder`.
  void PointHomeAt(const QString& folder) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
      Set(name, folder.toUtf8());
  }

 private:
  std::vector<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace bw::test
