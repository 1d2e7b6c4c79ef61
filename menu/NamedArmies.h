#pragma once
// The player's named armies: several setups kept in the preference store under names of the
// player's choosing, beside the saved strategy that the next match plays. The edit screen's
// list saves, loads, renames and deletes them; each change is one transaction of the store.

#include <string>
#include <vector>

#include "rules/Army.h"

namespace horde {

class PreferenceStore;

class NamedArmies {
 public:
  /// How many named armies the list keeps.
  static constexpr int MAX_ARMIES = 20;
  /// The longest name, in letters (not bytes: a name may be written in any script).
  static constexpr int MAX_NAME_LETTERS = 24;
  /// Named armies are stored under this prefix followed by the name, as army text.
  static constexpr const char* KEY_PREFIX = "Army/";

  /// A list over `store`, which must outlive it.
  explicit NamedArmies(PreferenceStore& store);

  /// The names of the stored armies, in byte order.
  std::vector<std::string> Names() const;
  /// Stores `army` under `name`, replacing an army of that name. "" when stored, else why
  /// not (a bad name, a full list, the store refused the write).
  std::string Save(const std::string& name, const rules::Army& army);
  /// Reads the army stored under `name` into `army`. "" when read, else why not (no such
  /// army, or its stored text is damaged: the first bad line is named).
  std::string Load(const std::string& name, rules::Army& army) const;
  /// Gives the army `from` the name `to`; "" when done, else why not (no such army, a bad
  /// name, `to` taken by another army). Nothing changes unless it succeeds.
  std::string Rename(const std::string& from, const std::string& to);
  /// Removes the army `name`; "" when removed, else why not.
  std::string Delete(const std::string& name);

  /// The name a typed text stands for: surrounding spaces dropped. "" with `name` set when it
  /// can be a name, else why not (empty, too long, not UTF-8 text, control characters).
  static std::string CheckName(const std::string& typed, std::string& name);

 private:
  PreferenceStore& store_;
};

}  // namespace horde
