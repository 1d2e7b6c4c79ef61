/*
 * Reads an army file and accepts it only if it passes the army rules. The text is parsed first, so
 * a malformed file fails before a scene is built for the piece catalog. The original text is kept
 * to quote the faulty line.
 */
#include "sim/SimArmy.h"

#include "armies/SoldierManager.h"
#include "platform/headless/HeadlessGame.h"
#include "rules/ArmyCheck.h"
#include "rules/ArmyText.h"
#include "scenes/GameComponents.h"

namespace horde {

namespace {

// The scene that brings the piece templates and nothing of a match.
constexpr const char* TEMPLATES_SCENE = "Rules_Scene";

}  // namespace

bool ReadSimArmy(const std::string& path, const std::string& assetsDir, ArmyNeed need, std::vector<ArmyEntry>& army,
                 std::string& error) {
  std::string text;
  if (!ArmyFile::ReadText(path, text, error)) return false;
  if (!ArmyFile::Parse(text, army, error)) {
    error = path + ": " + error;
    return false;
  }
  RegisterGameComponents();
  HeadlessGame game(assetsDir);
  if (!game.LoadScene(TEMPLATES_SCENE) || !SoldierManager::Instance()) {
    error = std::string("the scene ") + TEMPLATES_SCENE + " could not be built";
    return false;
  }
  rules::Army checked;
  for (const auto& entry : army) checked.entries.push_back({entry.row, entry.column, entry.name});
  const rules::ArmyVerdict verdict = rules::CheckArmy(checked, SoldierManager::Instance()->Catalog());
  // A valid army that is not playable falls through to the errors when Playable is needed.
  if (verdict.valid && (need == ArmyNeed::Valid || verdict.playable)) return true;
  if (verdict.faultyEntry < 0) {
    error = path + ": " + verdict.fault;
    return false;
  }
  // The check names the entry ("3,2,Zombie7: ..."); the player looks for the line.
  const std::string entry = rules::ToText(checked.entries[static_cast<std::size_t>(verdict.faultyEntry)]);
  // Drops the entry and the ": " after it: "3,2,Zombie7" has 11 characters, so the fault is cut at
  // 13.
  error =
      path + ": " + rules::QuotedLineOfEntry(text, verdict.faultyEntry) + ": " + verdict.fault.substr(entry.size() + 2);
  return false;
}

}  // namespace horde
