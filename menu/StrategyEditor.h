#pragma once
// The placement editor of the menu scene, as far as the pieces need it: the program-wide
// counters of bombs, sappers and the flag that the shop's limits read. The editor's pointer
// handling and shop come with the menu.

#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"

namespace horde {

class StrategyEditor : public SingletonOf<StrategyEditor> {
 public:
  /// The edit screen is open. These four are program-wide values, one per engine.
  static inline EngineValue<bool> IsInEdit{false};
  static inline EngineValue<int> NumOfBombs{0};
  static inline EngineValue<int> NumOfSappers{0};
  static inline EngineValue<bool> HasFlag{false};

  /// Ends a pending placement: the drag image hides and the build tiles are unmarked. Leaving
  /// the edit screen calls it. (The placement itself comes with the editor.)
  void DisableDragSprite() {}
};

}  // namespace horde
