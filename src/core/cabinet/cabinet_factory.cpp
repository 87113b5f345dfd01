/*
 * Builds new cabinet records: a base unit filled field by field from the project defaults, and the
 * name offered for a copy. The copy name is numbered and shortened to fit a stored name.
 */
#include "cabinet/cabinet_factory.h"

namespace bw {

PRJ738 BuildBaseCabinet(const DEF738& d, const std::string& name) {
  PRJ738 c;
  c.CABINET = CutToBytes(name, kCabinetNameCapacity);
  c.UNITTYPE = 1;
  c.CONSTRUCTION = d.JOINERY;
  c.FACEFRAME = d.STYLE;
  c.CABTOPFRAME = 1;
  c.OVWIDE = d.BASEW;
  c.OVDEEP = d.BASED;
  c.OVHIGH = d.BASEH;
  c.PTSIDE = d.THICKS;
  c.PTBACK = d.THICKK;
  c.PTTOP = d.THICKT;
  c.PTBOT = d.THICKB;
  // A frameless front has no frame to size.
  const bool framed = c.FACEFRAME != 0;
  c.FFTHICK = framed ? d.FACETHICK : 0.0f;
  // Framed stiles and rails all start 2 inches wide. Frameless gets 0, so there are no frame
  // sizes.
  const float frameWidth = framed ? 2.0f : 0.0f;
  c.FFLSTILE = frameWidth;
  c.FFRSTILE = frameWidth;
  c.FFTRAIL = frameWidth;
  c.FFBRAIL = frameWidth;
  c.RCLEFT = 0;
  c.RCRIGHT = 0;
  c.RCBACK = d.BACKRECESS;
  c.TOHIGH = d.TOEH;
  c.TODEEP = d.TOED;
  c.SHQTY = d.SHELVES[1];  // the base-unit count
  c.DWQTY = 0;
  c.DWALLHIGH = 0;
  c.DOBUY = d.DOORSRC;
  c.DOQTY = 2;
  c.DOOVL = d.OVERLAY;
  c.DOGAP = d.GAP;
  c.DIYTHICK = d.DOORFRAME;
  c.DIYPANEL = d.DOORPANEL;
  c.DIYGROOVE = d.TGDEEP;
  c.DIYTOP = d.TOPRAILW;
  c.DIYBOT = d.BOTRAILW;
  c.DIYLEFT = d.LEFTSTILEW;
  c.DIYRIGHT = d.RIGHTSTILEW;
  c.FSPACERH = d.STRETCHH;
  c.FSPACERT = d.STRETCHT;
  c.TFRAMEW = d.TOPFRAMEW;
  c.NOTES.clear();
  // No rows are flagged in any of the three grids.
  c.NOTEFLAGS = {0, 0, 0};
  return c;
}

std::string CopyName(const std::string& name,
                     const std::function<bool(const std::string&)>& taken) {
  const std::string stem = TrimBlanksAndControls(name);
  // A project lists at most a few hundred cabinets, so a free number comes long before this.
  constexpr int kLastNumber = 1000;
  for (int number = 2; number <= kLastNumber; ++number) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    // The stem is cut so stem and suffix fit the capacity together, then trimmed so no blank sits
    // before the suffix: " (2)" is 4 bytes, leaving 26 of 30.
    const std::string kept =
        TrimBlanksAndControls(CutToBytes(stem, kCabinetNameCapacity - suffix.size()));
    std::string proposal = kept + suffix;
    // A blank name would offer " (2)", so the leading space is dropped to give "(2)".
    if (kept.empty()) proposal.erase(0, 1);
    if (!taken(proposal)) return proposal;
  }
  return stem;
}

}  // namespace bw
