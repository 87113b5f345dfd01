#include "cnc/shelf_pins.h"

#include <algorithm>

namespace bw::cnc {
namespace {

// Whether a hole of `diameter` centred at `centre` keeps kLeastBesideHole of wood to both ends
// of [0, extent]; in halves of 1/64 so an odd diameter is exact.
bool Inside(Length64 centre, Length64 diameter, Length64 extent) {
  return 2 * centre - diameter >= 2 * kLeastBesideHole && 2 * centre + diameter <= 2 * (extent - kLeastBesideHole);
}

}  // namespace

std::string_view HandOf(const sheets::SheetPart& part, int copy) {
  if (!part.shelves || !part.shelves->handed) return {};
  return copy % 2 == 0 ? "left" : "right";
}

std::vector<Hole> ShelfPinHoles(const sheets::SheetPart& part, int copy, const ShelfPinSettings& settings,
                                Length64 thickness) {
  std::vector<Hole> holes;
  if (!part.shelves || !part.sized || settings.pitch <= 0 || settings.diameter <= 0) return holes;
  const sheets::ShelfSupport& shelves = *part.shelves;
  const Length64 depth = std::min(settings.depth, thickness - kLeastUnderHole);
  if (depth <= 0) return holes;
  // Rows across the part, from its back edge; the shelves end `shelfDepth` back from the front.
  const Length64 front = part.width - settings.setback;
  const Length64 back = part.width - shelves.shelfDepth + settings.setback;
  if (front - back < settings.diameter + 2 * kLeastBesideHole || !Inside(front, settings.diameter, part.width) ||
      !Inside(back, settings.diameter, part.width))
    return holes;
  const bool mirrored = shelves.handed && copy % 2 != 0;
  const auto add = [&](Length64 along, bool faceDown) {
    const Length64 x = mirrored ? part.length - along : along;
    if (!Inside(x, settings.diameter, part.length)) return;
    for (const Length64 y : {back, front}) holes.push_back(Hole{x, y, settings.diameter, depth, faceDown});
  };
  for (const ShelfPinSpan& span : shelves.spans) {
    const Length64 first = span.from + settings.fromBottom;
    const Length64 last = span.to - settings.fromTop;
    for (Length64 along = first; along <= last; along += settings.pitch) add(along, false);
    if (shelves.bothFaces)
      for (Length64 along = first + settings.pitch / 2; along <= last; along += settings.pitch) add(along, true);
  }
  return holes;
}

}  // namespace bw::cnc
