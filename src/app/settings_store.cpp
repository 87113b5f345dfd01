/*
 * Gives SettingsStore one QSettings handle per call. OpenStore chooses the native per-user store
 * when no INI path was given, and otherwise an INI file. Reads that find no usable value write the
 * caller's default back through SetRegB or SetRegS and swallow any error from that write. Writes
 * go through Store, which syncs at once and turns a failed status into a std::runtime_error naming
 * the key, the file and the reason. TextTyped decides whether a text value may be read as a
 * number.
 */
#include "settings_store.h"

#include <QMetaType>
#include <QSettings>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <utility>

namespace bw {

namespace {

constexpr char kOrganisation[] = "Larchmoor";
constexpr char kApplication[] = "Boxwright";

// Store calls this only after a failed status, so NoError never reaches here; any other status
// falls to the generic text.
QString Reason(QSettings::Status status) {
  switch (status) {
    case QSettings::AccessError:
      return QStringLiteral("the store cannot be written (access denied or disk full)");
    case QSettings::FormatError:
      return QStringLiteral("the store is damaged and is left as it is");
    default:
      return QStringLiteral("unknown error");
  }
}

// One store handle per call, opened and closed within it, so nothing is cached between calls.
std::unique_ptr<QSettings> OpenStore(const QString& iniPath) {
  // An empty path selects the native per-user store, named by the organisation and application
  // constants above.
  if (iniPath.isEmpty())
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                                       kApplication);
  return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

// True when texts stand for every value (an INI file); the registry keeps real types.
bool TextTyped(const QSettings& store) {
#ifdef Q_OS_WIN
  // On Windows the native store keeps real types, so a text found there is not taken as a number;
  // every other format holds texts only.
  return store.format() != QSettings::NativeFormat;
#else
  (void)store;
  return true;
#endif
}

void Store(const QString& iniPath, const QString& sect, const QString& ident,
           const QVariant& value) {
  auto store = OpenStore(iniPath);
  // If opening already failed, nothing is written, but the status check below still reports the
  // failure.
  if (store->status() == QSettings::NoError) {
    store->setValue(sect + '/' + ident, value);
    // sync flushes at once, so a write failure shows in status() before the handle is destroyed.
    store->sync();
  }
  if (store->status() != QSettings::NoError)
    throw std::runtime_error(QStringLiteral("Cannot save the setting %1/%2 in %3: %4")
                                 .arg(sect, ident, store->fileName(), Reason(store->status()))
                                 .toStdString());
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(QString iniPath) : iniPath_(std::move(iniPath)) {}

bool SettingsStore::GetRegB(const QString& sect, const QString& ident, bool valu) const {
  auto store = OpenStore(iniPath_);
  if (store->status() != QSettings::NoError) return valu;
  QVariant value = store->value(sect + '/' + ident);
  bool ok = false;
  qlonglong number = 0;
  // Only integer types, or a text in a text-typed store, count as a Boolean. For example, the INI
  // text " 1 " trims to 1 and reads true, while "yes" fails toLongLong. Any other type, a stored
  // bool included, falls through, and the default is written over it.
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      number = value.toLongLong(&ok);
      break;
    case QMetaType::QString:
      if (TextTyped(*store)) number = value.toString().trimmed().toLongLong(&ok);
      break;
    default:
      break;
  }
  if (ok) return number != 0;
  // A failed write of the default is dropped here, so the caller still gets valu.
  try {
    SetRegB(sect, ident, valu);
  } catch (const std::exception&) {
    // A read never fails towards its caller.
  }
  return valu;
}

QString SettingsStore::GetRegS(const QString& sect, const QString& ident,
                               const QString& valu) const {
  // The inner block closes the read handle before SetRegS opens its own handle to write the
  // default.
  QString result;
  {
    auto store = OpenStore(iniPath_);
    if (store->status() != QSettings::NoError) return valu;
    QVariant value = store->value(sect + '/' + ident);
    if (value.typeId() == QMetaType::QString) result = value.toString();
  }
  if (!result.isEmpty()) return result;
  try {
    SetRegS(sect, ident, valu);
  } catch (const std::exception&) {
    // A read never fails towards its caller.
  }
  return valu;
}

QString SettingsStore::PeekS(const QString& sect, const QString& ident) const {
  auto store = OpenStore(iniPath_);
  if (store->status() != QSettings::NoError) return {};
  const QVariant value = store->value(sect + '/' + ident);
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void SettingsStore::SetRegB(const QString& sect, const QString& ident, bool valu) const {
  // The value is stored as the integer 1 or 0, which GetRegB's integer and text cases both read
  // back.
  Store(iniPath_, sect, ident, QVariant(valu ? 1 : 0));
}

void SettingsStore::SetRegS(const QString& sect, const QString& ident, const QString& valu) const {
  Store(iniPath_, sect, ident, QVariant(valu));
}

QString SettingsStore::Location() const {
  // A store is opened only to report its location; for the native store on Windows this is the
  // registry path.
  return OpenStore(iniPath_)->fileName();
}

}  // namespace bw
