// Applying and discarding the pending edits of the shown cabinet. Placeholder: Apply writes
// nothing yet; Discard shows the cabinet again as stored.
#include "cabinet_input_window.h"

namespace bw {

void Tfm_Input::btnSaveChangesClick() {}

void Tfm_Input::btnIgnoreChangesClick() {
  ShowCabinet();
}

}  // namespace bw
