/*
 * Names a measurement edit from its table row and gives its label a spoken form without mnemonic
 * marks.
 */
#include "tape_field_row.h"

#include <QLabel>
#include <QLineEdit>

namespace bw {

QString SpokenCaption(QString caption) {
  // "&&" is parked as \x01 so the single marks can be dropped: "Save && &Close" becomes "Save \x01
  // Close", then "Save & Close".
  return caption.replace("&&", "\x01").remove('&').replace('\x01', '&').simplified();
}

QLabel* LabelTapeEdit(QLineEdit* edit, const TapeFieldRow& row) {
  edit->setObjectName(row.name);
  edit->setAlignment(Qt::AlignCenter);
  edit->setToolTip(row.hint);
  if (row.caption == nullptr || *row.caption == '\0') return nullptr;
  auto* label = new QLabel(row.caption, edit->parentWidget());
  label->setObjectName(QString(row.name) + "Label");
  label->setBuddy(edit);
  edit->setAccessibleName(SpokenCaption(row.caption));
  return label;
}

}  // namespace bw
