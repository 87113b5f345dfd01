// Every cut as a fence setting: the steps of known layouts, the saw's rules on the steps of
// random jobs, and the checker catching steps that break them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/engine/cut_order.h"
#include "sheets/engine/optimizer.h"

namespace bw::sheets {
namespace {

// Coordinates count 64 to the inch, so kInch / 8 is a 1/8 in kerf and 23 * kInch + 56 is 23 7/8
// in.
constexpr Coord kInch = 64;

// True when any problem text contains the words as a substring; an empty list gives false.
bool Mentions(const std::vector<std::string>& problems, const std::string& words) {
  for (const std::string& p : problems) {
    if (p.find(words) != std::string::npos) return true;
  }
  return false;
}

TEST(SawStepsTest, RipsAreSetToThePartsWidthAndTheLastPartTakesTheSliver) {
  // A 1/4 sheet 96 x 48 at a table saw with a 24 in rip: two 90 x 23 1/4 parts. Rip 23 1/4,
  // then 23 1/4 again, then each strip to length; the first rip keeps the whole sheet whole.
  PackJob job;
  job.stocks = {{96 * kInch, 48 * kInch}};
  job.kerf = kInch / 8;
  // Rip first, with a largest rip of 24 in, so the 23 1/4 fence fits.
  job.saw = {FirstCut::Rip, 24 * kInch, std::nullopt};
  job.items = {{1, 90 * kInch, 23 * kInch + kInch / 4, 2, false}};
  const PackResult result = Pack(job);
  ASSERT_EQ(result.sheets.size(), 1u);
  // The message after << is built only when the assertion fails, so front() is never called on an
  // empty list.
  ASSERT_TRUE(CheckLayout(job, result).empty()) << CheckLayout(job, result).front();
  const Coord strip = 23 * kInch + kInch / 4, length = 90 * kInch;
  struct Expected {
    CutDirection direction;
    int pieceStrip;
    Coord pieceLength, pieceWidth, fence, rest;
    StepMakes makes;
  };
  // What the first rip leaves: 3072 - 1488 - 8 = 1576 units, or 24 5/8 in. The second rip then
  // leaves 1576 - 1488 - 8 = 80 (1 1/4 in), and each crosscut leaves 6144 - 5760 - 8 = 376 (5 7/8
  // in).
  const Coord afterOne = 48 * kInch - strip - job.kerf;
  // A pieceStrip of 0 is the sheet and what remains of it; 1 and 2 are the strips the two rips
  // made, each then crosscut to the part's length.
  const std::vector<Expected> expected = {
      {CutDirection::Rip, 0, 96 * kInch, 48 * kInch, strip, afterOne, StepMakes::Strip},
      {CutDirection::Rip, 0, 96 * kInch, afterOne, strip, afterOne - strip - job.kerf, StepMakes::Strip},
      {CutDirection::Crosscut, 1, 96 * kInch, strip, length, 96 * kInch - length - job.kerf, StepMakes::Part},
      {CutDirection::Crosscut, 2, 96 * kInch, strip, length, 96 * kInch - length - job.kerf, StepMakes::Part},
  };
  const std::vector<SawStep> steps = SawSteps(job, result.sheets[0]);
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    // Step numbers count from 1 in the order the steps come.
    EXPECT_EQ(steps[k].number, static_cast<int>(k) + 1);
    EXPECT_EQ(steps[k].direction, expected[k].direction) << k;
    EXPECT_EQ(steps[k].pieceStrip, expected[k].pieceStrip) << k;
    EXPECT_EQ(steps[k].pieceLength, expected[k].pieceLength) << k;
    EXPECT_EQ(steps[k].pieceWidth, expected[k].pieceWidth) << k;
    EXPECT_EQ(steps[k].fence, expected[k].fence) << k;
    EXPECT_EQ(steps[k].rest, expected[k].rest) << k;
    EXPECT_EQ(steps[k].makes, expected[k].makes) << k;
  }
}

TEST(SawStepsTest, ASliverIsCutOffWithTheLastPartAtItsOwnSize) {
  // Full-length parts 23 7/8 and 23 15/16 wide with a 1/8 kerf leave 1/16 of the 48 in width: a
  // sliver narrower than the kerf.
  PackJob job;
  job.stocks = {{96 * kInch, 48 * kInch}};
  job.kerf = kInch / 8;
  // In units: 1528 + 8 + 1532 = 3068, leaving 4 of the 3072 wide sheet.
  job.items = {{1, 96 * kInch, 23 * kInch + 56, 1, false}, {2, 96 * kInch, 23 * kInch + 60, 1, false}};
  const PackResult result = Pack(job);
  ASSERT_EQ(result.sheets.size(), 1u);
  ASSERT_TRUE(CheckLayout(job, result).empty()) << CheckLayout(job, result).front();
  const std::vector<SawStep> steps = SawSteps(job, result.sheets[0]);
  ASSERT_EQ(steps.size(), 2u);
  for (const SawStep& step : steps) {
    EXPECT_EQ(step.makes, StepMakes::Part);  // no cut takes off waste alone
    // For a rip, the fence is the part's size along y (rect.h).
    EXPECT_EQ(step.fence, result.sheets[0].placements[static_cast<std::size_t>(step.placement)].rect.h);
  }
  EXPECT_EQ(steps[1].rest, 4);  // the 1/16 the blade takes with the second part
  // No kerf is counted here: the sliver is thinner than the blade, so whatever is left of the
  // piece beyond the fence is the rest.
  EXPECT_EQ(steps[1].fence + steps[1].rest, steps[1].pieceWidth);
}

// The saw's rules, each stated on one step of a sheet.
// Whether a crosscut the whole width parts some of the rects from the others.
bool CrosscutsApart(std::vector<Rect> rects, Coord kerf) {
  // Sorts by left edge and sweeps while keeping the furthest right edge seen. A later rect
  // starting at least a kerf beyond that edge leaves room for a crosscut between the groups. For
  // example, rects spanning 0..10 and 12..20 with kerf 2 give 12 >= 10 + 2, so the result is true.
  // The rects must not be empty, because of front().
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
  Coord right = rects.front().Right();
  for (const Rect& r : rects) {
    if (r.x >= right + kerf) return true;
    right = std::max(right, r.Right());
  }
  return false;
}

// One step seen together with its job, sheet and the sheet's other steps. It holds references
// only, so it is built per check and must not outlive them.
struct StepContext {
  const PackJob& job;
  const SheetLayout& sheet;
  const std::vector<SawStep>& steps;
  std::size_t index;
  const SawStep& Step() const { return steps[index]; }
  // True only for the first step that is not a trim, the cut made on the whole (trimmed) sheet.
  bool FirstOfSheet() const {
    for (std::size_t k = 0; k < index; ++k) {
      if (!steps[k].trim) return false;
    }
    return !Step().trim;
  }
  // Whether the step is a rip and a part beyond it is too wide for the fence.
  bool RipsWasteBesideAPartTooWideToRip() const {
    const std::vector<Rect> rest = PartsInTheRest();
    if (rest.empty()) return false;
    const Coord maxRip = job.saw.maxRip;
    return Step().direction == CutDirection::Rip && maxRip > 0 &&
           std::any_of(rest.begin(), rest.end(), [maxRip](const Rect& r) { return r.h > maxRip; });
  }
  // The parts still in the piece on the far side of the step's cut from its fence.
  std::vector<Rect> PartsInTheRest() const {
    const SawStep& s = Step();
    // The tree node of the piece this step cuts; its region bounds the parts that are considered.
    const CutNode& node = sheet.tree.at(static_cast<std::size_t>(s.piece));
    const bool rip = s.direction == CutDirection::Rip;
    // A rip measures across y and a crosscut across x. lo and hi pick a rect's low and high edges
    // on that axis.
    const auto lo = [rip](const Rect& r) { return rip ? r.y : r.x; };
    const auto hi = [rip](const Rect& r) { return rip ? r.Top() : r.Right(); };
    Coord pieceLo = lo(node.region);
    for (std::size_t k = 0; k < index; ++k) {
      // Each earlier non-trim step on the same piece has moved the piece's low edge past its cut
      // and kerf. The cut of step n is taken as sheet.cuts[n - 1].
      if (!steps[k].trim && steps[k].piece == s.piece) pieceLo = sheet.cuts.at(static_cast<std::size_t>(steps[k].number - 1)).position + job.kerf;
    }
    const Coord cut = sheet.cuts.at(static_cast<std::size_t>(s.number - 1)).position;
    // If the fence equals the distance from the piece's low edge to the cut, the fence side is low
    // and the rest lies above the cut. Otherwise the fence was measured from the high side, and
    // the rest is what lies between the low edge and the cut.
    const bool fenceLow = cut - pieceLo == s.fence;
    std::vector<Rect> rest;
    for (const Placement& p : sheet.placements) {
      const Rect& r = p.rect;
      const bool inNode = r.x >= node.region.x && r.Right() <= node.region.Right() && r.y >= node.region.y &&
                          r.Top() <= node.region.Top();
      // For example, a piece starting at y = 0 ripped at 1488 with fence 1488 is fence-low, so the
      // rest is every part of the node with y > 1488.
      const bool beyond = fenceLow ? lo(r) > cut : (lo(r) >= pieceLo && hi(r) <= cut);
      if (inNode && beyond) rest.push_back(r);
    }
    return rest;
  }
};

// A named rule: holds returns true when the rule is kept at the given step, and the name is
// printed when it is not.
struct SawRule {
  const char* name;
  std::function<bool(const StepContext&)> holds;
};

const std::vector<SawRule>& SawRulesTable() {
  // Built once, on first use, and shared by every run.
  static const std::vector<SawRule> rules = {
      {"a rip's fence is within the largest rip",
       [](const StepContext& c) {
         const SawStep& s = c.Step();
         // Trims, crosscuts and saws with no rip limit pass without a check.
         return s.trim || s.direction != CutDirection::Rip || c.job.saw.maxRip == 0 || s.fence <= c.job.saw.maxRip;
       }},
      {"a table saw rips first where the sheet needs a rip",
       [](const StepContext& c) {
         // Checked only on rip-first saws, at the sheet's first non-trim step. The step passes if
         // it is a rip, or if no step of the sheet rips at all.
         if (c.job.saw.firstCut != FirstCut::Rip || !c.FirstOfSheet()) return true;
         bool anyRip = false;
         for (const SawStep& s : c.steps) anyRip = anyRip || (!s.trim && s.direction == CutDirection::Rip);
         return c.Step().direction == CutDirection::Rip || !anyRip;
       }},
      {"no cut takes off only waste before parts, unless one is too wide to rip or they must be crosscut apart",
       [](const StepContext& c) {
         const SawStep& s = c.Step();
         // Only non-trim steps that make waste are checked. A waste cut with no parts beyond it is
         // the last offcut, which is allowed.
         if (s.trim || s.makes != StepMakes::Waste) return true;
         const std::vector<Rect> rest = c.PartsInTheRest();
         if (rest.empty()) return true;
         // Waste may come off first beside a part too wide to rip, or on a limited rip when the
         // parts beyond need crosscuts to part them.
         return c.RipsWasteBesideAPartTooWideToRip() ||
                (s.direction == CutDirection::Rip && c.job.saw.maxRip > 0 && CrosscutsApart(rest, c.job.kerf));
       }},
      {"no cut on a whole sheet takes off only waste, unless a part is too wide to rip",
       [](const StepContext& c) {
         const SawStep& s = c.Step();
         // On the first cut of a sheet the only excuse for waste is a part too wide to rip.
         return !c.FirstOfSheet() || s.makes != StepMakes::Waste || c.RipsWasteBesideAPartTooWideToRip();
       }},
      {"no sliver narrower than the kerf is cut on its own",
       [](const StepContext& c) {
         const SawStep& s = c.Step();
         // A waste step must set its fence to at least the kerf, so any thinner sliver goes off
         // with a part instead.
         return s.trim || s.makes != StepMakes::Waste || s.fence >= c.job.kerf;
       }},
      {"fence + kerf + rest is the piece, or fence + rest with a sliver beyond the blade",
       [](const StepContext& c) {
         const SawStep& s = c.Step();
         const Coord piece = s.direction == CutDirection::Rip ? s.pieceWidth : s.pieceLength;
         // A trim leaves no kerf in the sum: fence plus rest is the whole piece.
         if (s.trim) return s.fence + s.rest == piece;
         // For the first test's first rip: 1488 + 8 + 1576 = 3072. The second form allows for a
         // sliver thinner than the kerf, as in the second test.
         return s.fence + c.job.kerf + s.rest == piece || (s.fence + s.rest == piece && s.rest < c.job.kerf);
       }},
      {"a part comes off at its own size",
       [](const StepContext& c) {
         const SawStep& s = c.Step();
         if (s.makes != StepMakes::Part) return true;
         const Rect& r = c.sheet.placements[static_cast<std::size_t>(s.placement)].rect;
         // A rip sets the part's height at the fence and must already be at the part's length; a
         // crosscut sets the width and must already be at the part's height.
         return s.direction == CutDirection::Rip ? (s.fence == r.h && s.pieceLength == r.w)
                                                 : (s.fence == r.w && s.pieceWidth == r.h);
       }},
  };
  return rules;
}

TEST(SawStepsTest, RandomJobsKeepEverySawRule) {
  // A fixed seed makes every run repeat exactly.
  std::mt19937_64 random(738);
  // Gives a value in [0, n); n must be above 0.
  const auto below = [&](Coord n) { return static_cast<Coord>(random() % static_cast<std::uint64_t>(n)); };
  for (int run = 0; run < 300; ++run) {
    PackJob job;
    // Sheets 60..159 by 40..119 units, with kerfs of 0..3 (zero included) and trims of 0..2.
    job.stocks = {{60 + below(100), 40 + below(80)}};
    job.kerf = below(4);
    job.trim = below(3);
    // Runs cycle through the three first-cut modes, and only even runs set a rip limit, of 10..49.
    job.saw.firstCut = run % 3 == 0 ? FirstCut::Any : run % 3 == 1 ? FirstCut::Rip : FirstCut::Crosscut;
    if (run % 2 == 0) job.saw.maxRip = 10 + below(40);
    const int items = 1 + static_cast<int>(below(12));
    for (int i = 0; i < items; ++i) {
      // Up to 12 items of 1..70 by 1..50, with 1..4 copies each and a random flag.
      job.items.push_back({i, 1 + below(70), 1 + below(50), 1 + static_cast<int>(below(4)), below(2) == 1});
    }
    PackOptions options;
    options.effort = static_cast<int>(below(30));
    const PackResult result = Pack(job, options);
    ASSERT_TRUE(CheckLayout(job, result).empty()) << "run " << run << ": " << CheckLayout(job, result).front();
    for (const SheetLayout& sheet : result.sheets) {
      const std::vector<SawStep> steps = SawSteps(job, sheet);
      for (std::size_t k = 0; k < steps.size(); ++k) {
        for (const SawRule& rule : SawRulesTable()) {
          // Each rule is checked at each step, so one run can report several broken rules.
          EXPECT_TRUE(rule.holds(StepContext{job, sheet, steps, k})) << "run " << run << ", step " << k + 1 << ": " << rule.name;
        }
      }
      // Every part is traced off the saw: made at a fence or left as the rest of a cut, once.
      if (sheet.tree.front().kind == CutNode::Kind::Part) continue;  // one part, the whole sheet
      // Counts how often each placement is cut free, whether between fence and blade or left
      // beyond the blade as the rest. Each count must be exactly 1.
      std::vector<int> traced(sheet.placements.size(), 0);
      for (const SawStep& s : steps) {
        if (s.makes == StepMakes::Part) ++traced.at(static_cast<std::size_t>(s.placement));
        if (s.restIs == StepRest::Part) ++traced.at(static_cast<std::size_t>(s.restPlacement));
      }
      EXPECT_EQ(traced, std::vector<int>(sheet.placements.size(), 1)) << "run " << run;
    }
  }
}

TEST(SawStepsTest, NoSawTakesWasteOffAWholeSheetBesideColumnsThatAreCrosscutApart) {
  // Two columns of two parts each, 47 1/8 and 46 5/8 wide, with no rip line in common: cutting
  // them apart first would need the 3/4 beside them ripped off the whole sheet on its own.
  PackJob job;
  job.stocks = {{96 * kInch, 48 * kInch}};
  job.kerf = kInch / 8;
  // Column one is 23 1/2 + 1/8 + 23 1/2 = 47 1/8 wide and column two is 22 1/2 + 1/8 + 24 = 46
  // 5/8, so their rip lines fall at different heights.
  const Coord length = 30 * kInch, low = 23 * kInch + kInch / 2, high = 22 * kInch + kInch / 2;
  job.items = {{1, length, low, 2, false}, {2, length, high, 1, false}, {3, length, 24 * kInch, 1, false}};
  // The second column starts a kerf past the first column's 30 in length.
  const Coord second = length + job.kerf;
  SheetLayout sheet;
  // Each placement gives an item index and a rect as x, y, w, h.
  sheet.placements.push_back({0, {0, 0, length, low}, false});
  sheet.placements.push_back({0, {0, low + job.kerf, length, low}, false});
  sheet.placements.push_back({1, {second, 0, length, high}, false});
  sheet.placements.push_back({2, {second, high + job.kerf, length, 24 * kInch}, false});
  for (const FirstCut first : {FirstCut::Rip, FirstCut::Any}) {
    job.saw = {first, 24 * kInch, std::nullopt};
    // The hand-laid sheet's cut tree is rebuilt for each saw setting before it is checked.
    BuildCutTree(job, sheet);
    PackResult columns;
    columns.sheets.push_back(sheet);
    EXPECT_TRUE(Mentions(CheckLayout(job, columns), "removes only waste from a whole sheet")) << static_cast<int>(first);
    // The packer lays the same parts out so that the sheet's first cut makes a strip or a part.
    const PackResult packed = Pack(job);
    ASSERT_TRUE(CheckLayout(job, packed).empty()) << CheckLayout(job, packed).front();
    for (const SheetLayout& packedSheet : packed.sheets) {
      const std::vector<SawStep> steps = SawSteps(job, packedSheet);
      ASSERT_FALSE(steps.empty());
      EXPECT_NE(steps.front().makes, StepMakes::Waste) << static_cast<int>(first);
    }
  }
}

TEST(SawStepsTest, TheCheckerCatchesStepsThatBreakARule) {
  PackJob job;
  job.stocks = {{96 * kInch, 48 * kInch}};
  job.kerf = kInch / 8;
  job.saw = {FirstCut::Rip, 24 * kInch, std::nullopt};
  job.items = {{1, 90 * kInch, 23 * kInch + kInch / 4, 2, false}};
  const PackResult result = Pack(job);
  const SheetLayout& sheet = result.sheets.at(0);
  const std::vector<SawStep> steps = SawSteps(job, sheet);
  // The unchanged steps must pass the checker; each case below then breaks one thing in a copy.
  ASSERT_TRUE(CheckSawSteps(job, sheet, steps).empty());

  struct Case {
    const char* what;
    std::function<void(PackJob&, std::vector<SawStep>&)> change;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a fence beyond the largest rip", [](PackJob& j, std::vector<SawStep>&) { j.saw.maxRip = 23 * kInch; },
       "wider than the largest rip"},
      {"the rest does not add up", [](PackJob&, std::vector<SawStep>& s) { s[0].rest -= 1; }, "do not add up"},
      {"a fence set to a position", [](PackJob&, std::vector<SawStep>& s) { s[1].fence += s[0].fence + kInch / 8; },
       "fence setting outside its piece"},
      {"a crosscut first on a table saw",
       [](PackJob&, std::vector<SawStep>& s) { s[0].direction = CutDirection::Crosscut; }, "first cut but not a rip"},
      {"waste off a whole sheet",
       [](PackJob&, std::vector<SawStep>& s) {
         s[0].makes = StepMakes::Waste;
         // Marking the first rip as waste, and clearing its strip number, no longer matches the
         // strip that the cut makes.
         s[0].strip = 0;
       },
       "does not cut off what it says"},
      {"a strip numbered out of order", [](PackJob&, std::vector<SawStep>& s) { s[1].strip = 5, s[3].pieceStrip = 5; },
       "out of order"},
      {"a part never cut free", [](PackJob&, std::vector<SawStep>& s) { s.pop_back(); }, "cut free 0 times"},
  };
  for (const Case& k : cases) {
    // Each case changes its own copies, so no change carries over into the next case.
    PackJob changedJob = job;
    std::vector<SawStep> changed = steps;
    k.change(changedJob, changed);
    EXPECT_TRUE(Mentions(CheckSawSteps(changedJob, sheet, changed), k.expected)) << k.what;
  }
}

}  // namespace
}  // namespace bw::sheets
