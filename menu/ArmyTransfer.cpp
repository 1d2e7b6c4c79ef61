/*
 * Moves armies between the board's form and text files in the armies folder. Export writes an army
 * out; Import reads a file and hands its text to ImportText, which parses it and then checks it
 * against the catalog. Both return "" on success and otherwise a message for the player.
 */
#include "menu/ArmyTransfer.h"

#include <filesystem>

#include "armies/ArmyFile.h"
#include "menu/NaturalOrder.h"
#include "platform/services/UserFolders.h"
#include "platform/services/WholeFile.h"
#include "rules/ArmyCheck.h"
#include "rules/ArmyText.h"

namespace horde {

std::string ArmyTransfer::Folder() {
  const std::string data = UserFolders::DataFolder();
  // Empty when there is no data folder. The path is only named here; Export creates the folder.
  return data.empty() ? std::string() : data + "/armies";
}

std::vector<std::string> ArmyTransfer::FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // The extension must be ".txt" in small letters, with at least one character before it.
    // Subfolders are not searched.
    if (entry.is_regular_file(error) && entry.path().extension() == ".txt" && name.size() > 4) files.push_back(name);
  }
  return NaturalOrder::Sorted(std::move(files));
}

std::string ArmyTransfer::FileNameFor(const std::string& armyName) {
  std::string file;
  for (char c : armyName) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    file += kept ? c : '_';
  }
  // "My army 1" becomes "My_army_1.txt", while an empty name or "!!" becomes "army.txt". No slash
  // or dot survives, but names like "a b" and "a_b" share one file.
  if (file.find_first_not_of('_') == std::string::npos) file = "army";
  return file + ".txt";
}

std::string ArmyTransfer::Export(const rules::Army& army, const std::string& path) {
  std::error_code error;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  // An existing folder is no error.
  if (error) return "cannot write " + path;
  // A failed export (a full disk) leaves an earlier file as it was, and no empty one.
  if (WholeFile::Write(path, rules::ToArmyText(army), WholeFile::Mode::Replace, 0666) == WholeFile::Result::Written)
    return "";
  return "cannot write " + path;
}

std::string ArmyTransfer::Import(const std::string& path, const rules::PieceCatalog& catalog, rules::Army& army) {
  std::string text, error;
  if (!ArmyFile::ReadText(path, text, error)) return error;
  return ImportText(text, catalog, army);
}

std::string ArmyTransfer::ImportText(const std::string& text, const rules::PieceCatalog& catalog, rules::Army& army) {
  rules::Army read;
  std::string error;
  if (!rules::ParseArmyText(text, read, error)) return error;
  const rules::ArmyVerdict verdict = rules::CheckArmy(read, catalog);
  if (!verdict.valid) {
    // The check names the entry; the player looks for the line.
    const std::string fault = verdict.fault.substr(verdict.fault.find(": ") + 2);
    return rules::QuotedLineOfEntry(text, verdict.faultyEntry) + ": " + fault;
  }
  // The caller's army is assigned only here, so a failed import leaves it unchanged.
  army = std::move(read);
  return "";
}

}  // namespace horde
