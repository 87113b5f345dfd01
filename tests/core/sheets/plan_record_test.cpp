// The plan of record: a plan kept and read back is the same plan, word for word, without
// packing; its fingerprint follows every input it was made from; a damaged record is refused
// with where it is damaged, never a crash, and a sound record the checker rejects is refused too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sheets/plan.h"
#include "sheets/plan_record.h"
#include "sheets/plan_texts.h"

namespace bw::sheets {
namespace {

SheetPart Part(int id, std::string name, int quantity, double width, double length, StockKind kind = StockKind::SheetGoods) {
  SheetPart p;
  p.id = id;
  p.cabinetRecord = id;
  p.cabinet = "Base " + std::to_string(id);
  p.name = name;
  // name was copied into p.name on the line above, so it may be moved only after that copy.
  p.ruleName = std::move(name);
  p.kind = kind;
  p.quantity = quantity;
  // The cast truncates, but every size used here is a whole number of sixty-fourths, so nothing is
  // lost.
  p.width = static_cast<Length64>(width * 64);
  p.length = static_cast<Length64>(length * 64);
  p.thickness = 48;
  return p;
}

// Three sheet-goods parts and one board, fifteen copies in all. Every test builds the same list,
// so plans and fingerprints made from it can be compared.
std::vector<SheetPart> Parts() {
  std::vector<SheetPart> parts = {Part(1, "C-Side", 4, 23.25, 34.5), Part(2, "C-Bottom", 2, 23.25, 34.5),
                                  Part(3, "C-Shelf", 3, 11.75, 30), Part(4, "F-Stile", 6, 1.5, 30, StockKind::Board)};
  // Copies are numbered before any plan is made from the list.
  NumberPartCopies(parts, {});
  return parts;
}

// Two plans compare equal through this only if their text, their plan CSV and their cuts CSV all
// match character for character.
std::string Texts(const SheetPlan& plan) {
  return SheetPlanText("Kitchen", plan) + SheetPlanCsv(plan) + SheetCutsCsv(plan);
}

TEST(PlanRecordTest, AKeptPlanReadBackIsTheSamePlanWithAndWithoutOffcuts) {
  const std::vector<SheetPart> parts = Parts();
  const MaterialSettings settings = DefaultMaterialSettings();
  // The loop runs twice: with no offcuts, and with one 40 x 30 offcut of the first material on
  // hand.
  for (const std::vector<Offcut>& offcuts :
       {std::vector<Offcut>{}, std::vector<Offcut>{{settings.materials.front().name, 40 * 64, 30 * 64, 1}}}) {
    PlanOptions options;
    options.effort = 200;
    options.offcuts = offcuts;
    const SheetPlan plan = MakeSheetPlan(parts, settings, options);
    // The fingerprint comes from the same parts, settings and offcuts the plan was made from, and
    // PlanFromRecord below is given those same inputs.
    const std::string fingerprint = PlanFingerprint(parts, settings, offcuts);
    const std::string json = PlanRecordToJson(RecordOf(plan, fingerprint));
    const PlanRecord record = PlanRecordFromJson(json);
    EXPECT_EQ(record.madeFrom, fingerprint);
    // Writing the record read back must give the same JSON again, so reading and writing lose
    // nothing.
    EXPECT_EQ(PlanRecordToJson(record), json);
    // The record holds only the layouts; the full plan is rebuilt from it together with the
    // original inputs.
    const SheetPlan again = PlanFromRecord(record, parts, settings, offcuts);
    EXPECT_EQ(Texts(again), Texts(plan));
    // A later plan starts from the record as from the plan itself.
    const std::vector<PreviousPlacement> fromRecord = PreviousFromRecord(record);
    const std::vector<PreviousPlacement> fromPlan = PreviousFromPlan(plan);
    // ASSERT stops the test before the loop could index past the shorter list.
    ASSERT_EQ(fromRecord.size(), fromPlan.size());
    for (std::size_t i = 0; i < fromPlan.size(); ++i) {
      EXPECT_EQ(fromRecord[i].id, fromPlan[i].id);
      EXPECT_EQ(fromRecord[i].sheet, fromPlan[i].sheet);
      EXPECT_EQ(fromRecord[i].x, fromPlan[i].x);
      EXPECT_EQ(fromRecord[i].stockLength, fromPlan[i].stockLength);
    }
  }
}

TEST(PlanRecordTest, TheFingerprintFollowsEveryInput) {
  const std::vector<SheetPart> parts = Parts();
  const MaterialSettings settings = DefaultMaterialSettings();
  const std::string base = PlanFingerprint(parts, settings, {});
  // Each change alters one input of a fresh copy and must give a fingerprint unlike the base; its
  // name is printed with a failure.
  const std::vector<std::pair<const char*, std::function<void(std::vector<SheetPart>&, MaterialSettings&,
                                                                std::vector<Offcut>&)>>>
      changes = {
          {"a part 1/64 wider", [](auto& p, auto&, auto&) { p[0].width += 1; }},
          {"a copy more", [](auto& p, auto&, auto&) { p[1].quantity += 1; }},
          {"a cabinet renamed", [](auto& p, auto&, auto&) { p[2].cabinet += "x"; }},
          {"a banded edge", [](auto& p, auto&, auto&) { p[2].banded = 1; }},
          {"the kerf", [](auto&, auto& s, auto&) { s.shop.kerf += 1; }},
          {"the guided saw's kerf", [](auto&, auto& s, auto&) { s.shop.guidedKerf = 6; }},
          {"no sled", [](auto&, auto& s, auto&) { s.shop.sled = false; }},
          {"the largest rip", [](auto&, auto& s, auto&) { s.shop.largestRip -= 64; }},
          {"a stock price", [](auto&, auto& s, auto&) { s.materials.front().stocks.front().price = 4500; }},
          {"an offcut on hand", [](auto&, auto& s, auto& o) { o.push_back({s.materials.front().name, 900, 800, 1}); }},
      };
  for (const auto& [name, change] : changes) {
    std::vector<SheetPart> p = parts;
    MaterialSettings s = settings;
    // The offcuts start empty each time, as in the base, so only the last change differs there.
    std::vector<Offcut> o;
    change(p, s, o);
    EXPECT_NE(PlanFingerprint(p, s, o), base) << name;
  }
  // The same inputs give the same fingerprint again.
  EXPECT_EQ(PlanFingerprint(parts, settings, {}), base);
}

TEST(PlanRecordTest, DamagedRecordsAreRefusedWithWhere) {
  const std::vector<SheetPart> parts = Parts();
  const MaterialSettings settings = DefaultMaterialSettings();
  PlanOptions options;
  options.effort = 100;
  const SheetPlan plan = MakeSheetPlan(parts, settings, options);
  const std::string good = PlanRecordToJson(RecordOf(plan, PlanFingerprint(parts, settings, {})));
  // Returns the good record with the first occurrence of from replaced by to. If from is missing,
  // the expectation fails and the good text is returned unchanged.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string text;
    std::string where;  // the start of the message
  } cases[] = {
      {"empty", "", "the plan: not readable"},
      {"cut short", good.substr(0, good.size() / 2), "the plan: not readable"},
      {"a number past any range", replaced("\"trim\":", "\"trim\":10e503,\"x\":"), "the plan: not readable"},
      {"another format", replaced("\"format\":2", "\"format\":1"), "format"},
      {"nested without end", std::string(100000, '['), "the plan: nested too deeply"},
      {"a part index out of range", replaced("\"placements\":[[", "\"placements\":[[99999,"), "materials[0].sheets[0].placements[0]"},
      {"a negative length", replaced("\"size\":[", "\"size\":[-"), "materials[0].sheets[0].size"},
      {"a length past the limit", replaced("\"size\":[", "\"size\":[99999"), "materials[0].sheets[0].size"},
      {"a child before its parent", replaced("\"tree\":[[0,", "\"tree\":[[0,[0,0,1,1],-1,0,[0],[]],[0,"),
       "materials[0].sheets[0].tree[0]"},
      {"a text for a number", replaced("\"trim\":", "\"trim\":\"8\",\"x\":"), "materials[0].sheets[0].trim"},
      {"a cut of no tool we have", replaced("\"cuts\":[[1,", "\"cuts\":[[1,0,0,0,0,0,7,8,0],[1,"), "materials[0].sheets[0].cuts[0]"},
      {"no materials", replaced("\"materials\":", "\"materialz\":"), "the plan.materials"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      PlanRecordFromJson(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // rfind with position 0 is 0 only when the message begins with the expected place.
      EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
    }
  }
  // Read well but not this plan's layouts: a part placed too often, a sheet moved off its stock.
  PlanRecord twice = PlanRecordFromJson(good);
  // The first placement is repeated, so one part copy is placed twice.
  twice.materials.front().sheets.front().placements.push_back(twice.materials.front().sheets.front().placements.front());
  EXPECT_ANY_THROW(PlanFromRecord(twice, parts, settings, {}));
  PlanRecord moved = PlanRecordFromJson(good);
  // Shifting the first placement 200 inches along x puts it off any sheet, which the checker
  // refuses with PlanCheckError.
  moved.materials.front().sheets.front().placements.front().rect.x += 64 * 200;
  EXPECT_THROW(PlanFromRecord(moved, parts, settings, {}), PlanCheckError);
  // With the last part dropped, the inputs no longer match the record, and this is refused as
  // std::invalid_argument rather than as a check error.
  EXPECT_THROW(PlanFromRecord(PlanRecordFromJson(good), {parts.begin(), parts.end() - 1}, settings, {}),
               std::invalid_argument);
}

}  // namespace
}  // namespace bw::sheets
