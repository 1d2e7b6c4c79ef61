// The budget of the army being built and the saved strategy, as far as the menu's screens need
// them. The placement editor places and sells through these.

#include <charconv>
#include <cmath>

#include "armies/SoldierManager.h"
#include "armies/ArmyFile.h"
#include "menu/MenuLogic.h"
#include "menu/StrategyEditor.h"
#include "pieces/PlayerSoldier.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

std::size_t LocalCount() {
  auto* soldiers = SoldierManager::Instance();
  return soldiers ? soldiers->LocalPlayerList().size() : 0;
}

void ShowArmySize() {
  GameView::SetText("ZombiesLeftText", std::to_string(static_cast<long>(LocalCount()) - 1) + " / " +
                                           std::to_string(Globals::MIN_SOLDIERS_ALLOWED));
}

// The slider's value in its shortest decimal form: 2 as "2", 2.5 as "2.5".
std::string ShortestText(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

void MenuLogic::BuySoldier(std::int32_t price) {
  money -= price;
  GameView::SetText("Txt_CurrMoney", std::to_string(money));
  if (StrategyEditor::HasFlag && LocalCount() > static_cast<std::size_t>(Globals::MIN_SOLDIERS_ALLOWED) &&
      !isAllowedToPlay) {
    isAllowedToPlay = true;
    GameView::EnableButton("SingleBtn");
    GameView::EnableButton("MultiBtn");
    GameView::SetTextColor("ZombiesLeftText", GameView::GreenColor.ToColor());
  }
  ShowArmySize();
}

void MenuLogic::SellSoldier(std::int32_t price) {
  money += price;
  GameView::SetText("Txt_CurrMoney", std::to_string(money));
  if ((!StrategyEditor::HasFlag || LocalCount() <= static_cast<std::size_t>(Globals::MIN_SOLDIERS_ALLOWED)) &&
      isAllowedToPlay) {
    isAllowedToPlay = false;
    GameView::DisableButton("SingleBtn");
    GameView::DisableButton("MultiBtn");
    GameView::SetTextColor("ZombiesLeftText", GameView::RedColor.ToColor());
  }
  ShowArmySize();
}

void MenuLogic::UpdateMoneySliderTxt(float value) {
  GameView::SetText("MoneyLbl", ShortestText(value) + "$");
  PreferenceStore::Shared().SetInt("MoneyBet", static_cast<int>(std::trunc(value)));
}

void MenuLogic::SaveStrategy() {
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return;
  std::vector<ArmyEntry> entries;
  for (auto& ref : soldiers->LocalPlayerList())
    if (PlayerSoldier* soldier = ref.Get(); soldier && soldier->CurrentTile())
      entries.push_back({soldier->CurrentTile()->Row(), soldier->CurrentTile()->Column(), soldier->PieceName()});
  ArmyFile::StoreAsStrategy(entries);
}

void MenuLogic::LoadStrategy() {
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return;
  soldiers->LoadStrategy();
  // Each piece's placement hook runs before its purchase, as in the editor.
  for (auto& ref : soldiers->LocalPlayerList())
    if (PlayerSoldier* soldier = ref.Get()) {
      soldier->SoldierPlacedInEditMode(false);
      BuySoldier(soldier->Price());
    }
}

}  // namespace horde
