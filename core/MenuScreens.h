#pragma once
// The screens of the menu scene; StudentInfo is the about screen, Replays the kept matches.

namespace horde {

enum class MenuScreens { Default = 0, Main = 1, MultiPlayer = 2, StudentInfo = 3, Options = 4, Edit = 5, Replays = 6 };

}  // namespace horde
