#pragma once
// Whether the army on the edit board is the one saved for matches, and putting the saved one
// back. Leaving the editor with changes asks "Save this army?", so a match only ever plays
// the saved army (or the built-in one while none is saved).

#include "rules/Army.h"

namespace horde {

class UnsavedArmy {
 public:
  /// The window that asks, with its Save, Discard and Cancel buttons (scene data).
  static constexpr const char* WINDOW = "SaveArmyWindow";

  /// The army the menu puts on the board from the saved strategy (the flag alone while
  /// nothing is saved).
  static rules::Army Saved();
  /// Whether the board holds anything but that army; where the pieces stand counts, the
  /// order they were placed in does not.
  static bool Differs();
  /// Takes the board's pieces off and puts the saved army back, paid as the menu pays it.
  static void Restore();
};

}  // namespace horde
