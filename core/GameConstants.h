#pragma once
// The rules of the game as numbers, in one home. Globals exposes them under their game names
// (Globals::TOTAL_MONEY ...), so every rule reads the same value.

namespace horde {

struct GameConstants {
  /// Budget of an army.
  static constexpr int TOTAL_MONEY = 200;
  /// The shop sells while the army holds at most this many pieces.
  static constexpr int MAX_SOLDIERS_FOR_PLAYER = 35;
  /// Pieces besides the flag that make an army playable.
  static constexpr int MIN_SOLDIERS_ALLOWED = 20;
  static constexpr int ROWS = 9;
  static constexpr int COLUMNS = 12;
  /// Lowest price of a piece.
  static constexpr int MIN_PRICE = 1;
  static constexpr int MAX_BOMBS = 6;
  static constexpr int MAX_SAPPERS = 3;
  /// Seconds of an online turn.
  static constexpr int MAX_TURN_TIME = 30;
  /// Rank that defuses bombs.
  static constexpr int RANK_OF_SAPPER = 9;
  /// Rank that fights with a drawn rank.
  static constexpr int RANK_OF_COPYCAT = 11;
  /// Rank that takes its attacker's rank when attacked.
  static constexpr int RANK_OF_EXPLODER = 6;
};

}  // namespace horde
