// A realistic kitchen of 20 cabinets: 12 base and 8 wall, framed and frameless, bought and
// built doors, a shelf in each base and two in each wall unit, a drawer in every fourth base;
// the project faces its edges. The sheet plan's benchmark and the CNC files' tests share it.
#pragma once

#include <string>
#include <vector>

#include "project/project_files.h"
#include "project/records.h"

namespace bw::kitchen {

inline constexpr int kCabinets = 20;

// Cabinet i (from 0): "Base 1" to "Base 12", then "Wall 13" to "Wall 20".
inline bw::PRJ738 Cabinet(int i) {
  const bool base = i < 12;
  bw::PRJ738 c;
  c.CABINET = (base ? "Base " : "Wall ") + std::to_string(i + 1);
  c.UNITTYPE = base ? 1 : 0;
  c.FACEFRAME = static_cast<std::int16_t>(i % 3 != 0);
  c.CABTOPFRAME = base ? static_cast<std::int16_t>(1 + i % 2) : 0;
  static constexpr float kWidths[] = {12, 15, 18, 21, 24, 27, 30, 33, 36, 24, 18, 30};
  c.OVWIDE = kWidths[i % 12] + (base ? 0.0f : 3.0f);
  c.OVDEEP = base ? 24.0f : 12.0f;
  c.OVHIGH = base ? 34.5f : 30.0f;
  c.PTSIDE = c.PTTOP = c.PTBOT = 0.75f;
  c.PTBACK = 0.25f;
  c.FFTHICK = c.FACEFRAME == 1 ? 0.75f : 0.0f;
  c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = 1.5f;
  c.FFBRAIL = 2;
  c.RCBACK = 0.25f;
  c.TOHIGH = base ? 4.0f : 0.0f;
  c.TODEEP = base ? 3.0f : 0.0f;
  c.SHQTY = static_cast<std::int16_t>(base ? 1 : 2);
  c.DWQTY = static_cast<std::int16_t>(base && i % 4 == 1 ? 1 : 0);
  c.DWALLHIGH = c.DWQTY > 0 ? 6.0f : 0.0f;
  c.DOBUY = static_cast<std::int16_t>(i % 2);
  c.DOQTY = static_cast<std::int16_t>(c.OVWIDE > 21 ? 2 : 1);
  c.DOOVL = 0.5f;
  c.DOGAP = 0.125f;
  c.DIYTHICK = 0.75f;
  c.DIYPANEL = 0.25f;
  c.DIYGROOVE = 0.375f;
  c.DIYTOP = c.DIYBOT = c.DIYLEFT = c.DIYRIGHT = 2.25f;
  c.FSPACERH = base && c.FACEFRAME == 0 ? 2.0f : 0.0f;
  c.FSPACERT = base && c.FACEFRAME == 0 ? 0.75f : 0.0f;
  c.TFRAMEW = 3;
  return c;
}

inline std::vector<bw::PRJ738> Cabinets() {
  std::vector<bw::PRJ738> cabinets;
  for (int i = 0; i < kCabinets; ++i) cabinets.push_back(Cabinet(i));
  return cabinets;
}

inline bw::DEF738 Defaults() {
  bw::DEF738 defaults = bw::FactoryDefaults("Kitchen");
  defaults.FACING = true;
  return defaults;
}

}  // namespace bw::kitchen
