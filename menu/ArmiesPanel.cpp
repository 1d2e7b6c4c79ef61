/*
 * Drives the edit screen's army list, whose rows show either the saved armies or the files to
 * import; showsFiles tells which. Start gathers the controls from the panel's object tree,
 * ShowFiles sets the mode, and ShowList redraws one page from Entries, which lists afresh on each
 * call. So a handler that changes the list, the page or the selection must call ShowList
 * afterwards. Handlers do their work through NamedArmies, ArmyTransfer and StrategyEditor and
 * report with Say. A fault comes back from the first two as text, and an empty text means success.
 */
#include "menu/ArmiesPanel.h"

#include <algorithm>
#include <filesystem>

#include "menu/ArmyTransfer.h"
#include "menu/NamedArmies.h"
#include "menu/NaturalOrder.h"
#include "menu/StrategyEditor.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Random.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"
#include "rules/RandomArmy.h"

namespace horde {

namespace {

// References to the panel's own members: copies of Parts passed down the recursion still fill the
// same panel.
struct Parts {
  std::vector<Ref<Button>>& rows;
  Ref<InputField>& field;
  Ref<Text>& notice;
  Ref<Text>& page;
};

// Walks the tree depth first, so rows are stored in tree order, and that order decides which entry
// each row shows. If two elements share a field's name, the one visited later wins.
void Collect(SceneObject& object, Parts parts) {
  for (SceneObject* child : object.Children()) {
    const std::string& name = child->Name();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (name.rfind(ArmiesPanel::ROW_PREFIX, 0) == 0)
      if (auto* button = child->GetComponent<Button>()) parts.rows.emplace_back(button);
    if (name == ArmiesPanel::NAME_FIELD) parts.field = child->GetComponent<InputField>();
    if (name == ArmiesPanel::NOTICE_TEXT) parts.notice = child->GetComponent<Text>();
    if (name == ArmiesPanel::PAGE_TEXT) parts.page = child->GetComponent<Text>();
    Collect(*child, parts);
  }
}

// Does nothing when Globals or the element is absent.
void SetShown(const char* element, bool shown) {
  if (auto* globals = Globals::Instance())
    if (SceneObject* object = globals->StageObject(element)) object->SetActive(shown);
}

// Looks at direct children only and takes the first with a Text; null if there is none.
Text* LabelOf(Button& row) {
  for (SceneObject* child : row.Object().Children())
    if (auto* text = child->GetComponent<Text>()) return text;
  return nullptr;
}

NamedArmies List() { return NamedArmies(PreferenceStore::Shared()); }

// What the player reads after an army was put on the board with entries left out.
std::string WithSkipped(std::string text, const std::vector<std::string>& skipped) {
  // Only the first entry is named and the rest are counted: two skipped entries a and b give " (2
  // left out: a)".
  if (skipped.empty()) return text;
  text += " (" + std::to_string(skipped.size()) + " left out: " + skipped.front() + ")";
  return text;
}

}  // namespace

void ArmiesPanel::RegisterHandlers() {
  // These strings must match the handler names in the scene data, so renaming one here breaks its
  // button there.
  ControlHandlers::RegisterOwner<ArmiesPanel>("ArmiesPanel", {{"Save", &ArmiesPanel::Save},
                                                              {"Load", &ArmiesPanel::Load},
                                                              {"Rename", &ArmiesPanel::Rename},
                                                              {"Delete", &ArmiesPanel::Delete},
                                                              {"PreviousPage", &ArmiesPanel::PreviousPage},
                                                              {"NextPage", &ArmiesPanel::NextPage},
                                                              {"RandomArmy", &ArmiesPanel::RandomArmy},
                                                              {"ExportArmy", &ArmiesPanel::ExportArmy},
                                                              {"ConfirmDelete", &ArmiesPanel::ConfirmDelete},
                                                              {"CancelDelete", &ArmiesPanel::CancelDelete},
                                                              {"ImportArmy", &ArmiesPanel::ImportArmy}});
  // Registered apart from the others because SelectArmy needs the pressed control to know which
  // row it was.
  ControlHandlers::RegisterOwnerWithControl<ArmiesPanel>("ArmiesPanel", {{"SelectArmy", &ArmiesPanel::SelectArmy}});
}

void ArmiesPanel::Start() {
  // Must come before ShowFiles, which draws into the rows found here.
  Collect(Object(), {rows, nameField, notice, pageText});
  ShowFiles(false);
}

std::vector<std::string> ArmiesPanel::Entries() const {
  if (showsFiles) return ArmyTransfer::FilesIn(ArmyTransfer::Folder());
  return NaturalOrder::Sorted(List().Names());
}

void ArmiesPanel::ShowFiles(bool files) {
  showsFiles = files;
  page = 0;
  // A file is imported at once and never stays selected. Since this clears the choice, Rename or
  // Delete pressed in file mode goes back to the armies and asks for one to be chosen.
  if (files) selected.clear();
  SetShown(ARMIES_TITLE, !files);
  SetShown(FILES_TITLE, files);
  ShowList();
}

std::string ArmiesPanel::TypedName() const { return nameField ? nameField->GetText() : std::string(); }

std::string ArmiesPanel::Notice() const { return notice ? notice->GetText() : std::string(); }

void ArmiesPanel::Say(const std::string& text) {
  if (Text* shown = notice.Get()) shown->SetText(text);
}

void ArmiesPanel::ShowList() {
  const std::vector<std::string> names = Entries();
  // At least 1, so a panel without rows does not divide by zero below.
  const int perPage = std::max(1, static_cast<int>(rows.size()));
  // Rounds up: 13 names on 6 rows give (13 + 5) / 6 = 3 pages. An empty list still has one page.
  const int pages = std::max(1, (static_cast<int>(names.size()) + perPage - 1) / perPage);
  // The one place that keeps page in range: the page buttons may step past either end, and a
  // deletion may remove the last page.
  page = std::clamp(page, 0, pages - 1);
  // Forgets a choice whose army is gone. A choice on another page stays, as names holds all pages.
  if (std::find(names.begin(), names.end(), selected) == names.end()) selected.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Button* row = rows[i].Get();
    if (!row) continue;
    // On page 1, counted from 0, with 6 rows, row 2 shows entry 8.
    const std::size_t at = static_cast<std::size_t>(page * perPage) + i;
    const bool used = at < names.size();
    row->Object().SetActive(used);
    if (!used) continue;
    if (Text* label = LabelOf(*row)) label->SetText(names[at] == selected ? "> " + names[at] : names[at]);
  }
  if (Text* shown = pageText.Get()) shown->SetText("page " + std::to_string(page + 1) + " of " + std::to_string(pages));
}

void ArmiesPanel::Save() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles) ShowFiles(false);
  std::string name;
  // CheckName fills name, and that is what gets stored and selected, not the raw text of the
  // field.
  if (std::string fault = NamedArmies::CheckName(TypedName(), name); !fault.empty()) return Say(fault);
  NamedArmies armies = List();
  if (std::string fault = armies.Save(name, StrategyEditor::BoardArmy()); !fault.empty()) return Say(fault);
  selected = name;
  ShowList();
  Say("Saved \"" + name + "\"");
}

void ArmiesPanel::Load() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles) ShowFiles(false);
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor) return;
  // The chosen row wins over the typed name, which counts only when nothing is chosen.
  const std::string name = selected.empty() ? TypedName() : selected;
  rules::Army army;
  // The army is read in full before ReplaceArmy runs, so a fault leaves the board as it was.
  if (std::string fault = List().Load(name, army); !fault.empty()) return Say(fault);
  Say(WithSkipped("Loaded \"" + name + "\"", editor->ReplaceArmy(army)));
}

void ArmiesPanel::Rename() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles) ShowFiles(false);
  if (selected.empty()) return Say("Choose an army in the list first");
  std::string name;
  if (std::string fault = NamedArmies::CheckName(TypedName(), name); !fault.empty()) return Say(fault);
  NamedArmies armies = List();
  // selected is the old name and the field holds the new one. SelectArmy puts the old name in the
  // field, ready to be edited.
  if (std::string fault = armies.Rename(selected, name); !fault.empty()) return Say(fault);
  selected = name;
  ShowList();
  Say("Renamed to \"" + name + "\"");
}

void ArmiesPanel::Delete() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles) ShowFiles(false);
  if (selected.empty()) return Say("Choose an army in the list first");
  // Only asks; ConfirmDelete does the deleting and reads selected again at that moment.
  GameView::SetText(DELETE_QUESTION, "Delete the saved army \"" + selected + "\"?");
  SetShown(DELETE_WINDOW, true);
}

void ArmiesPanel::ConfirmDelete() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  SetShown(DELETE_WINDOW, false);
  if (selected.empty()) return;
  NamedArmies armies = List();
  if (std::string fault = armies.Delete(selected); !fault.empty()) return Say(fault);
  // The message needs the name, so selected is cleared after it. A fault above leaves the army
  // chosen.
  Say("Deleted \"" + selected + "\"");
  selected.clear();
  ShowList();
}

void ArmiesPanel::CancelDelete() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  SetShown(DELETE_WINDOW, false);
  Say("Nothing deleted");
}

void ArmiesPanel::PreviousPage() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  // May reach -1; ShowList brings it back to 0.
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
  const std::vector<std::string> names = Entries();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The row is found by its Button, and its place in rows gives the entry, by the same sum as in
    // ShowList.
    if (rows[i].Get() != row.GetComponent<Button>()) continue;
    const std::size_t at = static_cast<std::size_t>(page) * rows.size() + i;
    // The list may have shrunk since it was drawn, so the row may no longer have an entry.
    if (at >= names.size()) return;
    if (showsFiles) return ImportFile(names[at]);
    selected = names[at];
    // Sets the text without running the field's change handlers.
    if (InputField* field = nameField.Get()) field->SetTextWithoutNotify(selected);
    ShowList();
    return;
  }
}

void ArmiesPanel::RandomArmy() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles) ShowFiles(false);
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor) return;
  const rules::Army army =
      rules::RandomArmy(editor->Catalog(), [](int low, int high) { return Random::Range(low, high); });
  // An empty army means none could be made; the board is then left alone.
  if (army.entries.empty()) return Say("No random army can be made from these pieces");
  editor->ReplaceArmy(army);
  Say("A random army: save it to keep it");
}

void ArmiesPanel::ExportArmy() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles) ShowFiles(false);
  const std::string folder = ArmyTransfer::Folder();
  if (folder.empty()) return Say("There is no data folder to export to");
  const std::string path = folder + "/" + ArmyTransfer::FileNameFor(TypedName());
  // Exports what stands on the board, not the chosen army; the typed name only shapes the file
  // name.
  if (std::string fault = ArmyTransfer::Export(StrategyEditor::BoardArmy(), path); !fault.empty()) return Say(fault);
  // The whole path goes to the log; the panel is narrow.
  Log::Write("Army exported to " + path);
  Say("Exported to the armies folder as " + ArmyTransfer::FileNameFor(TypedName()));
}

void ArmiesPanel::ImportArmy() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  // Import is a toggle: pressed while files are shown, it returns to the saved armies and clears
  // the notice.
  if (showsFiles) {
    ShowFiles(false);
    return Say("");
  }
  const std::string folder = ArmyTransfer::Folder();
  if (!StrategyEditor::Instance() || folder.empty()) return Say("There is no data folder to import from");
  // Checked before switching, so the player never lands in an empty file list.
  if (ArmyTransfer::FilesIn(folder).empty()) return Say("There are no army files (.txt) in the armies folder");
  ShowFiles(true);
  Say("Pick a file to import; Import again goes back");
}

void ArmiesPanel::ImportFile(const std::string& file) {
  StrategyEditor* editor = StrategyEditor::Instance();
  const std::string folder = ArmyTransfer::Folder();
  if (!editor || folder.empty()) return Say("There is no data folder to import from");
  // The name comes from the folder's own listing, so the path stays inside the folder.
  const std::string path = folder + "/" + file;
  std::error_code error;
  // The file may have gone since it was listed; ShowList then redraws without it. The error_code
  // form reports failure without throwing.
  if (!std::filesystem::is_regular_file(path, error)) {
    ShowList();
    return Say("There is no " + file + " in the armies folder");
  }
  rules::Army army;
  // On a fault the file list stays open, so another file can be picked.
  if (std::string fault = ArmyTransfer::Import(path, editor->Catalog(), army); !fault.empty()) return Say(fault);
  ShowFiles(false);
  Say(WithSkipped("Imported " + file, editor->ReplaceArmy(army)));
}

}  // namespace horde
