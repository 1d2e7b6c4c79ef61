/*
 * Runs the panel of named armies: a paged list, and buttons that move armies between the board,
 * the preference store and files. Names are read from the store again at each use, so the panel
 * itself keeps only the page number and the selected name. ShowList brings both back into range,
 * and handlers that change either call it afterwards. Operations that can fail return a fault
 * text, empty on success; a handler shows it and stops there.
 */
#include "menu/ArmiesPanel.h"

#include <algorithm>
#include <filesystem>

#include "menu/ArmyTransfer.h"
#include "menu/NamedArmies.h"
#include "menu/StrategyEditor.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Random.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/Widget.h"
#include "presentation/SoundManager.h"
#include "rules/RandomArmy.h"

namespace horde {

namespace {

// Searches the whole tree below `object`, parents before their children. The order in which rows
// are found is the order in which they show the names.
void Collect(SceneObject& object, std::vector<Ref<Button>>& rows, Ref<InputField>& field, Ref<Text>& notice) {
  for (SceneObject* child : object.Children()) {
    const std::string& name = child->Name();
    if (name.rfind(ArmiesPanel::ROW_PREFIX, 0) == 0)
      if (auto* button = child->GetComponent<Button>()) rows.emplace_back(button);
    if (name == ArmiesPanel::NAME_FIELD) field = child->GetComponent<InputField>();
    if (name == ArmiesPanel::NOTICE_TEXT) notice = child->GetComponent<Text>();
    Collect(*child, rows, field, notice);
  }
}

// Looks at direct children only and takes the first that carries a Text.
Text* LabelOf(Button& row) {
  for (SceneObject* child : row.Object().Children())
    if (auto* text = child->GetComponent<Text>()) return text;
  return nullptr;
}

NamedArmies List() { return NamedArmies(PreferenceStore::Shared()); }

// What the player reads after an army was put on the board with entries left out.
std::string WithSkipped(std::string text, const std::vector<std::string>& skipped) {
  // Only the first skipped entry is quoted, to keep the line short: three skipped give " (3 left
  // out: ...)".
  if (skipped.empty()) return text;
  text += " (" + std::to_string(skipped.size()) + " left out: " + skipped.front() + ")";
  return text;
}

}  // namespace

void ArmiesPanel::RegisterHandlers() {
  ControlHandlers::RegisterOwner<ArmiesPanel>("ArmiesPanel", {{"Save", &ArmiesPanel::Save},
                                                              {"Load", &ArmiesPanel::Load},
                                                              {"Rename", &ArmiesPanel::Rename},
                                                              {"Delete", &ArmiesPanel::Delete},
                                                              {"PreviousPage", &ArmiesPanel::PreviousPage},
                                                              {"NextPage", &ArmiesPanel::NextPage},
                                                              {"RandomArmy", &ArmiesPanel::RandomArmy},
                                                              {"ExportArmy", &ArmiesPanel::ExportArmy},
                                                              {"ImportArmy", &ArmiesPanel::ImportArmy}});
  // SelectArmy is registered apart from the others because it needs the row that was pressed.
  ControlHandlers::RegisterOwnerWithControl<ArmiesPanel>("ArmiesPanel", {{"SelectArmy", &ArmiesPanel::SelectArmy}});
}

void ArmiesPanel::Start() {
  // Rows come first: ShowList takes its page size from their number.
  Collect(Object(), rows, nameField, notice);
  ShowList();
}

std::string ArmiesPanel::TypedName() const { return nameField ? nameField->GetText() : std::string(); }

std::string ArmiesPanel::Notice() const { return notice ? notice->GetText() : std::string(); }

void ArmiesPanel::Say(const std::string& text) {
  if (Text* shown = notice.Get()) shown->SetText(text);
}

void ArmiesPanel::ShowList() {
  const std::vector<std::string> names = List().Names();
  const int perPage = std::max(1, static_cast<int>(rows.size()));
  // Rounds up: 11 names on 5 rows give (11 + 4) / 5 = 3 pages. An empty list still has one page,
  // and perPage is at least 1, so a panel without rows does not divide by zero.
  const int pages = std::max(1, (static_cast<int>(names.size()) + perPage - 1) / perPage);
  page = std::clamp(page, 0, pages - 1);
  // A selection whose name has left the store is dropped, so later buttons do not act on it.
  if (std::find(names.begin(), names.end(), selected) == names.end()) selected.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Button* row = rows[i].Get();
    if (!row) continue;
    // With 5 rows, the second row (i = 1) of page 2 stands for index 11; with 11 names that is
    // past the end and the row is hidden.
    const std::size_t at = static_cast<std::size_t>(page * perPage) + i;
    const bool used = at < names.size();
    row->Object().SetActive(used);
    if (!used) continue;
    if (Text* label = LabelOf(*row)) label->SetText(names[at] == selected ? "> " + names[at] : names[at]);
  }
}

void ArmiesPanel::Save() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  std::string name;
  // CheckName hands back the name to use in `name`; the raw typed text is not used after this.
  if (std::string fault = NamedArmies::CheckName(TypedName(), name); !fault.empty()) return Say(fault);
  NamedArmies armies = List();
  if (std::string fault = armies.Save(name, StrategyEditor::BoardArmy()); !fault.empty()) return Say(fault);
  selected = name;
  ShowList();
  Say("Saved \"" + name + "\"");
}

void ArmiesPanel::Load() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor) return;
  // The selected army wins over the typed name, which counts only when nothing is selected.
  const std::string name = selected.empty() ? TypedName() : selected;
  rules::Army army;
  // Loads into a local army first, so a fault leaves the board as it was.
  if (std::string fault = List().Load(name, army); !fault.empty()) return Say(fault);
  Say(WithSkipped("Loaded \"" + name + "\"", editor->ReplaceArmy(army)));
}

void ArmiesPanel::Rename() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (selected.empty()) return Say("Choose an army in the list first");
  std::string name;
  if (std::string fault = NamedArmies::CheckName(TypedName(), name); !fault.empty()) return Say(fault);
  NamedArmies armies = List();
  if (std::string fault = armies.Rename(selected, name); !fault.empty()) return Say(fault);
  // Must follow the new name before ShowList runs, which would otherwise find the old one gone and
  // clear the selection.
  selected = name;
  ShowList();
  Say("Renamed to \"" + name + "\"");
}

void ArmiesPanel::Delete() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (selected.empty()) return Say("Choose an army in the list first");
  NamedArmies armies = List();
  if (std::string fault = armies.Delete(selected); !fault.empty()) return Say(fault);
  // The message needs the name, so it is built before the selection is cleared.
  Say("Deleted \"" + selected + "\"");
  selected.clear();
  ShowList();
}

void ArmiesPanel::PreviousPage() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  // May reach -1 here; ShowList clamps it, so the first page stays put. NextPage relies on the
  // same clamp at the other end.
  --page;
  ShowList();
}

void ArmiesPanel::NextPage() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  ++page;
  ShowList();
}

void ArmiesPanel::SelectArmy(SceneObject& row) {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  const std::vector<std::string> names = List().Names();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Get() != row.GetComponent<Button>()) continue;
    // The same index as in ShowList: the first row of page 1 with 5 rows is name 5.
    const std::size_t at = static_cast<std::size_t>(page) * rows.size() + i;
    if (at >= names.size()) return;
    selected = names[at];
    // Puts the name in the field as a starting point for Rename, Save or a file name, without
    // raising the field's change notification.
    if (InputField* field = nameField.Get()) field->SetTextWithoutNotify(selected);
    ShowList();
    return;
  }
}

void ArmiesPanel::RandomArmy() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor) return;
  // The lambda lends the game's random source to the army rules, which take their draws through
  // it.
  const rules::Army army =
      rules::RandomArmy(editor->Catalog(), [](int low, int high) { return Random::Range(low, high); });
  // An empty result is refused before ReplaceArmy, so the board keeps its army.
  if (army.entries.empty()) return Say("No random army can be made from these pieces");
  editor->ReplaceArmy(army);
  Say("A random army: save it to keep it");
}

void ArmiesPanel::ExportArmy() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  const std::string folder = ArmyTransfer::Folder();
  if (folder.empty()) return Say("There is no data folder to export to");
  // The file is named after the typed text, but what it holds is the army on the board, not the
  // stored army selected in the list.
  const std::string path = folder + "/" + ArmyTransfer::FileNameFor(TypedName());
  if (std::string fault = ArmyTransfer::Export(StrategyEditor::BoardArmy(), path); !fault.empty()) return Say(fault);
  // The whole path goes to the log; the panel is narrow.
  Log::Write("Army exported to " + path);
  Say("Exported to the armies folder as " + ArmyTransfer::FileNameFor(TypedName()));
}

void ArmiesPanel::ImportArmy() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  StrategyEditor* editor = StrategyEditor::Instance();
  const std::string folder = ArmyTransfer::Folder();
  if (!editor || folder.empty()) return Say("There is no data folder to import from");
  const std::string file = ArmyTransfer::FileNameFor(TypedName());
  const std::string path = folder + "/" + file;
  std::error_code error;
  // With the error code passed in, a failed file check does not throw; it reads as a file that is
  // not there.
  if (!std::filesystem::is_regular_file(path, error)) return Say("There is no " + file + " in the armies folder");
  rules::Army army;
  // As with Load, the board is replaced only once the import has succeeded, and the import does
  // not add the army to the named list.
  if (std::string fault = ArmyTransfer::Import(path, editor->Catalog(), army); !fault.empty()) return Say(fault);
  Say(WithSkipped("Imported " + ArmyTransfer::FileNameFor(TypedName()), editor->ReplaceArmy(army)));
}

}  // namespace horde
