#pragma once
// The placement editor of the menu scene, as far as the pieces need it: the program-wide
// counters of bombs, sappers and the flag that the shop's limits read. The editor's pointer
// handling and shop come with the menu.

#include "platform/core/Singleton.h"

namespace horde {

class StrategyEditor : public SingletonOf<StrategyEditor> {
 public:
  /// The edit screen is open.
  static inline bool IsInEdit = false;
  static inline int NumOfBombs = 0;
  static inline int NumOfSappers = 0;
  static inline bool HasFlag = false;
};

}  // namespace horde
