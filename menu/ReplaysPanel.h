#pragma once
// The Replays screen of the menu: the player's kept matches, newest first, a page at a time
// (date, opponent or level, result, length; a broken file says why), read off the frame
// thread with the count read so far shown. A row chooses a replay; Watch opens it in the
// viewer, Export copies it into the armies folder (the army export's folder) under a name no
// file has yet, and Import lists the replay files of that folder to open one, which is
// checked first. Its buttons name these handlers in the scene data ("ReplaysPanel.Watch").

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "menu/ReplayLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class Button;
class SceneObject;
class Text;

class ReplaysPanel : public ComponentOf<ReplaysPanel> {
 public:
  /// The rows of the list are the panel's buttons whose names begin with this (scene data).
  static constexpr const char* ROW_PREFIX = "Btn_ReplayRow";
  static constexpr const char* PAGE_TEXT = "Txt_ReplaysPage";
  static constexpr const char* NOTICE_TEXT = "Txt_ReplayNotice";
  /// The title over the list while it shows the files to import.
  static constexpr const char* FILES_TITLE = "TitleReplayFiles";

  ReplaysPanel() { WantHooks(HookUpdate); }
  ReplaysPanel(const ReplaysPanel& other) : ComponentOf(other) {}

  /// Finds its rows.
  void Start() override;
  /// Shows the rows once the reading has ended, and how far it has come until then.
  void Update() override;
  /// Registers every handler under "ReplaysPanel.Name".
  static void RegisterHandlers();

  /// Reads the replay folder again and shows its list (the screen opens).
  void Refresh();
  void PreviousPage();
  void NextPage();
  /// A row was pressed: its replay is chosen; while the list shows the files to import, that
  /// file is opened.
  void SelectReplay(SceneObject& row);
  void Watch();
  void Export();
  /// Lists the replay files of the armies folder (pressed again: back to the kept replays).
  void Import();

  /// The rows of the list as read (all pages); empty while the reading goes on.
  const std::vector<ReplaySummary>& Entries() const { return entries; }
  bool IsReading() const { return reading.valid(); }
  /// The file of the chosen row, "" when none is.
  const std::string& Selected() const { return selected; }
  std::string Notice() const;
  bool ShowsFiles() const { return showsFiles; }

 private:
  struct Progress {
    std::atomic<int> read{0};
    int total = 0;
  };
  void CollectParts();
  std::string Folder() const;
  // Reads the folder the list shows now.
  void Read();
  void ShowList();
  void Say(const std::string& text);
  void Open(const std::string& folder, const std::string& file);

  std::vector<Ref<Button>> rows;
  Ref<Text> pageText;
  Ref<Text> notice;
  std::vector<ReplaySummary> entries;
  std::future<std::vector<ReplaySummary>> reading;
  std::shared_ptr<Progress> progress;
  std::string selected;
  int page = 0;
  bool showsFiles = false;
};

}  // namespace horde
