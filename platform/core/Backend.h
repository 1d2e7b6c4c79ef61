#pragma once
// What the frame loop needs from a backend: input to dispatch, a surface to present the
// frame's draw list on, and a sound output. The SDL backend does it for real; the headless
// backend records it for tests.

#include <string>
#include <vector>

#include "platform/Math.h"

namespace horde {

struct DrawList;
class AudioOutput;

enum class Key { None, Escape, Enter, Backspace, Left, Right, Home, End, Delete, Tab, Space, Up, Down, F11 };

/// One input event in the order the user made it; positions are window pixels.
struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, Text, Quit, Resize };
  Kind kind = Kind::PointerMove;
  Vector2 screen;
  int button = 0;  // 0 primary, 1 secondary
  Key key = Key::None;
  std::string text;
};

class Backend {
 public:
  virtual ~Backend() = default;
  /// Appends the input that arrived since the last call.
  virtual void PollInput(std::vector<InputEvent>& events) = 0;
  /// Window size in pixels.
  virtual Vector2 ScreenSize() const = 0;
  /// Shows one finished frame.
  virtual void Present(const DrawList& frame) = 0;
  virtual AudioOutput& Audio() = 0;
  /// Real seconds to advance for the next frame (the desktop waits for vsync or a timer,
  /// the headless backend returns its simulated step).
  virtual double NextFrameSeconds() = 0;
  /// False when nobody looks at the frames (fast simulations skip building draw lists).
  virtual bool DrawsFrames() const { return true; }
  /// Waits until input arrives or `seconds` of real time have passed (an idle frame that
  /// changed nothing on screen). The headless backend does not wait.
  virtual void WaitForInput(double /*seconds*/) {}
  /// Ends a WaitForInput at once. The one call that may come from another thread (a network
  /// thread with an answer queued for the next frame).
  virtual void Wake() {}
  /// Shows the window across the whole screen or as a window again; false if it cannot.
  virtual bool SetFullScreen(bool /*fullScreen*/) { return false; }
};

}  // namespace horde
