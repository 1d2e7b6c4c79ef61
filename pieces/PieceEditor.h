#pragma once
// What a piece asks of the placement editor of the menu scene: the counters of bombs, sappers
// and the flag that the shop's limits show, whether a press on a piece moves it now, and what
// a dropped piece does. The menu's StrategyEditor implements it and makes itself current; the
// match scene has no editor.

#include "platform/core/EngineValue.h"

namespace horde {

class PlayerSoldier;

class PieceEditor {
 public:
  /// The edit screen is open. These four are program-wide values, one per engine; the
  /// editor keeps the counters equal to the pieces of the local army on the board.
  static inline EngineValue<bool> IsInEdit{false};
  static inline EngineValue<int> NumOfBombs{0};
  static inline EngineValue<int> NumOfSappers{0};
  static inline EngineValue<bool> HasFlag{false};

  /// The editor of the running scene, or null (the match scene has none).
  static PieceEditor* Current() { return current; }

  /// A press on a piece drags it now: the edit screen is open and no placement is pending.
  virtual bool IsEditingPieces() const = 0;
  /// The drop of a dragged piece at the pointer: moved to a free home tile, swapped with the
  /// piece there, or sold on the trash area. True when the piece now stands on a new tile.
  virtual bool ChangeSoldierPosition(PlayerSoldier& soldier) = 0;
  /// A press began to drag `soldier`; Escape then puts it back (PlayerSoldier::CancelEditDrag).
  virtual void PieceDragStarted(PlayerSoldier& soldier) = 0;

 protected:
  ~PieceEditor() = default;
  static inline EngineValue<PieceEditor*> current{nullptr};
};

}  // namespace horde
