#include "menu/ArmyTransfer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/UserFolders.h"
#include "rules/ArmyCheck.h"
#include "rules/ArmyText.h"

namespace horde {

namespace {

// The exported file is refused beyond this size: an army is 36 short lines.
constexpr std::uintmax_t MAX_FILE_BYTES = 64 * 1024;

// The text of the line that holds entry number `index`, with its line number: entries are the
// lines that are neither blank nor comments, as the army file reads them.
std::string LineOfEntry(const std::string& text, int index) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1, entry = 0; std::getline(lines, line); ++number) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (entry++ < index) continue;
    const auto last = line.find_last_not_of(" \t\r");
    return "line " + std::to_string(number) + " \"" + line.substr(first, last - first + 1) + "\"";
  }
  return "the end of the file";
}

}  // namespace

std::string ArmyTransfer::Folder() {
  const std::string data = UserFolders::DataFolder();
  return data.empty() ? std::string() : data + "/armies";
}

std::string ArmyTransfer::FileNameFor(const std::string& armyName) {
  std::string file;
  for (char c : armyName) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    file += kept ? c : '_';
  }
  if (file.find_first_not_of('_') == std::string::npos) file = "army";
  return file + ".txt";
}

std::string ArmyTransfer::Export(const rules::Army& army, const std::string& path) {
  std::error_code error;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) return "cannot write " + path;
  // The army goes to a file of its own beside the old one and replaces it only once it is
  // whole, so that a failed export (a full disk) leaves an earlier file as it was.
  const std::string temporary = path + ".writing";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) file << rules::ToArmyText(army);
    file.close();
    if (file) std::filesystem::rename(temporary, path, error);
    if (file && !error) return "";
  }
  std::filesystem::remove(temporary, error);
  return "cannot write " + path;
}

std::string ArmyTransfer::Import(const std::string& path, const rules::PieceCatalog& catalog, rules::Army& army) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return "cannot read " + path;
  if (size > MAX_FILE_BYTES) return path + " is too large for an army file";
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) return "cannot read " + path;
  return ImportText(text.str(), catalog, army);
}

std::string ArmyTransfer::ImportText(const std::string& text, const rules::PieceCatalog& catalog, rules::Army& army) {
  rules::Army read;
  std::string error;
  if (!rules::ParseArmyText(text, read, error)) return error;
  const rules::ArmyVerdict verdict = rules::CheckArmy(read, catalog);
  if (!verdict.valid) {
    // The check names the entry; the player looks for the line.
    const std::string fault = verdict.fault.substr(verdict.fault.find(": ") + 2);
    return LineOfEntry(text, verdict.faultyEntry) + ": " + fault;
  }
  army = std::move(read);
  return "";
}

}  // namespace horde
