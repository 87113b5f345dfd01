/*
 * Turns text into address-safe form one byte at a time: letters, digits and "-._~" are copied, and
 * every other byte becomes "%" and two upper-case hexadecimal digits.
 */
#include "services/percent_encode.h"

namespace bw {

std::string PercentEncode(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  static constexpr std::string_view kUnreserved = "-._~";
  std::string result;
  result.reserve(text.size());
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        kUnreserved.find(static_cast<char>(c)) != std::string_view::npos) {
      result += static_cast<char>(c);
    } else {
      result += '%';
      // The high half of the byte comes first, so a blank, byte 0x20, gives %20.
      result += kHex[c >> 4];
      result += kHex[c & 15];
    }
  }
  return result;
}

}  // namespace bw
