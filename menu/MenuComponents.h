#pragma once
// Scene data readers of the menu's components.

namespace horde {

void RegisterMenuComponents();

}  // namespace horde
