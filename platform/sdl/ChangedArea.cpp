/*
 * Compares two draw lists command by command and returns one pixel rectangle around all that
 * differs. ChangedArea first rules out the cases that need a full redraw; AddDifferences then
 * walks the world and canvas lists, turns each differing pair into pixels with Reach and merges
 * them with Union.
 */
#include "platform/sdl/ChangedArea.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace horde {
namespace {

/// Smoothing and whole-pixel rounding may touch a pixel or two beyond a command's box.
constexpr float EDGE_PIXELS = 2;

/// The pixels a command may cover: a turned sprite reaches as far as its half diagonal.
Rect Reach(const DrawCommand& command, const FrameMapping& mapping, bool world) {
  if (!world) return mapping.CanvasToPixels(command.rect);
  const Rect box = mapping.WorldToPixels(command.center, command.size);
  if (command.rotation == 0) return box;
  // A 30 x 40 box has a diagonal of 50, so it reaches 25 each way and covers 50 x 50 about the
  // same centre at any angle.
  const float reach = std::sqrt(box.w * box.w + box.h * box.h) / 2;
  return {box.x + box.w / 2 - reach, box.y + box.h / 2 - reach, 2 * reach, 2 * reach};
}

Rect Union(const Rect& a, const Rect& b) {
  // An empty `a` is the area before the first difference; merging it would stretch the result to
  // wherever it lies.
  if (a.w <= 0 || a.h <= 0) return b;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void AddDifferences(const std::vector<DrawCommand>& shown, const std::vector<DrawCommand>& next,
                    const FrameMapping& mapping, bool world, Rect& area) {
  // Both lists are indexed by the size of `next`, so the caller must have checked that the sizes
  // match.
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (shown[i] == next[i]) continue;
    // The old place counts too, or a moved piece would leave its former image behind.
    area = Union(area, Reach(shown[i], mapping, world));
    area = Union(area, Reach(next[i], mapping, world));
  }
}

}  // namespace

std::optional<Rect> ChangedArea(const DrawList& shown, const DrawList& next, const FrameMapping& mapping) {
  if (!(shown.cameraCenter == next.cameraCenter) || shown.cameraHalfHeight != next.cameraHalfHeight ||
      !(shown.background == next.background) || !(shown.fade == next.fade) || next.fade.a > 0 ||
      shown.world.size() != next.world.size() || shown.canvas.size() != next.canvas.size())
    return std::nullopt;
  Rect area;
  AddDifferences(shown.world, next.world, mapping, true, area);
  AddDifferences(shown.canvas, next.canvas, mapping, false, area);
  if (area.w <= 0 || area.h <= 0) return Rect{};
  // Whole pixels, a little wider than the boxes.
  const float x0 = std::floor(area.x - EDGE_PIXELS), y0 = std::floor(area.y - EDGE_PIXELS);
  // With area.x = 10.4 and area.w = 5.2 the edges become 8 and 18, a width of 10.
  const float x1 = std::ceil(area.x + area.w + EDGE_PIXELS), y1 = std::ceil(area.y + area.h + EDGE_PIXELS);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace horde
