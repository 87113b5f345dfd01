/*
 * Tests for the support report and its helpers. A fixture fills every field of a report input;
 * SupportReportLines turns it into key=value lines in a fixed order, and the error details and
 * optional notes come last. TicketId, StringReplace and EncodeQueryValue are checked alone, then
 * together through TicketAddress, which packs the report lines into one query value.
 * WindowsReleaseName and the currency format code readers turn system values into the strings and
 * numbers the report shows.
 */
#include "services/support_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bw {
namespace {

using namespace std::string_literals;

// Each test gets a fresh input with every environment and regional field set, so a test changes
// only the fields it checks.
class SupportReportTest : public ::testing::Test {
 protected:
  // String literals as std::string: assigning a char pointer here trips a false -Wrestrict
  // warning of GCC 12.
  SupportReportTest() {
    // The first line takes the date and time from the first moment and only the time from the
    // second, giving 14:07 local and 19:07 UTC.
    in.moment = {{2024, 3, 5, 14, 7}, {2024, 3, 5, 19, 7}};
    in.appTitle = "Boxwright"s;
    in.appVersion = "1.0.0000.0001"s;
    in.computerName = "SHOP-PC"s;
    in.userName = "ann"s;
    in.osName = "Windows 10/11"s;
    in.numberOfProcessors = "8"s;
    in.processorArchitecture = "AMD64"s;
    in.processorIdentifier = "Intel64 Family 6"s;
    in.processorLevel = "6"s;
    in.processorRevision = "9e0a"s;
    // A reference, so the regional settings are filled in place inside the input.
    RegionalSettings& r = in.regional;
    r.currencyFormat = 0;
    r.negCurrFormat = 1;
    r.thousandsSeparator = ","s;
    r.decimalSeparator = "."s;
    r.currencyDecimals = 2;
    r.dateSeparator = "/"s;
    r.timeSeparator = ":"s;
    r.listSeparator = ","s;
    r.currencyString = "$"s;
    r.shortDateFormat = "M/d/yy"s;
    r.longDateFormat = "dddd, MMMM d, yyyy"s;
    r.timeAMString = "AM"s;
    r.timePMString = "PM"s;
    r.shortTimeFormat = "h:mm AP"s;
    r.longTimeFormat = "h:mm:ss AP"s;
    // The report joins each name list with a space after every name, so each of those lines ends
    // in a space.
    r.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    r.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    r.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    r.longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  }

  SupportReportInput in;
};

// An error message of blanks alone counts as empty and prints as {}. With no duplicate flag, form
// name or notes, the report has 32 lines and no UserNotes line.
TEST_F(SupportReportTest, LinesComeInOrderWithEmptyDetails) {
  in.errorMessage = "   ";
  const std::vector<std::string> expected = {
      "2024-03-05 14:07 (Local Time) or 19:07 (UTC)",
      "Application=Boxwright V1.0.0000.0001",
      "Computer Name=SHOP-PC",
      "UserName=ann",
      "OS=Windows 10/11",
      "Number of Processors=8",
      "Processor Architecture=AMD64",
      "Processor Identifier=Intel64 Family 6",
      "Processor Level=6",
      "Processor Revision=9e0a",
      "CurrencyFormat=0",
      "NegCurrFormat=1",
      "ThousandsSeparator=,",
      "DecimalSeparator=.",
      "CurrencyDecimals=2",
      "DateSeparator=/",
      "TimeSeparator=:",
      "ListSeparator=,",
      "CurrencyString=$",
      "ShortDateFormat=M/d/yy",
      "LongDateFormat=dddd, MMMM d, yyyy",
      "TimeAMString=AM",
      "TimePMString=PM",
      "ShortTimeFormat=h:mm AP",
      "LongTimeFormat=h:mm:ss AP",
      "ShortMonthNames=Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ",
      "LongMonthNames=January February March April May June July August September October "
      "November December ",
      "ShortDayNames=Sun Mon Tue Wed Thu Fri Sat ",
      "LongDayNames=Sunday Monday Tuesday Wednesday Thursday Friday Saturday ",
      "Error Message={}",
      "CanDuplicateError=No",
      "FormName=not provided",
  };
  EXPECT_EQ(SupportReportLines(in), expected);
}

TEST_F(SupportReportTest, FilledDetailsAndTwoLineNotesEndTheReport) {
  in.errorMessage = "Division by zero";
  in.canDuplicate = true;
  in.formName = "Boxwright - Cabinet Input";
  in.notes = {"Typed a width", "then pressed Apply"};
  const std::vector<std::string> lines = SupportReportLines(in);
  // The 29 fixed lines, then error, duplicate and form name (32), then a UserNotes header and one
  // line per note, each starting with ". ", make 35.
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 29, lines.end()),
            (std::vector<std::string>{"Error Message=Division by zero", "CanDuplicateError=Yes",
                                      "FormName=Boxwright - Cabinet Input",
                                      "UserNotes:", ". Typed a width", ". then pressed Apply"}));
}

TEST_F(SupportReportTest, UnsetEnvironmentValuesLeaveTheKeysEmpty) {
  in.computerName.clear();
  in.processorRevision.clear();
  const std::vector<std::string> lines = SupportReportLines(in);
  EXPECT_EQ(lines[2], "Computer Name=");
  EXPECT_EQ(lines[9], "Processor Revision=");
}

// Each field is padded to two digits, and the minute is written again where seconds would go: hour
// 9, minute 7 gives 0907 then 07.
TEST(TicketId, HasTheMinuteTwiceAndNoSeconds) {
  EXPECT_EQ(TicketId({2024, 3, 5, 9, 7}), "20240305090707");
  EXPECT_EQ(TicketId({2031, 12, 31, 23, 59}), "20311231235959");
}

// Replacing repeats until no match is left: "aab" becomes "ab", then "b". A replacement that
// contains the searched text, or an empty search, leaves the input unchanged rather than looping.
TEST(StringReplace, ReplacesUntilNoneIsLeft) {
  EXPECT_EQ(StringReplace("a b  c", " ", "%20"), "a%20b%20%20c");
  EXPECT_EQ(StringReplace("aab", "ab", "b"), "b");    // a replacement can make a new match
  EXPECT_EQ(StringReplace("a b", " ", "  "), "a b");  // replacement holds the text: unchanged
  EXPECT_EQ(StringReplace("abc", "", "x"), "abc");
  EXPECT_EQ(StringReplace("none", "z", "y"), "none");
}

// Each report line is encoded and ends with %0A; spaces, &, #, =, +, ? and % are escaped, é
// becomes its two UTF-8 bytes, and HasErr=yes follows.
TEST(TicketAddress, EncodesEveryQueryValue) {
  const std::vector<std::string> report = {"Error Message=Tom & Jerry #1", "FormName=Café 50%",
                                           "UserNotes:", ". a+b=c?"};
  EXPECT_EQ(TicketAddress("https://boxwright.example/", "20240305090707", report),
            "https://boxwright.example/app-support/?ticket-id=20240305090707&enviro="
            "Error%20Message%3DTom%20%26%20Jerry%20%231%0A"
            "FormName%3DCaf%C3%A9%2050%25%0A"
            "UserNotes%3A%0A"
            ".%20a%2Bb%3Dc%3F%0A"
            "&HasErr=yes");
}

// The length of 5 keeps the embedded NUL byte, which is escaped like any other byte.
TEST(TicketAddress, LineEndsInsideAValueTravelAsLineEnds) {
  EXPECT_EQ(EncodeQueryValue("one\ntwo\r"), "one%0Atwo%0D");
  EXPECT_EQ(EncodeQueryValue(std::string("nul\0x", 5)), "nul%00x");
}

// The third argument selects the 95/98/ME names at 4.0 and 4.90. Pairs missing from the table,
// such as 6.3 and 11.0, fall back to the unrecognized name.
TEST(WindowsReleaseName, FollowsTheReleaseTable) {
  EXPECT_EQ(WindowsReleaseName(4, 0, true), "Windows 95");
  EXPECT_EQ(WindowsReleaseName(4, 0, false), "Windows NT v.4");
  EXPECT_EQ(WindowsReleaseName(4, 90, true), "Windows ME");
  EXPECT_EQ(WindowsReleaseName(5, 2, false), "Windows Server 2003/Windows XP64");
  EXPECT_EQ(WindowsReleaseName(6, 1, false), "Windows 7");
  EXPECT_EQ(WindowsReleaseName(6, 3, false), "Unrecognized Windows Version");  // 8.1
  EXPECT_EQ(WindowsReleaseName(10, 0, false), "Windows 10/11");
  EXPECT_EQ(WindowsReleaseName(11, 0, false), "Unrecognized Windows Version");
}

// A negative pattern that matches nothing gives code 1.
TEST(CurrencyFormatCodes, ReadTheSystemsPatterns) {
  EXPECT_EQ(CurrencyFormatCode("$1"), 0);
  EXPECT_EQ(CurrencyFormatCode("1\xC2\xA0$"), 3);  // a no-break space counts as a blank
  EXPECT_EQ(NegCurrFormatCode("($1)"), 0);
  EXPECT_EQ(NegCurrFormatCode("-$1"), 1);
  EXPECT_EQ(NegCurrFormatCode("-1\xC2\xA0$"), 8);
  EXPECT_EQ(NegCurrFormatCode("(1 $)"), 15);
  EXPECT_EQ(NegCurrFormatCode("odd"), 1);
}

}  // namespace
}  // namespace bw
