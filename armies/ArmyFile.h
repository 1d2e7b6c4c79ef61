#pragma once
// An army written down as army entries, one "row,column,name" a line: the built-in default
// army of assets/armies/, and the armies that horde-sim and the desktop's quick start play.
// Storing one as the saved strategy is how a match (and its restarts) gets to play it.

#include <cstddef>
#include <string>
#include <vector>

#include "rules/Army.h"

namespace horde {

/// One piece of an army: its home tile and its piece name (a template's object name).
using ArmyEntry = rules::ArmyEntry;

class ArmyFile {
 public:
  /// Where the built-in army lives, relative to the assets folder.
  static constexpr const char* DEFAULT_ARMY = "armies/default.txt";
  /// Where the Hard computer's plans live, relative to the assets folder: one army file each.
  static constexpr const char* HARD_PLANS = "armies/hard";
  /// The largest army file read: an army is at most 36 short lines, so anything bigger is
  /// the wrong file (a device, a picture, a log).
  static constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

  /// The text of the army file at `path`, reading at most MAX_FILE_BYTES + 1 bytes, so that
  /// neither a huge file nor an endless one (/dev/zero) is read whole. False with `error`:
  /// "cannot read PATH", "PATH is a directory, not an army file" or "PATH is larger than
  /// 64 KiB, too large for an army file".
  static bool ReadText(const std::string& path, std::string& text, std::string& error);

  /// Reads army entries from `text` as the rules read an army file (rules::ParseArmyText):
  /// blank lines and lines starting with '#' are skipped. False with `error` naming the first
  /// bad line: not three items, a tile off the home area, a tile used twice, or a name that is
  /// not letters and digits.
  static bool Parse(const std::string& text, std::vector<ArmyEntry>& entries, std::string& error);
  /// Parse on the contents of the file at `path` (ReadText); a fault of a line names the file.
  static bool Read(const std::string& path, std::vector<ArmyEntry>& entries, std::string& error);
  /// Every "*.txt" army file of `folder`, in the order of their names. False with `error` and
  /// no armies at the first that cannot be read (Read's faults) or if the folder cannot be
  /// listed: "cannot list FOLDER".
  static bool ReadFolder(const std::string& folder, std::vector<rules::Army>& armies, std::string& error);
  /// The preference key of a home tile in the saved strategy: "row,column".
  static std::string StrategyKey(int row, int column);
  /// Whether the saved strategy holds any piece.
  static bool HasStoredStrategy();
  /// Writes the 36 strategy keys of the preference store: each entry's piece name under
  /// "row,column", the empty text for every other home tile.
  static void StoreAsStrategy(const std::vector<ArmyEntry>& entries);
};

}  // namespace horde
