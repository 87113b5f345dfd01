// The two fixed-size records a project is made of. Their byte layout is a file format:
// encode/decode write and read every field at its fixed little-endian offset and never rely
// on the compiler's struct layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

inline constexpr std::size_t kPrjRecordSize = 688;
inline constexpr std::size_t kDefRecordSize = 220;
inline constexpr std::size_t kCabinetNameCapacity = 30;
inline constexpr std::size_t kProjectNameCapacity = 100;
inline constexpr std::size_t kNotesCapacity = 512;

using RecordBytes = std::vector<std::uint8_t>;

// One cabinet. Texts hold UTF-8 bytes as entered.
struct PRJ738 {
  std::string CABINET;            // at most 30 bytes when stored
  std::int16_t UNITTYPE = 0;      // 0 Wall, 1 Base
  std::int16_t CONSTRUCTION = 0;  // 0 Pocket Hole, 1 Other
  std::int16_t FACEFRAME = 0;     // 0 Frameless, 1 Framed
  std::int16_t CABTOPFRAME = 0;   // 0 Full Sheet, 1 Frame Only, 2 Corner Braces
  float OVWIDE = 0, OVDEEP = 0, OVHIGH = 0;
  float PTSIDE = 0, PTBACK = 0, PTTOP = 0, PTBOT = 0;
  float FFTHICK = 0, FFLSTILE = 0, FFRSTILE = 0, FFTRAIL = 0, FFBRAIL = 0;
  float RCLEFT = 0, RCRIGHT = 0, RCBACK = 0;
  float TOHIGH = 0, TODEEP = 0;
  std::int16_t SHQTY = 0;
  std::int16_t DWQTY = 0;
  float DWALLHIGH = 0;
  std::int16_t DOBUY = 0;  // 0 Buy, 1 Build
  std::int16_t DOQTY = 0;
  float DOOVL = 0, DOGAP = 0;
  float DIYTHICK = 0, DIYPANEL = 0, DIYGROOVE = 0, DIYTOP = 0, DIYBOT = 0, DIYLEFT = 0,
        DIYRIGHT = 0;
  float FSPACERH = 0, FSPACERT = 0;
  float TFRAMEW = 0;
  std::string NOTES;  // at most 512 bytes when stored; decoded text is trimmed
  // Row marks per grid: index 0 = carcass (CAR), 1 = doors (DOR), 2 = face frame (FFR).
  std::array<std::int16_t, 3> NOTEFLAGS{0, 0, 0};

  bool operator==(const PRJ738&) const = default;
};

// One project's defaults.
struct DEF738 {
  float GAP = 0, OVERLAY = 0, OVERHANG = 0;
  float WALLW = 0, WALLD = 0, WALLH = 0;
  float BASEW = 0, BASED = 0, BASEH = 0;
  float TOEH = 0, TOED = 0;
  float STRETCHH = 0, STRETCHT = 0;
  float BACKRECESS = 0, TOPFRAMEW = 0;
  float THICKT = 0, THICKB = 0, THICKS = 0, THICKK = 0;
  float FACETHICK = 0;
  float DOORFRAME = 0, DOORPANEL = 0;
  float LEFTSTILEW = 0, RIGHTSTILEW = 0, TOPRAILW = 0, BOTRAILW = 0;
  float TGDEEP = 0;
  bool FACING = false;
  std::int16_t STYLE = 0;                     // 0 Frameless, 1 Framed
  std::int16_t JOINERY = 0;                   // 0 Pocket-Hole, 1 Other
  std::int16_t DOORSRC = 0;                   // 0 Buy, 1 Build
  std::array<std::uint8_t, 2> SHELVES{0, 0};  // [0] wall units, [1] base units
  std::string PROJNAME;                       // at most 100 bytes when stored

  bool operator==(const DEF738&) const = default;
};

RecordBytes EncodePrj(const PRJ738& record);
PRJ738 DecodePrj(const RecordBytes& bytes);  // bytes.size() must be kPrjRecordSize
// A stored cabinet record given another name (the name field at its start); every other byte
// stays as stored, so a copy keeps what this program does not read.
void StoreCabinetName(RecordBytes& record, std::string_view name);
RecordBytes EncodeDef(const DEF738& record);
DEF738 DecodeDef(const RecordBytes& bytes);  // bytes.size() must be kDefRecordSize

// The longest prefix of text that fits maxBytes without splitting a UTF-8 character.
std::string CutToBytes(std::string_view text, std::size_t maxBytes);
// Text without blanks and control characters (bytes <= 32, and 127) at both ends.
std::string TrimBlanksAndControls(std::string_view text);

}  // namespace bw
