// Lengths as read off a tape measure: "34 1/2", " 3/4", "24", or decimals typed as "34.5".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bw {

// Length -> tape text: whole inches and a fraction down to 1/64, a leading blank below 1,
// the empty text for 0, "0" when the value is not a multiple of 1/64. Negative lengths get
// a minus sign before the positive form ("-1/2", "-34 1/2").
std::string FloatToFraction(float num);
// A plain number or a single fraction; an unreadable numerator or denominator gives 0.
float FractionToFloat(std::string_view frac);
// A whole number and a fraction, or either alone; empty text gives 0. Also reads the tape
// notations ReadTapeText accepts ("34-1/2", "34 1/2\"", "34½").
float FullFractionToFloat(std::string_view frac);

// No cabinet part is 9000 inches or more; such a value is a typing slip or a damaged record.
inline constexpr double kTapeLimit = 9000;

// The value of a measurement typed in one of the accepted forms, and nothing else:
//   a decimal          34   34.5   .5
//   a fraction         3/4  48/2   3 / 4
//   whole + fraction   34 1/2   34-1/2   34½   34 ½   34-½   (½ ¼ ¾ ⅛ ⅜ ⅝ ⅞)
// each optionally followed by an inch mark (" or ″). Blanks around the text are ignored.
// The fraction after a whole number is a proper one (below 1). Any other text (extra parts,
// letters, unit names, signs, several points, a zero denominator, an incomplete fraction) has
// no value. The value is not checked against zero or kTapeLimit here.
std::optional<double> ReadTapeText(std::string_view text);

// The two lines shown when a typed measurement is refused: "Invalid Measurement " and the text
// as typed, then the forms that are accepted.
std::string InvalidMeasurementText(std::string_view typed);

// The decision of the measurement check on a typed text.
struct TapeCheck {
  bool rejected = false;
  std::string text;  // the text to put back in the field (the text as typed when rejected)
};
TapeCheck EditTape(std::string_view typed);

// Key filters: whether a typed character goes into a measurement / whole-number field. Every
// printable character does: the check on leaving the field refuses a text that is not a
// measurement (or count) as a whole, so a stray key is never silently dropped to join two
// numbers ("2x4" never becomes 24). Of the control characters only Backspace, Tab, Return and
// Delete pass.
bool KeyPressFrac(char32_t key);
bool KeyPressNum(char32_t key);

}  // namespace bw
