#pragma once
// horde-sim --online: online matches played through a room service by stand-ins for the local
// players, each match in an engine of its own, all in one process and side by side, against
// whatever opponents the service pairs them with (another horde-sim, or each other). Prints
// each match's event log and its result as JSON lines.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/services/AssetsFolder.h"
#include "sim/LocalStandIn.h"

namespace horde {

struct OnlineOptions {
  /// The game's settings file: server, port, the keys and the room password.
  std::string settingsFile;
  /// The players' name.
  std::string name = "Sim";
  /// Seed of the first match's stand-in; match i uses seed + i.
  std::uint32_t seed = 1;
  /// Matches played at once.
  int matches = 1;
  std::string armyFile;
  StandInPlay play = StandInPlay::Random;
  bool quiet = false;
  /// After this many own moves the stand-in stops moving and lets its clock run out (-1: never).
  int idleAfter = -1;
  /// After this many own moves the stand-in leaves the match (-1: never).
  int leaveAfter = -1;
  /// Real seconds the whole run may take before the unfinished matches count as faults.
  double timeoutSeconds = 300;
  std::string assetsDir = AssetsFolder::Find();
  /// Where to write the replays: the file of the one match, or a folder for several (one file
  /// a match, match-I.replay); empty for none.
  std::string record;
};

/// Plays the matches of `options`: 0 when every match ended without a fault, 1 when one
/// faulted, 2 for bad options or a bad army file.
int RunOnline(const OnlineOptions& options, std::ostream& out, std::ostream& err);

/// The digest of a match's event log as both devices must see it: the steps, fights, deaths,
/// bombs and flags in order, without times (a text of 16 hexadecimal digits). A step counts
/// without its piece's name and rank: the opponent's device shows a stand-in until the piece
/// fights.
std::string EventDigest(const std::vector<std::string>& events);

/// horde-sim's --online mode: parses its options and runs it.
int OnlineMain(int argc, char** argv);

}  // namespace horde
