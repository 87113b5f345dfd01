// Checks that a shown window's controls fit: every label's and button's text has the room its
// size hint asks for, every grid column is as wide as its widest cell and its header, and no
// two visible sibling widgets overlap. Each problem names the widget (objectName, else its
// class and text) and the sizes involved.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStackedLayout>
#include <QStringList>
#include <QTabBar>
#include <QTableView>
#include <QWidget>

namespace bw::test {

inline QString Describe(const QWidget* widget) {
  QString name = widget->objectName();
  if (name.isEmpty()) {
    name = QString::fromLatin1(widget->metaObject()->className());
    if (auto* label = qobject_cast<const QLabel*>(widget)) name += " \"" + label->text() + "\"";
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
      name += " \"" + button->text() + "\"";
  }
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (!up->objectName().isEmpty() && up->isWindow()) return up->objectName() + "/" + name;
  return name;
}

// Widgets that draw their own insides: their children are parts of one control, not
// siblings laid out by us.
inline bool IsCompound(const QWidget* widget) {
  return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QTabBar*>(widget) ||
         qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

inline QString SizeText(const QSize& size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

inline void CheckText(const QWidget* widget, QStringList& problems) {
  const auto* label = qobject_cast<const QLabel*>(widget);
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  if (!button && !(label && label->pixmap().isNull() && !label->text().isEmpty())) return;
  QSize need = widget->sizeHint();
  if (label && label->wordWrap()) need = QSize(0, label->heightForWidth(label->width()));
  if (need.width() > widget->width() || need.height() > widget->height())
    problems << QStringLiteral("%1: text needs %2, has %3")
                    .arg(Describe(widget), SizeText(need), SizeText(widget->size()));
}

inline void CheckColumns(const QWidget* widget, QStringList& problems) {
  const auto* table = qobject_cast<const QTableView*>(widget);
  if (!table || !table->model()) return;
  for (int column = 0; column < table->model()->columnCount(); ++column) {
    if (table->isColumnHidden(column)) continue;
    int widest = table->horizontalHeader()->isHidden()
                     ? 0
                     : table->horizontalHeader()->sectionSizeHint(column);
    widest =
        std::max(widest, static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column));
    if (table->columnWidth(column) < widest)
      problems << QStringLiteral("%1: column %2 is %3 wide, its widest cell %4")
                      .arg(Describe(widget))
                      .arg(column)
                      .arg(table->columnWidth(column))
                      .arg(widest);
  }
}

inline void CheckOverlaps(const QWidget* parent, QStringList& problems) {
  QList<const QWidget*> children;
  for (const QObject* object : parent->children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    if (child && !child->isWindow() && child->isVisible() && !child->geometry().isEmpty())
      children << child;
  }
  for (int i = 0; i < children.size(); ++i)
    for (int j = i + 1; j < children.size(); ++j)
      if (children[i]->geometry().intersects(children[j]->geometry()))
        problems
            << QStringLiteral("%1 overlaps %2").arg(Describe(children[i]), Describe(children[j]));
}

// Every problem of the window's visible widgets.
inline QStringList FitProblems(const QWidget* window) {
  QStringList problems;
  QList<const QWidget*> pending{window};
  while (!pending.isEmpty()) {
    const QWidget* widget = pending.takeFirst();
    if (widget != window) {
      CheckText(widget, problems);
      CheckColumns(widget, problems);
    }
    if (IsCompound(widget)) continue;
    CheckOverlaps(widget, problems);
    for (const QObject* object : widget->children()) {
      const auto* child = qobject_cast<const QWidget*>(object);
      if (child && !child->isWindow() && child->isVisible()) pending << child;
    }
  }
  return problems;
}

// Opens every window and page under the running platform and prints what does not fit; the
// exit code is non-zero when a finished window has a problem (tests/app/window_fit_test.cpp).
int WindowFitProbe(int argc, char* argv[]);

}  // namespace bw::test
