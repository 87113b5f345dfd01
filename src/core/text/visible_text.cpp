/*
 * Detects ASCII control bytes in text and builds a copy for display with each control byte
 * replaced by U+FFFD.
 */
#include "text/visible_text.h"

#include <algorithm>

namespace bw {

bool IsControlByte(unsigned char c) {
  return c < 32 || c == 127;
}

bool HasControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
}

std::string VisibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Bytes of 128 and above, such as UTF-8 sequences, pass unchanged; each control byte becomes
    // three bytes, so the result can grow past the reserved size.
    if (!IsControlByte(static_cast<unsigned char>(c))) {
      shown += c;
      continue;
    }
    shown += "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  }
  return shown;
}

}  // namespace bw
