/*
 * Parses and formats lengths held as whole counts of 1/64 inch. ParseLength64 accepts an optional
 * minus and then a whole or decimal number of inches, a fraction, or a whole number and a
 * fraction, and refuses anything that is not an exact 64th. FormatLength64 writes the fraction in
 * lowest terms, and DecimalInches writes six decimals.
 */
#include "units/length.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace bw {
namespace {

bool ParseWhole(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, and from_chars for integers accepts a leading '-' but not
  // '+'.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Length64> ParseLength64(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
    // A blank right after the minus is refused, so "- 3" does not parse.
    if (text.empty() || text.front() == ' ') return std::nullopt;
  }
  std::string_view wholePart = text;
  std::string_view fractionPart;
  if (const auto space = text.find(' '); space != std::string_view::npos) {
    wholePart = text.substr(0, space);
    fractionPart = text.substr(space + 1);
    while (!fractionPart.empty() && fractionPart.front() == ' ') fractionPart.remove_prefix(1);
    // With a blank, the part after it must be a fraction: "3 4" is refused, while "3 1/2" gives
    // the whole part 3 and the fraction "1/2".
    if (fractionPart.find('/') == std::string_view::npos) return std::nullopt;
  } else if (text.find('/') != std::string_view::npos) {
    wholePart = {};
    fractionPart = text;
  }

  std::int64_t total = 0;  // in 1/64
  if (!wholePart.empty()) {
    const auto dot = wholePart.find('.');
    std::int64_t whole = 0;
    // A leading point with digits after it is allowed: for ".5" the empty text before the point
    // fails to parse, but whole stays 0.
    if (!ParseWhole(wholePart.substr(0, dot), whole) && !(dot == 0 && wholePart.size() > 1)) {
      return std::nullopt;
    }
    // Capping whole at 2^40 keeps whole * kPerInch64 inside int64.
    if (whole > (std::int64_t{1} << 40)) return std::nullopt;
    total = whole * kPerInch64;
    if (dot != std::string_view::npos) {
      // A decimal cannot also carry a fraction, so "3.5 1/2" is refused.
      if (!fractionPart.empty()) return std::nullopt;
      const std::string_view digits = wholePart.substr(dot + 1);
      // At most 12 digits keeps the denominator at 10^12 or less and numerator * kPerInch64 inside
      // int64.
      if (digits.size() > 12) return std::nullopt;
      std::int64_t numerator = 0;
      if (!digits.empty() && !ParseWhole(digits, numerator)) return std::nullopt;
      std::int64_t denominator = 1;
      for (std::size_t i = 0; i < digits.size(); ++i) denominator *= 10;
      // Only exact 64ths pass: "3.25" gives 25*64 = 1600, which divides by 100 and adds 16, while
      // "3.1" gives 640 % 10, which is not 0, so it is refused.
      if ((numerator * kPerInch64) % denominator != 0) return std::nullopt;
      total += numerator * kPerInch64 / denominator;
    }
  }
  if (!fractionPart.empty()) {
    const auto slash = fractionPart.find('/');
    std::int64_t numerator = 0, denominator = 0;
    // The numerator and denominator must be whole, the denominator positive, and the numerator
    // non-negative and not past 2^40; the value must also be an exact 64th, so "3/8" gives 24 and
    // "1/3" is refused.
    if (!ParseWhole(fractionPart.substr(0, slash), numerator) ||
        !ParseWhole(fractionPart.substr(slash + 1), denominator) || denominator <= 0 ||
        numerator < 0 || numerator > (std::int64_t{1} << 40) ||
        (numerator * kPerInch64) % denominator != 0) {
      return std::nullopt;
    }
    total += numerator * kPerInch64 / denominator;
  }
  // The sign applies to the whole total, so "-3 1/2" gives -224.
  return negative ? -total : total;
}

std::string FormatLength64(Length64 length) {
  // Zero is written as "0"; for other values a zero whole part is left out, so 32 gives "1/2".
  if (length == 0) return "0";
  std::string sign = length < 0 ? "-" : "";
  const Length64 magnitude = length < 0 ? -length : length;
  const Length64 whole = magnitude / kPerInch64;
  Length64 numerator = magnitude % kPerInch64;
  Length64 denominator = kPerInch64;
  // The denominator is a power of two, so halving both while the numerator is even reaches lowest
  // terms: 48/64 becomes 3/4.
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  std::string text = sign;
  if (whole != 0) text += std::to_string(whole);
  if (numerator != 0) {
    if (whole != 0) text += ' ';
    text += std::to_string(numerator) + "/" + std::to_string(denominator);
  }
  return text;
}

std::string DecimalInches(Length64 length) {
  const Length64 whole = length / kPerInch64;
  // Each 64th is 15625 millionths, so 200, which is 3 and 8/64, gives "3.125000".
  const Length64 millionths = (length % kPerInch64) * 15625;  // 1/64 = 0.015625
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lld.%06lld", static_cast<long long>(whole),
                static_cast<long long>(millionths));
  return buffer;
}

}  // namespace bw
