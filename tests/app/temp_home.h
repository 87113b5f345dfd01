// Points HOME and the XDG folders into a test's temporary folder, so settings, the error log
// and the runtime socket never touch the real user's.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace bw::test {

// Makes root/home, root/xdg_config_home and root/xdg_data_home and points the variables there.
inline void PointHomeInto(const QTemporaryDir& root) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const QString dir = root.filePath(QString::fromLatin1(name).toLower());
    QDir().mkpath(dir);
    qputenv(name, dir.toUtf8());
  }
}

}  // namespace bw::test
