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
          if (!job.saw.tools->fence) EXPECT_EQ(step.tool, Tool::Guide) << shop.name << ", run " << run;
        }
      }
    }
  }
}

}  // namespace
}  // namespace bw::sheets
