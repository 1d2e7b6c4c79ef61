#pragma once
// The game's own check of a fair match's fights (docs/protocol.md, "Fair rooms"): each piece
// the service opens in fightOpened must match the commitment its side sent before the start
// (gameStarted), and a copycat's drawn rank must be the one both sides' draw proofs give. A
// service that opened anything else, the host of an embedded service among them, would be
// telling this game a rank the opponent never committed to.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/protocol/FairPlay.h"

namespace horde {

/// The bytes of a hex text member of a notification; none when it is missing or no hex of 32 bytes.
std::optional<rooms::FairPlay::Bytes> BytesOf(const nlohmann::json& object, const char* key);

class FairOpeningCheck {
 public:
  /// Keeps the match id and both sides' commitments of a gameStarted notification.
  void Started(const nlohmann::json& started);
  /// Both openings of a fightOpened notification match their sides' commitments (the
  /// attacker's and the defender's of opposite sides), and the drawn rank, when a copycat
  /// drew one, is the one both draw proofs give. False before a start was kept.
  bool Holds(const nlohmann::json& fight) const;

 private:
  bool Opens(const nlohmann::json& opening, int side) const;

  bool started = false;
  std::string matchId;
  std::array<std::vector<rooms::FairPlay::Bytes>, 2> commitments;
};

}  // namespace horde
