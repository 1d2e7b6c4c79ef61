#pragma once
// The screens of the menu scene; StudentInfo is the about screen.

namespace horde {

enum class MenuScreens { Default = 0, Main = 1, MultiPlayer = 2, StudentInfo = 3, Options = 4, Edit = 5 };

}  // namespace horde
