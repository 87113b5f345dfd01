// Small widget helpers every window uses.
#pragma once

#include <cstdint>
#include <optional>

#include <QColor>
#include <QLabel>
#include <QString>

class QButtonGroup;
class QLineEdit;
class QWidget;

namespace bw {

// Paints the widget's background in `colour` (its palette's Window role).
void Fill(QWidget* widget, const QColor& colour);

// A measurement as read off a tape ("34 1/2"), as the fields show it.
QString TapeText(float inches);

// The whole number a count field holds; nothing when its text is not one.
std::optional<std::int16_t> FieldCount(const QLineEdit* field);

// Makes a group of options one stop of the Tab key, as on every desktop: Tab reaches the
// selected option (the first while none is), and the arrow keys move between the options.
// Call it once the group holds its buttons.
void OneTabStop(QButtonGroup* group);

// A label that shows a value (a version, a name, a count). Screen readers hear a label only by
// its accessible name, so the name follows the text: "caption: value", or the value alone
// when there is no caption. Set the value with SetValue, never with setText.
class ValueLabel : public QLabel {
  Q_OBJECT
 public:
  // Labels that show values carry this property, so checks can find every one of them.
  static constexpr const char* kProperty = "bwShowsValue";

  ValueLabel(const QString& objectName, const QString& caption, QWidget* parent);

  void SetValue(const QString& value);
  const QString& Caption() const { return caption_; }

 private:
  QString caption_;
};

}  // namespace bw
