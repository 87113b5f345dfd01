// Lengths as read off a tape measure: "34 1/2", " 3/4", "24", or decimals typed as "34.5".
#pragma once

#include <string>
#include <string_view>

namespace bw {

// Length -> tape text: whole inches and a fraction down to 1/64, a leading blank below 1,
// the empty text for 0, "0" when the value is not a multiple of 1/64. Negative lengths get
// a minus sign before the positive form ("-1/2", "-34 1/2").
std::string FloatToFraction(float num);
// A plain number or a single fraction; an unreadable numerator or denominator gives 0.
float FractionToFloat(std::string_view frac);
// A whole number and a fraction, or either alone; empty text gives 0.
float FullFractionToFloat(std::string_view frac);

// The decision of the measurement check on a typed text.
struct TapeCheck {
  bool rejected = false;
  std::string text;  // the text to put back in the field (the text as typed when rejected)
};
TapeCheck EditTape(std::string_view typed);

// Key filters: whether a typed character passes a measurement / whole-number field.
bool KeyPressFrac(char32_t key);
bool KeyPressNum(char32_t key);

}  // namespace bw
