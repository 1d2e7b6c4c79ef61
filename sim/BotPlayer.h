#pragma once
// The host's side of the bot protocol (docs/bot.md): a bot program run as a child process
// plays one seat of a horde-sim match, the local player's or the computer's. It is told the
// templates, asked for its army, then told the match as its seat sees it: every step, each
// fight's outcome, the board with only the ranks it has seen, and asked for its move with the
// time it has. A bot that answers late, answers nonsense or exits has failed: Fault() says
// how, it is asked nothing more, and whoever runs the match ends it as the bot's loss.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "armies/OutsideComputer.h"
#include "platform/services/ChildProcess.h"
#include "rules/PieceCatalog.h"
#include "rules/computer/ArmyLimits.h"

namespace horde {

struct MatchEvent;

class BotPlayer final : public OutsideComputer {
 public:
  /// The time a bot has for each answer unless told otherwise, and at least for the handshake
  /// and its army.
  static constexpr std::chrono::milliseconds DEFAULT_ANSWER_TIME{5000};

  /// `command` as horde-sim's bot:CMD gives it (split into words, no shell).
  BotPlayer(std::string command, std::chrono::milliseconds answerTime = DEFAULT_ANSWER_TIME);
  ~BotPlayer() override;

  /// Starts the program and runs the handshake: the version, the templates of `catalog`,
  /// the army (with `flagName` its flag). False when the bot failed (Fault()).
  bool Begin(const rules::PieceCatalog& catalog, const std::string& flagName);
  /// Tells the bot its side and how the opponent's army was made, once the match has begun,
  /// and starts listening to the current engine's match events to tell it each move.
  void StartMatch(GameSide side, const computer::ArmyLimits& opponentLimits);
  /// Tells the bot how the match ended ("win", "loss" or "draw" and how) and stops it.
  void End(const std::string& outcome, const std::string& how);

  std::optional<rules::Army> OwnArmy() override { return army_; }
  /// The bot's move on `position`: what happened since it was last asked, the board as it
  /// sees it, then "go"; none once it has failed. A move it may not make is a failure.
  std::optional<rules::Move> ChooseMove(const rules::Position& position, GameSide side) override;

  bool Failed() const { return !fault_.empty(); }
  /// How the bot failed ("no answer within 5 s to go", "the bot exited (exit status 3)"...).
  const std::string& Fault() const { return fault_; }
  /// The name the bot gave in its handshake.
  const std::string& Name() const { return name_; }
  /// Every line sent to the bot, in order (for tests).
  const std::vector<std::string>& Sent() const { return sent_; }

 private:
  void Send(const std::string& line);
  /// The bot's next line that is not an "info" line; none (and a fault) when it is late, the
  /// bot has exited or the line is too long. `what` names what was asked, for the fault.
  std::optional<std::string> Answer(const std::string& what, std::chrono::milliseconds time);
  void Fail(const std::string& fault);
  void Hear(const MatchEvent& event);
  bool ReadArmy(const std::string& line, const rules::PieceCatalog& catalog);

  std::string command_;
  std::chrono::milliseconds answerTime_;
  ChildProcess process_;
  std::string fault_;
  std::string name_;
  std::optional<rules::Army> army_;
  GameSide side_ = GameSide::LeftSide;
  computer::ArmyLimits opponentLimits_;
  int listener_ = -1;
  /// Lines of the moves since the bot was last asked, sent before its next "go".
  std::vector<std::string> pending_;
  std::vector<std::string> sent_;
};

}  // namespace horde
