/*
 * Checks the error-message table and its lookups: each CUSERRORS row is a code, a comma and its
 * text, CusErrText finds a text by exact code, and CusErrTitle builds a title from any number.
 */
#include "text/messages.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

TEST(Messages, TableHoldsEveryCodeOnceInOrder) {
  const auto& table = CUSERRORS();
  ASSERT_EQ(table.size(), 38u);
  EXPECT_EQ(table.front(), "9100,Invalid Tape Measurement");
  EXPECT_EQ(table.back(), "9506,Website EULA not found");
  int previous = 0;
  for (const auto& row : table) {
    // The code is the text before the first comma; each must exceed the last, so the rows are
    // sorted and none repeats.
    const int code = std::stoi(row.substr(0, row.find(',')));
    EXPECT_GT(code, previous) << row;
    previous = code;
  }
}

TEST(Messages, LooksUpTextsExactly) {
  EXPECT_EQ(CusErrText(9105), "No projects on file");
  EXPECT_EQ(CusErrText(9101), "Invalid Tape Measurement\n\r..Value replaced with a default!");
  EXPECT_EQ(CusErrText(9404), "Distance < 3\" seems small but will be accepted");
  EXPECT_EQ(CusErrText(9210), "Must be => Door Overlay");
  EXPECT_EQ(CusErrText(9406), "At most 20 drawers in one cabinet");
  EXPECT_EQ(CusErrText(9300), "Delete of Temp file failed - Process incomplete");
  EXPECT_EQ(CusErrText(9209), "Cabinet Duplicate failed - Cancelled by user");
  EXPECT_EQ(CusErrTitle(9105), "Error 9105");
}

TEST(Messages, MissingCodesAreUnknown) {
  // Absent codes, a shorter or longer run of the same digits and a negated code all fall back to
  // the same text.
  for (int code : {1234, 9201, 9501, 910, 91050, 0, -9105}) {
    EXPECT_EQ(CusErrText(code), "Unknown error") << code;
  }
  EXPECT_EQ(CusErrTitle(1234), "Error 1234");
}

}  // namespace
}  // namespace bw
