// Checks a record read from a project or defaults file before anything is computed from it.
// A value no one could have typed is damage (a torn write, another program, a bad disk): a
// measurement that is not a finite number, is negative or is 9000 inches or more; a count that
// is negative or above its field's limit; a choice outside its options. Damage is reported,
// never shown or printed as if it were a size.
#pragma once

#include <string>
#include <vector>

#include "project/records.h"

namespace bw {

struct FieldDamage {
  std::string field;    // the record field, "OVWIDE"
  std::string label;    // what the user calls it, "outside width"
  std::string problem;  // "is not a number", "is negative (-2.5)", "is 9000 inches or more (1e+20)"
};

std::vector<FieldDamage> FindDamage(const PRJ738& cabinet);
std::vector<FieldDamage> FindDamage(const DEF738& defaults);

// "OVWIDE (outside width) is not a number"
std::string DescribeDamage(const FieldDamage& damage);

}  // namespace bw
