// Runs the sheet layout optimizer on cutting problems in the plain-text instance format
// (sheet, kerf, trim, items) and writes one solution file per problem with the time spent:
//   sheet_bench INSTANCE... --out DIR [--effort N]
// Sizes are read exactly: decimals are scaled to whole units by a power of ten.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheets/checker.h"
#include "sheets/optimizer.h"

namespace {

namespace fs = std::filesystem;
using bw::sheets::Coord;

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

int Decimals(const std::string& number) {
  const auto dot = number.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
}

Coord Scaled(const std::string& number, int decimals) {
  std::string digits = number;
  const auto dot = digits.find('.');
  int have = 0;
  if (dot != std::string::npos) {
    have = static_cast<int>(digits.size() - dot - 1);
    digits.erase(dot, 1);
  }
  digits.append(static_cast<std::size_t>(decimals - have), '0');
  std::size_t used = 0;
  const long long value = std::stoll(digits, &used);
  if (used != digits.size()) throw std::runtime_error("not a number: " + number);
  return value;
}

std::string Unscaled(Coord value, int decimals) {
  if (decimals == 0) return std::to_string(value);
  Coord scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string fraction = std::to_string(value % scale);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return std::to_string(value / scale) + "." + fraction;
}

Instance Read(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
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
      int rot = 0;
      words >> item.id >> item.length >> item.width >> item.quantity >> rot;
      if (!words) throw std::runtime_error(path + ": bad item line: " + line);
      item.mayTurn = rot != 0;
      inst.items.push_back(item);
    }
  }
  return inst;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> files;
  std::string outDir;
  int effort = bw::sheets::kDefaultEffort;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--effort" && i + 1 < argc) {
      effort = std::atoi(argv[++i]);
    } else {
      files.push_back(arg);
    }
  }
  if (outDir.empty() || files.empty()) {
    std::cerr << "usage: sheet_bench INSTANCE... --out DIR [--effort N]\n";
    return 2;
  }
  fs::create_directories(outDir);
  int failures = 0;
  for (const std::string& file : files) {
    try {
      const Instance inst = Read(file);
      int decimals = std::max({Decimals(inst.sheetLength), Decimals(inst.sheetWidth),
                               Decimals(inst.kerf), Decimals(inst.trim)});
      for (const auto& item : inst.items) {
        decimals = std::max({decimals, Decimals(item.length), Decimals(item.width)});
      }
      bw::sheets::PackJob job;
      job.stocks.push_back({Scaled(inst.sheetLength, decimals), Scaled(inst.sheetWidth, decimals)});
      job.kerf = Scaled(inst.kerf, decimals);
      job.trim = Scaled(inst.trim, decimals);
      for (std::size_t k = 0; k < inst.items.size(); ++k) {
        const auto& item = inst.items[k];
        job.items.push_back({static_cast<int>(k), Scaled(item.length, decimals),
                             Scaled(item.width, decimals), item.quantity, item.mayTurn});
      }
      bw::sheets::PackOptions options;
      options.effort = effort;
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpuStart = std::clock();
      const bw::sheets::PackResult result = bw::sheets::Pack(job, options);
      const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::vector<std::string> problems = bw::sheets::CheckLayout(job, result);
      if (!problems.empty() || !result.unplaced.empty()) {
        ++failures;
        std::cerr << inst.name << ": " << (problems.empty() ? "parts left unplaced" : problems.front())
                  << '\n';
      }

      std::ostringstream out;
      out << "# " << inst.name << ": " << result.sheets.size() << " sheets, effort " << effort
          << "\ntime " << cpu << '\n';
      for (const auto& sheet : result.sheets) {
        out << "sheet\n";
        for (const auto& p : sheet.placements) {
          out << inst.items[static_cast<std::size_t>(p.item)].id << ' ' << Unscaled(p.rect.x, decimals)
              << ' ' << Unscaled(p.rect.y, decimals) << ' ' << Unscaled(p.rect.w, decimals) << ' '
              << Unscaled(p.rect.h, decimals) << ' ' << (p.turned ? 1 : 0) << '\n';
        }
      }
      std::ofstream(fs::path(outDir) / (inst.name + ".sol")) << out.str();
      std::printf("%s %zu sheets %.3f s %d iterations (%.3f s wall)\n", inst.name.c_str(), result.sheets.size(), cpu,
                  result.iterations, seconds);
    } catch (const std::exception& e) {
      ++failures;
      std::cerr << file << ": " << e.what() << '\n';
    }
  }
  return failures == 0 ? 0 : 1;
}
