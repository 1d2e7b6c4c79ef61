#pragma once
// The edit screen's list of saved armies and its buttons: save the board under the typed
// name, load, rename or delete the chosen army, a random army, and export or import the board
// as an army file. Its buttons name these handlers in the scene data ("ArmiesPanel.Save").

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

  /// Finds its rows, the name field and the notice, and fills the list.
  void Start() override;
  /// Registers every handler under "ArmiesPanel.Name".
  static void RegisterHandlers();

  void Save();
  void Load();
  void Rename();
  void Delete();
  void PreviousPage();
  void NextPage();
  /// A row of the list was pressed: its army is chosen and its name goes into the field.
  void SelectArmy(SceneObject& row);
  void RandomArmy();
  void ExportArmy();
  void ImportArmy();

  /// The army chosen in the list, "" when none is.
  const std::string& Selected() const { return selected; }
  /// The text shown under the buttons after the last action.
  std::string Notice() const;

 private:
  std::string TypedName() const;
  void ShowList();
  void Say(const std::string& text);

  std::vector<Ref<Button>> rows;
  Ref<InputField> nameField;
  Ref<Text> notice;
  std::string selected;
  int page = 0;
};

}  // namespace horde
