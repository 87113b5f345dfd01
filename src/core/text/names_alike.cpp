#include "text/names_alike.h"

namespace bw {
namespace {

// The base letters of U+00C0 to U+00FF (0: keep the character as it is).
constexpr char kLatin1Base[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // C0-CF
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   0,    // D0-DF
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // E0-EF
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   'y',  // F0-FF
};

bool Blank(unsigned char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string LooseName(std::string_view name) {
  std::string folded;
  bool blank = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (Blank(c)) {
      blank = !folded.empty();
      continue;
    }
    if (blank) folded += ' ';
    blank = false;
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0u;
    // Combining marks U+0300 to U+036F: CC 80 to CD AF.
    if ((c == 0xCC && next >= 0x80 && next <= 0xBF) || (c == 0xCD && next >= 0x80 && next <= 0xAF)) {
      ++i;
      continue;
    }
    // U+00C0 to U+00FF: C3 80 to C3 BF.
    if (c == 0xC3 && next >= 0x80 && next <= 0xBF && kLatin1Base[next - 0x80] != 0) {
      folded += kLatin1Base[next - 0x80];
      ++i;
      continue;
    }
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  }
  return folded;
}

const std::string* NameAlike(std::string_view name, const std::vector<std::string>& names) {
  const std::string loose = LooseName(name);
  for (const std::string& candidate : names)
    if (LooseName(candidate) == loose) return &candidate;
  return nullptr;
}

}  // namespace bw
