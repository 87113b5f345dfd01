#include "widget_helpers.h"

#include <QPalette>
#include <QWidget>

#include "tape.h"

namespace bw {

void Fill(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QString TapeText(float inches) {
  return QString::fromStdString(FloatToFraction(inches));
}

ValueLabel::ValueLabel(const QString& objectName, const QString& caption, QWidget* parent)
    : QLabel(parent), caption_(caption) {
  setObjectName(objectName);
  setProperty(kProperty, true);
  SetValue(QString());
}

void ValueLabel::SetValue(const QString& value) {
  setText(value);
  setAccessibleName(caption_.isEmpty() ? value : caption_ + QStringLiteral(": ") + value);
}

}  // namespace bw
