#include "units/tape.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "project/app_state.h"
#include "project/records.h"

namespace bw {
namespace {

struct FractionRow {
  double decimal;
  int denominator;
};
// Halves first, so the first row that fits gives the fraction in lowest terms.
constexpr std::array<FractionRow, 6> kFractionTable{
    {{0.5, 2}, {0.25, 4}, {0.125, 8}, {0.0625, 16}, {0.03125, 32}, {0.015625, 64}}};

// The vulgar fractions a keyboard or a paste may bring, in UTF-8.
struct VulgarFraction {
  std::string_view utf8;
  double value;
};
constexpr std::array<VulgarFraction, 7> kVulgarFractions{{{"\u00BD", 0.5},
                                                          {"\u00BC", 0.25},
                                                          {"\u00BE", 0.75},
                                                          {"\u215B", 0.125},
                                                          {"\u215C", 0.375},
                                                          {"\u215D", 0.625},
                                                          {"\u215E", 0.875}}};
constexpr std::string_view kInchMarks[] = {"\"", "\u2033"};

// Reads one piece of typed text from the front, left to right.
class TapeScanner {
 public:
  explicit TapeScanner(std::string_view text) : rest_(text) {}
  bool AtEnd() const { return rest_.empty(); }
  bool SkipBlanks() {
    const std::size_t before = rest_.size();
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    return rest_.size() != before;
  }
  bool Take(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  // A run of digits; false when there is none. A run too long for a double reads as infinity,
  // which every caller refuses.
  bool Digits(double& value) {
    std::size_t n = 0;
    while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9') ++n;
    if (n == 0) return false;
    const auto [ptr, ec] = std::from_chars(rest_.data(), rest_.data() + n, value);
    if (ec != std::errc() || ptr != rest_.data() + n) value = HUGE_VAL;
    rest_.remove_prefix(n);
    return true;
  }
  // Digits, an optional point and more digits: 34, 34.5, .5, 34. (at least one digit).
  bool Decimal(double& value) {
    std::size_t n = 0;
    std::size_t digits = 0;
    while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9') ++n, ++digits;
    if (n < rest_.size() && rest_[n] == '.') {
      ++n;
      while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9') ++n, ++digits;
    }
    if (digits == 0) return false;
    const auto [ptr, ec] =
        std::from_chars(rest_.data(), rest_.data() + n, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != rest_.data() + n) value = HUGE_VAL;
    rest_.remove_prefix(n);
    return true;
  }
  bool Vulgar(double& value) {
    for (const auto& fraction : kVulgarFractions) {
      if (rest_.substr(0, fraction.utf8.size()) == fraction.utf8) {
        rest_.remove_prefix(fraction.utf8.size());
        value = fraction.value;
        return true;
      }
    }
    return false;
  }
  // "n/d" with optional blanks around the bar; the denominator may not be 0.
  bool Fraction(double& value) {
    double numerator = 0;
    double denominator = 0;
    if (!Digits(numerator)) return false;
    SkipBlanks();
    if (!Take('/')) return false;
    SkipBlanks();
    if (!Digits(denominator) || denominator == 0) return false;
    value = numerator / denominator;
    return true;
  }

 private:
  std::string_view rest_;
};

std::string_view WithoutInchMark(std::string_view text) {
  for (std::string_view mark : kInchMarks) {
    if (text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark) {
      text.remove_suffix(mark.size());
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      return text;
    }
  }
  return text;
}

// Not a control character (C0, Delete, C1): a key that writes something.
bool PrintableKey(char32_t key) {
  return key >= 0x20 && key != 0x7F && !(key >= 0x80 && key < 0xA0);
}

bool UsesTapeNotation(std::string_view text) {
  for (char c : text)
    if (c == '-' || c == '"' || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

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
  const auto written = std::to_chars(formatted, formatted + sizeof formatted,
                                     static_cast<double>(num), std::chars_format::fixed, 6);
  const std::string_view text(formatted, written.ptr - formatted);
  const auto point = text.find('.');
  const std::string whole(text.substr(0, point));
  double frac = 0;
  std::from_chars(text.data() + point, text.data() + text.size(), frac);  // ".500000"
  for (const auto& row : kFractionTable) {
    const double n = std::round(frac / row.decimal);
    if (n * row.decimal == frac) {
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
  return "0";
}

}  // namespace

std::string FloatToFraction(float num) {
  if (!std::isfinite(num)) return "0";                      // a damaged record: no tape reads that
  if (!(num < 0)) return PositiveFraction(std::fabs(num));  // -0 reads as 0
  // Computed lengths can come out negative; show them as such, never as a positive value.
  std::string positive = PositiveFraction(-num);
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
  // The hyphen, inch mark and vulgar fractions of tape notation; plain texts keep their
  // long-standing reading below ("1 2 3" is 24, a sign reads as one).
  if (UsesTapeNotation(trimmed)) {
    if (const std::optional<double> value = ReadTapeText(trimmed))
      return static_cast<float>(*value);
  }
  std::string wholeText = "0";
  std::string rest(trimmed);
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
  double fraction = rest.empty() ? 0 : static_cast<float>(FractionToDouble(rest));
  // A negative whole part carries its sign to the fraction ("-34 1/2" is -34.5).
  if (wholeText.front() == '-') fraction = -fraction;
  return static_cast<float>(whole + fraction);
}

std::optional<double> ReadTapeText(std::string_view text) {
  text = WithoutInchMark(TrimBlanks(text));
  double value = 0;
  // One number alone: a decimal, a fraction or a vulgar fraction.
  for (bool (TapeScanner::*read)(double&) :
       {&TapeScanner::Decimal, &TapeScanner::Fraction, &TapeScanner::Vulgar}) {
    TapeScanner alone(text);
    if ((alone.*read)(value) && alone.AtEnd()) return value;
  }
  // A whole number and a part of an inch: "34 1/2", "34-1/2", "34½", "34 ½", "34-½".
  TapeScanner scan(text);
  double whole = 0;
  if (!scan.Digits(whole)) return std::nullopt;
  const bool blank = scan.SkipBlanks();
  const bool hyphen = scan.Take('-');
  if (hyphen) scan.SkipBlanks();
  double fraction = 0;
  if (scan.Vulgar(fraction) || ((blank || hyphen) && scan.Fraction(fraction))) {
    if (scan.AtEnd() && fraction < 1) return whole + fraction;
  }
  return std::nullopt;
}

std::string InvalidMeasurementText(std::string_view typed) {
  return "Invalid Measurement " + std::string(typed) +
         "\nType a measurement as 34 1/2, 34-1/2, 34.5 or 3/4, less than 9000 inches.";
}

TapeCheck EditTape(std::string_view typed) {
  const TapeCheck rejected{true, std::string(typed)};
  if (TrimBlanks(typed).empty()) return {false, std::string(typed)};
  const std::optional<double> read = ReadTapeText(typed);
  if (!read || !std::isfinite(*read) || *read >= kTapeLimit) return rejected;
  const auto value = static_cast<float>(*read);
  char shortest[64];
  auto [end, ec] =
      std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
  if (ec != std::errc()) return rejected;
  const std::string general(shortest, end);
  if (general == "0") return rejected;  // zero is not a measurement
  const auto point = general.find('.');
  if (point == std::string::npos) return {false, general};
  if (general.size() - point - 1 > 6) return rejected;
  std::string fraction = FloatToFraction(value);
  if (fraction == "0") return rejected;  // not a whole 1/64
  return {false, fraction};
}

bool KeyPressFrac(char32_t key) {
  return PrintableKey(key) ||
         (key < 0x80 && COM_FRACLIST.find(static_cast<char>(key)) != std::string_view::npos);
}

bool KeyPressNum(char32_t key) {
  return PrintableKey(key) ||
         (key < 0x80 && COM_NUMLIST.find(static_cast<char>(key)) != std::string_view::npos);
}

}  // namespace bw
