// Runs the sheet layout optimizer on cutting problems in the plain-text instance format
// (sheet, kerf, trim, items) and writes one solution file per problem with the time spent:
//   sheet_bench INSTANCE... --out DIR [--effort N] [--first-cut rip|crosscut|any] [--max-rip N]
// Sizes are read exactly: every number is a decimal fraction, and all of a problem's numbers
// are scaled by the least common denominator to whole units. The time written is the packing's
// processor time on one core. A problem the optimizer cannot take (sizes or counts beyond its
// limits) is refused with the reason; a name that is not a plain file name is refused too.
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "sheets/engine/checker.h"
#include "sheets/engine/optimizer.h"

namespace {

namespace fs = std::filesystem;
namespace sh = bw::sheets;
using sh::Coord;

// A number as read: digits / 10^decimals, reduced.
struct Fraction {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

// a * b and a + b of non-negative numbers, or nothing when the result would not fit.
std::optional<std::int64_t> Times(std::int64_t a, std::int64_t b) {
  if (a != 0 && b > INT64_MAX / a) return std::nullopt;
  return a * b;
}
std::optional<std::int64_t> Plus(std::int64_t a, std::int64_t b) {
  if (a > INT64_MAX - b) return std::nullopt;
  return a + b;
}

Fraction ParseNumber(const std::string& text) {
  std::int64_t value = 0, scale = 1;
  bool dot = false, digits = false;
  for (const char c : text) {
    if (c == '.' && !dot) {
      dot = true;
      continue;
    }
    if (c < '0' || c > '9') throw std::runtime_error("not a number: " + text);
    digits = true;
    const auto shifted = Times(value, 10);
    const auto next = shifted ? Plus(*shifted, c - '0') : std::nullopt;
    const auto nextScale = dot ? Times(scale, 10) : std::optional<std::int64_t>(scale);
    if (!next || !nextScale) throw std::runtime_error("too large a number: " + text);
    value = *next;
    scale = *nextScale;
  }
  if (!digits) throw std::runtime_error("not a number: " + text);
  const std::int64_t common = std::gcd(value, scale);
  return {value / common, scale / common};
}

struct Instance {
  std::string name;
  std::string sheetLength, sheetWidth, kerf = "0", trim = "0";
  struct Item {
    std::string id, length, width;
    int quantity = 1;
    bool mayTurn = false;
  };
  std::vector<Item> items;
};

// A name becomes a file in the output folder: a plain file name only.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

Instance Read(const std::string& path) {
  std::istringstream in(bw::ReadWholeFile(path));
  Instance inst;
  inst.name = fs::path(path).stem().string();
  std::string line;
  while (std::getline(in, line)) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    if (key == "name") {
      words >> inst.name;
    } else if (key == "sheet") {
      words >> inst.sheetLength >> inst.sheetWidth;
    } else if (key == "kerf") {
      words >> inst.kerf;
    } else if (key == "trim") {
      words >> inst.trim;
    } else if (key == "item") {
      Instance::Item item;
      long long quantity = 0;
      int rot = 0;
      words >> item.id >> item.length >> item.width >> quantity >> rot;
      if (!words || quantity < 0 || quantity > INT32_MAX) throw std::runtime_error("bad item line: " + line);
      item.quantity = static_cast<int>(quantity);
      item.mayTurn = rot != 0;
      inst.items.push_back(item);
    }
  }
  if (!PlainName(inst.name)) throw std::runtime_error("the name \"" + inst.name + "\" is not a plain file name");
  if (inst.sheetLength.empty()) throw std::runtime_error("no sheet line");
  return inst;
}

// Every number of a problem in whole units of 1 / `denominator`.
class Scale {
 public:
  void Add(const std::string& text) {
    const Fraction f = ParseNumber(text);
    const std::int64_t common = std::gcd(denominator_, f.denominator);
    const auto next = Times(denominator_ / common, f.denominator);
    if (!next) throw std::runtime_error("too many decimals: " + text);
    denominator_ = *next;
  }
  Coord Units(const std::string& text) const {
    const Fraction f = ParseNumber(text);
    const auto units = Times(f.numerator, denominator_ / f.denominator);
    if (!units) throw std::runtime_error("too large a size: " + text);
    return *units;
  }
  std::string Text(Coord units) const {
    if (denominator_ == 1) return std::to_string(units);
    // The denominator divides a power of ten: write the exact decimal.
    std::int64_t power = 1;
    while (power % denominator_ != 0) power *= 10;
    std::string fraction = std::to_string(units % denominator_ * (power / denominator_));
    const std::size_t places = std::to_string(power).size() - 1;
    fraction.insert(0, places - fraction.size(), '0');
    return std::to_string(units / denominator_) + "." + fraction;
  }

 private:
  std::int64_t denominator_ = 1;
};

struct Settings {
  std::string outDir;
  int effort = sh::kDefaultEffort;
  sh::FirstCut firstCut = sh::FirstCut::Any;
  std::string maxRip = "0";
};

// Returns true when the problem was packed and every layout passed the checker.
bool Run(const std::string& file, const Settings& settings) {
  const Instance inst = Read(file);
  Scale scale;
  for (const std::string* n : {&inst.sheetLength, &inst.sheetWidth, &inst.kerf, &inst.trim, &settings.maxRip}) {
    scale.Add(*n);
  }
  for (const auto& item : inst.items) {
    scale.Add(item.length);
    scale.Add(item.width);
  }
  sh::PackJob job;
  job.stocks.push_back({scale.Units(inst.sheetLength), scale.Units(inst.sheetWidth)});
  job.kerf = scale.Units(inst.kerf);
  job.trim = scale.Units(inst.trim);
  job.saw = sh::SawRules{settings.firstCut, scale.Units(settings.maxRip), std::nullopt};
  for (std::size_t k = 0; k < inst.items.size(); ++k) {
    const auto& item = inst.items[k];
    job.items.push_back({static_cast<int>(k), scale.Units(item.length), scale.Units(item.width), item.quantity,
                         item.mayTurn});
  }
  sh::PackOptions options;
  options.effort = settings.effort;
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  const sh::PackResult result = sh::Pack(job, options);
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::vector<std::string> problems = sh::CheckLayout(job, result);
  if (!problems.empty() || !result.unplaced.empty()) {
    std::cerr << inst.name << ": " << (problems.empty() ? "parts left unplaced" : problems.front()) << '\n';
  }

  std::ostringstream out;
  out << "# " << inst.name << ": " << result.sheets.size() << " sheets, effort " << settings.effort
      << "\ntime " << cpu << '\n';
  for (const auto& sheet : result.sheets) {
    out << "sheet\n";
    for (const auto& p : sheet.placements) {
      out << inst.items[static_cast<std::size_t>(p.item)].id << ' ' << scale.Text(p.rect.x) << ' '
          << scale.Text(p.rect.y) << ' ' << scale.Text(p.rect.w) << ' ' << scale.Text(p.rect.h) << ' '
          << (p.turned ? 1 : 0) << '\n';
    }
  }
  const fs::path target = fs::path(settings.outDir) / (inst.name + ".sol");
  std::ofstream(target) << out.str();
  std::printf("%s %zu sheets %.3f s %d iterations (%.3f s wall)\n", inst.name.c_str(), result.sheets.size(), cpu,
              result.iterations, seconds);
  return problems.empty() && result.unplaced.empty();
}

std::optional<sh::FirstCut> ParseFirstCut(const std::string& text) {
  if (text == "rip") return sh::FirstCut::Rip;
  if (text == "crosscut") return sh::FirstCut::Crosscut;
  if (text == "any") return sh::FirstCut::Any;
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> files;
  Settings settings;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue) {
      settings.outDir = argv[++i];
    } else if (arg == "--effort" && hasValue) {
      settings.effort = std::atoi(argv[++i]);
    } else if (arg == "--first-cut" && hasValue) {
      const auto firstCut = ParseFirstCut(argv[++i]);
      usage = usage || !firstCut;
      if (firstCut) settings.firstCut = *firstCut;
    } else if (arg == "--max-rip" && hasValue) {
      settings.maxRip = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      usage = true;
    } else {
      files.push_back(arg);
    }
  }
  if (usage || settings.outDir.empty() || files.empty()) {
    std::cerr << "usage: sheet_bench INSTANCE... --out DIR [--effort N] [--first-cut rip|crosscut|any] "
                 "[--max-rip N]\n";
    return 2;
  }
  fs::create_directories(settings.outDir);
  int failures = 0;
  for (const std::string& file : files) {
    try {
      if (!Run(file, settings)) ++failures;
    } catch (const std::exception& e) {
      ++failures;
      std::cerr << file << ": " << e.what() << '\n';
    }
  }
  return failures == 0 ? 0 : 1;
}
