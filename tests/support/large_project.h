// A project of 200 cabinets (the most a project holds) of mixed designs, for benchmarks and
// for tests of everything printed from a large project.
#pragma once

#include <string>
#include <vector>

#include "project/project_files.h"
#include "project/records.h"

namespace bw::large_project {

inline constexpr int kCabinets = 200;

inline bw::DEF738 Defaults() {
  bw::DEF738 d = bw::FactoryDefaults("Bench");
  d.FACING = true;  // exercises the veneer facing rows too
  return d;
}

// Cabinet i of the project: cycles through unit type, front style, top, door source, door
// count, drawers and widths, so every calculation path is taken.
inline bw::PRJ738 Cabinet(int i) {
  bw::PRJ738 c;
  c.CABINET = "Cabinet " + std::to_string((i * 37) % kCabinets);
  c.UNITTYPE = static_cast<std::int16_t>(i % 3 != 0);
  c.FACEFRAME = static_cast<std::int16_t>(i % 2);
  c.CABTOPFRAME = static_cast<std::int16_t>(i % 3);
  c.OVWIDE = 12.0f + static_cast<float>(i % 25) * 1.5f;
  c.OVDEEP = c.UNITTYPE == 1 ? 24.0f : 12.0f;
  c.OVHIGH = c.UNITTYPE == 1 ? 34.5f : 30.0f + static_cast<float>(i % 4) * 3.0f;
  c.PTSIDE = c.PTBACK = c.PTTOP = c.PTBOT = 0.75f;
  if (c.FACEFRAME == 1) {
    c.FFTHICK = 0.75f;
    c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = 2;
    c.FFBRAIL = 2.5f;
  }
  c.RCLEFT = c.RCRIGHT = static_cast<float>(i % 4 == 0) * 0.25f;
  c.RCBACK = 0.25f;
  c.TOHIGH = c.UNITTYPE == 1 ? 4.0f : 0.0f;
  c.TODEEP = c.UNITTYPE == 1 ? 3.0f : 0.0f;
  c.SHQTY = static_cast<std::int16_t>(i % 4);
  c.DWQTY = static_cast<std::int16_t>(c.UNITTYPE == 1 ? i % 3 : 0);
  c.DWALLHIGH = c.DWQTY > 0 ? 6.0f * c.DWQTY : 0.0f;
  c.DOBUY = static_cast<std::int16_t>(i % 2 == 0);
  c.DOQTY = static_cast<std::int16_t>(i % 4 == 3 ? 1 : 2);
  c.DOOVL = i % 5 == 0 ? 0.0f : 0.6875f;  // some left to the project defaults
  c.DOGAP = i % 7 == 0 ? 0.0f : 0.125f;
  c.DIYTHICK = 0.75f;
  c.DIYPANEL = 0.25f;
  c.DIYGROOVE = 0.5f;
  c.DIYTOP = c.DIYBOT = c.DIYLEFT = c.DIYRIGHT = 2;
  c.FSPACERH = c.UNITTYPE == 1 && c.FACEFRAME == 0 ? 2.0f : 0.0f;
  c.FSPACERT = c.UNITTYPE == 1 && c.FACEFRAME == 0 ? 0.75f : 0.0f;
  c.TFRAMEW = 1.5f;
  if (i % 3 == 0) c.NOTES = "Scribe the left side.\r\nEdge-band the shelves.";
  return c;
}

inline std::vector<bw::PRJ738> Project() {
  std::vector<bw::PRJ738> cabinets;
  for (int i = 0; i < kCabinets; ++i) cabinets.push_back(Cabinet(i));
  return cabinets;
}

// The largest project the fields allow: 200 base cabinets, each with the most shelves, drawers
// the cabinet window takes, two built doors, every cabinet 1/16 wider than the one before, so no
// two parts of different cabinets share a size (about 40,000 part copies).
inline std::vector<bw::PRJ738> AtTheLimits() {
  std::vector<bw::PRJ738> cabinets;
  for (int i = 0; i < kCabinets; ++i) {
    bw::PRJ738 c = Cabinet(i);
    c.CABINET = "Limit " + std::to_string(i);
    c.UNITTYPE = 1;
    c.OVWIDE = 24.0f + static_cast<float>(i) / 16.0f;
    c.OVDEEP = 24.0f;
    c.OVHIGH = 84.0f;
    c.TOHIGH = 4.0f;
    c.TODEEP = 3.0f;
    c.SHQTY = 48;
    c.DWQTY = 20;
    c.DWALLHIGH = 40.0f;
    c.DOBUY = 1;
    c.DOQTY = 2;
    cabinets.push_back(c);
  }
  return cabinets;
}

}  // namespace bw::large_project
