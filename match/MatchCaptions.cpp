#include "match/MatchCaptions.h"

#include <algorithm>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "pieces/MatchEvents.h"
#include "pieces/OnlineMatch.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// Elements of the match scene's data.
constexpr const char* TURN_TEXT = "TurnTxt";
constexpr const char* FIGHT_CAPTION = "FightCaption";
constexpr const char* FIGHT_TEXT = "FightTxt";
constexpr const char* REASON_TEXT = "ReasonWinner";
// The ring under the selected zombie: a world object of the match scene.
constexpr const char* SELECTION_RING = "SelectionRing";
// The match's title at the top of the screen, which no caption may cover.
constexpr const char* MATCH_TITLE = "TitleGame";
// Markers over the highlighted destinations (a zombie has at most four), named NAME1 .. NAME4.
constexpr const char* STEP_MARKER = "StepMarker";
constexpr int STEP_MARKERS = 4;
// The caption stands this far above the fight's tile, in canvas pixels.
constexpr float FIGHT_CAPTION_LIFT = 60;

// A name that is not registered gives null, so a scene without that element simply goes without
// its caption.
SceneObject* Element(const std::string& name) {
  auto* globals = Globals::Instance();
  if (!globals || !globals->StageObjects().count(name)) return nullptr;
  return globals->StageObjects().at(name);
}

// Returns a reference, so the empty fallback is static: it must outlive the call.
const std::string& TextOf(const Ref<SceneObject>& element) {
  static const std::string none;
  auto* text = element ? element->GetComponent<Text>() : nullptr;
  return text ? text->GetText() : none;
}

// Comparing first lets Update call this each frame while the Text is only touched when the words
// change.
void SetTextIfChanged(const Ref<SceneObject>& element, const std::string& value) {
  auto* text = element ? element->GetComponent<Text>() : nullptr;
  if (text && text->GetText() != value) text->SetText(value);
}

// The lower edge of the match title in canvas pixels (0 without one).
float TitleBottom() {
  SceneObject* title = Element(MATCH_TITLE);
  auto* widget = title ? title->GetComponent<Widget>() : nullptr;
  if (!widget) return 0;
  const Rect r = widget->CanvasRect();
  return r.y + r.h;
}

}  // namespace

std::string MatchCaptions::TurnText(GameSide turn, GameSide localSide, const std::string& otherName) {
  if (turn == localSide) return "Your turn";
  return (otherName.empty() ? std::string("Opponent") : otherName) + "'s turn";
}

std::string MatchCaptions::FightText(int attackerRank, int defenderRank, rules::MoveResult result) {
  const std::string a = std::to_string(attackerRank), d = std::to_string(defenderRank);
  if (result == rules::MoveResult::AttackerWins) return a + " beats " + d;
  if (result == rules::MoveResult::DefenderWins) return a + " loses to " + d;
  return a + " ties " + d;
}

std::string MatchCaptions::ReasonText(const std::string& how) {
  if (how == "flag") return "The flag was taken.";
  if (how == "no movable zombie") return "No zombie left that can move.";
  // Said once, on the message line: repeated in the narrow reason line it was shrunk unreadable.
  return "";
}

// Returning early leaves listener at -1, which also tells OnDestroy that there is nothing to
// remove.
void MatchCaptions::Awake() {
  if (!CurrentEngine().GetBackend().DrawsFrames()) return;
  listener = MatchEvents::AddListener([this](const MatchEvent& event) { Heard(event); });
}

void MatchCaptions::Start() {
  turnText = Element(TURN_TEXT);
  leftName = Element("LeftSideNameTxt");
  rightName = Element("RightSideNameTxt");
  fightCaption = Element(FIGHT_CAPTION);
  fightText = Element(FIGHT_TEXT);
  reasonText = Element(REASON_TEXT);
  ring = Element(SELECTION_RING);
  stepMarkers.clear();
  for (int i = 1; i <= STEP_MARKERS; ++i) stepMarkers.emplace_back(Element(STEP_MARKER + std::to_string(i)));
}

// The listener captures `this`, so it has to go before the component does.
void MatchCaptions::OnDestroy() {
  if (listener >= 0) MatchEvents::RemoveListener(listener);
}

void MatchCaptions::Heard(const MatchEvent& event) {
  if (event.kind == MatchEventKind::Win) {
    SetTextIfChanged(reasonText, ReasonText(event.how));
    return;
  }
  if (event.kind != MatchEventKind::Fight) return;
  SetTextIfChanged(fightText, FightText(event.piece.rank, event.other.rank, event.result));
  SceneObject* caption = fightCaption.Get();
  TileManager* tiles = TileManager::Instance();
  Tile* tile = tiles ? tiles->TileAt(event.other.row, event.other.column) : nullptr;
  if (!caption || !tile) return;
  if (auto* widget = caption->GetComponent<Widget>()) {
    const Vector3 at = tile->Position();
    const Vector2 canvas = CurrentEngine().GetCamera().WorldToCanvas({at.x, at.y});
    const Rect r = widget->CanvasRect();
    // Above the tile, unless that covers the match title (a fight on the top row): then below.
    float top = canvas.y - FIGHT_CAPTION_LIFT - r.h;
    if (top < TitleBottom()) top = canvas.y + FIGHT_CAPTION_LIFT;
    widget->SetCanvasPosition(
        {std::clamp(canvas.x - r.w / 2, 0.f, CANVAS_WIDTH - r.w), std::clamp(top, 0.f, CANVAS_HEIGHT - r.h)});
  }
  caption->SetActive(true);
  fightCaptionUntil = Time().time + FIGHT_CAPTION_SECONDS;
}

void MatchCaptions::Update() {
  GameManager* manager = GameManager::Instance();
  if (!manager || listener < 0) return;
  if (fightCaptionUntil >= 0 && Time().time >= fightCaptionUntil) {
    fightCaptionUntil = -1;
    if (SceneObject* caption = fightCaption.Get()) caption->SetActive(false);
  }
  // The side labels name the players. Single player the local player is the side the
  // computer is not; online the side the online manager says.
  const GameSide turn = GameManager::CURRENT_TURN;
  const bool decided = manager->IsDecided();
  std::string said;
  if (!decided) {
    OnlineMatch* online = Globals::IS_SINGLE_PLAYER ? nullptr : OnlineMatch::Instance();
    const GameSide local = online ? online->PlayerSide() : Opposite(manager->PcSide());
    said = TurnText(turn, local, TextOf(turn == GameSide::LeftSide ? leftName : rightName));
  }
  SetTextIfChanged(turnText, said);

  ShowStepMarkers(!decided);
  if (!ring) return;
  SoldierManager* soldiers = SoldierManager::Instance();
  Zombie* selected = soldiers ? soldiers->SelectedPlayer() : nullptr;
  // Only while its tiles are lit: a second press, or Escape, drops the selection.
  const bool show = !decided && selected && selected->IsGridMarked() && !selected->IsHidden() &&
                    selected->CurrentSide() == turn && !selected->IsDying();
  if (show) {
    const Vector3 at = selected->Object().Position();
    ring->SetPosition({at.x, at.y, ring->Position().z});
  }
  if (ring->ActiveSelf() != show) ring->SetActive(show);
}

// Hands out markers to lit tiles row by row, then hides the rest: two lit tiles take the first two
// markers and the other two go dark. With `shown` false no tile is looked at, `used` stays 0 and
// all are hidden.
void MatchCaptions::ShowStepMarkers(bool shown) {
  TileManager* tiles = shown ? TileManager::Instance() : nullptr;
  std::size_t used = 0;
  if (tiles)
    for (int row = 0; row < Globals::ROWS && used < stepMarkers.size(); ++row)
      for (int column = 0; column < Globals::COLUMNS && used < stepMarkers.size(); ++column)
        if (Tile* tile = tiles->TileAt(row, column); tile && tile->IsReadyToStep() && tile->IsMarked()) {
          SceneObject* marker = stepMarkers[used++].Get();
          if (!marker) continue;
          const Vector3 at = tile->Position();
          marker->SetPosition({at.x, at.y, marker->Position().z});
          if (!marker->ActiveSelf()) marker->SetActive(true);
        }
  for (std::size_t i = used; i < stepMarkers.size(); ++i)
    if (SceneObject* marker = stepMarkers[i].Get(); marker && marker->ActiveSelf()) marker->SetActive(false);
}

}  // namespace horde
