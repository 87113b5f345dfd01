#include "sheets/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace bw::sheets {
namespace {

constexpr const char* kEol = "\r\n";
constexpr std::size_t kOffcutsListed = 5;

std::string Money(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", value);
  return text;
}

std::string Size(Length64 length, Length64 width) {
  return FormatLength64(length) + " x " + FormatLength64(width);
}

// A material the settings lack for a thickness: sheets or boards of the default sizes.
Material AddedMaterial(StockKind kind, Length64 thickness) {
  Material m;
  m.kind = kind;
  m.thicknesses = {thickness};
  if (kind == StockKind::Board) {
    m.name = "Boards " + FormatLength64(thickness);
    m.stocks = {StockSize{96 * kPerInch, 5 * kPerInch + kPerInch / 2}};
  } else {
    m.name = "Sheet goods " + FormatLength64(thickness);
    m.stocks = {StockSize{96 * kPerInch, 48 * kPerInch}};
  }
  return m;
}

std::string StockWord(StockKind kind, std::size_t count) {
  if (kind == StockKind::Board) return count == 1 ? "board" : "boards";
  return count == 1 ? "sheet" : "sheets";
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string PartLabel(const SheetPart& part) {
  return part.cabinet + " / " + part.name;
}

std::string CutText(const Cut& cut) {
  const bool rip = cut.direction == CutDirection::Rip;
  std::string text = std::to_string(cut.number) + ". ";
  if (cut.stage == 0) text += "Trim, ";
  text += rip ? (cut.stage == 0 ? "rip at y " : "Rip at y ") : (cut.stage == 0 ? "crosscut at x " : "Crosscut at x ");
  text += FormatLength64(cut.position);
  text += rip ? ", x " : ", y ";
  text += FormatLength64(cut.from) + " to " + FormatLength64(cut.to);
  if (cut.stage > 0) text += " (stage " + std::to_string(cut.stage) + ")";
  return text;
}

}  // namespace

int SheetPlan::UnplacedCount() const {
  int count = 0;
  for (const MaterialPlan& m : materials) {
    for (const UnplacedPart& u : m.unplaced) count += u.count;
  }
  return count;
}

SheetPlan MakeSheetPlan(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                        const PlanOptions& options, const HardwareCounts& hardware) {
  SheetPlan plan;
  plan.parts = parts;

  struct Pending {
    MaterialPlan plan;
    std::vector<int> parts;  // indexes into plan.parts
  };
  std::vector<Pending> pending;
  std::map<std::string, std::size_t> bandingIndex;

  const auto pendingFor = [&](const Material& material, bool added) -> Pending& {
    for (Pending& p : pending) {
      if (p.plan.material.name == material.name && p.plan.material.kind == material.kind) return p;
    }
    Pending p;
    p.plan.material = material;
    p.plan.addedByPlan = added;
    pending.push_back(std::move(p));
    return pending.back();
  };

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const SheetPart& part = parts[i];
    const int index = static_cast<int>(i);
    switch (part.kind) {
      case StockKind::NotCut:
        break;
      case StockKind::Bought:
        plan.bought.push_back(BoughtLine{index, part.quantity});
        break;
      case StockKind::Banding: {
        const Material* material = MaterialFor(settings, part);
        const std::string name = material ? material->name : "Edge banding";
        auto [it, fresh] = bandingIndex.emplace(name, plan.banding.size());
        if (fresh) plan.banding.push_back(BandingLine{name, 0, 0, std::nullopt});
        BandingLine& line = plan.banding[it->second];
        if (part.sized) line.length += part.length * part.quantity;
        break;
      }
      case StockKind::SheetGoods:
      case StockKind::Board: {
        const Material* material = MaterialFor(settings, part);
        Pending& p = material ? pendingFor(*material, false)
                              : pendingFor(AddedMaterial(part.kind, part.thickness.value_or(settings.frontsThickness)), true);
        p.parts.push_back(index);
        break;
      }
    }
  }
  // Sheet goods before boards; otherwise in the order the materials are listed.
  std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
    return (a.plan.material.kind == StockKind::Board) < (b.plan.material.kind == StockKind::Board);
  });

  const int total = static_cast<int>(pending.size());
  int done = 0;
  for (Pending& p : pending) {
    MaterialPlan& mp = p.plan;
    const Material& material = mp.material;
    PackJob job;
    job.stocks = material.stocks;
    job.kerf = material.kerf;
    job.trim = material.trim;
    std::vector<int> itemPart;
    for (const int index : p.parts) {
      const SheetPart& part = plan.parts[static_cast<std::size_t>(index)];
      if (!part.sized) {
        mp.unplaced.push_back(UnplacedPart{index, std::max(part.quantity, 1),
                                           "has no size that can be cut"});
        continue;
      }
      itemPart.push_back(index);
      job.items.push_back(PackItem{part.id, part.length, part.width, part.quantity,
                                   MayTurn(settings, material, part)});
    }
    if (options.cancel && options.cancel->load()) plan.cancelled = true;
    PackOptions packOptions;
    packOptions.effort = plan.cancelled ? 0 : options.effort;
    packOptions.cancel = options.cancel;
    if (options.progress) {
      packOptions.progress = [&options, done, total](int step, int steps) {
        const int within = steps > 0 ? static_cast<int>(1000LL * step / steps) : 0;
        options.progress(done * 1000 + std::min(within, 999), total * 1000);
      };
    }
    const PackResult result = Pack(job, packOptions);
    plan.cancelled = plan.cancelled || result.cancelled;

    for (const Unplaced& u : result.unplaced) {
      mp.unplaced.push_back(UnplacedPart{itemPart[static_cast<std::size_t>(u.item)], u.count,
                                         "is larger than the stock"});
    }
    Length64 partArea = 0, stockArea = 0;
    std::vector<std::tuple<Length64, std::size_t, Rect>> offcuts;
    for (std::size_t s = 0; s < result.sheets.size(); ++s) {
      const SheetLayout& layout = result.sheets[s];
      PlannedSheet sheet;
      sheet.stock = job.stocks[static_cast<std::size_t>(layout.stock)];
      sheet.layout = layout;
      for (Placement& placement : sheet.layout.placements) {
        placement.item = itemPart[static_cast<std::size_t>(placement.item)];
        sheet.parts.push_back(PlacedPart{placement.item, placement.rect, placement.turned});
      }
      const Length64 area = sheet.stock.length * sheet.stock.width;
      sheet.yieldPercent = 100.0 * static_cast<double>(layout.partArea) / static_cast<double>(area);
      partArea += layout.partArea;
      stockArea += area;
      mp.cutCount += static_cast<int>(layout.cuts.size());
      mp.cutLength += layout.cutLength;
      for (const Rect& r : layout.offcuts) {
        if (std::min(r.w, r.h) >= settings.usableOffcutWidth &&
            std::max(r.w, r.h) >= settings.usableOffcutLength) {
          offcuts.emplace_back(-r.Area(), s, r);
        }
      }
      mp.sheets.push_back(std::move(sheet));
    }
    std::stable_sort(offcuts.begin(), offcuts.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [negativeArea, sheetIndex, rect] : offcuts) {
      mp.usableOffcuts.push_back(rect);
      mp.usableOffcutSheets.push_back(static_cast<int>(sheetIndex) + 1);
    }
    mp.yieldPercent = stockArea == 0 ? 0 : 100.0 * static_cast<double>(partArea) / static_cast<double>(stockArea);
    if (material.price) mp.cost = *material.price * static_cast<double>(mp.sheets.size());
    ++done;
    if (options.progress) options.progress(done * 1000, total * 1000);
    plan.materials.push_back(std::move(mp));
  }

  if (options.progress && total == 0) options.progress(0, 0);

  for (BandingLine& line : plan.banding) {
    const double withAllowance =
        static_cast<double>(line.length) * (1.0 + settings.bandingAllowancePercent / 100.0);
    line.lengthWithAllowance = static_cast<Length64>(std::ceil(withAllowance - 1e-9));
    for (const Material& m : settings.materials) {
      if (m.kind == StockKind::Banding && m.name == line.material && m.price) {
        const double feet = std::ceil(static_cast<double>(line.lengthWithAllowance) / (12.0 * kPerInch) - 1e-9);
        line.cost = feet * *m.price;
      }
    }
  }
  std::optional<double> cost;
  for (const MaterialPlan& m : plan.materials) {
    if (m.cost) cost = cost.value_or(0) + *m.cost;
  }
  for (const BandingLine& b : plan.banding) {
    if (b.cost) cost = cost.value_or(0) + *b.cost;
  }
  plan.hardware = PriceHardware(hardware, settings.hardwarePrices);
  if (const std::optional<double> hardwareCost = HardwareCost(plan.hardware))
    cost = cost.value_or(0) + *hardwareCost;
  plan.totalCost = cost;
  return plan;
}

std::string SheetPlanText(const std::string& projectName, const SheetPlan& plan) {
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + kEol; };
  line("Sheet Plan");
  line("");
  line("Project: " + projectName);
  if (plan.cancelled) line("(planning was stopped early; the layouts are whole but may use more stock)");
  line("");
  line("Shopping list");
  for (const MaterialPlan& m : plan.materials) {
    if (m.sheets.empty() && m.unplaced.empty()) continue;
    std::string text = "  " + m.material.name + ": " + std::to_string(m.sheets.size()) + " " +
                       StockWord(m.material.kind, m.sheets.size());
    if (!m.material.stocks.empty()) {
      text += " " + Size(m.material.stocks.front().length, m.material.stocks.front().width);
    }
    text += ", yield " + Percent(m.yieldPercent);
    if (m.cost) text += ", cost " + Money(*m.cost);
    if (m.addedByPlan) text += " (no material set for this thickness; default stock)";
    line(text);
    if (!m.usableOffcuts.empty()) {
      std::string offcuts = "    usable offcuts:";
      for (std::size_t k = 0; k < m.usableOffcuts.size() && k < kOffcutsListed; ++k) {
        const Rect& r = m.usableOffcuts[k];
        offcuts += (k == 0 ? " " : ", ") + Size(r.w, r.h) + " (sheet " +
                   std::to_string(m.usableOffcutSheets[k]) + ")";
      }
      line(offcuts);
    }
  }
  for (const BandingLine& b : plan.banding) {
    char feet[32];
    std::snprintf(feet, sizeof feet, "%.1f", static_cast<double>(b.lengthWithAllowance) / (12.0 * kPerInch));
    std::string text = "  " + b.material + ": " + FormatLength64(b.lengthWithAllowance) + " in (" + feet +
                       " ft) with allowance, " + FormatLength64(b.length) + " in on the parts";
    if (b.cost) text += ", cost " + Money(*b.cost);
    line(text);
  }
  for (const BoughtLine& b : plan.bought) {
    const SheetPart& part = plan.parts[static_cast<std::size_t>(b.part)];
    std::string size = part.sized ? Size(part.width, part.length) : "size not set";
    line("  Buy: " + std::to_string(b.count) + " x " + part.name + " " + size + " (" + part.cabinet + ")");
  }
  for (const std::string& text : HardwareLines(plan.hardware)) line("  " + text);
  if (plan.totalCost) line("  Total cost: " + Money(*plan.totalCost));

  if (plan.UnplacedCount() > 0) {
    line("");
    line("Parts that cannot be cut");
    for (const MaterialPlan& m : plan.materials) {
      for (const UnplacedPart& u : m.unplaced) {
        const SheetPart& part = plan.parts[static_cast<std::size_t>(u.part)];
        line("  " + std::to_string(u.count) + " x " + PartLabel(part) + " " +
             Size(part.length, part.width) + " (" + m.material.name + ") " + u.reason);
      }
    }
  }

  for (const MaterialPlan& m : plan.materials) {
    for (std::size_t s = 0; s < m.sheets.size(); ++s) {
      const PlannedSheet& sheet = m.sheets[s];
      line("");
      line(m.material.name + ", " + StockWord(m.material.kind, 1) + " " + std::to_string(s + 1) + " of " +
           std::to_string(m.sheets.size()) + " (" + Size(sheet.stock.length, sheet.stock.width) +
           "), yield " + Percent(sheet.yieldPercent));
      line("  Parts (length x width at x, y):");
      for (const PlacedPart& p : sheet.parts) {
        const SheetPart& part = plan.parts[static_cast<std::size_t>(p.part)];
        line("    " + PartLabel(part) + "  " + Size(part.length, part.width) + " at " +
             FormatLength64(p.rect.x) + ", " + FormatLength64(p.rect.y) + (p.turned ? "  turned" : ""));
      }
      line("  Cuts (" + std::to_string(sheet.layout.cuts.size()) + ", " +
           FormatLength64(sheet.layout.cutLength) + " in all):");
      for (const Cut& cut : sheet.layout.cuts) line("    " + CutText(cut));
    }
  }
  return out;
}

std::string SheetPlanCsv(const SheetPlan& plan) {
  std::string out = "Material,Sheet,Cabinet,Part,Length,Width,Thickness,X,Y,Turned\r\n";
  for (const MaterialPlan& m : plan.materials) {
    for (std::size_t s = 0; s < m.sheets.size(); ++s) {
      for (const PlacedPart& p : m.sheets[s].parts) {
        const SheetPart& part = plan.parts[static_cast<std::size_t>(p.part)];
        out += CsvField(m.material.name) + "," + std::to_string(s + 1) + "," + CsvField(part.cabinet) +
               "," + CsvField(part.name) + "," + FormatLength64(part.length) + "," +
               FormatLength64(part.width) + "," +
               (part.thickness ? FormatLength64(*part.thickness) : std::string("N/A")) + "," +
               FormatLength64(p.rect.x) + "," + FormatLength64(p.rect.y) + "," +
               (p.turned ? "yes" : "no") + "\r\n";
      }
    }
  }
  return out;
}

}  // namespace bw::sheets
