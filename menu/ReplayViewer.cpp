/*
 * Plays a recorded match on the match board, forwards, backwards or by itself. Start takes the
 * replay handed over by Watch, and Read turns its lines into moves, texts and fight numbers; from
 * then on `shown` counts the moves applied. ShowAt rebuilds the board from the checked position
 * for a given count, while StepForward sends one move through the army and leaves `stepping` set
 * until Update finds the board at rest. Jumps, the slider and steps back go through ShowAt, so
 * they cut short a move that is still being played.
 */
#include "menu/ReplayViewer.h"

#include <algorithm>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/MatchCaptions.h"
#include "pieces/OnlineMatch.h"
#include "pieces/PlayerSoldier.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"
#include "rules/Combat.h"

namespace horde {

namespace {

constexpr const char* MENU_SCENE = "Main_Scene";
constexpr float FADE_SPEED = 2.0f;
// The elements the viewer writes (scene data).
constexpr const char* MOVE_TEXT = "Txt_ReplayMove";
constexpr const char* EVENT_TEXT = "Txt_ReplayEvent";
constexpr const char* OUTCOME_TEXT = "Txt_ReplayOutcome";
constexpr const char* END_TEXT = "Txt_ReplayEnd";
constexpr const char* SLIDER = "Slider_ReplayMove";
constexpr const char* PLAY_LABEL = "Btn_ReplayPlay_Label";
constexpr const char* SPEED_LABEL = "Btn_ReplaySpeed_Label";
constexpr const char* HIDDEN_LABEL = "Btn_ReplayHidden_Label";

SceneObject* Element(const std::string& name) {
  auto* globals = Globals::Instance();
  return globals ? globals->StageObject(name) : nullptr;
}

// An element the scene lacks, or one without a Text, is passed over. The text is written only when
// it differs from what is shown.
void SetText(const char* name, const std::string& text) {
  if (SceneObject* element = Element(name))
    if (auto* shown = element->GetComponent<Text>(); shown && shown->GetText() != text) shown->SetText(text);
}

std::string TileText(rules::Square square) {
  return std::to_string(int{square.row}) + "," + std::to_string(int{square.column});
}

}  // namespace

void ReplayViewer::Watch(std::shared_ptr<const WatchedReplay> replay) {
  // Stored before the fade, so that Start finds it when the viewer's scene opens.
  watched = std::move(replay);
  FadeToScene(SCENE, GameView::transitionColor, FADE_SPEED);
}

void ReplayViewer::RegisterHandlers() {
  ControlHandlers::RegisterOwner<ReplayViewer>("ReplayViewer", {{"StepForward", &ReplayViewer::StepForward},
                                                                {"StepBack", &ReplayViewer::StepBack},
                                                                {"NextFight", &ReplayViewer::NextFight},
                                                                {"PreviousFight", &ReplayViewer::PreviousFight},
                                                                {"Play", &ReplayViewer::Play},
                                                                {"ChangeSpeed", &ReplayViewer::ChangeSpeed},
                                                                {"ToggleHidden", &ReplayViewer::ToggleHidden},
                                                                {"Leave", &ReplayViewer::Leave}});
  // Registered apart from the others because its handler takes the control that fired, from which
  // it reads the slider value.
  ControlHandlers::RegisterOwnerWithControl<ReplayViewer>("ReplayViewer", {{"MoveSlider", &ReplayViewer::MoveSlider}});
}

void ReplayViewer::Start() {
  replay = watched.Get();
  // With nothing handed over there is no board to show, so the viewer goes straight back to the
  // menu.
  if (!replay) return Leave();
  // The viewer's board is the rules' board: no match runs, so nothing but its moves happens.
  Globals::IS_SINGLE_PLAYER = true;
  // Read appends to `moves` and `fights` without clearing them, so it runs once per viewer. It has
  // to come before the slider is set up, since Moves() is the size of `moves`.
  Read(*replay);
  const auto& names = replay->replay.names;
  SetText("LeftSideNameTxt", names[0]);
  SetText("RightSideNameTxt", names[1]);
  SetText("TitleReplay", "Replay " + replay->file);
  if (SceneObject* element = Element(SLIDER))
    if (auto* slider = element->GetComponent<Slider>()) {
      slider->minValue = 0;
      // A replay without moves still gets the range 0 to 1, so that the slider's ends never
      // coincide.
      slider->maxValue = static_cast<float>(std::max(1, Moves()));
      slider->wholeNumbers = true;
    }
  ShowAt(0);
}

// The time scale belongs to the engine, not to this scene: left at the fast speed it would go on
// after the viewer is gone.
void ReplayViewer::OnDestroy() { Time().timeScale = 1; }

// Builds what the viewer looks up later. `moves` counts from 0, but the texts are indexed by move
// number with slot 0 standing for the start: three moves give text slots 0 to 3, and move 3 is
// moves[2] with its words in moveTexts[3].
void ReplayViewer::Read(const WatchedReplay& watchedReplay) {
  const rules::Replay& record = watchedReplay.replay;
  const rules::CheckedReplay& checked = watchedReplay.checked;
  for (const rules::ReplayLine& line : record.lines)
    if (line.kind == rules::ReplayLineKind::Move) moves.push_back({line.move, line.draw});
  moveTexts.assign(moves.size() + 1, "");
  outcomeTexts.assign(moves.size() + 1, "");
  for (const rules::CheckedLine& checkedLine : checked.lines) {
    const rules::ReplayLine& line = record.lines[static_cast<std::size_t>(checkedLine.index)];
    const int number = checkedLine.moves;
    // A line before the first move carries no move number that has a text, and one past the last
    // move would index beyond the vectors.
    if (number < 1 || number > Moves()) continue;
    const rules::MoveEvent& event = checkedLine.event;
    switch (line.kind) {
      case rules::ReplayLineKind::Move:
        moveTexts[number] = record.names[static_cast<int>(event.piece.cell.Side())] + ": " + TileText(line.move.from) +
                            " to " + TileText(line.move.to);
        break;
      case rules::ReplayLineKind::Fight:
        // The outcome belongs to the move the line follows: a fight checked with `moves` at 5
        // describes move 5. A later line with the same number replaces the text.
        outcomeTexts[number] = MatchCaptions::FightText(event.piece.cell.Rank(), event.other.cell.Rank(), event.result);
        // NextFight and PreviousFight search this list by halving, so the numbers must be added in
        // rising order. Flag lines are left out, so those jumps do not stop at them.
        fights.push_back(number);
        break;
      case rules::ReplayLineKind::Bomb:
        outcomeTexts[number] = event.result == rules::MoveResult::Defused ? "The bomb is defused" : "The bomb explodes";
        fights.push_back(number);
        break;
      case rules::ReplayLineKind::Flag:
        outcomeTexts[number] = "The flag is taken";
        break;
      default:
        break;
    }
  }
  // Without an end line `endText` stays empty. A reason that has no caption of its own is shown as
  // it was recorded.
  if (const rules::ReplayLine* end = record.End()) {
    const std::string how = MatchCaptions::ReasonText(end->reason);
    const std::string why = how.empty() ? end->reason : how;
    if (end->reason == "unfinished")
      endText = "The match was left here, before its end.";
    else
      endText = end->hasWinner ? record.names[static_cast<int>(end->side)] + " won. " + why : "The match ends: " + why;
  }
}

// Indexed by the number of moves made: entry 0 is the start, so the checked replay must hold one
// more position than there are moves. Needs a loaded replay; ShowAt keeps `shown` within range.
const rules::Position& ReplayViewer::ShownPosition() const {
  return replay->checked.positions[static_cast<std::size_t>(shown)];
}

std::string ReplayViewer::MoveText(int number) const {
  return number >= 1 && number <= Moves() ? moveTexts[static_cast<std::size_t>(number)] : "";
}

std::string ReplayViewer::OutcomeText(int number) const {
  return number >= 1 && number <= Moves() ? outcomeTexts[static_cast<std::size_t>(number)] : "";
}

// Sets the board to the position after `number` moves without playing anything. The pieces are
// built anew rather than moved, so it works from whatever state the board is in, even in the
// middle of a step.
void ReplayViewer::ShowAt(int number) {
  SoldierManager* army = SoldierManager::Instance();
  TileManager* board = TileManager::Instance();
  if (!replay || !army || !board) return;
  // The clamp lets callers pass a number outside the range: a step back from the start asks for -1
  // and gets 0.
  shown = std::clamp(number, 0, Moves());
  stepping = false;
  // A move still being played out ends with its pieces: taken off the board at once, so that
  // none of them walks, fights or dies onto the new one before it goes at the frame's end (a
  // dying zombie has left its army's list already).
  army->StopAllSequences();
  for (PlayerSoldier* piece : FindObjectsOfType<PlayerSoldier>()) {
    piece->Object().SetActive(false);
    Destroy(piece->Object());
  }
  board->ClearTiles();
  army->ClearSoldiers();
  const rules::Position& position = ShownPosition();
  for (int index = 0; index < rules::SQUARES; ++index) {
    const rules::Cell cell = position.At(index);
    if (cell.IsEmpty()) continue;
    const rules::Square square = rules::Square::OfIndex(index);
    Tile* tile = board->TileAt(square.row, square.column);
    // The recording player's flag is the local (blue) one.
    const PlayerSoldier* prototype = army->PrototypeOf(cell, cell.Side() != replay->replay.player);
    if (!tile || !prototype) continue;
    army->PlaceSoldier(*tile, *prototype, cell.Side() == GameSide::RightSide);
  }
  // The position exactly, with what each side has seen and the side to move.
  board->Match().Reset(position);
  ApplyConcealment();
  ShowTexts();
}

// Brings the opposing side's pieces into line with `asSeen`. It touches only pieces whose state
// differs from the wanted one, so it can be called again at any time without rebuilding the board.
void ReplayViewer::ApplyConcealment() {
  SoldierManager* army = SoldierManager::Instance();
  TileManager* board = TileManager::Instance();
  if (!replay || !army || !board) return;
  const GameSide unseen = Opposite(replay->replay.player);
  // A won match ends with every piece shown.
  const rules::ReplayLine* end = replay->replay.End();
  // Holds only on the last move and only with a winner; a match that was left unfinished keeps its
  // unrevealed pieces concealed to the end.
  const bool allShown = shown == Moves() && end && end->hasWinner;
  for (auto* list : {&army->LocalPlayerList(), &army->EnemyList()})
    for (auto& entry : *list) {
      PlayerSoldier* piece = entry.Get();
      Tile* tile = piece ? piece->CurrentTile() : nullptr;
      if (!tile || piece->CurrentSide() != unseen) continue;
      // With `asSeen` off this is false for each piece, so whatever was hidden is shown again.
      const bool conceal =
          asSeen && !allShown && !board->Match().Position().At(MatchPosition::SquareOf(*tile)).IsRevealed();
      if (conceal && !piece->IsHidden()) army->ConcealSoldier(*piece);
      if (!conceal && piece->IsHidden()) piece->CoverSoldier();
    }
}

void ReplayViewer::ShowTexts() {
  SetText(MOVE_TEXT, "Move " + std::to_string(shown) + " of " + std::to_string(Moves()));
  SetText(EVENT_TEXT, shown == 0 ? "The start" : MoveText(shown));
  SetText(OUTCOME_TEXT, OutcomeText(shown));
  SetText(END_TEXT, shown == Moves() ? endText : "");
  SetText(PLAY_LABEL, playing ? "Pause" : "Play");
  SetText(SPEED_LABEL, fast ? "4x" : "1x");
  SetText(HIDDEN_LABEL, asSeen ? "As seen" : "Both armies");
  // Set without notifying: a notification would run MoveSlider, which stops the playing and
  // rebuilds the board in the middle of a step.
  if (SceneObject* element = Element(SLIDER))
    if (auto* slider = element->GetComponent<Slider>()) slider->SetValueWithoutNotify(static_cast<float>(shown));
}

// Without an army there is nothing to wait for, so a step cannot stay open for ever. Otherwise
// deaths still to be shown on either side keep the board busy.
bool ReplayViewer::BoardAtRest() const {
  const SoldierManager* army = SoldierManager::Instance();
  return !army || (army->IsBoardAtRest() && army->DeathsToShow(GameSide::LeftSide) == 0 &&
                   army->DeathsToShow(GameSide::RightSide) == 0);
}

void ReplayViewer::StepForward() {
  SoldierManager* army = SoldierManager::Instance();
  TileManager* board = TileManager::Instance();
  if (!replay || !army || !board) return;
  // A move still being played out is finished at once first.
  if (stepping) ShowAt(shown);
  if (shown >= Moves()) {
    playing = false;
    return ShowTexts();
  }
  // `shown` is also the index of the next move: at the start it is 0, and moves[0] is move 1.
  const RecordedMove& next = moves[static_cast<std::size_t>(shown)];
  Tile* from = board->TileAt(next.move.from.row, next.move.from.column);
  Tile* to = board->TileAt(next.move.to.row, next.move.to.column);
  auto* zombie = from ? dynamic_cast<Zombie*>(from->Soldier()) : nullptr;
  // If there is no zombie to move on the board, the position after the move is put up directly, so
  // the count goes on and the board agrees with the record.
  if (!zombie || !to) return ShowAt(shown + 1);
  // The move the way every move of a match goes: the tile's step, decided by the position.
  army->MakeEnemyMove(*zombie, *to, next.draw);
  // Counted as soon as the move starts. Until `stepping` ends, ShownPosition is therefore ahead of
  // the pieces still walking.
  ++shown;
  stepping = true;
  ShowTexts();
}

void ReplayViewer::StepBack() {
  playing = false;
  ShowAt(shown - 1);
}

// For a fight in move 7 the board is set to the position after move 6 and move 7 is then played,
// which leaves `shown` at 7.
void ReplayViewer::PlayFightBefore(int move) {
  ShowAt(move - 1);
  StepForward();
}

void ReplayViewer::NextFight() {
  playing = false;
  // With fights at 3, 7 and 12 and `shown` at 7, this finds 12, while PreviousFight finds 7 and
  // takes the one before it, 3. The fight just shown is thus skipped both ways.
  const auto next = std::upper_bound(fights.begin(), fights.end(), shown);
  if (next != fights.end()) PlayFightBefore(*next);
}

void ReplayViewer::PreviousFight() {
  playing = false;
  const auto next = std::lower_bound(fights.begin(), fights.end(), shown);
  if (next != fights.begin()) PlayFightBefore(*std::prev(next));
}

void ReplayViewer::Play() {
  playing = !playing && shown < Moves();
  // The first move is due at once; the pause applies only between moves.
  nextMoveAt = Time().time;
  ShowTexts();
}

void ReplayViewer::ChangeSpeed() {
  fast = !fast;
  // The scale changes game time as a whole, so walks, fights and the pause between moves speed up
  // together: 0.6 game seconds last 0.15 real ones at 4x.
  Time().timeScale = fast ? FAST_SPEED : 1;
  ShowTexts();
}

void ReplayViewer::ToggleHidden() {
  asSeen = !asSeen;
  ApplyConcealment();
  ShowTexts();
}

void ReplayViewer::MoveSlider(SceneObject& control) {
  auto* slider = control.GetComponent<Slider>();
  if (!slider) return;
  playing = false;
  // Adding a half before the cut rounds to the nearest move: 6.6 becomes 7.1 and then 7. This
  // holds because the slider does not go below 0.
  ShowAt(static_cast<int>(slider->Value() + 0.5f));
}

void ReplayViewer::Leave() {
  Time().timeScale = 1;
  // Tells the menu to open on the list of replays instead of its usual start.
  backToList = true;
  // The board, its pieces and the sounds stay through a scene switch; the menu brings its own.
  if (auto* army = SoldierManager::Instance()) Destroy(army->Object());
  if (auto* sounds = SoundManager::Instance()) Destroy(sounds->Object());
  if (auto* tiles = TileManager::Instance()) Destroy(tiles->Object());
  if (auto* online = OnlineMatch::Instance()) Destroy(online->Object());
  FadeToScene(MENU_SCENE, GameView::transitionColor, FADE_SPEED);
}

// Keys come first, then the end of a running step, then playing on, so a move ended in this frame
// already sets the time for the next one.
void ReplayViewer::Update() {
  const Input& input = CurrentEngine().GetInput();
  if (input.GetKeyDown(Key::Escape)) return Leave();
  if (input.GetKeyDown(Key::Right)) StepForward();
  if (input.GetKeyDown(Key::Left)) StepBack();
  if (input.GetKeyDown(Key::Up)) NextFight();
  if (input.GetKeyDown(Key::Down)) PreviousFight();
  if (input.GetKeyDown(Key::Home)) {
    playing = false;
    ShowAt(0);
  }
  if (input.GetKeyDown(Key::End)) {
    playing = false;
    ShowAt(Moves());
  }
  if (input.GetKeyDown(Key::Space)) Play();
  if (stepping && BoardAtRest()) {
    stepping = false;
    // What the fight revealed stays shown; the end of a won match shows everything.
    ApplyConcealment();
    // The pause counts from the moment the board came to rest, not from the start of the move, so
    // long walks do not shorten it.
    nextMoveAt = Time().time + SECONDS_BETWEEN_MOVES;
  }
  if (playing && !stepping && Time().time >= nextMoveAt) {
    StepForward();
    if (shown >= Moves() && !stepping) playing = false;
  }
  // Reached when the last move has come to rest: StepForward is not due yet because of the pause,
  // so the playing is ended here and the button's label goes back to "Play".
  if (playing && shown >= Moves() && !stepping) {
    playing = false;
    ShowTexts();
  }
}

}  // namespace horde
