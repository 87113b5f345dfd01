// Times the cut lists and both project reports of a 200-cabinet project of mixed designs.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cut_list.h"
#include "project_files.h"
#include "records.h"
#include "reports.h"

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>
#define BW_HAVE_BENCHMARK 1
#endif

namespace {

constexpr int kCabinets = 200;

bw::DEF738 Defaults() {
  bw::DEF738 d = bw::FactoryDefaults("Bench");
  d.FACING = true;  // exercises the veneer facing rows too
  return d;
}

// Cabinet i of the project: cycles through unit type, front style, top, door source, door
// count, drawers and widths, so every calculation path is taken.
bw::PRJ738 Cabinet(int i) {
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

std::vector<bw::PRJ738> Project() {
  std::vector<bw::PRJ738> cabinets;
  for (int i = 0; i < kCabinets; ++i) cabinets.push_back(Cabinet(i));
  return cabinets;
}

std::size_t ComputeAll(const std::vector<bw::PRJ738>& cabinets, const bw::DEF738& defaults) {
  std::size_t rows = 0;
  for (bw::PRJ738 cabinet : cabinets) {
    bw::CompleteDoorDefaults(cabinet, defaults);
    rows += bw::DoCutList(cabinet, defaults).carcass.size();
  }
  return rows;
}

std::filesystem::path OutputFolder() {
  const auto dir = std::filesystem::temp_directory_path() / "boxwright_cutlist_bench";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

#ifdef BW_HAVE_BENCHMARK

static void BM_CutLists200(benchmark::State& state) {
  const auto cabinets = Project();
  const auto defaults = Defaults();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeAll(cabinets, defaults));
}
BENCHMARK(BM_CutLists200)->Unit(benchmark::kMillisecond);

static void BM_MakeReports200(benchmark::State& state) {
  const auto cabinets = Project();
  const auto defaults = Defaults();
  for (auto _ : state) {
    benchmark::DoNotOptimize(bw::MakeProjectReports("Bench", cabinets, defaults, true));
  }
}
BENCHMARK(BM_MakeReports200)->Unit(benchmark::kMillisecond);

// What the user waits for: both reports made and written to disk (synced, renamed).
static void BM_MakeAndWriteReports200(benchmark::State& state) {
  const auto cabinets = Project();
  const auto defaults = Defaults();
  const std::string folder = OutputFolder().string();
  for (auto _ : state) {
    const auto reports = bw::MakeProjectReports("Bench", cabinets, defaults, true);
    benchmark::DoNotOptimize(bw::WriteProjectReports(folder, reports));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MakeAndWriteReports200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#else

// Without Google Benchmark: a plain harness that prints the mean of a fixed number of runs.
int main() {
  const auto cabinets = Project();
  const auto defaults = Defaults();
  const std::string folder = OutputFolder().string();
  const auto time = [](const char* name, auto&& work) {
    constexpr int kRuns = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) work();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    std::printf("%-28s %8.3f ms\n", name, spent.count() / kRuns);
  };
  time("CutLists200", [&] { ComputeAll(cabinets, defaults); });
  time("MakeReports200", [&] { bw::MakeProjectReports("Bench", cabinets, defaults, true); });
  time("MakeAndWriteReports200", [&] {
    bw::WriteProjectReports(folder, bw::MakeProjectReports("Bench", cabinets, defaults, true));
  });
  std::filesystem::remove_all(folder);
  return 0;
}

#endif
