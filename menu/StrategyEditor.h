#pragma once
// The placement editor of the menu scene, as far as the pieces need it: the program-wide
// counters of bombs, sappers and the flag that the shop's limits read. The editor's pointer
// handling and shop come with the menu.

#include "pieces/PieceEditor.h"
#include "platform/core/Singleton.h"

namespace horde {

// IsInEdit, NumOfBombs, NumOfSappers and HasFlag come with PieceEditor, the editor as a piece
// sees it: `StrategyEditor::NumOfBombs` is that one value.
class StrategyEditor : public SingletonOf<StrategyEditor, PieceEditor> {
 public:
  /// Ends a pending placement: the drag image hides and the build tiles are unmarked. Leaving
  /// the edit screen calls it. (The placement itself comes with the editor.)
  void DisableDragSprite() {}
};

}  // namespace horde
