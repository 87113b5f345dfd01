// Every step names its tool and is safe at it: random jobs on the three kinds of shop, judged
// by the layout checker; the checker catching each broken rule; and the faults a woodworker met
// following a plan, each as a small layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/engine/cut_order.h"
#include "sheets/engine/optimizer.h"
#include "sheets/engine/shop_tools.h"

namespace bw::sheets {
namespace {

constexpr Coord kInch = 64;

bool Mentions(const std::vector<std::string>& problems, const std::string& words) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(words) != std::string::npos; });
}

std::string First(const std::vector<std::string>& problems) { return problems.empty() ? "" : problems.front(); }

// The three shops: a table saw with a crosscut sled and a circular saw; a track saw alone; a
// panel saw alone (its own kerf).
struct Shop {
  const char* name;
  SawRules saw;
  Coord kerf;
};

ShopTools Guided(Coord kerf) {
  ShopTools tools;
  tools.guide = true;
  tools.guideKerf = kerf;
  tools.guideShortestPiece = 24 * kInch;
  tools.smallestHandHeld = 12 * kInch;
  return tools;
}

std::vector<Shop> Shops() {
  ShopTools table = Guided(kInch / 8);
  table.fence = true;
  table.shortestFenceEdge = 12 * kInch;
  table.sled = true;
  table.sledLongestCut = 24 * kInch;
  return {{"table saw, sled and circular saw", {FirstCut::Rip, 24 * kInch, table}, kInch / 8},
          {"track saw", {FirstCut::Any, 0, Guided(kInch / 8)}, kInch / 8},
          {"panel saw", {FirstCut::Any, 0, Guided(kInch / 8 + 2)}, kInch / 8 + 2}};
}

PackJob JobFor(const Shop& shop) {
  PackJob job;
  job.stocks = {{96 * kInch, 48 * kInch}};
  job.kerf = shop.kerf;
  job.saw = shop.saw;
  return job;
}

TEST(ShopToolsTest, RandomCabinetJobsPassTheCheckerInEveryShop) {
  std::mt19937_64 random(738);
  const auto between = [&](Coord low, Coord high) {
    return low + static_cast<Coord>(random() % static_cast<std::uint64_t>(high - low + 1));
  };
  std::vector<Shop> shops = Shops();
  // A table saw whose circular saw cuts thinner than its blade: each cut with its own kerf.
  shops.push_back(shops.front());
  shops.back().name = "table saw with a thinner circular saw";
  shops.back().saw.tools->guideKerf = kInch / 16;
  for (int run = 0; run < 120; ++run) {
    for (const Shop& shop : shops) {
      PackJob job = JobFor(shop);
      if (run % 5 == 0) job.trim = kInch / 4;
      if (run % 7 == 0) job.stocks.push_back({48 * kInch, 30 * kInch, 0, 2});  // an offcut on hand
      const int kinds = 1 + static_cast<int>(between(0, 9));
      for (int i = 0; i < kinds; ++i) {
        // Cabinet parts: from 2 x 2 braces to 23 1/4 x 34 1/2 sides and full-length backs.
        const Coord length = between(2, run % 3 == 0 ? 95 : 40) * kInch + between(0, 3) * 16;
        const Coord width = between(2, 30) * kInch + between(0, 3) * 16;
        job.items.push_back({i, length, width, 1 + static_cast<int>(between(0, 3)), between(0, 1) == 1});
      }
      PackOptions options;
      options.effort = static_cast<int>(between(0, 40));
      const PackResult result = Pack(job, options);
      ASSERT_EQ(First(CheckLayout(job, result)), "") << shop.name << ", run " << run;
      for (const SheetLayout& sheet : result.sheets) {
        for (const SawStep& step : SawSteps(job, sheet)) {
          EXPECT_NE(step.tool, Tool::None) << shop.name << ", run " << run;
          if (!job.saw.tools->fence) {
            EXPECT_EQ(step.tool, Tool::Guide) << shop.name << ", run " << run;
          }
        }
      }
    }
  }
}

// A plan kept as its placements alone (as a saved plan may keep it) is cut again as soundly; at
// a table saw, which rips every sheet first, with the very same cuts, each with the same tool,
// and so the same steps.
TEST(ShopToolsTest, ASheetLaidOutAgainFromItsPlacementsIsSoundAndAtATableSawTheSame) {
  std::mt19937_64 random(17);
  const auto between = [&](Coord low, Coord high) {
    return low + static_cast<Coord>(random() % static_cast<std::uint64_t>(high - low + 1));
  };
  const auto sameCut = [](const Cut& a, const Cut& b) {
    return a.number == b.number && a.direction == b.direction && a.position == b.position && a.from == b.from &&
           a.to == b.to && a.tool == b.tool && a.kerf == b.kerf && a.far == b.far;
  };
  for (int run = 0; run < 40; ++run) {
    for (const Shop& shop : Shops()) {
      PackJob job = JobFor(shop);
      const int kinds = 1 + static_cast<int>(between(0, 7));
      for (int i = 0; i < kinds; ++i)
        job.items.push_back({i, between(2, 60) * kInch, between(2, 24) * kInch, 1 + static_cast<int>(between(0, 2)),
                             between(0, 1) == 1});
      PackOptions options;
      options.effort = 20;
      PackResult again;
      const PackResult packed = Pack(job, options);
      for (const SheetLayout& sheet : packed.sheets) {
        SheetLayout laid;
        laid.stock = sheet.stock;
        laid.placements = sheet.placements;
        BuildCutTree(job, laid);
        again.sheets.push_back(laid);
        if (shop.saw.firstCut != FirstCut::Rip) continue;
        ASSERT_EQ(laid.cuts.size(), sheet.cuts.size()) << shop.name << ", run " << run;
        for (std::size_t c = 0; c < sheet.cuts.size(); ++c)
          EXPECT_TRUE(sameCut(laid.cuts[c], sheet.cuts[c])) << shop.name << ", run " << run << ", cut " << c + 1;
      }
      again.unplaced = packed.unplaced;
      EXPECT_EQ(First(CheckLayout(job, again)), "") << shop.name << ", run " << run;
    }
  }
}

// A sheet laid out from its placements, with its steps, in the shop of a table saw, a sled and
// a circular saw.
struct Laid {
  PackJob job;
  SheetLayout sheet;
  std::vector<SawStep> steps;
  // The step that makes placement `p` between fence (or stop, or mark) and blade, or leaves it
  // as its rest.
  const SawStep& Freeing(int p) const {
    for (const SawStep& step : steps) {
      if ((step.makes == StepMakes::Part && step.placement == p) || (step.restIs == StepRest::Part && step.restPlacement == p))
        return step;
    }
    ADD_FAILURE() << "no step frees placement " << p;
    return steps.front();
  }
};

Laid Lay(std::vector<Rect> parts, Shop shop = Shops().front()) {
  Laid laid;
  laid.job = JobFor(shop);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    laid.job.items.push_back({static_cast<int>(i), parts[i].w, parts[i].h, 1, false});
    laid.sheet.placements.push_back({static_cast<int>(i), parts[i], false});
  }
  BuildCutTree(laid.job, laid.sheet);
  laid.steps = SawSteps(laid.job, laid.sheet);
  return laid;
}

constexpr Coord kKerf = kInch / 8;
constexpr Coord Inches(double inches) { return static_cast<Coord>(inches * kInch); }

// The faults a woodworker met following a plan cut at a table saw with a sled and a circular
// saw, each laid out small: the tool each step now names, and the checker refusing the step as
// it was.
TEST(ShopToolsTest, TheTrialsFaultsAreCutWithTheRightToolAndRefusedAsTheyWere) {
  struct Fault {
    const char* what;
    std::vector<Rect> parts;
    int part;            // the placement whose step was at fault
    Tool tool;           // the tool that makes it now
    bool clamp;
    Coord setting;       // and its setting
    std::function<void(SawStep&, Cut&)> asItWas;  // the step as the trial had it
    const char* refused;  // the checker's words for it
  };
  const Coord strip = Inches(24), rest = Inches(96) - Inches(2) - kKerf;
  const std::vector<Fault> faults = {
      {"a 2-long piece ripped at a 16 1/2 fence",
       {{0, 0, Inches(2), Inches(16.5)}, {0, Inches(16.5) + kKerf, Inches(2), strip - Inches(16.5) - kKerf},
        {Inches(2) + kKerf, 0, rest, strip}, {0, strip + kKerf, Inches(96), Inches(48) - strip - kKerf}},
       0, Tool::Sled, false, Inches(16.5),
       [](SawStep& s, Cut& c) { s.tool = c.tool = Tool::Fence; },
       "is a cut the fence cannot make safely"},
      {"a 1 1/2 stick whose rip is an end trim",
       {{0, 0, Inches(1.5), Inches(22.75)}, {Inches(1.5) + kKerf, 0, Inches(94), Inches(23.4375)},
        {0, Inches(23.4375) + kKerf, Inches(96), Inches(24)}},
       0, Tool::Sled, false, Inches(22.75),
       [](SawStep& s, Cut& c) { s.tool = c.tool = Tool::Fence; },
       "is a cut the fence cannot make safely"},
      {"two corner braces parted off a 2 x 4 1/8 scrap",
       {{0, 0, Inches(2), Inches(2)}, {0, Inches(2) + kKerf, Inches(2), Inches(2)},
        {Inches(2) + kKerf, 0, Inches(30), Inches(4) + kKerf}, {0, Inches(4.25), Inches(96), Inches(43.75)}},
       0, Tool::Sled, true, Inches(2),
       [](SawStep& s, Cut&) { s.clamp = false; },
       "holds by hand a piece too small for that"},
      {"waste between fence and blade on a long rip",
       {{0, 0, Inches(96), Inches(16.5)}, {0, Inches(16.5) + kKerf, Inches(96), Inches(30)}},
       1, Tool::Guide, false, Inches(30),
       [](SawStep& s, Cut& c) {
         s.tool = c.tool = Tool::Fence;
         s.makes = StepMakes::Waste;
         c.far = true;
         std::swap(s.fence, s.rest);
       },
       "has waste between the fence and the blade"},
      {"a crosscut of a 24 x 96 strip at 34 1/2",
       {{0, 0, Inches(34.5), strip}, {Inches(34.5) + kKerf, 0, Inches(61), strip},
        {0, strip + kKerf, Inches(96), Inches(23.875)}},
       0, Tool::Guide, false, Inches(34.5),
       [](SawStep& s, Cut& c) { s.tool = c.tool = Tool::Sled; },
       "is a cut the sled cannot take"},
  };
  for (const Fault& fault : faults) {
    Laid laid = Lay(fault.parts);
    PackResult result;
    result.sheets.push_back(laid.sheet);
    ASSERT_EQ(First(CheckLayout(laid.job, result)), "") << fault.what;
    const SawStep& step = laid.Freeing(fault.part);
    EXPECT_EQ(step.tool, fault.tool) << fault.what;
    EXPECT_EQ(step.clamp, fault.clamp) << fault.what;
    EXPECT_EQ(step.fence, fault.setting) << fault.what;
    // As the trial had it, the checker refuses it.
    SheetLayout asItWas = laid.sheet;
    std::vector<SawStep> steps = laid.steps;
    const auto k = static_cast<std::size_t>(step.number - 1);
    fault.asItWas(steps[k], asItWas.cuts[k]);
    asItWas.cuts[k].kerf = CutKerf(laid.job, asItWas.cuts[k].tool);
    EXPECT_TRUE(Mentions(CheckSawSteps(laid.job, asItWas, steps), fault.refused))
        << fault.what << ": " << First(CheckSawSteps(laid.job, asItWas, steps));
  }
}

TEST(ShopToolsTest, TheCheckerRefusesEachToolUsedAgainstItsRules) {
  // A 23 1/4 x 96 strip: the 34 1/2 side off it with the circular saw, then a 22 1/2 shelf on
  // the sled, the rest cut with the fence... each step changed to break one rule.
  Laid laid = Lay({{0, 0, Inches(34.5), Inches(23.25)},
                   {Inches(34.5) + kKerf, 0, Inches(22.5), Inches(23.25)},
                   {0, Inches(23.25) + kKerf, Inches(96), Inches(12)}});
  PackResult sound;
  sound.sheets.push_back(laid.sheet);
  ASSERT_EQ(First(CheckLayout(laid.job, sound)), "");
  const auto stepOf = [&](Tool tool) {
    for (std::size_t k = 0; k < laid.steps.size(); ++k)
      if (laid.steps[k].tool == tool) return k;
    ADD_FAILURE() << "no step with that tool";
    return std::size_t{0};
  };
  struct Case {
    const char* what;
    Tool tool;  // the step changed
    std::function<void(PackJob&, SawStep&, Cut&)> change;
    const char* refused;
  };
  const std::vector<Case> cases = {
      {"a fence wider than the largest rip", Tool::Fence,
       [](PackJob& j, SawStep&, Cut&) { j.saw.maxRip = Inches(10); }, "fence cannot make"},
      {"an edge too short to ride the fence", Tool::Fence,
       [](PackJob& j, SawStep&, Cut&) { j.saw.tools->shortestFenceEdge = Inches(100); }, "fence cannot make"},
      {"no table saw", Tool::Fence, [](PackJob& j, SawStep&, Cut&) { j.saw.tools->fence = false; }, "fence cannot make"},
      {"a sled too small for the cut", Tool::Sled,
       [](PackJob& j, SawStep&, Cut&) { j.saw.tools->sledLongestCut = Inches(20); }, "sled cannot take"},
      {"the guided saw where the sled makes the cut", Tool::Sled,
       [&](PackJob& j, SawStep& s, Cut& c) {
         s.tool = c.tool = Tool::Guide;
         c.kerf = CutKerf(j, Tool::Guide);
       },
       "where the table saw makes the cut"},
      {"a piece too small for the guided saw", Tool::Guide,
       [](PackJob& j, SawStep&, Cut&) { j.saw.tools->guideShortestPiece = Inches(200); }, "too small for the guided saw"},
      {"a cut as wide as another tool's kerf", Tool::Guide,
       [](PackJob&, SawStep&, Cut& c) { c.kerf += 1; }, "not as wide as its tool's kerf"},
      {"a step naming another tool than its cut", Tool::Guide,
       [](PackJob&, SawStep& s, Cut&) { s.tool = Tool::Sled; }, "names another tool"},
      {"a clamp on a piece held by hand", Tool::Sled, [](PackJob&, SawStep& s, Cut&) { s.clamp = true; },
       "clamps a piece held by hand"},
      {"a rest said to be a part", Tool::Fence,
       [](PackJob&, SawStep& s, Cut&) {
         s.restIs = StepRest::Part;
         s.restPlacement = 0;
       },
       "says wrongly what its other side becomes"},
      {"a cut line said wrong", Tool::Sled, [](PackJob&, SawStep& s, Cut&) { s.cutLength += 1; },
       "wrong length of its cut line"},
  };
  for (const Case& k : cases) {
    PackJob job = laid.job;
    SheetLayout sheet = laid.sheet;
    std::vector<SawStep> steps = laid.steps;
    const std::size_t at = stepOf(k.tool);
    k.change(job, steps[at], sheet.cuts[static_cast<std::size_t>(steps[at].number - 1)]);
    EXPECT_TRUE(Mentions(CheckSawSteps(job, sheet, steps), k.refused))
        << k.what << ": " << First(CheckSawSteps(job, sheet, steps));
  }
}

}  // namespace
}  // namespace bw::sheets
