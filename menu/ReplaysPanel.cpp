/*
 * Lists the replay files of one folder, a page at a time, and opens or exports the chosen one.
 * Read starts a background task that summarizes the files; Update polls its future, moves the
 * result into `entries` and has ShowList fill the rows. While `reading` is valid the list counts
 * as not yet there. `showsFiles` switches between the kept replays and the armies folder, and with
 * it what pressing a row does: choose the replay, or open the file straight away.
 */
#include "menu/ReplaysPanel.h"

#include <algorithm>
#include <filesystem>

#include "armies/SoldierManager.h"
#include "menu/ArmyTransfer.h"
#include "menu/ReplayViewer.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/ReplayShelf.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

// Walks the whole tree below `object`, parents before their children. The rows keep the order of
// that walk, and ShowList fills them in the same order, so the order in the scene is the order on
// screen.
void Collect(SceneObject& object, std::vector<Ref<Button>>& rows, Ref<Text>& page, Ref<Text>& notice) {
  for (SceneObject* child : object.Children()) {
    const std::string& name = child->Name();
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    if (name.rfind(ReplaysPanel::ROW_PREFIX, 0) == 0)
      if (auto* button = child->GetComponent<Button>()) rows.emplace_back(button);
    if (name == ReplaysPanel::PAGE_TEXT) page = child->GetComponent<Text>();
    if (name == ReplaysPanel::NOTICE_TEXT) notice = child->GetComponent<Text>();
    Collect(*child, rows, page, notice);
  }
}

Text* LabelOf(Button& row) {
  for (SceneObject* child : row.Object().Children())
    if (auto* text = child->GetComponent<Text>()) return text;
  return nullptr;
}

void SetShown(const char* element, bool shown) {
  if (auto* globals = Globals::Instance())
    if (SceneObject* object = globals->StageObject(element)) object->SetActive(shown);
}

// Without an army the catalog is empty. It is returned by value, so the reading task can hold a
// copy of its own.
rules::PieceCatalog Catalog() {
  const SoldierManager* army = SoldierManager::Instance();
  return army ? army->Catalog() : rules::PieceCatalog();
}

}  // namespace

void ReplaysPanel::RegisterHandlers() {
  ControlHandlers::RegisterOwner<ReplaysPanel>("ReplaysPanel", {{"PreviousPage", &ReplaysPanel::PreviousPage},
                                                                {"NextPage", &ReplaysPanel::NextPage},
                                                                {"Watch", &ReplaysPanel::Watch},
                                                                {"Export", &ReplaysPanel::Export},
                                                                {"Import", &ReplaysPanel::Import}});
  ControlHandlers::RegisterOwnerWithControl<ReplaysPanel>("ReplaysPanel",
                                                          {{"SelectReplay", &ReplaysPanel::SelectReplay}});
}

void ReplaysPanel::Start() { CollectParts(); }

void ReplaysPanel::CollectParts() {
  // Found rows mean the work is done, so Start and Read can both call this in either order without
  // adding rows twice.
  if (rows.empty()) Collect(Object(), rows, pageText, notice);
}

std::string ReplaysPanel::Folder() const { return showsFiles ? ArmyTransfer::Folder() : ReplayShelf::Folder(); }

std::string ReplaysPanel::Notice() const { return notice ? notice->GetText() : std::string(); }

void ReplaysPanel::Say(const std::string& text) {
  if (Text* shown = notice.Get()) shown->SetText(text);
}

void ReplaysPanel::Refresh() {
  showsFiles = false;
  selected.clear();
  page = 0;
  Say("");
  Read();
}

// Starts reading the current folder and returns at once; Update picks up the result. `entries` is
// emptied first, so no row of the old folder can be chosen meanwhile.
void ReplaysPanel::Read() {
  // The menu may open the screen (back from the viewer) before its first frame.
  CollectParts();
  SetShown(FILES_TITLE, showsFiles);
  entries.clear();
  const std::string folder = Folder();
  std::vector<std::string> files = ReplayLibrary::FilesIn(folder);
  // A new counter for each reading, owned jointly with the task, so it lives as long as either
  // side uses it.
  progress = std::make_shared<Progress>();
  progress->total = static_cast<int>(files.size());
  // Each file is read whole and checked move by move: off the frame thread, the screen stays
  // responsive however many there are.
  reading =
      std::async(std::launch::async, [folder, files = std::move(files), catalog = Catalog(), progress = progress] {
        std::vector<ReplaySummary> read;
        for (const std::string& file : files) {
          read.push_back(ReplayLibrary::Summarize(folder, file, catalog));
          // Counted after the file is done, while Update reads it from the frame thread; that is
          // why it is atomic.
          ++progress->read;
        }
        return read;
      });
  ShowList();
}

void ReplaysPanel::Update() {
  // get() below leaves the future invalid, so the rest runs only while a reading is pending.
  if (!reading.valid()) return;
  // A wait of zero seconds only asks for the state and never holds up the frame.
  if (reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    if (Text* shown = pageText.Get())
      shown->SetText("reading " + std::to_string(progress->read.load()) + " of " + std::to_string(progress->total));
    return;
  }
  // Must come before ShowList, which takes a valid future to mean that the list is still being
  // read.
  entries = reading.get();
  // A choice whose file is not in the new list is dropped, so that Watch and Export work on a
  // listed file.
  if (std::none_of(entries.begin(), entries.end(), [&](const ReplaySummary& entry) { return entry.file == selected; }))
    selected.clear();
  ShowList();
}

void ReplaysPanel::ShowList() {
  const bool read = !reading.valid();
  // At least 1, as the page count divides by it even when the panel has no rows.
  const int perPage = std::max(1, static_cast<int>(rows.size()));
  const int count = read ? static_cast<int>(entries.size()) : 0;
  // Rounds up: 23 entries on 10 rows give (23 + 9) / 10 = 3 pages. An empty list still has one
  // page.
  const int pages = std::max(1, (count + perPage - 1) / perPage);
  // PreviousPage and NextPage change `page` without checking it; this clamp is what stops them at
  // either end.
  page = std::clamp(page, 0, pages - 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Button* row = rows[i].Get();
    if (!row) continue;
    // Pages count from 0: with 10 rows, row 3 of page 2 shows entry 23. SelectReplay works out the
    // same index, so the two must agree.
    const std::size_t at = static_cast<std::size_t>(page * perPage) + i;
    const bool used = static_cast<int>(at) < count;
    row->Object().SetActive(used);
    if (!used) continue;
    const ReplaySummary& entry = entries[at];
    const std::string text = showsFiles && entry.error.empty() ? entry.file + "  " + entry.RowText() : entry.RowText();
    if (Text* label = LabelOf(*row)) label->SetText(entry.file == selected ? "> " + text : text);
  }
  if (Text* shown = pageText.Get()) {
    if (!read)
      shown->SetText("reading ...");
    else if (count == 0)
      shown->SetText(showsFiles ? "no replay files in the armies folder" : "no replays kept yet");
    else
      shown->SetText("page " + std::to_string(page + 1) + " of " + std::to_string(pages));
  }
}

void ReplaysPanel::PreviousPage() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  --page;
  ShowList();
}

void ReplaysPanel::NextPage() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  ++page;
  ShowList();
}

void ReplaysPanel::SelectReplay(SceneObject& row) {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The pressed row is recognized by its button, not by its name, and its place in `rows` gives
    // the entry.
    if (rows[i].Get() != row.GetComponent<Button>()) continue;
    const std::size_t at = static_cast<std::size_t>(page) * rows.size() + i;
    if (at >= entries.size()) return;
    if (showsFiles) return Open(ArmyTransfer::Folder(), entries[at].file);
    selected = entries[at].file;
    ShowList();
    // A file with an error can still be chosen; the notice then says what is wrong with it.
    return Say(entries[at].error.empty() ? "" : entries[at].file + ": " + entries[at].error);
  }
}

void ReplaysPanel::Watch() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles || selected.empty()) return Say("Choose a replay in the list first");
  Open(ReplayShelf::Folder(), selected);
}

// Loads and checks the file on the frame thread. Only a replay that loads without a fault reaches
// the viewer; otherwise the panel stays and shows the reason.
void ReplaysPanel::Open(const std::string& folder, const std::string& file) {
  auto watched = std::make_shared<WatchedReplay>();
  watched->file = file;
  // The name comes from the folder's own listing, so the path stays inside the folder.
  const std::string path = (std::filesystem::path(folder) / file).string();
  if (std::string fault = ReplayLibrary::Load(path, Catalog(), watched->replay, watched->checked); !fault.empty())
    return Say(file + ": " + fault);
  ReplayViewer::Watch(std::move(watched));
}

void ReplaysPanel::Export() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  if (showsFiles || selected.empty()) return Say("Choose a replay in the list first");
  const std::string folder = ArmyTransfer::Folder();
  if (folder.empty()) return Say("There is no data folder to export to");
  std::string written;
  const std::string path = (std::filesystem::path(ReplayShelf::Folder()) / selected).string();
  // Export returns the fault, empty on success, and puts the name the copy got into `written`.
  if (std::string fault = ReplayLibrary::Export(path, folder, written); !fault.empty()) return Say(fault);
  // The whole path goes to the log; the panel says the name it got.
  Log::Write("Replay exported to " + folder + "/" + written);
  Say("Exported to the armies folder as " + written);
}

void ReplaysPanel::Import() {
  SoundManager::PlayEffect(&SoundManager::buttonPress);
  // Only the way into the import list needs the armies folder; the way back is open without it.
  if (!showsFiles && ArmyTransfer::Folder().empty()) return Say("There is no data folder to import from");
  showsFiles = !showsFiles;
  selected.clear();
  page = 0;
  Say(showsFiles ? "Pick a replay file to open; Import again goes back" : "");
  Read();
}

}  // namespace horde
