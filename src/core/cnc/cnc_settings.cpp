/*
 * Turns the "cnc" settings into layer names. LayerTemplate gives each operation its own template
 * or the default one, LayerTemplateProblem checks a template as typed, and LayerName fills in the
 * tokens with the operation key in capitals and sizes in decimal inches. CheckLayerNames then
 * checks all the names one file will use. Sizes arrive as sixty-fourths of an inch and are printed
 * through DecimalInches from the DXF writer. The version matters twice: R12 names are upper-cased
 * with '.' as '_', and may be at most 31 characters long.
 */
#include "cnc/cnc_settings.h"

#include <algorithm>
#include <cctype>

namespace bw::cnc {
namespace {

// These are the characters a template may hold outside its tokens; the byte goes to isalnum as
// unsigned char so that bytes above 0x7F never reach it as negative values.
bool NameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '$' || c == '.';
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A Length64 counts sixty-fourths of an inch, so 96 becomes 1.5 and is printed "1.5", and 16 is
// printed "0.25".
std::string Decimal(Length64 length) { return DecimalInches(static_cast<double>(length) / 64.0); }

// The longest layer name R12 reads; R2000 reads up to 255 characters.
constexpr std::size_t kMostR12Characters = 31;
constexpr std::size_t kMostR2000Characters = 255;

std::string Describe(const LayerUse& use) {
  std::string text = Upper(OperationKey(use.operation));
  if (IsDrilling(use.operation))
    text += " (" + Decimal(use.diameter) + " across, " + Decimal(use.depth) + " deep)";
  return text;
}

}  // namespace

std::string_view OperationKey(CncOperation operation) {
  switch (operation) {
    case CncOperation::Sheet: return "sheet";
    case CncOperation::Part: return "part";
    case CncOperation::Id: return "id";
    case CncOperation::Offcut: return "offcut";
    case CncOperation::SawCut: return "saw_cut";
    case CncOperation::Drill: return "drill";
    case CncOperation::DrillFaceDown: return "drill_face_down";
  }
  // Reached only by a value outside the enumerators, which is then named as a part.
  return "part";
}

bool IsDrilling(CncOperation operation) {
  return operation == CncOperation::Drill || operation == CncOperation::DrillFaceDown;
}

std::string DefaultLayerTemplate(CncOperation operation) {
  switch (operation) {
    case CncOperation::Sheet: return "SHEET";
    case CncOperation::Part: return "PARTS";
    case CncOperation::Id: return "PART_IDS";
    case CncOperation::Offcut: return "OFFCUTS";
    case CncOperation::SawCut: return "SAW_CUTS";
    case CncOperation::Drill: return "DRILL_D{diameter}_Z{depth}";
    case CncOperation::DrillFaceDown: return "DRILL_FACE_DOWN_D{diameter}_Z{depth}";
  }
  return "PARTS";
}

const std::string& LayerTemplate(const CncSettings& settings, CncOperation operation) {
  // Built once on the first call, so a template missing from settings.layers can be returned by
  // reference just like an own one.
  static const std::map<CncOperation, std::string> defaults = [] {
    std::map<CncOperation, std::string> all;
    for (const CncOperation op : kCncOperations) all[op] = DefaultLayerTemplate(op);
    return all;
  }();
  const auto own = settings.layers.find(operation);
  return own != settings.layers.end() ? own->second : defaults.at(operation);
}

std::optional<std::string> LayerTemplateProblem(std::string_view text) {
  if (text.empty()) return "is empty; a layer needs a name";
  bool letters = false;
  // Walks the text once: a '{' jumps to its '}' after its token is checked, and a lone '}' or a
  // character outside NameCharacter ends the walk with its problem.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{') {
      const std::size_t close = text.find('}', i);
      if (close == std::string_view::npos) return "has a { without its }";
      const std::string_view token = text.substr(i + 1, close - i - 1);
      if (token != "operation" && token != "diameter" && token != "depth")
        return "has the unknown token {" + std::string(token) + "} (the tokens are {operation}, {diameter} and {depth})";
      // {operation} always expands to letters, so it counts as a word.
      if (token == "operation") letters = true;
      i = close;
    } else if (c == '}') {
      return "has a } without its {";
    } else if (!NameCharacter(c)) {
      return std::string("has \"") + c + "\", which a layer name cannot hold (use letters, digits, _ - $ and .)";
    } else if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      letters = true;
    }
  }
  // "{diameter}_{depth}" or "12" would name a layer by numbers alone and is refused; "D{diameter}"
  // passes because of its 'D'.
  if (!letters) return "names the layer by sizes alone; add a word or {operation}";
  return std::nullopt;
}

std::string LayerName(const CncSettings& settings, CncOperation operation, Length64 thickness,
                      std::optional<Length64> diameter, std::optional<Length64> depth,
                      std::optional<DxfVersion> version) {
  const std::string& pattern = LayerTemplate(settings, operation);
  const bool drilling = IsDrilling(operation);
  std::string name;
  // Copies the template and replaces each token, e.g. the default Drill template with diameter 16
  // and depth 24 gives "DRILL_D0.25_Z0.375".
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') {
      name += pattern[i];
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    if (close == std::string::npos) {  // not a template LayerTemplateProblem lets through
      name += pattern.substr(i);
      break;
    }
    const std::string_view token = std::string_view(pattern).substr(i + 1, close - i - 1);
    if (token == "operation") {
      name += Upper(OperationKey(operation));
    } else if (token == "diameter") {
      // An unknown token adds nothing, and {diameter} stays empty for operations that do not drill
      // or when no diameter is given.
      if (drilling && diameter) name += Decimal(*diameter);
    } else if (token == "depth") {
      // The other operations cut through the stock, so a Part with "{operation}_{depth}" on stock
      // 48 thick gives "PART_0.75".
      name += Decimal(drilling && depth ? *depth : thickness);
    }
    i = close;
  }
  // A version that is passed wins over the settings' version; under R12 the drilling example
  // becomes "DRILL_D0_25_Z0_375".
  if (version.value_or(settings.version) == DxfVersion::R12) {
    name = Upper(name);
    std::replace(name.begin(), name.end(), '.', '_');
  }
  return name;
}

void CheckLayerNames(const std::vector<LayerUse>& uses, DxfVersion version) {
  const std::size_t most = version == DxfVersion::R12 ? kMostR12Characters : kMostR2000Characters;
  std::map<std::string, const LayerUse*> byName;
  for (const LayerUse& use : uses) {
    if (use.name.size() > most) {
      throw LayerNamesError("The layer name \"" + use.name + "\" of " + Describe(use) + " is longer than the " +
                            std::to_string(most) + " characters DXF " + DxfVersionName(version) + " allows.");
    }
    // Keys are upper-cased so "Parts" and "PARTS" meet; the first use of a name stays in the map
    // and each later use is compared with it.
    const auto [at, fresh] = byName.emplace(Upper(use.name), &use);
    const LayerUse& other = *at->second;
    // Uses of one operation may share a layer, but drilling uses must also match in size and
    // depth: Drill uses 16 and 20 across under "DRILL" throw, as do Drill and DrillFaceDown under
    // one name.
    const bool same = other.operation == use.operation &&
                      (!IsDrilling(use.operation) || (other.diameter == use.diameter && other.depth == use.depth));
    if (!fresh && !same) {
      throw LayerNamesError("The layer names would put " + Describe(other) + " and " + Describe(use) +
                            " on one layer, \"" + use.name + "\": give each its own name in the \"layers\" of the "
                            "shop's \"cnc\" settings in the materials file (the tokens {operation}, {diameter} and "
                            "{depth} tell them apart).");
    }
  }
}

}  // namespace bw::cnc
