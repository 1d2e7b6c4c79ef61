#pragma once
// The pointer and keyboard as the current frame sees them: buttons pressed, held and released
// this frame, the pointer's window position, and keys pressed this frame.

#include <array>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/core/Backend.h"

namespace horde {

class Input {
 public:
  bool GetMouseButtonDown(int button) const { return Valid(button) && down_[button]; }
  bool GetMouseButton(int button) const { return Valid(button) && held_[button]; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && up_[button]; }
  Vector2 MousePosition() const { return mouse_; }
  bool GetKeyDown(Key key) const;
  /// The arrow keys pressed this frame as screen directions (dx, dy: -1, 0 or 1, y down), in
  /// the order Left, Right, Up, Down.
  std::vector<std::pair<int, int>> ArrowsDown() const;

  // Used by the frame loop.
  void BeginFrame();
  void Apply(const InputEvent& event);

 private:
  static bool Valid(int button) { return button >= 0 && button < 3; }
  std::array<bool, 3> down_{}, held_{}, up_{};
  std::vector<Key> keys_;
  Vector2 mouse_;
};

}  // namespace horde
