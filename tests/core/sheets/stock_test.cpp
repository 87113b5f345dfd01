// What the packer buys: the cheapest mix of stock sizes, offcuts on hand first, never more
// pieces than are on hand; and the jobs it refuses.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/engine/optimizer.h"

namespace bw::sheets {
namespace {

constexpr Coord kInch = 64;

std::int64_t Cost(const PackJob& job, const PackResult& result) {
  std::int64_t cost = 0;
  for (const SheetLayout& sheet : result.sheets) {
    const StockSize& s = job.stocks[static_cast<std::size_t>(sheet.stock)];
    cost += s.cost ? *s.cost : s.length * s.width;
  }
  return cost;
}

std::map<int, int> PiecesPerStock(const PackResult& result) {
  std::map<int, int> pieces;
  for (const SheetLayout& sheet : result.sheets) ++pieces[sheet.stock];
  return pieces;
}

TEST(StockTest, BuysTheCheaperMix) {
  // 96 x 48 at 62.50, 48 x 48 at 38.00, 48 x 24 at 22.00 (in cents), kerf 1/8. The parts fill
  // a little more than one full sheet.
  struct Case {
    const char* what;
    std::vector<PackItem> items;
    std::int64_t cost;  // the least the stock can cost
    std::map<int, int> pieces;
  };
  const std::vector<Case> cases = {
      {"a full sheet and a quarter", {{1, 47 * kInch, 23 * kInch, 5, false}}, 6250 + 2200, {{0, 1}, {2, 1}}},
      {"a half sheet is cheaper than a full one", {{1, 47 * kInch, 47 * kInch, 1, false}}, 3800, {{1, 1}}},
      {"two quarters cost more than a half", {{1, 47 * kInch, 23 * kInch, 2, false}}, 3800, {{1, 1}}},
  };
  for (const Case& k : cases) {
    PackJob job;
    job.stocks = {{96 * kInch, 48 * kInch}, {48 * kInch, 48 * kInch}, {48 * kInch, 24 * kInch}};
    job.stocks[0].cost = 6250;
    job.stocks[1].cost = 3800;
    job.stocks[2].cost = 2200;
    job.kerf = kInch / 8;
    job.items = k.items;
    const PackResult result = Pack(job);
    EXPECT_TRUE(CheckLayout(job, result).empty()) << k.what;
    EXPECT_EQ(Cost(job, result), k.cost) << k.what;
    EXPECT_EQ(PiecesPerStock(result), k.pieces) << k.what;
  }
}

TEST(StockTest, WithoutPricesBuysTheLeastAreaThenTheFewestPieces) {
  PackJob job;
  job.stocks = {{96 * kInch, 48 * kInch}, {48 * kInch, 48 * kInch}};
  job.kerf = kInch / 8;
  job.items = {{1, 47 * kInch, 47 * kInch, 2, false}};
  // Two halves or one full sheet: the same area, one piece.
  const PackResult result = Pack(job);
  EXPECT_TRUE(CheckLayout(job, result).empty());
  EXPECT_EQ(PiecesPerStock(result), (std::map<int, int>{{0, 1}}));
}

TEST(StockTest, OffcutsOnHandGoFirstThenTheStockOnSale) {
  struct Case {
    const char* what;
    int parts;
    std::map<int, int> pieces;
  };
  // Two offcuts 30 x 20 on hand (free) beside full sheets; a part 14 x 9 fits four to an offcut.
  const std::vector<Case> cases = {
      {"all on the offcuts", 8, {{1, 2}}},
      {"the offcuts, then a sheet", 12, {{0, 1}, {1, 2}}},
  };
  for (const Case& k : cases) {
    PackJob job;
    job.stocks = {{96 * kInch, 48 * kInch}, {30 * kInch, 20 * kInch}};
    job.stocks[1].cost = 0;
    job.stocks[1].available = 2;
    job.kerf = kInch / 8;
    job.items = {{1, 14 * kInch, 9 * kInch, k.parts, false}};
    const PackResult result = Pack(job);
    EXPECT_TRUE(CheckLayout(job, result).empty()) << k.what;
    EXPECT_TRUE(result.unplaced.empty()) << k.what;
    EXPECT_EQ(PiecesPerStock(result), k.pieces) << k.what;
  }
}

TEST(StockTest, PartsTheStockOnHandCannotTakeAreLeftOutNeverCutFromMore) {
  PackJob job;
  StockSize offcut{30 * kInch, 20 * kInch};
  offcut.cost = 0;
  offcut.available = 1;
  job.stocks = {offcut};
  job.items = {{1, 28 * kInch, 18 * kInch, 3, false}};
  const PackResult result = Pack(job);
  EXPECT_TRUE(CheckLayout(job, result).empty());
  ASSERT_EQ(result.sheets.size(), 1u);
  ASSERT_EQ(result.unplaced.size(), 1u);
  EXPECT_EQ(result.unplaced[0].count, 2);
}

TEST(StockTest, AVeryLargeJobIsPackedWhole) {
  // 30000 shelves: most on sheets of shelves alone, laid out once; every one placed and cut.
  PackJob job;
  job.stocks = {{96 * kInch, 48 * kInch}};
  job.kerf = kInch / 8;
  job.items = {{1, 34 * kInch + 32, 11 * kInch + 16, 30000, false}, {2, 22 * kInch, 15 * kInch, 7, true}};
  const PackResult result = Pack(job);
  EXPECT_TRUE(CheckLayout(job, result).empty());
  EXPECT_TRUE(result.unplaced.empty());
  // Two shelves along the length, four across: eight to a sheet.
  EXPECT_LE(result.sheets.size(), 30000u / 8 + 3);
}

TEST(PackLimitsTest, RefusesWhatItCannotHandleWithAReason) {
  struct Case {
    const char* what;
    PackJob job;
    const char* reason;
  };
  const auto with = [](auto change) {
    PackJob job;
    job.stocks = {{96 * kInch, 48 * kInch}};
    job.items = {{1, 10 * kInch, 10 * kInch, 1, false}};
    change(job);
    return job;
  };
  const std::vector<Case> cases = {
      {"no stock", with([](PackJob& j) { j.stocks.clear(); }), "needs a stock size"},
      {"a stock of 2^26 inches", with([](PackJob& j) { j.stocks[0].length = Coord{67108864} * kInch; }),
       "stock length"},
      {"a stock of 2^32 units", with([](PackJob& j) { j.stocks[0] = {Coord{1} << 32, Coord{1} << 32}; }),
       "stock length"},
      {"a negative width", with([](PackJob& j) { j.stocks[0].width = -1; }), "stock width"},
      {"a kerf beyond any sheet", with([](PackJob& j) { j.kerf = kMaxLength; }), "kerf"},
      {"a negative trim", with([](PackJob& j) { j.trim = -8; }), "trim"},
      {"a negative largest rip", with([](PackJob& j) { j.saw.maxRip = -1; }), "largest rip"},
      {"a price beyond any sum", with([](PackJob& j) { j.stocks[0].cost = kMaxCost; }), "stock cost"},
      {"a negative count on hand", with([](PackJob& j) { j.stocks[0].available = -2; }), "on hand"},
      {"a negative quantity", with([](PackJob& j) { j.items[0].quantity = -1; }), "quantity"},
      {"a billion copies", with([](PackJob& j) { j.items[0].quantity = 1000000000; }), "parts to place"},
      {"copies summed past the limit",
       with([](PackJob& j) { j.items.assign(3, PackItem{1, kInch, kInch, 3000000, false}); }), "parts to place"},
      {"too many kinds of part",
       with([](PackJob& j) { j.items.assign(kMaxItems + 1, PackItem{1, kInch, kInch, 1, false}); }),
       "kinds of part"},
  };
  for (const Case& k : cases) {
    try {
      Pack(k.job);
      ADD_FAILURE() << k.what << ": not refused";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(k.reason), std::string::npos) << k.what << ": " << e.what();
    }
  }
  // Sizes near the limit are handled exactly: a part as large as the largest stock.
  PackJob large;
  large.stocks = {{kMaxLength - 1, kMaxLength - 1}};
  large.items = {{1, kMaxLength - 1, kMaxLength - 1, 2, false}, {2, 1, kMaxLength, 1, false}};
  const PackResult result = Pack(large);
  EXPECT_TRUE(CheckLayout(large, result).empty());
  EXPECT_EQ(result.sheets.size(), 2u);
  ASSERT_EQ(result.unplaced.size(), 1u);  // one unit longer than any stock
}

}  // namespace
}  // namespace bw::sheets
