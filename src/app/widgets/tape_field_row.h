// One row of a window's table of measurement fields, and the edit made from it. The cabinet
// and defaults windows both build their measurement edits from rows of this type.
#pragma once

#include <QString>

#include "project/records.h"

class QLabel;
class QLineEdit;

namespace bw {

struct TapeFieldRow {
  const char* name = nullptr;         // object name of the edit; its label is name + "Label"
  const char* caption = nullptr;      // its label; empty for an edit labelled on its own
  float DEF738::*defaults = nullptr;  // the project default the field edits or falls back to
  const char* fallback = nullptr;     // what a rejected entry becomes where no default applies
  const char* hint = nullptr;         // lines separated by line feeds
};

// What a screen reader says for a caption: without its mnemonic marks and extra blanks.
QString SpokenCaption(QString caption);

// Gives the edit the row's object name, hint and centred text and, for a row with a caption,
// the label that names it (heard as its accessible name). Returns the label, or nullptr.
QLabel* LabelTapeEdit(QLineEdit* edit, const TapeFieldRow& row);

}  // namespace bw
