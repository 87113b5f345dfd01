// Times the sheet plan of a realistic kitchen: 20 cabinets (12 base, 8 wall, framed and
// frameless, bought and built doors), 3/4 and 1/4 plywood and hardwood boards with 1/8 kerf
// and the default grain rules, at the default effort, in the default shop (table saw, sled and
// circular saw); and of two 200-cabinet projects of mixed designs (this file's and the tests'
// large_project.h). Prints sheets, yield, the saw steps by tool and time; for the kitchen also
// the same with a track saw alone and a panel saw alone (what ripping first costs, and what a
// shop without a table saw needs), and on the table saw with three priced sizes of 3/4 plywood
// (what the cheapest mix costs).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "large_project.h"
#include "cabinet/field_rules.h"
#include "project/project_files.h"
#include "project/records.h"
#include "sheets/engine/checker.h"
#include "sheets/parts.h"
#include "sheets/plan.h"
#include "kitchen_project.h"

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>
#define BW_HAVE_BENCHMARK 1
#endif

namespace {

namespace sh = bw::sheets;

// Cabinet i of a 200-cabinet project: cycles through unit type, front style, top, door source,
// door count, shelves, drawers and widths.
bw::PRJ738 ProjectCabinet(int i) {
  bw::PRJ738 c;
  c.CABINET = "Cabinet " + std::to_string(i + 1);
  c.UNITTYPE = static_cast<std::int16_t>(i % 3 != 0);
  c.FACEFRAME = static_cast<std::int16_t>(i % 2);
  c.CABTOPFRAME = static_cast<std::int16_t>(i % 3);
  c.OVWIDE = 12.0f + static_cast<float>(i % 25) * 1.5f;
  c.OVDEEP = c.UNITTYPE == 1 ? 24.0f : 12.0f;
  c.OVHIGH = c.UNITTYPE == 1 ? 34.5f : 30.0f + static_cast<float>(i % 4) * 3.0f;
  c.PTSIDE = c.PTTOP = c.PTBOT = 0.75f;
  c.PTBACK = 0.25f;
  if (c.FACEFRAME == 1) {
    c.FFTHICK = 0.75f;
    c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = 2;
    c.FFBRAIL = 2.5f;
  }
  c.RCBACK = 0.25f;
  c.TOHIGH = c.UNITTYPE == 1 ? 4.0f : 0.0f;
  c.TODEEP = c.UNITTYPE == 1 ? 3.0f : 0.0f;
  c.SHQTY = static_cast<std::int16_t>(i % 4);
  c.DWQTY = static_cast<std::int16_t>(c.UNITTYPE == 1 ? i % 3 : 0);
  c.DWALLHIGH = c.DWQTY > 0 ? 6.0f * c.DWQTY : 0.0f;
  c.DOBUY = static_cast<std::int16_t>(i % 2 == 0);
  c.DOQTY = static_cast<std::int16_t>(i % 4 == 3 ? 1 : 2);
  c.DOOVL = 0.6875f;
  c.DOGAP = 0.125f;
  c.DIYTHICK = 0.75f;
  c.DIYPANEL = 0.25f;
  c.DIYGROOVE = 0.5f;
  c.DIYTOP = c.DIYBOT = c.DIYLEFT = c.DIYRIGHT = 2;
  c.FSPACERH = c.UNITTYPE == 1 && c.FACEFRAME == 0 ? 2.0f : 0.0f;
  c.FSPACERT = c.UNITTYPE == 1 && c.FACEFRAME == 0 ? 0.75f : 0.0f;
  c.TFRAMEW = 1.5f;
  return c;
}

std::vector<sh::SheetPart> ProjectParts() {
  std::vector<bw::PRJ738> cabinets;
  for (int i = 0; i < 200; ++i) cabinets.push_back(ProjectCabinet(i));
  bw::DEF738 defaults = bw::FactoryDefaults("Project");
  defaults.FACING = true;
  return sh::DerivePartList(cabinets, defaults);
}

// The most the cabinet window takes: 200 cabinets, each with the most shelves, drawers (with
// boxes and fronts) and built doors a cabinet may have. The planner's worst case within the
// fields' limits.
std::vector<sh::SheetPart> MostOfEverythingParts() {
  std::vector<bw::PRJ738> cabinets;
  bw::ProjectExtras extras;
  for (int i = 0; i < 200; ++i) {
    bw::PRJ738 c = ProjectCabinet(i);
    c.UNITTYPE = 1;
    c.OVHIGH = 96.0f;
    c.OVWIDE = 96.0f;
    c.OVDEEP = 24.0f;
    c.TOHIGH = 4.0f;
    c.TODEEP = 3.0f;
    c.SHQTY = bw::kMostShelves;
    c.DWQTY = bw::kMostDrawers;
    c.DWALLHIGH = 80.0f;
    c.DOBUY = 0;
    c.DOQTY = bw::kMostDoors;
    extras.cabinets[c.CABINET].drawers = bw::DrawerExtras{};
    cabinets.push_back(c);
  }
  bw::DEF738 defaults = bw::FactoryDefaults("Project");
  defaults.FACING = true;
  return sh::DerivePartList(cabinets, defaults, extras);
}

std::vector<sh::SheetPart> KitchenParts() {
  return sh::DerivePartList(bw::kitchen::Cabinets(), bw::kitchen::Defaults());
}

void PrintFigures(const char* title, const sh::SheetPlan& plan, double seconds) {
  std::printf("%s\n", title);
  int sheetParts = 0;
  for (const sh::MaterialPlan& m : plan.materials) {
    int copies = 0;
    int fence = 0, sled = 0, clamped = 0, guide = 0;
    for (const sh::PlannedSheet& s : m.sheets) {
      copies += static_cast<int>(s.parts.size());
      for (const sh::SawStep& step : s.steps) {
        fence += step.tool == sh::Tool::Fence;
        sled += step.tool == sh::Tool::Sled;
        clamped += step.clamp;
        guide += step.tool == sh::Tool::Guide;
      }
    }
    if (m.material.kind == sh::StockKind::SheetGoods) sheetParts += copies;
    std::printf("  %-16s %3zu %-6s %4d parts  yield %5.1f %%  %4d cuts (fence %d, sled %d of them clamped %d, "
                "guided %d)  %zu nearly empty  cost %s\n",
                m.material.name.c_str(), m.sheets.size(),
                m.material.kind == sh::StockKind::Board ? "boards" : "sheets", copies,
                m.yieldPercent, m.cutCount, fence, sled, clamped, guide, m.nearlyEmpty.size(),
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
  track.shop.tableSaw = false;
  track.shop.guidedSaw = sh::GuidedSaw::TrackSaw;
  plan = Timed(parts, track, seconds);
  PrintFigures("track saw alone, either way first", plan, seconds);
  sh::MaterialSettings panel = track;
  panel.shop.guidedSaw = sh::GuidedSaw::PanelSaw;
  panel.shop.guidedKerf = 10;
  plan = Timed(parts, panel, seconds);
  PrintFigures("panel saw alone, kerf 5/32", plan, seconds);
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

static void BM_ProjectSheetPlan200(benchmark::State& state) {
  const auto parts = ProjectParts();
  const auto settings = sh::DefaultMaterialSettings();
  for (auto _ : state) benchmark::DoNotOptimize(sh::MakeSheetPlan(parts, settings));
  double seconds = 0;
  const sh::SheetPlan plan = Timed(parts, settings, seconds);
  PrintFigures("200 cabinets, table saw", plan, seconds);
}
BENCHMARK(BM_ProjectSheetPlan200)->Unit(benchmark::kMillisecond);

static void BM_LargeProjectSheetPlan200(benchmark::State& state) {
  const auto parts = sh::DerivePartList(bw::large_project::Project(), bw::large_project::Defaults());
  const auto settings = sh::DefaultMaterialSettings();
  for (auto _ : state) benchmark::DoNotOptimize(sh::MakeSheetPlan(parts, settings));
  double seconds = 0;
  const sh::SheetPlan plan = Timed(parts, settings, seconds);
  PrintFigures("200 cabinets of the tests' large project, table saw", plan, seconds);
}
BENCHMARK(BM_LargeProjectSheetPlan200)->Unit(benchmark::kMillisecond);

static void BM_MostOfEverythingSheetPlan200(benchmark::State& state) {
  const auto parts = MostOfEverythingParts();
  const auto settings = sh::DefaultMaterialSettings();
  for (auto _ : state) benchmark::DoNotOptimize(sh::MakeSheetPlan(parts, settings));
  double seconds = 0;
  const sh::SheetPlan plan = Timed(parts, settings, seconds);
  PrintFigures("200 cabinets with the most of every count, table saw", plan, seconds);
}
BENCHMARK(BM_MostOfEverythingSheetPlan200)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

#else

int main() {
  PrintAllFigures(KitchenParts());
  double seconds = 0;
  const sh::SheetPlan plan = Timed(ProjectParts(), sh::DefaultMaterialSettings(), seconds);
  PrintFigures("200 cabinets, table saw", plan, seconds);
  const sh::SheetPlan large = Timed(sh::DerivePartList(bw::large_project::Project(), bw::large_project::Defaults()),
                                    sh::DefaultMaterialSettings(), seconds);
  PrintFigures("200 cabinets of the tests' large project, table saw", large, seconds);
  const sh::SheetPlan most = Timed(MostOfEverythingParts(), sh::DefaultMaterialSettings(), seconds);
  PrintFigures("200 cabinets with the most of every count, table saw", most, seconds);
  return 0;
}

#endif
