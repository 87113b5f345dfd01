// Times the cut lists and both project reports of a 200-cabinet project of mixed designs.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cabinet/cut_list.h"
#include "large_project.h"
#include "project/project_files.h"
#include "project/records.h"
#include "project/reports.h"

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>
// Defined only when the Google Benchmark header is found; it picks between the registered
// benchmarks below and the plain timing harness after the else.
#define BW_HAVE_BENCHMARK 1
#endif

namespace {

using bw::large_project::Defaults;
using bw::large_project::Project;

// Returns the total number of carcass rows over all cabinets' cut lists, which gives the
// benchmarks a result to keep alive.
std::size_t ComputeAll(const std::vector<bw::PRJ738>& cabinets, const bw::DEF738& defaults) {
  std::size_t rows = 0;
  // Each cabinet is a by-value copy, so whatever CompleteDoorDefaults changes stays in the copy
  // and every run starts from the same project.
  for (bw::PRJ738 cabinet : cabinets) {
    bw::CompleteDoorDefaults(cabinet, defaults);
    rows += bw::DoCutList(cabinet, defaults).carcass.size();
  }
  return rows;
}

std::filesystem::path OutputFolder() {
  // One fixed folder under the system temp directory; create_directories leaves an existing folder
  // as it is and throws on failure.
  const auto dir = std::filesystem::temp_directory_path() / "boxwright_cutlist_bench";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

#ifdef BW_HAVE_BENCHMARK

static void BM_CutLists200(benchmark::State& state) {
  // The project and defaults are built once, outside the timed loop, so only the cut lists are
  // timed.
  const auto cabinets = Project();
  const auto defaults = Defaults();
  // DoNotOptimize keeps the row count alive, so the cut-list work cannot be dropped as unused.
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
    // The reports are made inside each iteration, so the time covers making and writing together.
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
  // Runs the work kRuns times back to back and prints the mean; for example, 50 runs taking 400 ms
  // in all print 8.000 ms.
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
  // The output folder is removed only after all three timings are done.
  std::filesystem::remove_all(folder);
  return 0;
}

#endif
