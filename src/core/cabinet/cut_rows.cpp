#include "cabinet/cut_rows.h"

#include <cmath>

#include "units/tape.h"

namespace bw {
namespace {

// Beyond this no tape reads a length; such a value comes only from a damaged record.
constexpr double kLargestLength = 1099511627776.0;  // 2^40 inches

// The tape text FloatToFraction gives a whole number of 64ths, worked out in whole numbers so
// that it holds for every length: "34 1/2", " 3/4" (a blank before a fraction alone), "" for 0,
// and a minus sign before the positive form.
std::string SixtyFourthsText(Length64 length) {
  if (length == 0) return {};
  const bool negative = length < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(length) : static_cast<std::uint64_t>(length);
  std::uint64_t numerator = magnitude % kPerInch64;
  std::uint64_t denominator = kPerInch64;
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  const std::uint64_t whole = magnitude / kPerInch64;
  std::string text = whole != 0 ? std::to_string(whole) : std::string();
  if (numerator != 0) {
    text += ' ';
    text += std::to_string(numerator) + "/" + std::to_string(denominator);
  }
  if (!negative) return text;
  if (text.front() == ' ') text.erase(0, 1);
  return "-" + text;
}

}  // namespace

CutSize CutSize::Inches(double inches) {
  // Held as a 32-bit float first, as the record's fields are: a length that is a whole number
  // of 64ths stays exactly what it always was.
  const float held = static_cast<float>(inches);
  if (!std::isfinite(held) || std::fabs(held) >= kLargestLength)
    return CutSize(Kind::Unmeasurable, 0, held);
  // To the nearest 64th; exactly between two, the smaller: a part a 128th small can be fitted,
  // one a 128th large may not go in.
  const double sixtyFourths = std::ceil(static_cast<double>(held) * kPerInch64 - 0.5);
  return CutSize(Kind::Length, static_cast<Length64>(sixtyFourths), 0);
}

CutSize CutSize::Exact(Length64 sixtyFourths) {
  return CutSize(Kind::Length, sixtyFourths, 0);
}

double CutSize::ToInches() const {
  switch (kind_) {
    case Kind::Length:
      return static_cast<double>(value_) / kPerInch64;
    case Kind::Unmeasurable:
      return std::isfinite(raw_) ? static_cast<double>(raw_) : 0.0;
    case Kind::NotApplicable:
    case Kind::Blank:
      break;
  }
  return 0;
}

std::string CutSize::Text() const {
  switch (kind_) {
    case Kind::Length:
      return SixtyFourthsText(value_);
    case Kind::Unmeasurable:
      return FloatToFraction(raw_);
    case Kind::NotApplicable:
      return "N/A";
    case Kind::Blank:
      break;
  }
  return {};
}

std::string LengthText(Length64 length) {
  const std::string text = CutSize::Exact(length).Text();
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? "0" : text.substr(first);
}

}  // namespace bw
