// The sheet planner on small jobs decoded from the bytes: stock sizes with prices and counts on
// hand, kerf, trim, the saw's rules, the shop's tools and parts. Every plan, and a re-plan from
// it, must pass the layout checker; a job the planner refuses must be refused with a reason,
// never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/engine/optimizer.h"

namespace {

namespace sh = bw::sheets;

// Reads the bytes in order; past the end, zeros.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Next() { return at_ < size_ ? data_[at_++] : 0u; }
  unsigned Next16() { return Next() | (Next() << 8); }
  // Mostly shop sizes; now and then one at the edge of what the planner takes.
  sh::Coord Length() {
    const unsigned kind = Next();
    if (kind == 0xFF) return sh::kMaxLength - 1 - Next();
    if (kind == 0xFE) return sh::kMaxLength + Next();
    return static_cast<sh::Coord>(Next16() % 8192);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// (parts left out, stock cost, pieces): lower is better.
struct Merit {
  long long out = 0, cost = 0, pieces = 0;
  bool operator<=(const Merit& o) const {
    if (out != o.out) return out < o.out;
    if (cost != o.cost) return cost < o.cost;
    return pieces <= o.pieces;
  }
};

Merit Of(const sh::PackJob& job, const sh::PackResult& result) {
  Merit m;
  for (const sh::Unplaced& u : result.unplaced) m.out += u.count;
  for (const sh::SheetLayout& sheet : result.sheets) {
    const sh::StockSize& s = job.stocks[static_cast<std::size_t>(sheet.stock)];
    m.cost += s.cost ? *s.cost : s.length * s.width;
    ++m.pieces;
  }
  return m;
}

void Fail(const std::string& what, const std::vector<std::string>& problems) {
  std::fprintf(stderr, "%s: %s\n", what.c_str(), problems.empty() ? "" : problems.front().c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  sh::PackJob job;
  const unsigned stocks = 1 + bytes.Next() % 3;
  for (unsigned s = 0; s < stocks; ++s) {
    sh::StockSize stock{bytes.Length(), bytes.Length()};
    const unsigned flags = bytes.Next();
    if (flags & 1) stock.cost = static_cast<std::int64_t>(bytes.Next16());
    if (flags & 2) stock.available = static_cast<int>(bytes.Next() % 4);
    job.stocks.push_back(stock);
  }
  job.kerf = bytes.Next() % 16;
  job.trim = bytes.Next() % 16;
  job.saw.firstCut = static_cast<sh::FirstCut>(bytes.Next() % 3);
  if (bytes.Next() & 1) job.saw.maxRip = bytes.Length();
  const unsigned shop = bytes.Next();
  if (shop & 1) {
    // A shop: a table saw and sled or not, a guided saw of its own kerf, and their limits.
    sh::ShopTools tools;
    tools.fence = shop & 2;
    tools.sled = shop & 4;
    tools.guide = !(shop & 8);
    tools.shortestFenceEdge = bytes.Length() % 64;
    tools.sledLongestCut = bytes.Length();
    tools.guideKerf = bytes.Next() % 16;
    tools.guideShortestPiece = bytes.Length() % 128;
    tools.smallestHandHeld = bytes.Length() % 64;
    job.saw.tools = tools;
  }
  const unsigned items = bytes.Next() % 9;
  for (unsigned i = 0; i < items; ++i) {
    sh::PackItem item;
    item.id = static_cast<int>(i);
    item.length = bytes.Length();
    item.width = bytes.Length();
    item.quantity = static_cast<int>(bytes.Next() % 7);
    item.mayTurn = bytes.Next() & 1;
    job.items.push_back(item);
  }
  sh::PackOptions options;
  options.effort = static_cast<int>(bytes.Next() % 24);

  sh::PackResult plan;
  try {
    plan = sh::Pack(job, options);
  } catch (const std::invalid_argument& refused) {
    if (std::string(refused.what()).empty()) Fail("refused without a reason", {});
    return 0;
  }
  const std::vector<std::string> problems = sh::CheckLayout(job, plan);
  if (!problems.empty()) Fail("plan", problems);

  // A re-plan of the same job from this plan: sound, and no dearer.
  options.start = &plan.sheets;
  const sh::PackResult again = sh::Pack(job, options);
  const std::vector<std::string> replanned = sh::CheckLayout(job, again);
  if (!replanned.empty()) Fail("re-plan", replanned);
  if (!(Of(job, again) <= Of(job, plan))) Fail("the re-plan is worse than the plan it started from", {});
  return 0;
}
