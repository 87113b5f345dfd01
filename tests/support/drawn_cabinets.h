// Cabinets the drawing tests draw: framed and frameless, drawers, a tall unit, three and four
// doors, a wall unit; and a six-cabinet kitchen wall of them. Shared by the core tests (the
// model) and the print tests (SVG and pages).
#pragma once

#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cabinet_factory.h"
#include "project/project_files.h"
#include "project/records.h"

namespace bw::testing {

struct DrawnCabinet {
  std::string what;
  PRJ738 cabinet;
  CabinetExtras extras;
};

inline DEF738 DrawingDefaults() { return bw::FactoryDefaults("Kitchen"); }

inline PRJ738 DrawnBase(const std::string& name) { return BuildBaseCabinet(DrawingDefaults(), name); }

inline PRJ738 Frameless(PRJ738 c) {
  c.FACEFRAME = 0;
  c.FFTHICK = 0;
  c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = c.FFBRAIL = 0;
  c.DOOVL = 0.6875f;
  return c;
}

inline CabinetExtras SeparateFronts() {
  CabinetExtras extras;
  extras.drawers = DrawerExtras{};
  return extras;
}

// A framed base of three drawers and no doors: the fronts cover the opening and its overlay.
inline DrawnCabinet FramedDrawerBase() {
  PRJ738 c = DrawnBase("Drawer Base");
  c.OVWIDE = 18;
  c.DOQTY = 0;
  c.SHQTY = 0;
  c.DWQTY = 3;
  c.DWALLHIGH = 27.5f;  // 34 1/2 - 4 - 2 - 2, and 1/2 overlay above and below
  return {"framed three-drawer base", c, SeparateFronts()};
}

inline DrawnCabinet FramelessFourDoorBase() {
  PRJ738 c = Frameless(DrawnBase("Four Door Base"));
  c.OVWIDE = 48;
  c.DOQTY = 4;
  return {"frameless four-door base", c, {}};
}

inline DrawnCabinet FramedThreeDoorBase() {
  PRJ738 c = DrawnBase("Three Door Base");
  c.OVWIDE = 42;
  c.DOQTY = 3;
  return {"framed three-door base", c, {}};
}

// A frameless base with a drawer over two doors, its front cut apart from the doors.
inline DrawnCabinet FramelessDrawerOverDoors() {
  PRJ738 c = Frameless(DrawnBase("Base 24"));
  c.DWQTY = 1;
  c.DWALLHIGH = 6;
  return {"frameless drawer over doors", c, SeparateFronts()};
}

// The drawer face of the cut list without separate fronts: one piece over the doors.
inline DrawnCabinet FramedDrawerFaceOverDoors() {
  PRJ738 c = DrawnBase("Base 30");
  c.OVWIDE = 30;
  c.DWQTY = 2;
  c.DWALLHIGH = 6;
  return {"framed drawer face over doors", c, {}};
}

inline DrawnCabinet Pantry() {
  PRJ738 c = DrawnBase("Pantry");
  c.OVHIGH = 84;
  c.SHQTY = 4;
  c.CABTOPFRAME = 0;
  CabinetExtras extras;
  extras.tall = TallExtras{};
  extras.tall->split = 48 * kPerInch64;
  return {"pantry (tall unit)", c, extras};
}

inline DrawnCabinet WallUnit(const std::string& name = "Wall 30", float width = 30) {
  PRJ738 c = DrawnBase(name);
  c.UNITTYPE = 0;
  c.OVWIDE = width;
  c.OVDEEP = 12;
  c.OVHIGH = 30;
  c.TOHIGH = 0;
  c.TODEEP = 0;
  c.SHQTY = 2;
  c.CABTOPFRAME = 0;
  c.FSPACERT = 0;
  return {"framed wall unit", c, {}};
}

inline DrawnCabinet FramelessWallUnit() {
  DrawnCabinet wall = WallUnit("Wall 24", 24);
  wall.cabinet = Frameless(wall.cabinet);
  wall.cabinet.DOQTY = 1;
  wall.what = "frameless wall unit";
  return wall;
}

inline std::vector<DrawnCabinet> DrawnCabinets() {
  return {FramedDrawerBase(),  FramelessFourDoorBase(), FramedThreeDoorBase(),      FramelessDrawerOverDoors(),
          FramedDrawerFaceOverDoors(), Pantry(),          WallUnit(),                FramelessWallUnit()};
}

// A kitchen wall of six: on the floor a pantry, a sink base, a drawer base and a base with a
// drawer over its doors; on the wall two units over the sink and the bases beside it.
struct DrawnProject {
  std::vector<PRJ738> cabinets;
  ProjectExtras extras;
};

inline DrawnProject SixCabinetWall() {
  DrawnProject project;
  const auto add = [&project](const std::string& name, DrawnCabinet drawn) {
    drawn.cabinet.CABINET = name;
    project.cabinets.push_back(drawn.cabinet);
    if (!drawn.extras.Empty()) project.extras.cabinets[name] = drawn.extras;
  };
  DrawnCabinet sink = FramedThreeDoorBase();
  sink.cabinet.OVWIDE = 36;
  sink.cabinet.DOQTY = 2;
  DrawnCabinet drawerOverDoors = FramelessDrawerOverDoors();
  drawerOverDoors.cabinet.FACEFRAME = 1;
  drawerOverDoors.cabinet.FFTHICK = 0.75f;
  drawerOverDoors.cabinet.FFLSTILE = drawerOverDoors.cabinet.FFRSTILE = 2;
  drawerOverDoors.cabinet.FFTRAIL = drawerOverDoors.cabinet.FFBRAIL = 2;
  drawerOverDoors.cabinet.DOOVL = 0.5f;
  add("1 Pantry", Pantry());
  add("2 Sink Base", sink);
  add("3 Drawer Base", FramedDrawerBase());
  add("4 Base", drawerOverDoors);
  add("5 Wall Sink", WallUnit("", 36));
  add("6 Wall Right", WallUnit("", 42));
  return project;
}

}  // namespace bw::testing
