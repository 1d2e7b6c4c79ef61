#pragma once
// Says why a greyed button is greyed: while the pointer rests on its button and the button
// cannot be pressed, the hint window shows the hint just under the button. The hint text is
// scene data ("hint" of the component on the button).

#include <string>

#include "platform/core/Component.h"

namespace horde {

class DisabledHint : public ComponentOf<DisabledHint> {
 public:
  /// The window the hint shows in and its text (registered elements of the scene).
  static constexpr const char* WINDOW = "HintWindow";
  static constexpr const char* TEXT = "HintTxt";

  std::string hint;

  DisabledHint() { WantHooks(HookUpdate); }
  void Update() override;
  /// Whether this button's hint is the one shown.
  bool Showing() const { return showing; }

 private:
  void Show(bool show);
  bool showing = false;
};

}  // namespace horde
