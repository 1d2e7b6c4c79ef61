/*
 * Builds the frame's picture of pointer and keyboard: BeginFrame drops what lasts one frame, then
 * Apply folds in events one at a time, so BeginFrame has to run before the frame's first Apply.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace horde {

bool Input::GetKeyDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  keys_.clear();
}

void Input::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      mouse_ = event.screen;
      if (Valid(event.button)) down_[event.button] = held_[event.button] = true;
      break;
    case InputEvent::Kind::PointerUp:
      mouse_ = event.screen;
      if (Valid(event.button)) {
        // A press and release within one frame leave both down_ and up_ set while held_ ends
        // false.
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
