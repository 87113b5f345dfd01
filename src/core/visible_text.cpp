/*
 * Makes text with control bytes readable: each byte below 32 and Delete becomes its Unicode
 * control picture in UTF-8, and every other byte, including those of multi-byte UTF-8 characters,
 * passes through unchanged.
 */
#include "visible_text.h"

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
    const auto byte = static_cast<unsigned char>(c);
    if (!IsControlByte(byte)) {
      shown += c;
      continue;
    }
    // U+2400 + code in UTF-8: E2 90 80+code; DEL's picture is U+2421.
    const unsigned picture = byte == 127 ? 0x21u : byte;
    // The picture value is at most 0x21, so the middle byte is always 0x90; for example Tab (9)
    // gives E2 90 89 and Delete gives E2 90 A1.
    shown += '\xE2';
    shown += static_cast<char>(0x90 + (picture >> 6));
    shown += static_cast<char>(0x80 + (picture & 0x3F));
  }
  return shown;
}

}  // namespace bw
