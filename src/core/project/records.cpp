/*
 * Converts the cabinet and defaults records between their structs and fixed-size little-endian
 * byte buffers, along with the UTF-8-aware cutting and trimming that text fields go through. Each
 * encoder starts from an all-zero buffer of the record size and writes every field at its offset.
 * Each decoder checks the size first and then reads the same offsets back. Short texts carry a
 * length byte in front; notes fill a fixed 512-byte area with no length. StoreCabinetName rewrites
 * only the name field of a record already stored. For each record, encode and decode must name the
 * same fields at the same offsets.
 */
#include "project/records.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <stdexcept>

namespace bw {
namespace {

// Little-endian field access at fixed offsets. The record layout is a file format shared
// with every earlier file, so nothing here may depend on the compiler's struct layout.
void PutU8(RecordBytes& out, std::size_t offset, std::uint8_t value) {
  out[offset] = value;
}

// Stores the two's-complement bits low byte first: -2 is 0xFFFE, written as FE then FF.
void PutI16(RecordBytes& out, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  out[offset] = static_cast<std::uint8_t>(bits & 0xFFu);
  out[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// bit_cast keeps the float's exact bits, and the shifts write them low byte first, so the bytes
// come out the same whatever the host's own byte order.
void PutF32(RecordBytes& out, std::size_t offset, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    out[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFFu);
  }
}

// Byte 0 holds the length, then the text; the unused tail stays zero.
void PutShortText(RecordBytes& out, std::size_t offset, std::size_t capacity,
                  std::string_view text) {
  // Cutting first keeps the length byte no larger than the capacity, so the copy ends inside the
  // capacity + 1 bytes the field owns. Any tail past the text is left as the buffer already had
  // it.
  const std::string stored = CutToBytes(text, capacity);
  out[offset] = static_cast<std::uint8_t>(stored.size());
  std::copy(stored.begin(), stored.end(), out.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
}

std::int16_t GetI16(const RecordBytes& in, std::size_t offset) {
  // Both bytes are promoted to int before the shift and OR, then narrowed: bytes FE FF give
  // 0xFFFE, which reads as -2.
  const auto bits = static_cast<std::uint16_t>(in[offset] | (in[offset + 1] << 8));
  return static_cast<std::int16_t>(bits);
}

float GetF32(const RecordBytes& in, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    bits |= static_cast<std::uint32_t>(in[offset + i]) << (8 * i);
  }
  return std::bit_cast<float>(bits);
}

// A length byte beyond the capacity can only come from a damaged file; reading stops at
// the capacity rather than running into the next field.
std::string GetShortText(const RecordBytes& in, std::size_t offset, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(in[offset], capacity);
  const auto first = in.begin() + static_cast<std::ptrdiff_t>(offset) + 1;
  return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

// Decoders call this before any indexed read, so every fixed offset they use lies within the
// buffer; a wrong size throws std::invalid_argument naming the record and both sizes.
void RequireSize(const RecordBytes& bytes, std::size_t size, const char* what) {
  if (bytes.size() != size) {
    throw std::invalid_argument(std::string(what) + " record needs " + std::to_string(size) +
                                " bytes, got " + std::to_string(bytes.size()));
  }
}

// PRJ738 offsets.
constexpr std::size_t kCabinetAt = 0;
// The cabinet name takes bytes 0 to 30 (length byte plus 30). Notes run from 168 for 512 bytes up
// to 680. Three 16-bit flags fill 680 to 685, leaving bytes 686 and 687 of the 688 zero.
constexpr std::size_t kNotesAt = 168;
constexpr std::size_t kNoteFlagsAt = 680;

// DEF738 offsets.
constexpr std::size_t kFacingAt = 108;
// The 27 lengths fill bytes 0 to 107. FACING is one byte at 108, and 109 stays zero. STYLE,
// JOINERY and DOORSRC sit at 110, 112 and 114, the shelf counts at 116 and 117, and the project
// name field takes 118 to 218 of 220.
constexpr std::size_t kStyleAt = 110;
constexpr std::size_t kShelvesAt = 116;
constexpr std::size_t kProjNameAt = 118;

bool IsBlankOrControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 32 || byte == 127;
}

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

std::string CutToBytes(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // Step back to the first byte of the character that would be split. A UTF-8 character has
  // at most three continuation bytes; anything longer is not UTF-8 and is cut as bytes.
  std::size_t cut = maxBytes;
  // text[cut] is the first byte that would be dropped. Example: with maxBytes 30 and a three-byte
  // character at bytes 29 to 31, text[30] is a continuation, so cut steps to 29, the lead byte,
  // and 29 bytes are kept. The cut > 0 test stops the walk at the start of the text.
  for (int steps = 0; steps < 3 && cut > 0 && IsUtf8Continuation(text[cut]); ++steps) --cut;
  // This also covers a walk that stopped at byte 0 on a continuation byte; there the byte cut at
  // maxBytes is used as well.
  if (IsUtf8Continuation(text[cut])) cut = maxBytes;
  return std::string(text.substr(0, cut));
}

std::string TrimBlanksAndControls(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlankOrControl(text[first])) ++first;
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

RecordBytes EncodePrj(const PRJ738& r) {
  // Starting all zero leaves every byte no field writes, such as byte 31 and the notes area past
  // the text, zero in the file.
  RecordBytes out(kPrjRecordSize, 0);
  PutShortText(out, kCabinetAt, kCabinetNameCapacity, r.CABINET);
  PutI16(out, 32, r.UNITTYPE);
  PutI16(out, 34, r.CONSTRUCTION);
  PutI16(out, 36, r.FACEFRAME);
  PutI16(out, 38, r.CABTOPFRAME);
  PutF32(out, 40, r.OVWIDE);
  PutF32(out, 44, r.OVDEEP);
  PutF32(out, 48, r.OVHIGH);
  PutF32(out, 52, r.PTSIDE);
  PutF32(out, 56, r.PTBACK);
  PutF32(out, 60, r.PTTOP);
  PutF32(out, 64, r.PTBOT);
  PutF32(out, 68, r.FFTHICK);
  PutF32(out, 72, r.FFLSTILE);
  PutF32(out, 76, r.FFRSTILE);
  PutF32(out, 80, r.FFTRAIL);
  PutF32(out, 84, r.FFBRAIL);
  PutF32(out, 88, r.RCLEFT);
  PutF32(out, 92, r.RCRIGHT);
  PutF32(out, 96, r.RCBACK);
  PutF32(out, 100, r.TOHIGH);
  PutF32(out, 104, r.TODEEP);
  PutI16(out, 108, r.SHQTY);
  PutI16(out, 110, r.DWQTY);
  PutF32(out, 112, r.DWALLHIGH);
  PutI16(out, 116, r.DOBUY);
  PutI16(out, 118, r.DOQTY);
  PutF32(out, 120, r.DOOVL);
  PutF32(out, 124, r.DOGAP);
  PutF32(out, 128, r.DIYTHICK);
  PutF32(out, 132, r.DIYPANEL);
  PutF32(out, 136, r.DIYGROOVE);
  PutF32(out, 140, r.DIYTOP);
  PutF32(out, 144, r.DIYBOT);
  PutF32(out, 148, r.DIYLEFT);
  PutF32(out, 152, r.DIYRIGHT);
  PutF32(out, 156, r.FSPACERH);
  PutF32(out, 160, r.FSPACERT);
  PutF32(out, 164, r.TFRAMEW);
  // Notes fill their 512 bytes; a text of exactly 512 bytes has no terminator.
  const std::string notes = CutToBytes(r.NOTES, kNotesCapacity);
  // No length byte is stored, so the end of a shorter note is marked only by the zero fill after
  // it.
  std::copy(notes.begin(), notes.end(), out.begin() + kNotesAt);
  for (std::size_t grid = 0; grid < r.NOTEFLAGS.size(); ++grid) {
    PutI16(out, kNoteFlagsAt + 2 * grid, r.NOTEFLAGS[grid]);
  }
  return out;
}

PRJ738 DecodePrj(const RecordBytes& in) {
  RequireSize(in, kPrjRecordSize, "Cabinet");
  PRJ738 r;
  r.CABINET = GetShortText(in, kCabinetAt, kCabinetNameCapacity);
  r.UNITTYPE = GetI16(in, 32);
  r.CONSTRUCTION = GetI16(in, 34);
  r.FACEFRAME = GetI16(in, 36);
  r.CABTOPFRAME = GetI16(in, 38);
  r.OVWIDE = GetF32(in, 40);
  r.OVDEEP = GetF32(in, 44);
  r.OVHIGH = GetF32(in, 48);
  r.PTSIDE = GetF32(in, 52);
  r.PTBACK = GetF32(in, 56);
  r.PTTOP = GetF32(in, 60);
  r.PTBOT = GetF32(in, 64);
  r.FFTHICK = GetF32(in, 68);
  r.FFLSTILE = GetF32(in, 72);
  r.FFRSTILE = GetF32(in, 76);
  r.FFTRAIL = GetF32(in, 80);
  r.FFBRAIL = GetF32(in, 84);
  r.RCLEFT = GetF32(in, 88);
  r.RCRIGHT = GetF32(in, 92);
  r.RCBACK = GetF32(in, 96);
  r.TOHIGH = GetF32(in, 100);
  r.TODEEP = GetF32(in, 104);
  r.SHQTY = GetI16(in, 108);
  r.DWQTY = GetI16(in, 110);
  r.DWALLHIGH = GetF32(in, 112);
  r.DOBUY = GetI16(in, 116);
  r.DOQTY = GetI16(in, 118);
  r.DOOVL = GetF32(in, 120);
  r.DOGAP = GetF32(in, 124);
  r.DIYTHICK = GetF32(in, 128);
  r.DIYPANEL = GetF32(in, 132);
  r.DIYGROOVE = GetF32(in, 136);
  r.DIYTOP = GetF32(in, 140);
  r.DIYBOT = GetF32(in, 144);
  r.DIYLEFT = GetF32(in, 148);
  r.DIYRIGHT = GetF32(in, 152);
  r.FSPACERH = GetF32(in, 156);
  r.FSPACERT = GetF32(in, 160);
  r.TFRAMEW = GetF32(in, 164);
  const auto notesBegin = in.begin() + kNotesAt;
  // All 512 bytes are read and then trimmed. This drops the zero fill after a shorter note, and
  // also any blanks or control bytes the note had at either end, so a note need not come back byte
  // for byte.
  r.NOTES = TrimBlanksAndControls(
      std::string(notesBegin, notesBegin + static_cast<std::ptrdiff_t>(kNotesCapacity)));
  for (std::size_t grid = 0; grid < r.NOTEFLAGS.size(); ++grid) {
    r.NOTEFLAGS[grid] = GetI16(in, kNoteFlagsAt + 2 * grid);
  }
  return r;
}

void StoreCabinetName(RecordBytes& record, std::string_view name) {
  RequireSize(record, kPrjRecordSize, "PRJ738");
  // Clears the length byte and all 30 text bytes first, so a shorter new name leaves none of the
  // old one behind.
  std::fill_n(record.begin() + kCabinetAt, kCabinetNameCapacity + 1, std::uint8_t{0});
  PutShortText(record, kCabinetAt, kCabinetNameCapacity, name);
}

RecordBytes EncodeDef(const DEF738& r) {
  RecordBytes out(kDefRecordSize, 0);
  // The order of this list is the order in the file, 4 bytes each from byte 0; DecodeDef must list
  // the same fields in the same order.
  const float lengths[] = {
      r.GAP,       r.OVERLAY,    r.OVERHANG,    r.WALLW,    r.WALLD,    r.WALLH,     r.BASEW,
      r.BASED,     r.BASEH,      r.TOEH,        r.TOED,     r.STRETCHH, r.STRETCHT,  r.BACKRECESS,
      r.TOPFRAMEW, r.THICKT,     r.THICKB,      r.THICKS,   r.THICKK,   r.FACETHICK, r.DOORFRAME,
      r.DOORPANEL, r.LEFTSTILEW, r.RIGHTSTILEW, r.TOPRAILW, r.BOTRAILW, r.TGDEEP};
  // Adding or removing a length without moving the later offsets stops the build here.
  static_assert(std::size(lengths) * 4 == kFacingAt);
  for (std::size_t i = 0; i < std::size(lengths); ++i) PutF32(out, 4 * i, lengths[i]);
  // Stored as 1 or 0; DecodeDef reads any non-zero byte as true.
  PutU8(out, kFacingAt, r.FACING ? 1 : 0);
  PutI16(out, kStyleAt, r.STYLE);
  PutI16(out, kStyleAt + 2, r.JOINERY);
  PutI16(out, kStyleAt + 4, r.DOORSRC);
  PutU8(out, kShelvesAt, r.SHELVES[0]);
  PutU8(out, kShelvesAt + 1, r.SHELVES[1]);
  PutShortText(out, kProjNameAt, kProjectNameCapacity, r.PROJNAME);
  return out;
}

DEF738 DecodeDef(const RecordBytes& in) {
  RequireSize(in, kDefRecordSize, "Defaults");
  DEF738 r;
  float* const lengths[] = {&r.GAP,       &r.OVERLAY,   &r.OVERHANG,   &r.WALLW,       &r.WALLD,
                            &r.WALLH,     &r.BASEW,     &r.BASED,      &r.BASEH,       &r.TOEH,
                            &r.TOED,      &r.STRETCHH,  &r.STRETCHT,   &r.BACKRECESS,  &r.TOPFRAMEW,
                            &r.THICKT,    &r.THICKB,    &r.THICKS,     &r.THICKK,      &r.FACETHICK,
                            &r.DOORFRAME, &r.DOORPANEL, &r.LEFTSTILEW, &r.RIGHTSTILEW, &r.TOPRAILW,
                            &r.BOTRAILW,  &r.TGDEEP};
  static_assert(std::size(lengths) * 4 == kFacingAt);
  for (std::size_t i = 0; i < std::size(lengths); ++i) *lengths[i] = GetF32(in, 4 * i);
  r.FACING = in[kFacingAt] != 0;
  r.STYLE = GetI16(in, kStyleAt);
  r.JOINERY = GetI16(in, kStyleAt + 2);
  r.DOORSRC = GetI16(in, kStyleAt + 4);
  r.SHELVES = {in[kShelvesAt], in[kShelvesAt + 1]};
  r.PROJNAME = GetShortText(in, kProjNameAt, kProjectNameCapacity);
  return r;
}

}  // namespace bw
