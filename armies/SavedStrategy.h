#pragma once
// The saved strategy in the preference store: one key "row,column" per home tile holding the
// piece name on that tile or the empty text. The menu writes it when the player saves and
// both scenes read it back; every read goes through the army check, so damaged or
// hand-edited entries are named and skipped instead of trusted.

#include <string>
#include <vector>

#include "rules/Army.h"
#include "rules/PieceCatalog.h"

namespace horde {

class PreferenceStore;

class SavedStrategy {
 public:
  /// The preference key of a tile: "row,column" in decimal, e.g. "8,3".
  static std::string Key(int row, int column);

  /// Every stored "row,column" key with a piece name, in row-major order (row 0 column 0
  /// first); keys off the home area are read too, so that the check can name them.
  static rules::Army Read(const PreferenceStore& store);
  /// Whether any home tile holds a piece in the store.
  static bool IsStored(const PreferenceStore& store);
  /// Writes all 36 home keys in one transaction: each entry's name on its tile, the empty
  /// text elsewhere; stray "row,column" keys off the home area go. False (nothing written)
  /// if the store refused.
  static bool Write(PreferenceStore& store, const rules::Army& army);

  /// What a stored army comes to when it is placed: the entries the check accepts, in order,
  /// and one line per skipped entry naming it and why ("3,2,Bomb: more than 6 bombs").
  struct Accepted {
    rules::Army army;
    std::vector<std::string> skipped;
  };
  /// Takes the entries of `stored` one by one and keeps each that leaves the army valid.
  /// With `fallbackFlag` given and no flag kept, that flag is added last on 0,0, or on the
  /// first free home tile in row-major order when 0,0 is taken.
  static Accepted Accept(const rules::Army& stored, const rules::PieceCatalog& catalog,
                         const std::string& fallbackFlag = "");
};

}  // namespace horde
