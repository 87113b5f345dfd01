/*
 * Converts lengths between floats and tape text with fractions down to 1/64, and checks what a
 * user types into a measurement field. EditTape checks the characters and parses the text with
 * FullFractionToFloat, which splits off the whole part and reads the rest with FractionToDouble
 * and ReadNumber. It then rewrites the value as tape text through FloatToFraction and
 * PositiveFraction. Numbers are read and written with from_chars and to_chars, so the point is "."
 * whatever the locale.
 */
#include "tape.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app_state.h"
#include "records.h"

namespace bw {
namespace {

struct FractionRow {
  double decimal;
  int denominator;
};
// Halves first, so the first row that fits gives the fraction in lowest terms.
constexpr std::array<FractionRow, 6> kFractionTable{
    {{0.5, 2}, {0.25, 4}, {0.125, 8}, {0.0625, 16}, {0.03125, 32}, {0.015625, 64}}};

// There is no minus sign here, so EditTape rejects negative input.
constexpr std::string_view kValidChars = "0123456789 ./";

// Every byte at or below space counts as a blank, so tabs and line ends are trimmed as well.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// A decimal number with "." as the point, whatever the user's locale; nothing else around it.
bool ReadNumber(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // chars_format::fixed refuses exponents such as "1e3", and the whole trimmed text must be
  // consumed, so "3x" fails.
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

double FractionToDouble(std::string_view frac) {
  const auto bar = frac.find('/');
  double value = 0;
  if (bar == std::string_view::npos) {
    if (!ReadNumber(frac, value)) {
      throw std::invalid_argument("not a number: " + std::string(frac));
    }
    return value;
  }
  double numerator = 0;
  double denominator = 0;
  // An unreadable side of the bar gives 0 without throwing, while unreadable text with no bar
  // throws.
  if (!ReadNumber(frac.substr(0, bar), numerator) ||
      !ReadNumber(frac.substr(bar + 1), denominator)) {
    return 0;
  }
  if (denominator == 0) throw std::invalid_argument("division by zero: " + std::string(frac));
  return numerator / denominator;
}

std::string PositiveFraction(float num) {
  // to_chars/from_chars: the point is "." whatever locale the program runs under.
  char formatted[64];
  // Six fixed digits are written: 0.5f gives "0.500000" and 34.5f gives "34.500000".
  const auto written = std::to_chars(formatted, formatted + sizeof formatted,
                                     static_cast<double>(num), std::chars_format::fixed, 6);
  const std::string_view text(formatted, written.ptr - formatted);
  const auto point = text.find('.');
  const std::string whole(text.substr(0, point));
  double frac = 0;
  std::from_chars(text.data() + point, text.data() + text.size(), frac);  // ".500000"
  // Rows go from halves down to 64ths, and the first row whose step divides frac exactly wins. For
  // 0.75, 0.75/0.5 rounds to 2 and 2*0.5 is 1, so the halves row fails; 0.75/0.25 is 3 and 3*0.25
  // is 0.75, so the result is "3/4".
  for (const auto& row : kFractionTable) {
    const double n = std::round(frac / row.decimal);
    if (n * row.decimal == frac) {
      // A whole part of 0 is dropped, so 0.5 gives " 1/2" with a leading blank, and 0.0 gives the
      // empty text because n is 0 at the halves row.
      std::string result = (whole != "0") ? whole : std::string();
      if (n > 0) {
        result.append(" ")
            .append(std::to_string(static_cast<long long>(n)))
            .append("/")
            .append(std::to_string(row.denominator));
      }
      return result;
    }
  }
  // No row matched, so the value is not a multiple of 1/64, for example 0.01.
  return "0";
}

}  // namespace

std::string FloatToFraction(float num) {
  if (!std::isfinite(num)) return "0";                      // a damaged record: no tape reads that
  // !(num < 0) takes both +0 and -0, and fabs drops the sign of -0.
  if (!(num < 0)) return PositiveFraction(std::fabs(num));  // -0 reads as 0
  // Computed lengths can come out negative; show them as such, never as a positive value.
  std::string positive = PositiveFraction(-num);
  // A negative value that formats to nothing stays unsigned; the leading blank of a value below 1
  // is dropped, so -0.5 gives "-1/2".
  if (positive.empty() || positive == "0") return positive;
  if (positive.front() == ' ') positive.erase(0, 1);
  return "-" + positive;
}

float FractionToFloat(std::string_view frac) {
  return static_cast<float>(FractionToDouble(frac));
}

float FullFractionToFloat(std::string_view frac) {
  const std::string_view trimmed = TrimBlanks(frac);
  if (trimmed.empty()) return 0;
  std::string wholeText = "0";
  std::string rest(trimmed);
  // Only the first blank splits the text, and every blank after it is removed from the fraction,
  // so "34 1 / 2" reads as 34 and "1/2".
  const auto blank = trimmed.find(' ');
  if (blank != std::string_view::npos) {
    wholeText = std::string(trimmed.substr(0, blank));
    rest.clear();
    for (char c : trimmed.substr(blank + 1))
      if (c != ' ') rest += c;
  }
  double whole = 0;
  if (!ReadNumber(wholeText, whole)) {
    throw std::invalid_argument("not a number: " + wholeText);
  }
  // The fraction is rounded through float before it is added to the whole part.
  double fraction = rest.empty() ? 0 : static_cast<float>(FractionToDouble(rest));
  // A negative whole part carries its sign to the fraction ("-34 1/2" is -34.5).
  if (wholeText.front() == '-') fraction = -fraction;
  return static_cast<float>(whole + fraction);
}

TapeCheck EditTape(std::string_view typed) {
  const TapeCheck rejected{true, std::string(typed)};
  // Blank input is accepted as typed, not rejected.
  if (TrimBlanks(typed).empty()) return {false, std::string(typed)};
  for (char c : typed) {
    if (kValidChars.find(c) == std::string_view::npos) return rejected;
  }
  float value = 0;
  try {
    value = FullFractionToFloat(typed);
  } catch (const std::invalid_argument&) {
    return rejected;  // a lone point, "34.5.1", "3/0"
  }
  char shortest[64];
  // With no precision given, fixed to_chars writes the shortest text that reads back to this
  // float, such as "34.5" or "24".
  auto [end, ec] =
      std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
  if (ec != std::errc()) return rejected;
  const std::string general(shortest, end);
  // A value of 0, such as "0" or "0/4", is rejected.
  if (general == "0") return rejected;
  const auto point = general.find('.');
  // A whole number goes back as its shortest digits, without any fraction formatting.
  if (point == std::string::npos) return {false, general};
  // Every multiple of 1/64 needs at most six decimals (1/64 is 0.015625), so longer decimals are
  // rejected.
  if (general.size() - point - 1 > 6) return rejected;
  std::string fraction = FloatToFraction(value);
  // Decimals that are not a multiple of 1/64, such as "0.1", come back from FloatToFraction as "0"
  // and are rejected.
  if (fraction == "0") return rejected;
  return {false, fraction};
}

bool KeyPressFrac(char32_t key) {
  // Keys beyond ASCII are refused before the narrowing cast, which would otherwise fold them onto
  // ASCII bytes.
  return key < 128 && COM_FRACLIST.find(static_cast<char>(key)) != std::string_view::npos;
}

bool KeyPressNum(char32_t key) {
  return key < 128 && COM_NUMLIST.find(static_cast<char>(key)) != std::string_view::npos;
}

}  // namespace bw
