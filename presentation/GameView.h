#pragma once
// Stateless view helpers that change a named interface element (its text, picture, colour,
// whether a button can be pressed), and the interface's fixed colours. An element that is
// missing or lacks the component is a fault of the scene data: logged, and nothing changes.

#include <string>

#include "platform/Math.h"

namespace horde {

class Text;
class Button;

class GameView {
 public:
  /// The "Canvas" overlay when the screen is normal: fully transparent.
  static constexpr Color defaultColor{0, 0, 0, 0};
  /// The "Canvas" overlay when the screen is darkened behind a window.
  static constexpr Color transparentColor{0, 0, 0, 0.5f};
  /// The fade between the menu scene and the match scene.
  static constexpr Color transitionColor{0.98f, 0.922f, 0.843f, 1};
  /// Army counter text when the army may play.
  static constexpr Color32 GreenColor{53, 204, 53, 255};
  /// Army counter text when the army may not play.
  static constexpr Color32 RedColor{204, 45, 45, 255};

  static void SetText(const std::string& elementName, const std::string& text);
  static void SetText(Text& textElement, const std::string& text);
  static void DisableButton(const std::string& elementName);
  static void DisableButton(Button& button);
  static void EnableButton(const std::string& elementName);
  static void SetImage(const std::string& elementName, const std::string& sprite);
  static void SetImageColor(const std::string& elementName, Color color);
  static void SetTextColor(const std::string& elementName, Color color);
  /// Moves the named particle effect to `at` (its depth kept) and plays it; a scene without
  /// it shows nothing, quietly.
  static void PlayEffectAt(const std::string& elementName, Vector2 at);
  static void MakeScreenDark();
  static void MakeScreenNormal();
  static void UpdateInputField(const std::string& elementName, const std::string& text);
};

}  // namespace horde
