#pragma once
// The edit screen's list of saved armies and its buttons: save the board under the typed
// name, load, rename or delete the chosen army (deleting asks first), a random army, and
// export the board as an army file or import one picked from the armies folder's files, which
// the list then shows. Names sort in natural order ("army2" before "army10"), a page at a
// time. Its buttons name these handlers in the scene data ("ArmiesPanel.Save").

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class Button;
class InputField;
class SceneObject;
class Text;

class ArmiesPanel : public ComponentOf<ArmiesPanel> {
 public:
  /// The element names the panel reads (scene data).
  static constexpr const char* NAME_FIELD = "Input_ArmyName";
  static constexpr const char* NOTICE_TEXT = "Txt_ArmyNotice";
  /// The rows of the list are the panel's buttons whose names begin with this.
  static constexpr const char* ROW_PREFIX = "Btn_ArmyRow";
  /// "page 2 of 4" under the list.
  static constexpr const char* PAGE_TEXT = "Txt_ArmiesPage";
  /// The list's two titles: one while it shows the saved armies, one while it shows the
  /// army files to import.
  static constexpr const char* ARMIES_TITLE = "TitleArmies";
  static constexpr const char* FILES_TITLE = "TitleArmyFiles";
  /// The window that asks before an army is deleted, and its question (registered elements).
  static constexpr const char* DELETE_WINDOW = "DeleteArmyWindow";
  static constexpr const char* DELETE_QUESTION = "DeleteArmyTxt";

  /// Finds its rows, the name field and the notice, and fills the list.
  void Start() override;
  /// Registers every handler under "ArmiesPanel.Name".
  static void RegisterHandlers();

  void Save();
  void Load();
  void Rename();
  /// Asks in the delete window whether the chosen army goes.
  void Delete();
  /// The delete window's answers.
  void ConfirmDelete();
  void CancelDelete();
  void PreviousPage();
  void NextPage();
  /// A row of the list was pressed: its army is chosen and its name goes into the field;
  /// while the list shows army files, that file is imported.
  void SelectArmy(SceneObject& row);
  void RandomArmy();
  void ExportArmy();
  /// Shows the army files of the folder in the list, to pick one (pressed again: back to
  /// the saved armies).
  void ImportArmy();

  /// The army chosen in the list, "" when none is.
  const std::string& Selected() const { return selected; }
  /// The text shown under the buttons after the last action.
  std::string Notice() const;
  /// Whether the list shows the army files to import.
  bool ShowsFiles() const { return showsFiles; }
  /// What the list holds now, in its order (all pages).
  std::vector<std::string> Entries() const;

 private:
  std::string TypedName() const;
  void ShowList();
  void Say(const std::string& text);
  void ShowFiles(bool files);
  void ImportFile(const std::string& file);

  std::vector<Ref<Button>> rows;
  Ref<InputField> nameField;
  Ref<Text> notice;
  std::string selected;
  Ref<Text> pageText;
  int page = 0;
  bool showsFiles = false;
};

}  // namespace horde
