#pragma once
// Runs one match in "Game_Scene": the start, whose turn it is, the computer's turns, the
// online turn clock, the army counters, the end of the match, reset and leaving.
// Pieces, the computer and the move exchange call in here (PassTurn, ShowDecidedEnd, WinGame ...).

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/TurnKeeper.h"
#include "core/GameScreens.h"
#include "core/GameSide.h"
#include "match/MatchTurn.h"
#include "match/ReplayRecorder.h"
#include "pieces/MatchState.h"
#include "platform/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Singleton.h"

namespace horde {

class SceneObject;
class ParticleEffect;
class PlayerSoldier;
class Widget;
class Camera;
class Tile;
class Flag;

// seedSource and NextSeed come with MatchState, the match as the pieces and armies see it.
// As the board's TurnKeeper it ends every turn.
class GameManager : public SingletonOf<GameManager, MatchState>, public TurnKeeper {
 public:
  /// The side to move: the turn of the match's position (see MatchTurn).
  static inline MatchTurn CURRENT_TURN{};

  // Fields, in the order the match needs them.
  /// Turn indicator picture while LeftSide is to move (scene data).
  std::string blueFlagSprite = "flag_blue";
  /// Turn indicator picture while RightSide is to move (scene data).
  std::string redFlagSprite = "flag_red";
  bool isPcPlaying = false;
  bool isPaused = false;
  bool isGameOver = false;
  bool isDescriptionOpen = false;
  GameSide pcSide = GameSide::RightSide;
  std::int32_t totalSoldiersLocalSide = 0;
  std::int32_t totalSoldiersEnemySide = 0;
  GameScreens prevScreen = GameScreens::Default;
  GameScreens currentScreen = GameScreens::Default;
  Ref<SceneObject> cloudInfo;
  Ref<ParticleEffect> stars;
  std::int32_t currentTurnSecondsLeft = 30;

  // Properties.
  bool IsPcPlaying() const override { return isPcPlaying; }
  GameSide PcSide() const override { return pcSide; }
  void PcSide(GameSide side) { pcSide = side; }
  bool IsPaused() const override { return isPaused; }
  bool IsGameOver() const override { return isGameOver; }
  void IsGameOver(bool value) { isGameOver = value; }
  bool IsDescriptionOpen() const { return isDescriptionOpen; }

  /// Connects the match's handlers of the pieces' signals (once per engine): the counters and
  /// the bubble after a piece left the board, a flag reached and captured, a death shown.
  GameManager();
  /// Starts the match once the scene is built; from then on it ends the turns of the board.
  void Start() override;
  /// The board's turns end nowhere once the match has gone.
  void OnDestroy() override;

  // --- the end of a turn (TurnKeeper) ---------------------------------------------------
  /// Online, a local move is sent, and its turn ended, before the step is played.
  bool EndsTurnBeforeStep(GameSide mover) const override;
  /// The one call that ends a turn, whoever moved: single player BeginTurn, except that
  /// taking the flag ends the match instead; online the local move is sent (BeginTurn with
  /// its tiles) and a received one gives the turn back (ShowTurn).
  void EndTurn(GameSide mover, Tile& from, Tile& to, rules::MoveResult result) override;
  /// The player at this board: single player the side the computer does not play, held back
  /// while the computer thinks; online the local player's side, held back until the room
  /// service hands them the turn; either held back by the pause.
  rules::Selector WhoSelects() const override;
  /// Online, in a fair match, the local player's attacks wait for the service's opening.
  bool HoldsAttack(GameSide mover, Tile& from, Tile& to) override;

  // --- turns ---------------------------------------------------------------------------
  /// Sets up the turn order, the totals, the titles and (online) the clock.
  void InitGame();
  /// Hands the turn to the other side without a move on the board and begins that turn
  /// (BeginTurn). The tiles are the moved zombie's tile before and after the move (online);
  /// single player passes none.
  void PassTurn(Tile* oldTile = nullptr, Tile* newTile = nullptr);
  /// Begins the turn of the side the match has to move: shows it on "FlagColor" and, single
  /// player, lets the computer think when it is its turn; online a local move is sent (with
  /// its tiles).
  void BeginTurn(Tile* oldTile = nullptr, Tile* newTile = nullptr);
  /// Shows the side to move on "FlagColor" and in the event log.
  void ShowTurn();
  /// Writes the match title and both players' names.
  void UpdateTitles();
  /// The match title of a single-player match: "Single Player" against the Easy computer,
  /// "Single Player - Normal" or "Single Player - Hard" against the others.
  static std::string SinglePlayerTitle();
  /// The local player's turn clock (online): counts down while it is the local turn. In a
  /// fair match the room service keeps the clock: at zero this device waits for its end.
  Sequence CountTime();
  /// Sets the local turn's clock to the room service's `secondsLeft` (online).
  void ShowTurnSecondsLeft(std::int32_t secondsLeft);

  // --- taking a move back (single player) ----------------------------------------------
  static constexpr const char* TAKE_BACK_ONLINE = "Moves cannot be taken back online";
  static constexpr const char* TAKE_BACK_DECIDED = "The match is over";
  static constexpr const char* TAKE_BACK_PAUSED = "The match is paused";
  static constexpr const char* TAKE_BACK_NOTHING = "No move of yours to take back yet";
  /// Why the player may not take a move back now, or null when they may: not online, not
  /// once the match is over (or its flag reached), not while paused, and only once they
  /// have made a move.
  const char* TakeBackRefusal() const;
  /// Takes back the player's last move and the computer's reply to it, or the player's move
  /// alone while the computer is still choosing its reply (its choice is dropped): the
  /// position, what has been revealed, the dead, the counters and the turn exactly as they
  /// were before the player's move, shown at once. The replay keeps what is played in the
  /// end. False, changing nothing, when TakeBackRefusal says why not.
  bool TakeBack();
  /// Shows on "TakeBackBtn" whether a move can be taken back now, and on "TakeBackTxt" why
  /// not; online the button is not there.
  void ShowTakeBack();

  // --- end of the match ----------------------------------------------------------------
  /// Ends the match with `winSide` the winner; `msg`, if given, is shown with the result.
  /// The first call of a match decides it: any later one until ResetMatch does nothing.
  void WinGame(GameSide winSide, std::optional<std::string> msg = std::nullopt);
  /// Ends the match with no winner (online: the room service itself stopped). The result
  /// window shows `msg` under CUT_OFF_TITLE; no win is reported and no result sound plays.
  /// Like WinGame, only the first end of a match counts.
  void CutOff(const std::string& msg);
  /// An end the online side decides: the room service's verdict of a fair match (the only
  /// way such a match ends, besides a lost connection), or an opponent who left or failed.
  /// `winner` none: nobody wins (the window says "Match Cut Off"); `text` is shown and `how`
  /// goes to the event log.
  void EndFromOnline(std::optional<GameSide> winner, const std::string& text, const std::string& how);
  /// What the end of a fair match opened, for this match's replay (ReplayRecorder::Opened).
  void KeepOpenedArmy(GameSide opponent, const std::vector<std::string>& pieces, const std::string& matchId,
                      const std::array<std::string, 2>& seeds);
  static constexpr const char* CUT_OFF_TITLE = "Match Cut Off";
  /// A WinGame has decided this match (cleared by ResetMatch; unlike isGameOver, which a
  /// flag's contact sets before its WinGame). The decision is the match's own.
  bool IsDecided() const;
  /// Ends the match as the rules decided it with a move (a flag taken, a side left without
  /// a movable zombie), once the board has shown that move (MatchPosition::EndToShow):
  /// asked after each death and after the flag's capture has been shown.
  void ShowDecidedEnd();
  /// Writes both army counters: bombs and zombies on the board as shown (the match's
  /// MatchPosition::ShownSoldiers) " / " those at the match's start.
  void UpdateStats();
  /// The side the player at this device plays.
  GameSide LocalSide() const;
  /// Plays the capture effect at the captured flag.
  void ShowStars(Flag& flag);
  /// Single player: a fresh match with the saved army and a new computer army.
  void ResetMatch();
  /// Leaves the match for "Main_Scene", destroying the managers that survived the switch.
  void QuitGame();
  /// Repairs the links between tiles and pieces. Nothing in the game calls it: the match's
  /// position keeps tiles and pieces in step; it stays as a repair for a debugging session.
  void FixIntegrity();

  // --- screens -------------------------------------------------------------------------
  /// Hides "PauseWindow", "WinWindow" and "InfoBubble".
  void ShutdownScreens();
  /// Closes the pause window, brightens the screen and lets game time run again.
  void ResumeGame();
  /// Hides the piece information bubble if it is open.
  void CloseInfo();

  // --- in-game screens (GameManagerScreens.cpp) -----------------------------------------
  /// Closes the current screen and opens `newScreen`. Once the match is decided it does
  /// nothing: the result window's buttons are the way on.
  void ChangeGameState(GameScreens newScreen);
  /// ChangeGameState to the previous screen, without advert or sound.
  void GoBack();
  /// Shows the pause screen and darkens the match; single player also freezes game time.
  void PauseGame();
  /// Sets the music player's volume and stores it under "Music".
  void UpdateMusicVolume(float value);
  /// Sets the effects player's volume and stores it under "SFX".
  void UpdateSfxVolume(float value);
  /// The information bubble of `soldier` while the press that opened it is held, 70 canvas
  /// pixels beside the piece (to the right for a piece on LeftSide, to the left on RightSide,
  /// the other way where that side has no room), its tail pointing at the piece. Runs as a
  /// sequence of the piece's own object, so it ends with the piece.
  Sequence DisplayInfo(PlayerSoldier& soldier);
  /// The position of `transform` as the main camera shows it, relative to the centre of
  /// `canvas`'s rectangle and in its pixels (y grows downwards, as on the canvas). `cam` is not
  /// consulted.
  static Vector3 GetScreenPosition(const SceneObject& transform, const Widget& canvas, const Camera& cam);

 private:
  // EndFromOnline is deciding: the service's end, not one seen by this device's rules.
  bool showingVerdict = false;
  // The totals of both armies from the match's starting position.
  void CountStartingArmies();
  // WinGame's work, with `how` the match ended for the event log ("flag", "no movable
  // zombie" or the message).
  void Finish(GameSide winSide, std::optional<std::string> msg, const std::string& how);
  /// What every end shows: the covered armies, the result window with `title` (and `msg`,
  /// if given), its `sound` (none when empty), the stopped music and the frozen match.
  void ShowEnd(const std::string& title, const std::optional<std::string>& msg, const std::string& sound);
  // Stands the bubble beside `soldier` with its tail towards it.
  void PlaceInfoBubble(const PlayerSoldier& soldier);

  // The replay of the match, kept in the player's replay folder when there is one;
  // `sayIfFailed` shows a failed write (on the result window of a decided match).
  void KeepReplay(bool sayIfFailed);
  Sequence SayIfReplayFailed(std::shared_future<std::string> write);

  // Shared only so the component stays copyable as scene objects are cloned; it is made in
  // Start, after any copy.
  std::shared_ptr<ReplayRecorder> replay;
};

}  // namespace horde
