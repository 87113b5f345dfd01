// The small project the report tests share: four cabinets of the kitchen whose reports are
// kept as golden files under fixtures/reports.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "project/project_files.h"
#include "project/records.h"

namespace bw::reports_testing {

inline DEF738 FactoryDefaults(const std::string& project) {
  return bw::FactoryDefaults(project);
}

// A new framed base cabinet as the program creates it from the factory defaults.
inline PRJ738 FactoryBase(const std::string& name) {
  PRJ738 c;
  c.CABINET = name;
  c.UNITTYPE = 1;
  c.CONSTRUCTION = 0;
  c.FACEFRAME = 1;
  c.CABTOPFRAME = 1;
  c.OVWIDE = 24;
  c.OVDEEP = 24;
  c.OVHIGH = 34.5f;
  c.PTSIDE = c.PTBACK = c.PTTOP = c.PTBOT = 0.75f;
  c.FFTHICK = 0.75f;
  c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = c.FFBRAIL = 2;
  c.RCBACK = 0.25f;
  c.TOHIGH = 4;
  c.TODEEP = 3;
  c.SHQTY = 1;
  c.DOBUY = 0;
  c.DOQTY = 2;
  c.DOOVL = 0.5f;
  c.DOGAP = 0.125f;
  c.DIYTHICK = 0.75f;
  c.DIYPANEL = 0.25f;
  c.DIYGROOVE = 0.5f;
  c.DIYTOP = c.DIYBOT = c.DIYLEFT = c.DIYRIGHT = 2;
  c.FSPACERH = 2;
  c.FSPACERT = 0.75f;
  c.TFRAMEW = 1.5f;
  return c;
}

// In file order: a framed base, a frameless base with a drawer and built doors, a frameless
// wall unit with one door, and a wider framed base whose sides equal the first one's and
// whose door overlay and gap are left to the project defaults.
inline std::vector<PRJ738> KitchenCabinets() {
  PRJ738 sink = FactoryBase("Sink Base");
  sink.NOTES = "Sink cut-out in the top frame.\r\nCheck the plumbing first.";

  PRJ738 drawers = FactoryBase("drawer base");
  drawers.FACEFRAME = 0;
  drawers.FFTHICK = 0;
  drawers.FFLSTILE = drawers.FFRSTILE = drawers.FFTRAIL = drawers.FFBRAIL = 0;
  drawers.DWQTY = 1;
  drawers.DWALLHIGH = 6;
  drawers.DOOVL = 0.6875f;
  drawers.DOBUY = 1;

  PRJ738 wall = FactoryBase("Wall 24");
  wall.UNITTYPE = 0;
  wall.FACEFRAME = 0;
  wall.CABTOPFRAME = 0;
  wall.OVWIDE = 24;
  wall.OVDEEP = 12;
  wall.OVHIGH = 32;
  wall.FFTHICK = 0;
  wall.FFLSTILE = wall.FFRSTILE = wall.FFTRAIL = wall.FFBRAIL = 0;
  wall.TOHIGH = 0;
  wall.TODEEP = 0;
  wall.SHQTY = 2;
  wall.DOQTY = 1;
  wall.DOGAP = 0;
  wall.FSPACERH = 0;
  wall.FSPACERT = 0;
  wall.TFRAMEW = 0;
  wall.NOTES = "  Over the fridge  \r\n\r\n";

  PRJ738 wide = FactoryBase("Base 30");
  wide.OVWIDE = 30;
  wide.DOOVL = 0;
  wide.DOGAP = 0;
  wide.NOTES = "Left end panel\nis finished";

  return {sink, drawers, wall, wide};
}

inline std::string FixturePath(const std::string& name) {
  return (std::filesystem::path(BOXWRIGHT_FIXTURES) / "reports" / name).string();
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "" when equal, otherwise where the two texts first differ, line by line (CR LF split).
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
      out.push_back(text.substr(start, at - start));
    }
    out.push_back(text.substr(start));
    return out;
  };
  const auto e = lines(expected);
  const auto a = lines(actual);
  std::ostringstream out;
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const std::string el = i < e.size() ? e[i] : "<no line>";
    const std::string al = i < a.size() ? a[i] : "<no line>";
    if (el != al) {
      out << "line " << i + 1 << "\n  expected: [" << el << "]\n  actual:   [" << al << "]";
      return out.str();
    }
  }
  return "texts differ in line ends or size";
}

}  // namespace bw::reports_testing
