#pragma once
// The placement editor as a piece sees it: whether the edit screen is open and the counters
// of bombs, sappers and the flag that a piece's placement hook raises. StrategyEditor
// implements it (so `StrategyEditor::NumOfBombs` is this same value), and the pieces reach it
// without including the menu.

#include "platform/core/Component.h"
#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"

namespace horde {

class PieceEditor : public Component {
 public:
  /// The editor of the current engine (its bound StrategyEditor), or nullptr outside the menu.
  static PieceEditor* Instance() { return ManagerInterface<PieceEditor>::Instance(); }

  /// The edit screen is open. These four are program-wide values, one per engine.
  static inline EngineValue<bool> IsInEdit{false};
  static inline EngineValue<int> NumOfBombs{0};
  static inline EngineValue<int> NumOfSappers{0};
  static inline EngineValue<bool> HasFlag{false};
};

}  // namespace horde
