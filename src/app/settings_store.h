// The per-user settings (data folder, hint switch, window places) on QSettings: organisation
// "Larchmoor", application "Boxwright", native format (the registry on Windows, on Linux the INI
// file $XDG_CONFIG_HOME/Larchmoor/Boxwright.conf). Every call opens the store, does one read or
// one write and closes it again; nothing is cached between calls.
#pragma once

#include <QString>

namespace bw {

class SettingsStore {
 public:
  // The user's own store.
  SettingsStore();
  // An INI file at iniPath instead, for tests and for a portable set-up.
  explicit SettingsStore(QString iniPath);

  // Reads a Boolean (stored as the integer 1 or 0; any non-zero integer reads as true). A
  // missing value or one that is not an integer stores `valu` and returns it. Never throws.
  bool GetRegB(const QString& sect, const QString& ident, bool valu) const;
  // Reads a text. A missing, empty or non-text value stores `valu` and returns it (so an empty
  // text never sticks). Never throws.
  QString GetRegS(const QString& sect, const QString& ident, const QString& valu) const;
  // Reads a text without storing anything: empty when missing or not a text (for values such
  // as window places, which only closing a window writes). Never throws.
  QString PeekS(const QString& sect, const QString& ident) const;
  // Store a value, replacing any old value and its type. Throw std::runtime_error naming the
  // store and the reason when it cannot be written.
  void SetRegB(const QString& sect, const QString& ident, bool valu) const;
  void SetRegS(const QString& sect, const QString& ident, const QString& valu) const;

  // Where the values live (file path or registry key), for messages.
  QString Location() const;

 private:
  QString iniPath_;  // empty: the native per-user store
};

}  // namespace bw
