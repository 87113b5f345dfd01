/*
 * Small widget helpers: background fill, count parsing, single Tab stops for option groups, tape
 * text and value labels whose accessible name follows their text.
 */
#include "widget_helpers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "cabinet/field_rules.h"
#include "units/tape.h"

namespace bw {

void Fill(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

std::optional<std::int16_t> FieldCount(const QLineEdit* field) {
  return ParseCount(field->text().toStdString());
}

void OneTabStop(QButtonGroup* group) {
  // Only the checked button, or the first while none is checked, keeps Tab focus.
  const auto onlySelectedByTab = [group] {
    const QList<QAbstractButton*> buttons = group->buttons();
    QAbstractButton* stop = group->checkedButton();
    if (stop == nullptr && !buttons.isEmpty()) stop = buttons.front();
    // The others still take the focus by a click, and by the arrow keys from the stop.
    for (QAbstractButton* button : buttons)
      button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
  };
  // Runs again on every toggle, so the Tab stop moves with the selection; the first call sets it
  // for the current state.
  QObject::connect(group, &QButtonGroup::buttonToggled, group, onlySelectedByTab);
  onlySelectedByTab();
}

QString TapeText(float inches) {
  return QString::fromStdString(FloatToFraction(inches));
}

ValueLabel::ValueLabel(const QString& objectName, const QString& caption, QWidget* parent)
    : QLabel(parent), caption_(caption) {
  setObjectName(objectName);
  setProperty(kProperty, true);
  // Even with no value yet the accessible name is set, as "caption: " or empty.
  SetValue(QString());
}

void ValueLabel::SetValue(const QString& value) {
  setText(value);
  setAccessibleName(caption_.isEmpty() ? value : caption_ + QStringLiteral(": ") + value);
}

}  // namespace bw
