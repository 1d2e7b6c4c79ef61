/*
 * Gathers a frame's input events into state that the queries read. BeginFrame must come before the
 * frame's Apply calls, since it wipes what they gathered.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace horde {

bool Input::GetKeyDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

// Opposite arrows are both listed; they do not cancel out.
std::vector<std::pair<int, int>> Input::ArrowsDown() const {
  std::vector<std::pair<int, int>> arrows;
  if (GetKeyDown(Key::Left)) arrows.emplace_back(-1, 0);
  if (GetKeyDown(Key::Right)) arrows.emplace_back(1, 0);
  if (GetKeyDown(Key::Up)) arrows.emplace_back(0, -1);
  if (GetKeyDown(Key::Down)) arrows.emplace_back(0, 1);
  return arrows;
}

// held_ is left alone: it lasts from press to release, across frames.
void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  keys_.clear();
}

void Input::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      mouse_ = event.screen;
      // A press and release within one frame leave down_ and up_ true but held_ false.
      if (Valid(event.button)) down_[event.button] = held_[event.button] = true;
      break;
    case InputEvent::Kind::PointerUp:
      mouse_ = event.screen;
      if (Valid(event.button)) {
        up_[event.button] = true;
        held_[event.button] = false;
      }
      break;
    case InputEvent::Kind::PointerMove:
      mouse_ = event.screen;
      break;
    case InputEvent::Kind::KeyDown:
      keys_.push_back(event.key);
      break;
    default:
      break;
  }
}

}  // namespace horde
