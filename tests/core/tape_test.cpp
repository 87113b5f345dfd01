#include "units/tape.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace bw {
namespace {

struct FormatCase {
  float value;
  const char* text;
};

TEST(FloatToFraction, FormatsTapeText) {
  const FormatCase cases[] = {
      {0.0f, ""},
      {0.75f, " 3/4"},
      {34.0f, "34"},
      {1.0f / 64, " 1/64"},
      {34.984375f, "34 63/64"},
      {34.5f, "34 1/2"},
      {0.5f, " 1/2"},  // halves first: never 2/4
      {23.25f, "23 1/4"},
      {8999.984375f, "8999 63/64"},
      {1.0f, "1"},
      {34.1f, "0"},       // not a multiple of 1/64
      {1.0f / 128, "0"},  // six decimals: 0.007813
      {0.1f + 0.2f, "0"},
      {0.999f, "0"},
      {63.0f / 64, " 63/64"},
      {100000.0f, "100000"},
      {-0.5f, "-1/2"},  // computed lengths may come out negative
      {-34.5f, "-34 1/2"},
      {-3.0f, "-3"},
      {-0.0f, ""},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::infinity(), "0"},
      {-std::numeric_limits<float>::infinity(), "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToFraction(c.value), c.text) << "value " << c.value;
  }
}

TEST(FloatToFraction, RoundsToSixDecimalsBeforeMatching) {
  // 0.5 plus float noise below the sixth decimal still reads as a half.
  EXPECT_EQ(FloatToFraction(0.50000024f), " 1/2");
  // Every 64th from 0 to 2 inches comes back as itself.
  for (int n = 1; n < 128; ++n) {
    const float value = n / 64.0f;
    EXPECT_FLOAT_EQ(FullFractionToFloat(FloatToFraction(value)), value) << n;
  }
}

struct ReadCase {
  const char* text;
  float value;
};

TEST(FullFractionToFloat, ReadsWholeAndFraction) {
  const ReadCase cases[] = {
      {"34 1/2", 34.5f}, {"34.5", 34.5f}, {"3/4", 0.75f},      {"34 3 / 4", 34.75f},
      {"", 0.0f},        {"   ", 0.0f},   {"1 2 3", 24.0f},    {"1/", 0.0f},
      {" 3/4", 0.75f},   {".5", 0.5f},    {"N/A", 0.0f},       {"024", 24.0f},
      {"1 /2", 1.0f},    {"-1/2", -0.5f}, {"-34 1/2", -34.5f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(FullFractionToFloat(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(FractionToFloat, UnreadablePartsGiveZeroAndNonNumbersThrow) {
  EXPECT_FLOAT_EQ(FractionToFloat("3/4"), 0.75f);
  EXPECT_FLOAT_EQ(FractionToFloat("a/4"), 0.0f);
  EXPECT_FLOAT_EQ(FractionToFloat("3/"), 0.0f);
  EXPECT_THROW(FractionToFloat("."), std::invalid_argument);
  EXPECT_THROW(FractionToFloat("34.5.1"), std::invalid_argument);
  EXPECT_THROW(FractionToFloat("3/0"), std::invalid_argument);
}

struct EditCase {
  std::string typed;
  bool rejected;
  std::string result;
};

TEST(EditTape, AcceptsNormalisesOrRejects) {
  const EditCase cases[] = {
      {"34.5", false, "34 1/2"},
      {"34 1/2", false, "34 1/2"},
      {"0.75", false, " 3/4"},
      {"3/4", false, " 3/4"},
      {"48/2", false, "24"},
      {"024", false, "24"},
      {"", false, ""},
      {"   ", false, "   "},    // blanks only: accepted unchanged
      {"1 /2", false, " 1/2"},  // blanks around the bar, as in "34 3 / 4"
      {"8999 63/64", false, "8999 63/64"},
      {"34.1", true, "34.1"},
      {"0", true, "0"},
      {"1/128", true, "1/128"},
      {"0.0078125", true, "0.0078125"},  // seven decimals
      {"3a", true, "3a"},
      {"-3", true, "-3"},
      {".", true, "."},
      {"34.5.1", true, "34.5.1"},
      {"3/0", true, "3/0"},
      {"34 3/0", true, "34 3/0"},
      {"1/3", true, "1/3"},
      {"0/4", true, "0/4"},
      // Tape notation: the hyphen between whole and fraction, an inch mark, vulgar fractions.
      {"34-1/2", false, "34 1/2"},
      {"34 - 1/2", false, "34 1/2"},
      {"34 1/2\"", false, "34 1/2"},
      {"34-1/2\"", false, "34 1/2"},
      {"34\"", false, "34"},
      {"34 \u2033", false, "34"},
      {"3/4\"", false, " 3/4"},
      {"34\u00BD", false, "34 1/2"},
      {"34 \u00BE", false, "34 3/4"},
      {"34-\u215B", false, "34 1/8"},
      {"12\u215C", false, "12 3/8"},
      {"12\u215D", false, "12 5/8"},
      {"12\u215E", false, "12 7/8"},
      {"\u00BC", false, " 1/4"},
      // Slips that once became another number: never read as anything but a refusal.
      {"341/2", false, "170 1/2"},  // without the hyphen it is a plain fraction
      {"34 1/", true, "34 1/"},
      {"36 1/2 1/4", true, "36 1/2 1/4"},
      {"2x4", true, "2x4"},
      {"600mm", true, "600mm"},
      {"1 2 3", true, "1 2 3"},
      {"34 3/2", true, "34 3/2"},  // the part after the whole number is below an inch
      {"34--1/2", true, "34--1/2"},
      {"34-", true, "34-"},
      {"-1/2", true, "-1/2"},
      {"34\"\"", true, "34\"\""},
      {"\"", true, "\""},
      {"\u00BD\u00BD", true, "\u00BD\u00BD"},
      {"34 \u00BD 1/4", true, "34 \u00BD 1/4"},
      {"34,5", true, "34,5"},
      {"1e3", true, "1e3"},
      {"inf", true, "inf"},
      {"nan", true, "nan"},
      {"9000", true, "9000"},
      {"8999.984375", false, "8999 63/64"},
      {"1234567890123456789012345678901234567890", true,
       "1234567890123456789012345678901234567890"},
      {std::string(400, '9').c_str(), true, std::string(400, '9').c_str()},
      {"1/0", true, "1/0"},
  };
  for (const auto& c : cases) {
    const TapeCheck check = EditTape(c.typed);
    EXPECT_EQ(check.rejected, c.rejected) << '"' << c.typed << '"';
    EXPECT_EQ(check.text, c.result) << '"' << c.typed << '"';
  }
}

// Every printable key goes in, so a stray one is seen and refused with the whole text when the
// field is left; only control characters other than the four editing keys are kept out.
TEST(KeyFilters, LetPrintableKeysAndTheEditingKeysThrough) {
  for (char32_t key : std::u32string(U"0123456789 ./\b\t\r\x7F-\"x,\u00BD\u2033")) {
    EXPECT_TRUE(KeyPressFrac(key)) << static_cast<unsigned>(key);
    EXPECT_TRUE(KeyPressNum(key)) << static_cast<unsigned>(key);
  }
  for (char32_t key : std::u32string(U"\n\x01\x16\x1B\u0085")) {
    EXPECT_FALSE(KeyPressFrac(key)) << static_cast<unsigned>(key);
    EXPECT_FALSE(KeyPressNum(key)) << static_cast<unsigned>(key);
  }
}

TEST(InvalidMeasurementText, NamesTheTextAndTheAcceptedForms) {
  const std::string text = InvalidMeasurementText("2x4");
  EXPECT_EQ(text.substr(0, text.find('\n')), "Invalid Measurement 2x4");
  for (const char* form : {"34 1/2", "34-1/2", "34.5", "3/4"})
    EXPECT_NE(text.find(form, text.find('\n')), std::string::npos) << form;
}

TEST(FullFractionToFloat, ReadsTapeNotationLikeTheCheck) {
  EXPECT_FLOAT_EQ(FullFractionToFloat("34-1/2"), 34.5f);
  EXPECT_FLOAT_EQ(FullFractionToFloat("34 1/2\""), 34.5f);
  EXPECT_FLOAT_EQ(FullFractionToFloat("34\u00BE"), 34.75f);
}

}  // namespace
}  // namespace bw
