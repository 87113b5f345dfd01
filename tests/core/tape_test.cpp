#include "tape.h"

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
  const char* typed;
  bool rejected;
  const char* result;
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
      {"   ", false, "   "},  // blanks only: accepted unchanged
      {"1 /2", false, "1"},   // the rest "/2" reads as 0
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
  };
  for (const auto& c : cases) {
    const TapeCheck check = EditTape(c.typed);
    EXPECT_EQ(check.rejected, c.rejected) << '"' << c.typed << '"';
    EXPECT_EQ(check.text, c.result) << '"' << c.typed << '"';
  }
}

TEST(KeyFilters, LetThroughOnlyTheirKeys) {
  for (char32_t key : std::u32string(U"0123456789 ./\b\t\r\x7F")) EXPECT_TRUE(KeyPressFrac(key));
  for (char32_t key : std::u32string(U"0123456789\b\t\r\x7F")) EXPECT_TRUE(KeyPressNum(key));
  for (char32_t key : std::u32string(U"a-,+e\n\x01\x16\u00BD")) {
    EXPECT_FALSE(KeyPressFrac(key)) << static_cast<unsigned>(key);
    EXPECT_FALSE(KeyPressNum(key)) << static_cast<unsigned>(key);
  }
  for (char32_t key : std::u32string(U" ./")) EXPECT_FALSE(KeyPressNum(key));
}

}  // namespace
}  // namespace bw
