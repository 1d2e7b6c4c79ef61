#pragma once
// Which window pixels a new frame changes against the one on screen, so a renderer that keeps
// its picture between frames (SDL's software one) draws only that part again: a piece's idle
// animation then costs its own few tiles, not the whole window.

#include <optional>

#include "platform/Math.h"
#include "platform/render/DrawList.h"
#include "platform/sdl/FrameMapping.h"

namespace horde {

/// The pixel rectangle holding every difference between `shown` and `next`, both drawn with
/// `mapping`: an empty rectangle when they are equal, nothing when the whole window must be
/// drawn again (the camera, background or fade differ, or things came or went, which shifts
/// the drawing order).
std::optional<Rect> ChangedArea(const DrawList& shown, const DrawList& next, const FrameMapping& mapping);

}  // namespace horde
