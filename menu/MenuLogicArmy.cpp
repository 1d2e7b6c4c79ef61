// The budget of the army being built and the saved strategy: what a purchase and a sale do
// to the money, the army-size text and the start buttons, and the saved army written and read
// back. Whether the army may play is the rules' army check's answer.

#include <charconv>
#include <cmath>

#include "armies/SavedStrategy.h"
#include "armies/SoldierManager.h"
#include "menu/MenuLogic.h"
#include "menu/StrategyEditor.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "rules/ArmyCheck.h"

namespace horde {

namespace {

// Opens the notice of stored pieces that the loader left out; one line follows per piece.
constexpr const char* SKIPPED_NOTICE = "Some saved pieces were left out:";
// At most this many skipped pieces are named in the notice; the log names all of them.
constexpr std::size_t SKIPPED_SHOWN = 6;
// The main screen's line under the start buttons (scene data holds its words).
constexpr const char* START_HINT = "Txt_StartHint";

void ShowArmySize() {
  auto* soldiers = SoldierManager::Instance();
  const long pieces = soldiers ? static_cast<long>(soldiers->LocalPlayerList().size()) : 0;
  GameView::SetText("ZombiesLeftText",
                    std::to_string(pieces - 1) + " / " + std::to_string(Globals::MIN_SOLDIERS_ALLOWED));
}

bool IsBoardArmyPlayable() {
  auto* editor = StrategyEditor::Instance();
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return false;
  const rules::PieceCatalog catalog = editor ? editor->Catalog() : soldiers->Catalog();
  return rules::CheckArmy(soldiers->LocalArmy(), catalog).playable;
}

void RefreshLimits() {
  if (auto* editor = StrategyEditor::Instance()) editor->RefreshLimits();
}

// The slider's value in its shortest decimal form: 2 as "2", 2.5 as "2.5".
std::string ShortestText(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

void MenuLogic::SetAllowedToPlay(bool allowed) {
  isAllowedToPlay = allowed;
  for (const char* button : {"SingleBtn", "MultiBtn"}) {
    if (allowed)
      GameView::EnableButton(button);
    else
      GameView::DisableButton(button);
  }
  GameView::SetTextColor("ZombiesLeftText", (allowed ? GameView::GreenColor : GameView::RedColor).ToColor());
  // The main screen says why its start buttons are greyed while they are.
  if (auto* globals = Globals::Instance())
    if (SceneObject* hint = globals->StageObject(START_HINT)) hint->SetActive(!allowed);
}

void MenuLogic::BuySoldier(std::int32_t price) {
  money -= price;
  GameView::SetText("Txt_CurrMoney", std::to_string(money));
  if (IsBoardArmyPlayable() && !isAllowedToPlay) SetAllowedToPlay(true);
  ShowArmySize();
  RefreshLimits();
}

void MenuLogic::SellSoldier(std::int32_t price) {
  money += price;
  GameView::SetText("Txt_CurrMoney", std::to_string(money));
  if (!IsBoardArmyPlayable() && isAllowedToPlay) SetAllowedToPlay(false);
  ShowArmySize();
  RefreshLimits();
}

void MenuLogic::ResetBudget() {
  money = Globals::TOTAL_MONEY;
  GameView::SetText("Txt_CurrMoney", std::to_string(money));
  if (isAllowedToPlay) SetAllowedToPlay(false);
  ShowArmySize();
}

void MenuLogic::UpdateMoneySliderTxt(float value) {
  GameView::SetText("MoneyLbl", ShortestText(value) + "$");
  PreferenceStore::Shared().SetInt(PlayerSettings::MONEY_BET_KEY, static_cast<int>(std::trunc(value)));
}

bool MenuLogic::SaveStrategy() {
  if (!SoldierManager::Instance()) return false;
  PreferenceStore& store = PreferenceStore::Shared();
  const bool saved = store.InTransaction([&] {
    // A name the store refused as it was typed goes with the army, so that the save that
    // works keeps both.
    if (usernameUnsaved) PlayerSettings::SetWindowName(username);
    SavedStrategy::Write(store, StrategyEditor::BoardArmy());
  });
  if (saved) {
    usernameUnsaved = false;
    return true;
  }
  Log::Write("The army could not be saved");
  if (auto* globals = Globals::Instance())
    if (SceneObject* window = globals->StageObject("ErrorWindow")) {
      GameView::SetText("ErrorTxt", SAVE_FAILED_TEXT);
      window->SetActive(true);
    }
  return false;
}

void MenuLogic::LoadStrategy() {
  auto* editor = StrategyEditor::Instance();
  if (!editor) return;
  // Stored entries are judged one by one; nothing is written back until the player saves.
  const std::vector<std::string> skipped = editor->PlaceArmy(SavedStrategy::Read(PreferenceStore::Shared()));
  ShowArmySize();
  if (skipped.empty()) return;
  std::string notice = SKIPPED_NOTICE;
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    Log::Write("Saved army: left out " + skipped[i]);
    if (i < SKIPPED_SHOWN) notice += "\n" + skipped[i];
  }
  if (skipped.size() > SKIPPED_SHOWN) notice += "\nand " + std::to_string(skipped.size() - SKIPPED_SHOWN) + " more";
  editor->ShowNotice(notice);
}

}  // namespace horde
