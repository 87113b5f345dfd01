// Times the sheet plan of a realistic kitchen: 20 cabinets (12 base, 8 wall, framed and
// frameless, bought and built doors), 3/4 and 1/4 plywood and hardwood boards with 1/8 kerf
// and the default grain rules, at the default effort, on the default table saw. Prints sheets,
// yield and time; then the same on a track saw (what ripping first costs), and on the table
// saw with three priced sizes of 3/4 plywood (what the cheapest mix costs).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "project_files.h"
#include "records.h"
#include "sheets/checker.h"
#include "sheets/parts.h"
#include "sheets/plan.h"

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>
#define BW_HAVE_BENCHMARK 1
#endif

namespace {

namespace sh = bw::sheets;

bw::PRJ738 Cabinet(int i) {
  const bool base = i < 12;
  bw::PRJ738 c;
  c.CABINET = (base ? "Base " : "Wall ") + std::to_string(i + 1);
  c.UNITTYPE = base ? 1 : 0;
  c.FACEFRAME = static_cast<std::int16_t>(i % 3 != 0);
  c.CABTOPFRAME = base ? static_cast<std::int16_t>(1 + i % 2) : 0;
  static constexpr float kWidths[] = {12, 15, 18, 21, 24, 27, 30, 33, 36, 24, 18, 30};
  c.OVWIDE = kWidths[i % 12] + (base ? 0.0f : 3.0f);
  c.OVDEEP = base ? 24.0f : 12.0f;
  c.OVHIGH = base ? 34.5f : 30.0f;
  c.PTSIDE = c.PTTOP = c.PTBOT = 0.75f;
  c.PTBACK = 0.25f;
  c.FFTHICK = c.FACEFRAME == 1 ? 0.75f : 0.0f;
  c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = 1.5f;
  c.FFBRAIL = 2;
  c.RCBACK = 0.25f;
  c.TOHIGH = base ? 4.0f : 0.0f;
  c.TODEEP = base ? 3.0f : 0.0f;
  c.SHQTY = static_cast<std::int16_t>(base ? 1 : 2);
  c.DWQTY = static_cast<std::int16_t>(base && i % 4 == 1 ? 1 : 0);
  c.DWALLHIGH = c.DWQTY > 0 ? 6.0f : 0.0f;
  c.DOBUY = static_cast<std::int16_t>(i % 2);
  c.DOQTY = static_cast<std::int16_t>(c.OVWIDE > 21 ? 2 : 1);
  c.DOOVL = 0.5f;
  c.DOGAP = 0.125f;
  c.DIYTHICK = 0.75f;
  c.DIYPANEL = 0.25f;
  c.DIYGROOVE = 0.375f;
  c.DIYTOP = c.DIYBOT = c.DIYLEFT = c.DIYRIGHT = 2.25f;
  c.FSPACERH = base && c.FACEFRAME == 0 ? 2.0f : 0.0f;
  c.FSPACERT = base && c.FACEFRAME == 0 ? 0.75f : 0.0f;
  c.TFRAMEW = 3;
  return c;
}

std::vector<sh::SheetPart> KitchenParts() {
  std::vector<bw::PRJ738> cabinets;
  for (int i = 0; i < 20; ++i) cabinets.push_back(Cabinet(i));
  bw::DEF738 defaults = bw::FactoryDefaults("Kitchen");
  defaults.FACING = true;
  return sh::DerivePartList(cabinets, defaults);
}

void PrintFigures(const char* title, const sh::SheetPlan& plan, double seconds) {
  std::printf("%s\n", title);
  int sheetParts = 0;
  for (const sh::MaterialPlan& m : plan.materials) {
    int copies = 0;
    for (const sh::PlannedSheet& s : m.sheets) copies += static_cast<int>(s.parts.size());
    if (m.material.kind == sh::StockKind::SheetGoods) sheetParts += copies;
    std::printf("  %-16s %3zu %-6s %4d parts  yield %5.1f %%  %4d cuts  %zu nearly empty  cost %s\n",
                m.material.name.c_str(), m.sheets.size(),
                m.material.kind == sh::StockKind::Board ? "boards" : "sheets", copies,
                m.yieldPercent, m.cutCount, m.nearlyEmpty.size(),
                m.cost ? sh::PriceText(*m.cost).c_str() : "-");
  }
  std::printf("  sheet parts %d, unplaced %d, total cost %s, plan %.3f s\n", sheetParts,
              plan.UnplacedCount(), plan.totalCost ? sh::PriceText(*plan.totalCost).c_str() : "-",
              seconds);
}

sh::SheetPlan Timed(const std::vector<sh::SheetPart>& parts, const sh::MaterialSettings& settings,
                    double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  sh::SheetPlan plan = sh::MakeSheetPlan(parts, settings);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return plan;
}

void PrintAllFigures(const std::vector<sh::SheetPart>& parts) {
  double seconds = 0;
  const sh::MaterialSettings table = sh::DefaultMaterialSettings();
  sh::SheetPlan plan = Timed(parts, table, seconds);
  PrintFigures("table saw, largest rip 24 (the default)", plan, seconds);
  sh::MaterialSettings track = table;
  track.saw.kind = sh::SawKind::TrackSaw;
  track.saw.largestRip = 0;
  plan = Timed(parts, track, seconds);
  PrintFigures("track saw, either way first", plan, seconds);
  sh::MaterialSettings priced = table;
  priced.materials[0].stocks = {{96 * 64, 48 * 64, 6250, -1}, {48 * 64, 48 * 64, 3800, -1},
                                {48 * 64, 24 * 64, 2200, -1}};
  priced.materials[2].stocks[0].price = 3200;
  priced.materials[3].stocks[0].price = 2400;
  plan = Timed(parts, priced, seconds);
  PrintFigures("table saw, 3/4 plywood 48 x 96 at 62.50, 48 x 48 at 38.00, 24 x 48 at 22.00", plan, seconds);
}

}  // namespace

#ifdef BW_HAVE_BENCHMARK

static void BM_KitchenSheetPlan20(benchmark::State& state) {
  const auto parts = KitchenParts();
  const auto settings = sh::DefaultMaterialSettings();
  for (auto _ : state) benchmark::DoNotOptimize(sh::MakeSheetPlan(parts, settings));
  PrintAllFigures(parts);
}
BENCHMARK(BM_KitchenSheetPlan20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#else

int main() {
  PrintAllFigures(KitchenParts());
  return 0;
}

#endif
