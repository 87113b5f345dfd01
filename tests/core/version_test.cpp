/*
 * Tests version text handling. FormatAppVersion turns an embedded version into the shown form with
 * release and build padded to four digits, while FmtVersion makes four zero-padded parts that can
 * be compared, or gives nullopt. IsNewerVersion compares two such forms.
 */
#include "services/version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bw {
namespace {

TEST(FormatAppVersion, PadsReleaseAndBuildToFourDigits) {
  struct Case {
    std::optional<std::string_view> embedded;
    const char* shown;
  };
  const Case cases[] = {
      {"1.2.3.45", "1.2.0003.0045"},
      {"2.0.0.0", "2.0.0000.0000"},
      {"1.0.12345.7", "1.0.2345.0007"},  // a longer part keeps its last four digits
      {"10.11.9999.1", "10.11.9999.0001"},
      {"", "0.0.0000.0000"},  // no version entry
      {"   ", "0.0.0000.0000"},
      {"1.2", "1.2.0000.0000"},  // missing parts are empty
      {std::nullopt, "Version unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatAppVersion(c.embedded), c.shown)
        << (c.embedded ? std::string(*c.embedded) : "(none)");
  }
}

TEST(FmtVersion, WritesEveryPartWithFourDigits) {
  EXPECT_EQ(FmtVersion("1.2.0.15"), "0001.0002.0000.0015");
  EXPECT_EQ(FmtVersion("9999.0.10.100"), "9999.0000.0010.0100");
  // Surrounding blanks and a trailing carriage return are trimmed before the parts are read.
  EXPECT_EQ(FmtVersion(" 1.2.0.16\r"), "0001.0002.0000.0016");
  // A shown version text is itself convertible.
  EXPECT_EQ(FmtVersion(FormatAppVersion("1.2.3.45")), "0001.0002.0003.0045");
}

TEST(FmtVersion, RefusesWhatIsNotFourWholeNumbersUpTo9999) {
  // Refused inputs include wrong part counts, empty or negative parts, parts over 9999, huge
  // numbers and a blank inside the text.
  for (const char* text : {"1.2.3", "1.2.x.4", "1.2.3.4.5", "1..3.4", "", "Version unknown",
                           "1.2.3.-4", "1.2.3.10000", "1.2.3.99999999999999", "1.2. 3.4"}) {
    EXPECT_EQ(FmtVersion(text), std::nullopt) << text;
  }
}

TEST(IsNewerVersion, ComparesTheComparableForms) {
  const auto newer = [](const char* remote, const char* running) {
    // The results are dereferenced unchecked, so every input here must be a valid four-part
    // version.
    return IsNewerVersion(*FmtVersion(remote), *FmtVersion(running));
  };
  EXPECT_TRUE(newer("1.2.0.16", "1.2.0.15"));
  // Padding makes 0001.0009 sort below 0001.0010, whereas the raw texts 1.9 and 1.10 would sort
  // the other way.
  EXPECT_FALSE(newer("1.9.0.0", "1.10.0.0"));  // not a plain text comparison of the inputs
  EXPECT_TRUE(newer("1.10.0.0", "1.9.0.0"));
  EXPECT_FALSE(newer("1.2.0.15", "1.2.0.15"));
  EXPECT_TRUE(newer("2.0.0.0", "1.9999.9999.9999"));
}

}  // namespace
}  // namespace bw
