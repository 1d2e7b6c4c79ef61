#pragma once
// The replay viewer of "Replay_Scene": a kept match played again on the match board with the
// match's own pieces and moves. A step forward plays the recorded move through the path every
// move of a match takes (the tile's step, the match position's rules, the scene's walk and
// fight); a step back, a jump and the slider show the position the rules give after that
// move. It shows the move number and the move in words, plays on by itself at 1x or 4x, and
// shows both armies or only what the recording player saw. Escape goes back to the list.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineValue.h"
#include "rules/Replay.h"
#include "rules/ReplayCheck.h"

namespace horde {

class SceneObject;

/// A replay that reads and adds up, as the viewer is handed it.
struct WatchedReplay {
  std::string file;
  rules::Replay replay;
  rules::CheckedReplay checked;
};

class ReplayViewer : public ComponentOf<ReplayViewer> {
 public:
  static constexpr const char* SCENE = "Replay_Scene";
  /// Game seconds between two moves while it plays on by itself (at 1x).
  static constexpr double SECONDS_BETWEEN_MOVES = 0.6;
  /// How much faster than a match the fast speed plays.
  static constexpr float FAST_SPEED = 4;

  /// The replay the viewer's scene shows when it opens.
  static inline EngineValue<std::shared_ptr<const WatchedReplay>> watched{nullptr};
  /// Set when the viewer goes back, so that the menu opens on the list of replays.
  static inline EngineValue<bool> backToList{false};
  /// Hands `replay` to the viewer and fades into its scene.
  static void Watch(std::shared_ptr<const WatchedReplay> replay);

  ReplayViewer() { WantHooks(HookUpdate); }
  ReplayViewer(const ReplayViewer& other) : ComponentOf(other) {}

  /// Clears the board of the menu and shows the replay's start.
  void Start() override;
  /// The keys (Right and Left a move, Up and Down a fight, Home and End, Space plays,
  /// Escape goes back), the end of a move being played and playing on by itself.
  void Update() override;
  /// Game time runs at its own pace again after the viewer.
  void OnDestroy() override;
  /// Registers every handler under "ReplayViewer.Name".
  static void RegisterHandlers();

  void StepForward();
  void StepBack();
  /// To the next (previous) move that ends in a fight or on a bomb: the position before it,
  /// then that move played.
  void NextFight();
  void PreviousFight();
  /// Plays on by itself, or stops.
  void Play();
  /// 1x, 4x.
  void ChangeSpeed();
  /// Both armies, or the side the recording player did not play concealed until revealed.
  void ToggleHidden();
  /// The slider: the position after that many moves.
  void MoveSlider(SceneObject& slider);
  /// Back to the list of replays.
  void Leave();

  /// Moves shown on the board (0 at the start).
  int Shown() const { return shown; }
  int Moves() const { return static_cast<int>(moves.size()); }
  /// A recorded move is still being played out on the board.
  bool IsStepping() const { return stepping; }
  bool IsPlaying() const { return playing; }
  bool HidesUnseen() const { return asSeen; }
  /// The position the board shows once it is at rest: after Shown() moves.
  const rules::Position& ShownPosition() const;
  /// The move `number` (1 = the first) in words, and what it came to ("" when nothing).
  std::string MoveText(int number) const;
  std::string OutcomeText(int number) const;

 private:
  struct RecordedMove {
    rules::Move move;
    int draw = rules::NO_DRAW;
  };
  void Read(const WatchedReplay& replay);
  // Puts the position after `moves` moves on the board at once.
  void ShowAt(int moves);
  void PlayFightBefore(int move);
  bool BoardAtRest() const;
  void ApplyConcealment();
  void ShowTexts();

  std::shared_ptr<const WatchedReplay> replay;
  std::vector<RecordedMove> moves;
  /// The moves (1 = the first) that end in a fight or on a bomb, in order.
  std::vector<int> fights;
  std::vector<std::string> moveTexts, outcomeTexts;
  std::string endText;
  int shown = 0;
  bool stepping = false;
  bool playing = false;
  bool fast = false;
  bool asSeen = false;
  double nextMoveAt = 0;
};

}  // namespace horde
