// What a user may type into a measurement or whole-number field, and what the field must make
// of it: the tape text it shows, or a refusal (the text is reported and never read as another
// number). Run through key events against the real fields of both editing windows.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <vector>

namespace bw::test {

struct TypedText {
  QString typed;
  QString accepted;  // the text shown after leaving the field; null when refused
};

// Types the text key by key; characters without a key of their own (½) arrive as a key
// event carrying the character, as from a keyboard layout or an input method.
inline void KeyClicks(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

inline std::vector<TypedText> TypedMeasurements() {
  const QString refused;
  return {
      {"34 1/2", "34 1/2"},
      {"34-1/2", "34 1/2"},
      {"34 1/2\"", "34 1/2"},
      {"34-1/2\"", "34 1/2"},
      {"34\"", "34"},
      {"34.5", "34 1/2"},
      {".75", " 3/4"},
      {"3/4", " 3/4"},
      {"34 3 / 4", "34 3/4"},
      {QString::fromUtf8("34\u00BD"), "34 1/2"},
      {QString::fromUtf8("34 \u00BE"), "34 3/4"},
      {QString::fromUtf8("34-\u215D"), "34 5/8"},
      {"2x4", refused},
      {"34 1/", refused},
      {"36 1/2 1/4", refused},
      {"600mm", refused},
      {"1 2 3", refused},
      {"34 3/2", refused},
      {"3/0", refused},
      {"34.5.1", refused},
      {"-2", refused},
      {"9000", refused},
      {"1234567890123456789012345678901234567890", refused},
      {"34.1", refused},
      {"0", refused},
  };
}

// Whole-number fields: blanks around a count are harmless, anything else is refused.
inline std::vector<TypedText> TypedCounts() {
  const QString refused;
  return {{"3", "3"},       {"2 ", "2 "},    {"3o", refused}, {"2x4", refused},
          {"1.5", refused}, {"-1", refused}, {"1 2", refused}};
}

}  // namespace bw::test
