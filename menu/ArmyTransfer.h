#pragma once
// Export and import of an army as a text file in the army-file form that horde-sim's --army
// reads: one "row,column,name" a line. The edit screen writes and reads these files in the
// "armies" folder of the player's data folder, named after the army's name.

#include <string>
#include <vector>

#include "rules/Army.h"
#include "rules/PieceCatalog.h"

namespace horde {

class ArmyTransfer {
 public:
  /// The folder of exported armies: UserFolders::DataFolder() + "/armies"; empty when the
  /// user has no data folder.
  static std::string Folder();
  /// The file name an army of this name is exported to: its letters, digits, '-' and '_',
  /// every other character as '_', then ".txt"; "army.txt" for a name with nothing left.
  /// It never leaves the folder, whatever the player typed.
  static std::string FileNameFor(const std::string& armyName);

  /// The army files ("NAME.txt") in `folder`, in natural order ("army2" before "army10");
  /// none when the folder does not exist.
  static std::vector<std::string> FilesIn(const std::string& folder);

  /// Writes `army` as army text to `path` (creating its folder). "" when written, else why not.
  static std::string Export(const rules::Army& army, const std::string& path);
  /// Reads the army file at `path` into `army`: it must read as army text and pass the army
  /// check as a valid army. "" when it does, else the first faulty line and why.
  static std::string Import(const std::string& path, const rules::PieceCatalog& catalog, rules::Army& army);
  /// Import on the text itself: "line 4 \"3,2,Zombie7\": tile used twice".
  static std::string ImportText(const std::string& text, const rules::PieceCatalog& catalog, rules::Army& army);
};

}  // namespace horde
