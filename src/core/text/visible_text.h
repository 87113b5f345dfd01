// Names as they may be shown: a cabinet or project name comes from a file anyone can edit, and
// a line break or other control character in it must never forge a line of a report or bend a
// window's text. Shown text replaces each control character by the replacement character "�",
// which every common font draws; the stored bytes are never changed.
#pragma once

#include <string>
#include <string_view>

namespace bw {

// A control character: the bytes 0 to 31 and 127.
bool IsControlByte(unsigned char c);

// True when text holds a control character anywhere.
bool HasControlCharacters(std::string_view text);

// text with every control character replaced by U+FFFD; other bytes unchanged. Text without
// control characters comes back as it is.
std::string VisibleText(std::string_view text);

}  // namespace bw
