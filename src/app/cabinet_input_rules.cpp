// The rule of each field of the cabinet input window, run when the field is left or an option
// is clicked. Placeholder: no rule is in place yet, so leaving a field changes nothing.
#include "cabinet_input_window.h"

namespace bw {

void Tfm_Input::ConnectFieldRules() {}

void Tfm_Input::FieldExit(QLineEdit* field) {
  Q_UNUSED(field);
}

void Tfm_Input::ChoiceClick(QButtonGroup* group) {
  Q_UNUSED(group);
}

}  // namespace bw
