/*
 * Pins the byte layout of the cabinet record (PRJ738) and the defaults record (DEF738). Expected
 * buffers are built by hand with the little-endian helpers, compared with the encoders and decoded
 * back to the same record. Offset tables pair each numeric field with its byte offset through a
 * pointer to member. The same table fills both the record and its bytes, so the two sides cannot
 * disagree. Further tests cover length-prefixed names and 512-byte notes cut to whole UTF-8
 * characters, trimming on read, ignored fillers and the text helpers.
 */
#include "project/records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "record_test_support.h"

namespace bw {
namespace {

using testing::Bytes;
using testing::SetF32;
using testing::SetI16;
using testing::SetText;

struct FloatField {
  std::size_t offset;
  // A pointer to member lets one table both set the record's field and tell where its bytes go.
  float PRJ738::*member;
};

struct ShortField {
  std::size_t offset;
  std::int16_t PRJ738::*member;
};

// Floats take four bytes each. The gaps at 108 to 111 and 116 to 119 hold shorts from the next
// table, and the last float ends at 168, where the notes begin.
const std::vector<FloatField> kPrjFloats = {
    {40, &PRJ738::OVWIDE},    {44, &PRJ738::OVDEEP},     {48, &PRJ738::OVHIGH},
    {52, &PRJ738::PTSIDE},    {56, &PRJ738::PTBACK},     {60, &PRJ738::PTTOP},
    {64, &PRJ738::PTBOT},     {68, &PRJ738::FFTHICK},    {72, &PRJ738::FFLSTILE},
    {76, &PRJ738::FFRSTILE},  {80, &PRJ738::FFTRAIL},    {84, &PRJ738::FFBRAIL},
    {88, &PRJ738::RCLEFT},    {92, &PRJ738::RCRIGHT},    {96, &PRJ738::RCBACK},
    {100, &PRJ738::TOHIGH},   {104, &PRJ738::TODEEP},    {112, &PRJ738::DWALLHIGH},
    {120, &PRJ738::DOOVL},    {124, &PRJ738::DOGAP},     {128, &PRJ738::DIYTHICK},
    {132, &PRJ738::DIYPANEL}, {136, &PRJ738::DIYGROOVE}, {140, &PRJ738::DIYTOP},
    {144, &PRJ738::DIYBOT},   {148, &PRJ738::DIYLEFT},   {152, &PRJ738::DIYRIGHT},
    {156, &PRJ738::FSPACERH}, {160, &PRJ738::FSPACERT},  {164, &PRJ738::TFRAMEW},
};

// Shorts start at 32, after the length byte at 0, the 30 name bytes and the filler at 31.
const std::vector<ShortField> kPrjShorts = {
    {32, &PRJ738::UNITTYPE},    {34, &PRJ738::CONSTRUCTION}, {36, &PRJ738::FACEFRAME},
    {38, &PRJ738::CABTOPFRAME}, {108, &PRJ738::SHQTY},       {110, &PRJ738::DWQTY},
    {116, &PRJ738::DOBUY},      {118, &PRJ738::DOQTY},
};

// A cabinet whose every field holds a value derived from its offset, so a field written at
// the wrong place or swapped with a neighbour shows up.
PRJ738 DistinctCabinet() {
  // offset + 0.25 is exact in a float, so equality holds. -1000 - offset gives each short its own
  // negative value; for example, UNITTYPE at 32 gets -1032.
  PRJ738 r;
  r.CABINET = "Sink base";
  for (const auto& f : kPrjFloats) r.*f.member = static_cast<float>(f.offset) + 0.25f;
  for (const auto& f : kPrjShorts) r.*f.member = static_cast<std::int16_t>(-1000 - f.offset);
  r.NOTES = "Line one\r\nLine two";
  // 0x8000 as a 16-bit value is -32768, the sign bit alone, checking that the top bit survives.
  r.NOTEFLAGS = {1, 5, static_cast<std::int16_t>(0x8000)};
  return r;
}

Bytes DistinctCabinetBytes() {
  Bytes b(kPrjRecordSize, 0);
  // The length byte: "Sink base" is 9 bytes.
  b[0] = 9;
  SetText(b, 1, "Sink base");
  for (const auto& f : kPrjFloats) SetF32(b, f.offset, static_cast<float>(f.offset) + 0.25f);
  for (const auto& f : kPrjShorts) SetI16(b, f.offset, static_cast<std::int16_t>(-1000 - f.offset));
  SetText(b, 168, "Line one\r\nLine two");
  // The three NOTEFLAGS shorts follow the notes at 680, 682 and 684; bytes 686 and 687 stay
  // filler.
  SetI16(b, 680, 1);
  SetI16(b, 682, 5);
  SetI16(b, 684, static_cast<std::int16_t>(0x8000));
  return b;
}

TEST(PrjRecord, Encode_EveryField_LandsAtItsOffset) {
  EXPECT_EQ(EncodePrj(DistinctCabinet()), DistinctCabinetBytes());
}

TEST(PrjRecord, Decode_HandMadeBytes_GivesEveryField) {
  EXPECT_EQ(DecodePrj(DistinctCabinetBytes()), DistinctCabinet());
}

TEST(PrjRecord, Encode_Float_IsLittleEndianIeee) {
  PRJ738 r;
  r.OVWIDE = 30.5f;  // 0x41F40000
  r.DOQTY = 2;
  const Bytes b = EncodePrj(r);
  // Little-endian puts the low byte first, so 0x41F40000 is stored as 00 00 F4 41 and the count 2
  // as 02 00.
  EXPECT_EQ((Bytes{b.begin() + 40, b.begin() + 44}), (Bytes{0x00, 0x00, 0xF4, 0x41}));
  EXPECT_EQ((Bytes{b.begin() + 118, b.begin() + 120}), (Bytes{0x02, 0x00}));
}

TEST(PrjRecord, Decode_IgnoresFillersAndBytesAfterTheNameLength) {
  Bytes b = DistinctCabinetBytes();
  b[0] = 4;  // "Sink" of "Sink base"; the rest of the name bytes are not part of it
  b[31] = 0xAA;
  b[686] = 0xBB;
  b[687] = 0xCC;
  PRJ738 expected = DistinctCabinet();
  expected.CABINET = "Sink";
  EXPECT_EQ(DecodePrj(b), expected);
}

// A length of 200 is clamped to the 30-byte capacity, so the 'X' in the filler at 31 is not read.
TEST(PrjRecord, Decode_LengthByteBeyondCapacity_ReadsOnlyTheCapacity) {
  Bytes b(kPrjRecordSize, 0);
  b[0] = 200;
  SetText(b, 1, std::string(30, 'n'));
  b[31] = 'X';
  EXPECT_EQ(DecodePrj(b).CABINET, std::string(30, 'n'));
}

// The new 4-byte name fills bytes 0 to 4, and the 26 bytes from 5 to 30 are zeroed, clearing the
// rest of the old 9-byte name. The fillers at 31 and 687 keep their values.
TEST(PrjRecord, StoreCabinetName_ChangesOnlyTheNameField) {
  Bytes b = DistinctCabinetBytes();
  b[31] = 0xAA;  // a filler this program does not read
  b[687] = 0xCC;
  const Bytes before = b;
  StoreCabinetName(b, "Tall");
  EXPECT_EQ(DecodePrj(b).CABINET, "Tall");
  const Bytes name{4, 'T', 'a', 'l', 'l'};
  EXPECT_EQ((Bytes{b.begin(), b.begin() + 5}), name);
  EXPECT_EQ((Bytes{b.begin() + 5, b.begin() + 31}), Bytes(26, 0));  // the old name's tail
  EXPECT_EQ((Bytes{b.begin() + 31, b.end()}), (Bytes{before.begin() + 31, before.end()}));
}

struct NameCase {
  const char* label;
  std::string name;
  std::string stored;
};

// Makes gtest print the case label instead of the raw strings.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.label;
}

class CabinetName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CabinetName, Encode_StoresLengthAndWholeCharactersOnly) {
  const NameCase& c = GetParam();
  PRJ738 r;
  r.CABINET = c.name;
  const Bytes b = EncodePrj(r);
  // The name field is 31 bytes: the length, then up to 30 text bytes padded with zeros.
  Bytes expected(31, 0);
  expected[0] = static_cast<std::uint8_t>(c.stored.size());
  SetText(expected, 1, c.stored);
  EXPECT_EQ((Bytes{b.begin(), b.begin() + 31}), expected) << c.label;
  EXPECT_EQ(b[31], 0) << c.label;
  EXPECT_EQ(DecodePrj(b).CABINET, c.stored);
}

// Each input is 31 bytes or fewer. 29 + 2 = 31 drops the whole two-byte character and keeps 29. 28
// + 2 + 1 keeps the two-byte character, because it ends at byte 30. 28 + 3 and 27 + 4 drop the
// longer characters the same way.
INSTANTIATE_TEST_SUITE_P(
    Cuts, CabinetName,
    ::testing::Values(NameCase{"empty", "", ""},
                      NameCase{"30 bytes", std::string(30, 'a'), std::string(30, 'a')},
                      NameCase{"31 bytes", std::string(31, 'b'), std::string(30, 'b')},
                      NameCase{"2-byte char across the limit", std::string(29, 'c') + "\xC3\xA9",
                               std::string(29, 'c')},
                      NameCase{"2-byte char ending at the limit",
                               std::string(28, 'd') + "\xC3\xA9" + "x",
                               std::string(28, 'd') + "\xC3\xA9"},
                      NameCase{"3-byte char across the limit",
                               std::string(28, 'e') + "\xE2\x82\xAC", std::string(28, 'e')},
                      NameCase{"4-byte char across the limit",
                               std::string(27, 'f') + "\xF0\x9F\x98\x80", std::string(27, 'f')}),
    [](const auto& named) { return "Case" + std::to_string(named.index); });

// The notes occupy bytes 168 to 679, exactly 512; byte 680 is already the first flag.
TEST(PrjRecord, Notes_Of512Bytes_FillTheFieldWithoutTerminator) {
  PRJ738 r;
  r.NOTES = std::string(512, 'n');
  r.NOTEFLAGS = {0, 0, 0};
  const Bytes b = EncodePrj(r);
  EXPECT_EQ(std::string(b.begin() + 168, b.begin() + 680), r.NOTES);
  EXPECT_EQ(b[680], 0);
  EXPECT_EQ(DecodePrj(b).NOTES, r.NOTES);
}

TEST(PrjRecord, Notes_LongerThan512Bytes_AreCutOnACharacterBoundary) {
  PRJ738 r;
  r.NOTES = std::string(513, 'n');
  EXPECT_EQ(DecodePrj(EncodePrj(r)).NOTES, std::string(512, 'n'));

  // 511 + 2 = 513 bytes, so the two-byte character would end past the field. It is dropped whole,
  // and byte 679 stays zero.
  r.NOTES = std::string(511, 'm') + "\xC3\xA9";
  const Bytes b = EncodePrj(r);
  EXPECT_EQ(b[168 + 510], 'm');
  EXPECT_EQ(b[168 + 511], 0);
  EXPECT_EQ(DecodePrj(b).NOTES, std::string(511, 'm'));
}

TEST(PrjRecord, Notes_OnReading_BlanksAndControlsAreTrimmedAtBothEndsOnly) {
  Bytes b(kPrjRecordSize, 0);
  SetText(b, 168, "\r\n  \tFirst line\r\n\r\nlast line \x7F\r\n ");
  b[679] = '\t';  // the last byte of the field, after zero bytes
  // Leading CR, LF, blanks and tab, and trailing DEL, CR, LF, blank and the zero-padded tab at 679
  // all go. The CR LF pairs between lines stay.
  EXPECT_EQ(DecodePrj(b).NOTES, "First line\r\n\r\nlast line");
}

TEST(PrjRecord, NoteFlags_RowsOneAndThreeOfTheDoorsGrid_StoreFive) {
  PRJ738 r;
  // Bits 0 and 2 make 5, stored little-endian at 682 and 683.
  r.NOTEFLAGS[1] = (1 << 0) | (1 << 2);
  const Bytes b = EncodePrj(r);
  EXPECT_EQ((Bytes{b.begin() + 680, b.end()}), (Bytes{0, 0, 5, 0, 0, 0, 0, 0}));
}

TEST(PrjRecord, Decode_WrongSize_Throws) {
  EXPECT_THROW(DecodePrj(Bytes(kPrjRecordSize - 1, 0)), std::invalid_argument);
  // A buffer of the cabinet size is also refused by DecodeDef, so each decoder checks for its own
  // record size.
  EXPECT_THROW(DecodeDef(Bytes(kPrjRecordSize, 0)), std::invalid_argument);
}

// The 27 floats fill bytes 0 to 107. Then come FACING at 108, a filler at 109, three shorts from
// 110, two shelf bytes at 116, the name length at 118 and the name from 119, with a filler at 219.
const std::vector<std::pair<std::size_t, float DEF738::*>> kDefFloats = {
    {0, &DEF738::GAP},        {4, &DEF738::OVERLAY},     {8, &DEF738::OVERHANG},
    {12, &DEF738::WALLW},     {16, &DEF738::WALLD},      {20, &DEF738::WALLH},
    {24, &DEF738::BASEW},     {28, &DEF738::BASED},      {32, &DEF738::BASEH},
    {36, &DEF738::TOEH},      {40, &DEF738::TOED},       {44, &DEF738::STRETCHH},
    {48, &DEF738::STRETCHT},  {52, &DEF738::BACKRECESS}, {56, &DEF738::TOPFRAMEW},
    {60, &DEF738::THICKT},    {64, &DEF738::THICKB},     {68, &DEF738::THICKS},
    {72, &DEF738::THICKK},    {76, &DEF738::FACETHICK},  {80, &DEF738::DOORFRAME},
    {84, &DEF738::DOORPANEL}, {88, &DEF738::LEFTSTILEW}, {92, &DEF738::RIGHTSTILEW},
    {96, &DEF738::TOPRAILW},  {100, &DEF738::BOTRAILW},  {104, &DEF738::TGDEEP},
};

DEF738 DistinctDefaults() {
  DEF738 d;
  for (const auto& [offset, member] : kDefFloats) d.*member = static_cast<float>(offset) + 0.5f;
  d.FACING = true;
  d.STYLE = 1;
  d.JOINERY = -2;
  // 0x0102 has two different bytes, so a swapped byte order would show.
  d.DOORSRC = 0x0102;
  // 250 is above 127, so it only reads back if the shelf byte is not taken as negative.
  d.SHELVES = {3, 250};
  d.PROJNAME = "Kitchen";
  return d;
}

Bytes DistinctDefaultsBytes() {
  Bytes b(kDefRecordSize, 0);
  for (const auto& [offset, member] : kDefFloats)
    SetF32(b, offset, static_cast<float>(offset) + 0.5f);
  b[108] = 1;
  SetI16(b, 110, 1);
  SetI16(b, 112, -2);
  SetI16(b, 114, 0x0102);
  b[116] = 3;
  b[117] = 250;
  b[118] = 7;
  SetText(b, 119, "Kitchen");
  return b;
}

TEST(DefRecord, Encode_EveryField_LandsAtItsOffset) {
  EXPECT_EQ(EncodeDef(DistinctDefaults()), DistinctDefaultsBytes());
}

TEST(DefRecord, Decode_HandMadeBytes_GivesEveryField) {
  Bytes b = DistinctDefaultsBytes();
  b[109] = 0xEE;  // fillers are not interpreted
  b[219] = 0xEE;
  EXPECT_EQ(DecodeDef(b), DistinctDefaults());
}

// Any non-zero byte reads as true, not only 1.
TEST(DefRecord, Decode_AnyNonZeroFacingByte_IsTrue) {
  Bytes b(kDefRecordSize, 0);
  EXPECT_FALSE(DecodeDef(b).FACING);
  b[108] = 2;
  EXPECT_TRUE(DecodeDef(b).FACING);
}

// The project name holds at most 100 bytes of whole characters, and the filler at 219 stays zero
// even when the name is full.
TEST(DefRecord, ProjectName_IsCutTo100BytesOnACharacterBoundary) {
  const struct {
    std::string name;
    std::string stored;
  } cases[] = {
      {std::string(100, 'p'), std::string(100, 'p')},
      {std::string(101, 'q'), std::string(100, 'q')},
      {std::string(99, 'r') + "\xC3\xA9", std::string(99, 'r')},
  };
  for (const auto& c : cases) {
    DEF738 d;
    d.PROJNAME = c.name;
    const Bytes b = EncodeDef(d);
    EXPECT_EQ(b[118], c.stored.size());
    EXPECT_EQ(std::string(b.begin() + 119, b.begin() + 119 + c.stored.size()), c.stored);
    EXPECT_EQ(b[219], 0);
    EXPECT_EQ(DecodeDef(b).PROJNAME, c.stored);
  }
}

// Two three-byte characters under a limit of 5 keep only the first, which ends at 3. A four-byte
// character under a limit of 3 leaves nothing.
TEST(TextHelpers, CutToBytes_KeepsWholeCharacters) {
  const struct {
    std::string text;
    std::size_t max;
    std::string expected;
  } cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"a\xC3\xA9", 2, "a"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", 3, ""},
      {"ab", 0, ""},
      // Not UTF-8 at all: a run of stray continuation bytes is cut as plain bytes.
      {"\x80\x80\x80\x80\x80\x80", 5, "\x80\x80\x80\x80\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(CutToBytes(c.text, c.max), c.expected) << c.text;
}

// Zero bytes, DEL and other control bytes are trimmed like blanks, while the bytes of multi-byte
// characters are kept.
TEST(TextHelpers, TrimBlanksAndControls_TrimsBothEnds) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {std::string("\0\0a b\0", 6), "a b"},
      {"\x7F x \x01", "x"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanksAndControls(c.text), c.expected);
}

}  // namespace
}  // namespace bw
