#pragma once
// Both armies of the game being played: the piece templates, the local player's and the
// opponent's pieces, placing pieces on tiles, the computer opponent, concealment of the
// opponent's pieces and the mirroring of the board.

#include <memory>
#include <string>
#include <vector>

#include "core/GameSide.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Singleton.h"
#include "rules/Army.h"
#include "rules/Move.h"
#include "rules/PieceCatalog.h"
#include "rules/Position.h"
#include "rules/computer/HardSettings.h"
#include "rules/computer/Level.h"

namespace horde {

class PlayerSoldier;
class Zombie;
class Bomb;
class Flag;
class Tile;
class TileManager;
class ComputerThinker;
class OutsideComputer;

/// The piece as the position holds it: its kind, rank (zombies only) and side, not yet
/// revealed and not yet moved.
rules::Cell CellOfPiece(const PlayerSoldier& piece);

class SoldierManager : public SingletonOf<SoldierManager> {
 public:
  /// Money below which the computer buys no more zombies.
  static constexpr int PC_MIN_MONEY_TO_BUY = 2;
  /// The computer stops buying when its army holds this many pieces: the whole enemy area.
  static constexpr int PC_MAX_PIECES = 36;
  /// Seconds the computer thinks before its step (at "Normal" speed, when the scene data does
  /// not say).
  static constexpr double PC_THINKING_SECONDS = 2;
  /// Seconds the revealed opponent pieces' tiles show their side colour.
  static constexpr double ENEMY_TILES_SHOWN_SECONDS = 2;
  /// Position in zombiePrototypes of the template that gives the concealed look.
  static constexpr std::size_t CONCEALED_LOOK_TEMPLATE = 8;
  /// Name of the child of that template that carries the concealed look, if it has one.
  static constexpr const char* CONCEALED_LOOK_CHILD = "ConcealedLook";
  /// The preference that holds the computer's level ("Easy", "Normal" or "Hard").
  static constexpr const char* DIFFICULTY_KEY = "Difficulty";
  /// The preference that holds how quickly the computer moves ("Normal" or "Fast").
  static constexpr const char* COMPUTER_SPEED_KEY = "ComputerSpeed";

  std::vector<Ref<Zombie>> zombiePrototypes;
  Ref<Bomb> bombPrototype;
  Ref<Flag> enemyFlagPrototype;
  Ref<Flag> localFlagPrototype;
  std::vector<Ref<PlayerSoldier>> localPlayerList;
  /// The local army at the start of the match being played (home-area tiles).
  rules::Army startingArmy;
  std::vector<Ref<PlayerSoldier>> enemyList;
  Ref<Zombie> selectedPlayer;
  /// The computer's level in the match being played, read from the preferences as its army
  /// is built.
  computer::Level pcLevel = computer::Level::Easy;
  /// Seconds the computer waits before each step at "Normal" and at "Fast" speed (scene data).
  double normalThinkingSeconds = PC_THINKING_SECONDS;
  double fastThinkingSeconds = PC_THINKING_SECONDS;
  /// The wait of the match being played, read from the preferences with the level.
  double pcThinkingSeconds = PC_THINKING_SECONDS;
  /// How hard Hard thinks (its playout budget and safety cap).
  computer::HardSettings pcHardSettings;
  /// Hard's search while it runs on its worker thread.
  std::shared_ptr<ComputerThinker> pcThinker;
  /// When set (horde-sim against a bot), the computer's army and moves come from outside.
  std::shared_ptr<OutsideComputer> pcOutside;
  /// The last step Normal or Hard chose: the position as it stood when the step was played,
  /// the seed of the choice and the move. The levels on the rules model alone, given the
  /// same, choose the same (a test holds the scene to that).
  struct PcChoice {
    rules::Position position;
    std::uint64_t seed = 0;
    rules::Move move;
  } lastPcChoice;

  /// Template names from the scene data, resolved when the manager is created.
  std::vector<std::string> zombiePrototypeNames;
  std::string bombPrototypeName;
  std::string enemyFlagPrototypeName;
  std::string localFlagPrototypeName;

  /// Connects the armies' handlers of the pieces' signals (once per engine): a selection
  /// drops the previous one and flashes the revealed opponents, a piece that leaves the board
  /// leaves its list.
  SoldierManager();
  /// Survives scene switches; finds its templates.
  void Awake() override;
  /// Looks the templates up by the names of the scene data.
  void ResolvePrototypes();

  std::vector<Ref<PlayerSoldier>>& LocalPlayerList() { return localPlayerList; }
  std::vector<Ref<PlayerSoldier>>& EnemyList() { return enemyList; }
  Zombie* SelectedPlayer() const { return selectedPlayer.Get(); }

  // --- the registry ----------------------------------------------------------------------
  /// Creates a piece from the template `soldier` on `tile`: for the opponent (isEnemy) it is
  /// mirrored to the other side. Returns the new piece.
  PlayerSoldier* PlaceSoldier(Tile& tile, const PlayerSoldier& soldier, bool isEnemy);
  /// Takes the piece out of the list of its side; a piece not there changes nothing.
  void RemoveSoldierFromList(const PlayerSoldier& soldier);
  /// The army playing `gameSide` has a zombie that can make a step: a question about the
  /// position, whatever is selected.
  bool HasZombies(GameSide gameSide) const;
  /// Deaths of `gameSide` that the match has decided and the board has not finished showing
  /// (a fight still ahead, a death still playing).
  int DeathsToShow(GameSide gameSide) const;
  /// Builds the position of the match from the pieces on the board, with `turn` to move:
  /// every piece's kind, rank, side and whether it has been revealed.
  void BuildPosition(GameSide turn);
  /// Unmarks the previously selected zombie and records `zombie`.
  void MarkSelectedSoldier(Zombie& zombie);
  /// Destroys every piece of both armies and empties the lists.
  void ClearSoldiers();
  /// Points every piece's tile back at the piece.
  void Fix();
  /// The list of the army that plays `side` (single player: the computer's army plays PcSide,
  /// online the local army plays PlayerSide).
  std::vector<Ref<PlayerSoldier>>& ListOfSide(GameSide side);
  const std::vector<Ref<PlayerSoldier>>& ListOfSide(GameSide side) const;

  // --- the computer opponent ---------------------------------------------------------------
  /// Buys and places the computer's army on the enemy area: the flag on column 11, six bombs
  /// and random zombies within the budget.
  void InitPcBoard();
  /// A random zombie template whose price is at most `money`.
  Zombie* CreateRandomZombie(std::int32_t money);
  /// The computer's move: thinks, then plays the move the computer player of its level chooses
  /// (Easy: a random zombie to a random reachable tile, drawn in the army's order; the other
  /// levels in MakeLevelMove).
  Sequence MakeRandomMove();
  /// The level chosen in the preferences; Easy when none or an unknown one is stored.
  static computer::Level ChosenLevel();
  /// The wait of the speed stored under COMPUTER_SPEED_KEY ("Normal" for anything else).
  double ChosenThinkingSeconds() const;
  /// The computer's planned army (Normal and Hard) on the enemy area.
  void PlacePlannedArmy();
  /// The move of Normal or Hard: Hard searches a copy of the position on a worker thread from
  /// the start of the 2-second wait, and the step waits frame by frame until it has answered.
  Sequence MakeLevelMove();
  /// The move of an outside computer: after the wait, once the board is at rest.
  Sequence MakeOutsideMove();
  /// Plays the computer's chosen step as the scene does every computer step.
  void PlayPcStep(TileManager& board, rules::Move move);
  /// Hard's search is running.
  bool IsPcThinking() const;
  /// Blocks until Hard's search is done: for headless runners, which may not let game time run
  /// on with the wall clock.
  void AwaitPcThinking();
  /// Builds the online opponent's army from its army entries ("row,column,name" on the
  /// sender's home area), each mirrored onto column 11 - column; the sender's own flag
  /// ("BlueFlag") becomes the opponent's flag. Entries that name no template are skipped
  /// (the received army is checked before it gets here).
  void InitEnemyBoard(const std::vector<std::string>& enemySoldiers);
  /// Applies one move of the online opponent, which has passed rules::CheckMove against
  /// TileManager::Match().Position(), with the copycat's rank `draw` it brought
  /// (rules::NO_DRAW for none). The step ends the turn (through the match).
  void MakeEnemyMove(Zombie& zombie, Tile& tileToStep, int draw);
  /// Every event the match decided has been shown: no zombie walks, fights or dies. A received
  /// move waits for it (the online manager holds it back until then), so that it meets the
  /// board its sender moved on.
  bool IsBoardAtRest() const;
  /// The one way a move received from the online opponent reaches the match, once the board
  /// is at rest: with the copycat's rank `draw` it brought (rules::NO_DRAW for none), if the
  /// position allows it (rules::CheckMove under the match's draw rule). Null when it was
  /// played (MakeEnemyMove; the turn comes back), else why the rules refuse it (nothing is
  /// played).
  const char* PlayReceivedMove(rules::Move move, int draw);
  /// The template name of the stand-in an opponent piece of a fair match shows until it is
  /// opened: a zombie, as the service counts every unopened piece.
  std::string StandInName() const;
  /// Puts the opened opponent piece (`kind`, `rank`) in the place of the stand-in on `tile`:
  /// in the opponent's list, on the tile and in the position, concealed as before. The new
  /// piece, or null when the tile holds no opponent piece or no template fits.
  PlayerSoldier* OpenEnemyPiece(Tile& tile, rules::PieceKind kind, int rank);

  // --- concealment and sides ---------------------------------------------------------------
  /// Conceals every opponent piece behind the look of the ninth zombie template.
  void HideAllSoldiers();
  /// Conceals one piece behind that look (a replay shows either side as its opponent saw it).
  void ConcealSoldier(PlayerSoldier& piece);
  /// Reveals every piece.
  void CoverAllSoldiers();
  /// Puts `position` on the board at once, in place of every piece there and whatever was
  /// being played out: each piece from its template, the side `opponentSide` in the
  /// opponent's list and concealed until it has been revealed, the other in the local list.
  /// The match's position is left exactly as `position` (taking a move back).
  void ShowPosition(const rules::Position& position, GameSide opponentSide);
  /// The template a cell of the position is shown with: a zombie by its rank, the bomb, the
  /// local or the opponent's flag. Null when no template has that rank.
  const PlayerSoldier* PrototypeOf(rules::Cell cell, bool opponent) const;
  /// Exchanges the two halves of the board with everything on them.
  void FlipSide();
  /// Shows the tiles of the revealed opponent pieces in their side colour for 2 seconds, or
  /// until the turn passes or the match ends, if sooner.
  Sequence MarkEnemyTiles();

  // --- the saved strategy ------------------------------------------------------------------
  /// Places the saved army on the home area as local pieces (no price, no sound, no flag
  /// added), skipping each entry the army check refuses. When the saved army is not playable
  /// (nothing saved yet, or a damaged store) and a match has begun, its starting army is
  /// placed instead, so a restarted match always has a flag and can end.
  void LoadStrategy();
  /// Keeps the local army as it stands now as the army this match began with.
  void RememberStartingArmy();
  /// The local army as army entries, in list order (its pieces' tiles and piece names).
  rules::Army LocalArmy() const;
  /// Places each entry of `army` as a local piece on its tile (no price, no sound); entries
  /// without a template or tile are left out.
  void PlaceArmy(const rules::Army& army);
  /// The template with that object name, or null.
  PlayerSoldier* FindPrototype(const std::string& name) const;
  /// The templates as the army check reads them: the bomb, both flags and every zombie.
  rules::PieceCatalog Catalog() const;
};

}  // namespace horde
