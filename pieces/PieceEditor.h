#pragma once
// The placement editor as a piece sees it: whether the edit screen is open, the counters of
// bombs, sappers and the flag that a piece's placement hook raises, whether a press on a
// piece drags it now and what a dropped piece does. StrategyEditor implements it (so
// `StrategyEditor::NumOfBombs` is this same value), and the pieces reach it without including
// the menu.

#include "platform/core/Component.h"
#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"

namespace horde {

class PlayerSoldier;

class PieceEditor : public Component {
 public:
  /// The editor of the current engine (its bound StrategyEditor), or nullptr outside the menu.
  static PieceEditor* Instance() { return ManagerInterface<PieceEditor>::Instance(); }

  /// The edit screen is open. These four are program-wide values, one per engine; the editor
  /// keeps the counters equal to the pieces of the local army on the board.
  static inline EngineValue<bool> IsInEdit{false};
  static inline EngineValue<int> NumOfBombs{0};
  static inline EngineValue<int> NumOfSappers{0};
  static inline EngineValue<bool> HasFlag{false};

  /// A press on a piece drags it now: the edit screen is open and no placement is pending.
  virtual bool IsEditingPieces() const = 0;
  /// The drop of a dragged piece at the pointer: moved to a free home tile, swapped with the
  /// piece there, or sold on the trash area. True when the piece now stands on a new tile.
  virtual bool ChangeSoldierPosition(PlayerSoldier& soldier) = 0;
  /// A press began to drag `soldier`; Escape then puts it back (PlayerSoldier::CancelEditDrag).
  virtual void PieceDragStarted(PlayerSoldier& soldier) = 0;
};

}  // namespace horde
