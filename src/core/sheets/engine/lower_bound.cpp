#include "sheets/engine/lower_bound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace bw::sheets::engine {
namespace {

// Each part and the sheet are taken a kerf larger, so parts a kerf apart become parts that
// touch: every bound below is one for touching parts.
struct Part {
  std::vector<std::pair<Coord, Coord>> ways;  // (along X, along Y) each way it fits, kerf added
  std::int64_t copies = 0;
};

// Parts over half the sheet along X cannot lie side by side across it, so their spans along Y
// (the shortest way each may lie) share the sheet's height as pieces share a bar: the
// first-fit-free count of full bars is a bound (Martello and Toth's L2 for one dimension).
std::int64_t BarBound(std::vector<Coord> lengths, Coord bar) {
  if (lengths.empty() || bar <= 0) return 0;
  std::sort(lengths.begin(), lengths.end());
  Coord total = 0;
  for (const Coord l : lengths) total += l;
  std::int64_t best = (total + bar - 1) / bar;
  // For each threshold q up to half the bar: pieces over bar - q each take a bar alone; those
  // over half share with none of each other, and what is left of their bars takes the pieces of
  // q or more.
  std::vector<Coord> thresholds;
  for (const Coord l : lengths) {
    if (2 * l <= bar) thresholds.push_back(l);
  }
  thresholds.push_back(0);
  std::sort(thresholds.begin(), thresholds.end());
  thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
  // At most about this many thresholds, spread over the sizes, so many pieces stay cheap.
  constexpr std::size_t kThresholds = 64;
  const std::size_t step = std::max<std::size_t>(1, (thresholds.size() + kThresholds - 1) / kThresholds);
  for (std::size_t t = 0; t < thresholds.size(); t += step) {
    const Coord q = thresholds[t];
    std::int64_t alone = 0, overHalf = 0;
    Coord overHalfTotal = 0, middle = 0;
    for (const Coord l : lengths) {
      if (l > bar - q) {
        ++alone;
      } else if (2 * l > bar) {
        ++overHalf;
        overHalfTotal += l;
      } else if (l >= q) {
        middle += l;
      }
    }
    const Coord spare = overHalf * bar - overHalfTotal;
    const Coord rest = std::max<Coord>(0, middle - spare);
    best = std::max(best, alone + overHalf + (rest + bar - 1) / bar);
  }
  return best;
}

// One-dimensional dual feasible functions on [0, capacity] to [0, 1]: any pieces that fit
// along a side together keep their summed values at most 1.
struct Dual {
  enum class Kind { Identity, Rounding, Threshold } kind = Kind::Identity;
  Coord parameter = 0;
  double operator()(Coord x, Coord capacity) const {
    const double c = static_cast<double>(capacity);
    switch (kind) {
      case Kind::Identity:
        return static_cast<double>(x) / c;
      case Kind::Rounding: {  // u_k: x kept where (k + 1) x / C is whole, else rounded down to 1/k
        const Coord k = parameter;
        if (((k + 1) * x) % capacity == 0) return static_cast<double>(x) / c;
        return static_cast<double>(((k + 1) * x) / capacity) / static_cast<double>(k);
      }
      case Kind::Threshold:  // pieces under e count nothing, over C - e a whole side
        if (x > capacity - parameter) return 1;
        if (x < parameter) return 0;
        return static_cast<double>(x) / c;
    }
    return 0;
  }
};

std::vector<Dual> Duals(const std::vector<Coord>& sizes, Coord capacity) {
  std::vector<Dual> duals{Dual{}};
  for (Coord k = 1; k <= 12; ++k) duals.push_back(Dual{Dual::Kind::Rounding, k});
  std::vector<Coord> small;
  for (const Coord s : sizes) {
    if (2 * s <= capacity && s > 0) small.push_back(s);
  }
  std::sort(small.begin(), small.end());
  small.erase(std::unique(small.begin(), small.end()), small.end());
  // At most this many thresholds, spread over the part sizes, so many kinds of part stay cheap.
  constexpr std::size_t kThresholds = 24;
  const std::size_t step = std::max<std::size_t>(1, (small.size() + kThresholds - 1) / kThresholds);
  for (std::size_t i = 0; i < small.size(); i += step) duals.push_back(Dual{Dual::Kind::Threshold, small[i]});
  return duals;
}

}  // namespace

std::int64_t SheetLowerBound(const PackJob& job, const Rect& sheet, Coord kerf, const std::vector<int>& copies) {
  const Coord width = sheet.w + kerf, height = sheet.h + kerf;
  if (sheet.w <= 0 || sheet.h <= 0) return 0;
  std::map<int, std::int64_t> count;
  for (const int i : copies) ++count[i];
  std::vector<Part> parts;
  for (const auto& [index, n] : count) {
    const PackItem& item = job.items[static_cast<std::size_t>(index)];
    Part part;
    part.copies = n;
    if (item.length > 0 && item.width > 0 && item.length <= sheet.w && item.width <= sheet.h) {
      part.ways.emplace_back(item.length + kerf, item.width + kerf);
    }
    if (item.mayTurn && item.length > 0 && item.width > 0 && item.width <= sheet.w && item.length <= sheet.h) {
      part.ways.emplace_back(item.width + kerf, item.length + kerf);
    }
    if (!part.ways.empty()) parts.push_back(std::move(part));
  }
  if (parts.empty()) return 0;

  const double sheetArea = static_cast<double>(width) * static_cast<double>(height);
  std::int64_t best = 0;
  // Parts over half the sheet both ways each take a sheet of their own; the others fill what
  // those leave at best.
  std::int64_t centre = 0;
  double centreFree = 0, otherArea = 0;
  std::vector<Coord> acrossLong, acrossWide;  // spans of the parts long along X, wide along Y
  std::vector<Coord> xs, ys;
  for (const Part& p : parts) {
    bool allCentre = true, allLong = true, allWide = true;
    Coord spanY = kMaxLength * 2, spanX = kMaxLength * 2;
    double area = sheetArea;
    for (const auto& [x, y] : p.ways) {
      const bool longX = 2 * x > width, wideY = 2 * y > height;
      allCentre = allCentre && longX && wideY;
      allLong = allLong && longX;
      allWide = allWide && wideY;
      spanY = std::min(spanY, y);
      spanX = std::min(spanX, x);
      area = std::min(area, static_cast<double>(x) * static_cast<double>(y));
      xs.push_back(x);
      ys.push_back(y);
    }
    if (allCentre) {
      centre += p.copies;
      centreFree += (sheetArea - area) * static_cast<double>(p.copies);
    } else {
      otherArea += area * static_cast<double>(p.copies);
    }
    if (allLong) acrossLong.insert(acrossLong.end(), static_cast<std::size_t>(p.copies), spanY);
    if (allWide) acrossWide.insert(acrossWide.end(), static_cast<std::size_t>(p.copies), spanX);
  }
  // A hair under each whole number so that rounding never lifts a bound past the truth.
  const auto up = [](double value) { return static_cast<std::int64_t>(std::ceil(value - 1e-9)); };
  best = std::max(best, centre + std::max<std::int64_t>(0, up((otherArea - centreFree) / sheetArea)));
  best = std::max({best, BarBound(std::move(acrossLong), height), BarBound(std::move(acrossWide), width)});

  // Pairs of dual feasible functions, one per side: the values summed over the parts (each the
  // way it counts least) are at most one per sheet.
  const std::vector<Dual> alongX = Duals(xs, width), alongY = Duals(ys, height);
  for (const Dual& f : alongX) {
    for (const Dual& g : alongY) {
      double total = 0;
      for (const Part& p : parts) {
        double least = 2;
        for (const auto& [x, y] : p.ways) least = std::min(least, f(x, width) * g(y, height));
        total += least * static_cast<double>(p.copies);
      }
      best = std::max(best, up(total));
    }
  }
  return best;
}

}  // namespace bw::sheets::engine
