#pragma once
// The army a horde-sim player plays: read from its army file and checked by the army rules
// before any match starts, so a bad file stops the run with exit 2 and its fault, never a
// match that faults later (or, online, an opponent that refuses the army).

#include <string>
#include <vector>

#include "armies/ArmyFile.h"

namespace horde {

/// What an army must be to play: any valid army against the computer; online a playable one
/// (the flag and at least 20 pieces besides it), since the opponent's game refuses any other.
enum class ArmyNeed { Valid, Playable };

/// Reads the army file at `path` (at most ArmyFile::MAX_FILE_BYTES) into `army` and checks it
/// with the templates of the scenes in `assetsDir`. False with `error` naming the file, and
/// the line and the fault where one line is at fault: `FILE: line 4 "0,1,Zombie16": no piece
/// template of that name`.
bool ReadSimArmy(const std::string& path, const std::string& assetsDir, ArmyNeed need, std::vector<ArmyEntry>& army,
                 std::string& error);

}  // namespace horde
