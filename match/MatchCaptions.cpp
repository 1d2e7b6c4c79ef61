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
// Markers over the highlighted destinations (a zombie has at most four), named NAME1 .. NAME4.
constexpr const char* STEP_MARKER = "StepMarker";
constexpr int STEP_MARKERS = 4;
// The caption stands this far above the fight's tile, in canvas pixels.
constexpr float FIGHT_CAPTION_LIFT = 60;

SceneObject* Element(const std::string& name) {
  auto* globals = Globals::Instance();
  if (!globals || !globals->StageObjects().count(name)) return nullptr;
  return globals->StageObjects().at(name);
}

const std::string& TextOf(const std::string& name) {
  static const std::string none;
  SceneObject* element = Element(name);
  auto* text = element ? element->GetComponent<Text>() : nullptr;
  return text ? text->GetText() : none;
}

void SetTextIfChanged(const std::string& name, const std::string& value) {
  SceneObject* element = Element(name);
  auto* text = element ? element->GetComponent<Text>() : nullptr;
  if (text && text->GetText() != value) text->SetText(value);
}

}  // namespace

std::string MatchCaptions::TurnText(GameSide turn, GameSide localSide, const std::string& otherName) {
  if (turn == localSide) return "Your turn";
  return (otherName.empty() ? std::string("Opponent") : otherName) + "'s turn";
}

std::string MatchCaptions::FightText(int attackerRank, int defenderRank, const std::string& result) {
  const std::string a = std::to_string(attackerRank), d = std::to_string(defenderRank);
  if (result == "attacker") return a + " beats " + d;
  if (result == "defender") return a + " loses to " + d;
  return a + " ties " + d;
}

std::string MatchCaptions::ReasonText(const std::string& result) {
  if (result == "flag") return "The flag was taken.";
  if (result == "no movable zombie") return "No zombie left that can move.";
  return result;
}

void MatchCaptions::Awake() {
  listener = MatchEvents::AddListener([this](const MatchEvent& event) { Heard(event); });
}

void MatchCaptions::OnDestroy() { MatchEvents::RemoveListener(listener); }

void MatchCaptions::Heard(const MatchEvent& event) {
  if (event.kind == MatchEventKind::Win) {
    SetTextIfChanged(REASON_TEXT, ReasonText(event.result));
    return;
  }
  if (event.kind != MatchEventKind::Fight) return;
  SetTextIfChanged(FIGHT_TEXT, FightText(event.piece.rank, event.other.rank, event.result));
  SceneObject* caption = Element(FIGHT_CAPTION);
  TileManager* tiles = TileManager::Instance();
  Tile* tile = tiles ? tiles->TileAt(event.other.row, event.other.column) : nullptr;
  if (!caption || !tile) return;
  if (auto* widget = caption->GetComponent<Widget>()) {
    const Vector3 at = tile->Position();
    const Vector2 canvas = CurrentEngine().GetCamera().WorldToCanvas({at.x, at.y});
    const Rect r = widget->CanvasRect();
    widget->SetCanvasPosition({std::clamp(canvas.x - r.w / 2, 0.f, CANVAS_WIDTH - r.w),
                               std::clamp(canvas.y - FIGHT_CAPTION_LIFT - r.h, 0.f, CANVAS_HEIGHT - r.h)});
  }
  caption->SetActive(true);
  fightCaptionUntil = Time().time + FIGHT_CAPTION_SECONDS;
}

void MatchCaptions::Update() {
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  if (fightCaptionUntil >= 0 && Time().time >= fightCaptionUntil) {
    fightCaptionUntil = -1;
    if (SceneObject* caption = Element(FIGHT_CAPTION)) caption->SetActive(false);
  }
  // The side labels name the players. Single player the local player is the side the
  // computer is not; online the side the online manager says.
  const GameSide turn = GameManager::CURRENT_TURN;
  const std::string& name = TextOf(turn == GameSide::LeftSide ? "LeftSideNameTxt" : "RightSideNameTxt");
  const bool decided = Element("WinWindow") && Element("WinWindow")->ActiveSelf();
  std::string said;
  if (!decided) {
    OnlineMatch* online = Globals::IS_SINGLE_PLAYER ? nullptr : OnlineMatch::Instance();
    const GameSide local = online ? online->PlayerSide() : Opposite(manager->PcSide());
    said = TurnText(turn, local, name);
  }
  SetTextIfChanged(TURN_TEXT, said);

  ShowStepMarkers(!decided);
  SceneObject* ring = Element(SELECTION_RING);
  if (!ring) return;
  SoldierManager* soldiers = SoldierManager::Instance();
  Zombie* selected = soldiers ? soldiers->SelectedPlayer() : nullptr;
  const bool show =
      !decided && selected && !selected->IsHidden() && selected->CurrentSide() == turn && !selected->IsDying();
  if (show) {
    const Vector3 at = selected->Object().Position();
    ring->SetPosition({at.x, at.y, ring->Position().z});
  }
  if (ring->ActiveSelf() != show) ring->SetActive(show);
}

void MatchCaptions::ShowStepMarkers(bool shown) {
  TileManager* tiles = shown ? TileManager::Instance() : nullptr;
  int used = 0;
  if (tiles)
    for (int row = 0; row < Globals::ROWS && used < STEP_MARKERS; ++row)
      for (int column = 0; column < Globals::COLUMNS && used < STEP_MARKERS; ++column)
        if (Tile* tile = tiles->TileAt(row, column); tile && tile->IsReadyToStep() && tile->IsMarked()) {
          SceneObject* marker = Element(STEP_MARKER + std::to_string(++used));
          if (!marker) continue;
          const Vector3 at = tile->Position();
          marker->SetPosition({at.x, at.y, marker->Position().z});
          if (!marker->ActiveSelf()) marker->SetActive(true);
        }
  for (int i = used + 1; i <= STEP_MARKERS; ++i)
    if (SceneObject* marker = Element(STEP_MARKER + std::to_string(i)); marker && marker->ActiveSelf())
      marker->SetActive(false);
}

}  // namespace horde
