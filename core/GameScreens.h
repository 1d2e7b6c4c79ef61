#pragma once
// The screens of the match scene.

namespace horde {

enum class GameScreens { Default = 0, InGame = 1, Pause = 2, Options = 3 };

}  // namespace horde
