/*
 * Range checks on the fields of cabinet records and defaults records. Each kind of field has a
 * table of entries, each entry holding the field's name, the user's label and a pointer to the
 * member. Generic loops walk a table, read each member through its pointer and add one FieldDamage
 * for each bad value. FindDamage runs the choice table first and then the measurement table, and
 * for cabinets the count table last, so that is the order of the list it returns. An empty list
 * means every checked field is in range.
 */
#include "project/record_checks.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "units/tape.h"

namespace bw {
namespace {

// One float field of a record, read as record.*member, so a single loop checks every size in a
// table.
template <typename Record>
struct Measurement {
  const char* field;
  const char* label;
  float Record::*member;
};

// A field whose values are numbered options; templated on the member's integer type.
template <typename Record, typename Count>
struct Choice {
  const char* field;
  const char* label;
  Count Record::*member;
  int options;  // valid values 0 .. options-1
};

// A 16-bit count field with the largest value it may hold.
template <typename Record>
struct Tally {
  const char* field;
  const char* label;
  std::int16_t Record::*member;
  int limit;
};

// The order of this table is the order in which measurement damage is reported for a cabinet.
const Measurement<PRJ738> kCabinetMeasurements[] = {
    {"OVWIDE", "outside width", &PRJ738::OVWIDE},
    {"OVDEEP", "outside depth", &PRJ738::OVDEEP},
    {"OVHIGH", "outside height", &PRJ738::OVHIGH},
    {"PTSIDE", "side thickness", &PRJ738::PTSIDE},
    {"PTBACK", "back thickness", &PRJ738::PTBACK},
    {"PTTOP", "top thickness", &PRJ738::PTTOP},
    {"PTBOT", "bottom thickness", &PRJ738::PTBOT},
    {"FFTHICK", "face frame thickness", &PRJ738::FFTHICK},
    {"FFLSTILE", "face frame left stile width", &PRJ738::FFLSTILE},
    {"FFRSTILE", "face frame right stile width", &PRJ738::FFRSTILE},
    {"FFTRAIL", "face frame top rail width", &PRJ738::FFTRAIL},
    {"FFBRAIL", "face frame bottom rail width", &PRJ738::FFBRAIL},
    {"RCLEFT", "left recess", &PRJ738::RCLEFT},
    {"RCRIGHT", "right recess", &PRJ738::RCRIGHT},
    {"RCBACK", "back recess", &PRJ738::RCBACK},
    {"TOHIGH", "toe-kick height", &PRJ738::TOHIGH},
    {"TODEEP", "toe-kick depth", &PRJ738::TODEEP},
    {"DWALLHIGH", "drawer area height", &PRJ738::DWALLHIGH},
    {"DOOVL", "door overlay", &PRJ738::DOOVL},
    {"DOGAP", "door gap", &PRJ738::DOGAP},
    {"DIYTHICK", "door frame thickness", &PRJ738::DIYTHICK},
    {"DIYPANEL", "door panel thickness", &PRJ738::DIYPANEL},
    {"DIYGROOVE", "door groove depth", &PRJ738::DIYGROOVE},
    {"DIYTOP", "door top rail width", &PRJ738::DIYTOP},
    {"DIYBOT", "door bottom rail width", &PRJ738::DIYBOT},
    {"DIYLEFT", "door left stile width", &PRJ738::DIYLEFT},
    {"DIYRIGHT", "door right stile width", &PRJ738::DIYRIGHT},
    {"FSPACERH", "front stretcher height", &PRJ738::FSPACERH},
    {"FSPACERT", "front stretcher thickness", &PRJ738::FSPACERT},
    {"TFRAMEW", "top frame width", &PRJ738::TFRAMEW},
};

// A count field holds what its whole-number field accepts.
constexpr int kCountLimit = std::numeric_limits<std::int16_t>::max();
// Every count gets the largest value an int16 holds, 32767.
const Tally<PRJ738> kCabinetCounts[] = {
    {"SHQTY", "shelf count", &PRJ738::SHQTY, kCountLimit},
    {"DWQTY", "drawer count", &PRJ738::DWQTY, kCountLimit},
    {"DOQTY", "door count", &PRJ738::DOQTY, kCountLimit},
};

// CABTOPFRAME has three options, so it accepts 0, 1 and 2; each other field here accepts only 0
// and 1.
const Choice<PRJ738, std::int16_t> kCabinetChoices[] = {
    {"UNITTYPE", "unit type", &PRJ738::UNITTYPE, 2},
    {"CONSTRUCTION", "joinery", &PRJ738::CONSTRUCTION, 2},
    {"FACEFRAME", "front style", &PRJ738::FACEFRAME, 2},
    {"CABTOPFRAME", "top type", &PRJ738::CABTOPFRAME, 3},
    {"DOBUY", "door source", &PRJ738::DOBUY, 2},
};

const Measurement<DEF738> kDefaultMeasurements[] = {
    {"GAP", "door gap", &DEF738::GAP},
    {"OVERLAY", "door overlay", &DEF738::OVERLAY},
    {"OVERHANG", "counter top overhang", &DEF738::OVERHANG},
    {"WALLW", "wall unit width", &DEF738::WALLW},
    {"WALLD", "wall unit depth", &DEF738::WALLD},
    {"WALLH", "wall unit height", &DEF738::WALLH},
    {"BASEW", "base unit width", &DEF738::BASEW},
    {"BASED", "base unit depth", &DEF738::BASED},
    {"BASEH", "base unit height", &DEF738::BASEH},
    {"TOEH", "toe-kick height", &DEF738::TOEH},
    {"TOED", "toe-kick inset", &DEF738::TOED},
    {"STRETCHH", "front stretcher height", &DEF738::STRETCHH},
    {"STRETCHT", "front stretcher thickness", &DEF738::STRETCHT},
    {"BACKRECESS", "back recess", &DEF738::BACKRECESS},
    {"TOPFRAMEW", "top frame width", &DEF738::TOPFRAMEW},
    {"THICKT", "carcass top thickness", &DEF738::THICKT},
    {"THICKB", "carcass bottom thickness", &DEF738::THICKB},
    {"THICKS", "carcass side thickness", &DEF738::THICKS},
    {"THICKK", "carcass back thickness", &DEF738::THICKK},
    {"FACETHICK", "face frame thickness", &DEF738::FACETHICK},
    {"DOORFRAME", "door frame thickness", &DEF738::DOORFRAME},
    {"DOORPANEL", "door panel thickness", &DEF738::DOORPANEL},
    {"LEFTSTILEW", "door left stile width", &DEF738::LEFTSTILEW},
    {"RIGHTSTILEW", "door right stile width", &DEF738::RIGHTSTILEW},
    {"TOPRAILW", "door top rail width", &DEF738::TOPRAILW},
    {"BOTRAILW", "door bottom rail width", &DEF738::BOTRAILW},
    {"TGDEEP", "door groove depth", &DEF738::TGDEEP},
};

const Choice<DEF738, std::int16_t> kDefaultChoices[] = {
    {"STYLE", "front style", &DEF738::STYLE, 2},
    {"JOINERY", "joinery", &DEF738::JOINERY, 2},
    {"DOORSRC", "door source", &DEF738::DOORSRC, 2},
};

// Default stream formatting with six significant digits: -2.5 gives "-2.5" and 1e20 gives "1e+20".
std::string Shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string MeasurementProblem(float value) {
  // Tested first: NaN compares false with everything and would pass both tests below. Infinities
  // are reported with the same words.
  if (!std::isfinite(value)) return "is not a number";
  // -0.0 is not less than 0, so it passes.
  if (value < 0) return "is negative (" + Shown(value) + ")";
  if (value >= kTapeLimit) return "is 9000 inches or more (" + Shown(value) + ")";
  return {};
}

template <typename Record>
void CheckMeasurements(const Record& record, const auto& table, std::vector<FieldDamage>& found) {
  for (const auto& entry : table) {
    std::string problem = MeasurementProblem(record.*(entry.member));
    if (!problem.empty()) found.push_back({entry.field, entry.label, std::move(problem)});
  }
}

template <typename Record>
void CheckChoices(const Record& record, const auto& table, std::vector<FieldDamage>& found) {
  for (const auto& entry : table) {
    const int value = record.*(entry.member);
    // Example: UNITTYPE has 2 options, so 2 gives "is not one of its choices (2)", and so does any
    // negative value.
    if (value < 0 || value >= entry.options)
      found.push_back(
          {entry.field, entry.label, "is not one of its choices (" + Shown(value) + ")"});
  }
}

}  // namespace

// The counts have no table loop of their own because they need two distinct messages, negative and
// too large.
std::vector<FieldDamage> FindDamage(const PRJ738& cabinet) {
  std::vector<FieldDamage> found;
  CheckChoices(cabinet, kCabinetChoices, found);
  CheckMeasurements(cabinet, kCabinetMeasurements, found);
  for (const auto& entry : kCabinetCounts) {
    const int value = cabinet.*(entry.member);
    if (value < 0)
      found.push_back({entry.field, entry.label, "is negative (" + Shown(value) + ")"});
    else if (value > entry.limit)
      found.push_back({entry.field, entry.label, "is more than " + Shown(entry.limit)});
  }
  return found;
}

std::vector<FieldDamage> FindDamage(const DEF738& defaults) {
  std::vector<FieldDamage> found;
  CheckChoices(defaults, kDefaultChoices, found);
  CheckMeasurements(defaults, kDefaultMeasurements, found);
  // The shelf counts are single bytes: every value is a count.
  return found;
}

// Gives for example "DWQTY (drawer count) is negative (-1)".
std::string DescribeDamage(const FieldDamage& damage) {
  return damage.field + " (" + damage.label + ") " + damage.problem;
}

}  // namespace bw
