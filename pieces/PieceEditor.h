#pragma once
// The placement editor as a piece sees it: whether the edit screen is open and the counters
// of bombs, sappers and the flag that a piece's placement hook raises. StrategyEditor derives
// from it (so `StrategyEditor::NumOfBombs` is this same value). A press on a piece and its
// drop reach the editor as signals (pieces/PieceSignals.h).

#include "platform/core/Component.h"
#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"

namespace horde {

class PieceEditor : public Component {
 public:
  /// The edit screen is open. These four are program-wide values, one per engine; the editor
  /// keeps the counters equal to the pieces of the local army on the board.
  static inline EngineValue<bool> IsInEdit{false};
  static inline EngineValue<int> NumOfBombs{0};
  static inline EngineValue<int> NumOfSappers{0};
  static inline EngineValue<bool> HasFlag{false};
};

}  // namespace horde
