/*
 * Load takes a file through a capped read, the parser and the rules check, and the first stage
 * that fails supplies the reason. Summarize turns either outcome into a row, so a broken file
 * still shows in the list. Export skips the parser and copies the bytes as read, which lets a
 * broken replay be copied out as well. No state is kept between calls: each one opens its file
 * anew.
 */
#include "menu/ReplayLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/services/ReplayShelf.h"

namespace horde {

namespace {

namespace fs = std::filesystem;

// The file's text, at most one byte past the largest replay, so that a larger one is refused
// without being read whole.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(rules::REPLAY_MAX_BYTES + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early and sets the stream's fail state; that is
  // the usual case, so the byte count is what matters.
  text.resize(static_cast<std::size_t>(file.gcount()));
  return true;
}

std::string ResultFor(const rules::Replay& replay) {
  const rules::ReplayLine* end = replay.End();
  // Tested before the winner: `end` may be null, and an unfinished match without a winner would
  // otherwise show as "cut off".
  if (!end || end->reason == "unfinished") return "unfinished";
  if (!end->hasWinner) return "cut off";
  return end->side == replay.player ? "won" : "lost";
}

std::string OpponentOf(const rules::Replay& replay) {
  // `names` is indexed by side, and the opponent sits on the side opposite the recording player.
  const std::string& name = replay.names[static_cast<int>(Opposite(replay.player))];
  if (replay.mode != "single" || replay.level.empty()) return name;
  return name + " (" + replay.level + ")";
}

// "2027-01-01T01:23:04Z" as the list shows it: to the minute, without the letters.
std::string ShownDate(const std::string& date) {
  // 16 characters are the date (0 to 9), the T at 10 and "01:23" at 11 to 15; text of another
  // shape is shown as it stands.
  if (date.size() < 16 || date[10] != 'T') return date;
  return date.substr(0, 10) + " " + date.substr(11, 5);
}

}  // namespace

std::string ReplaySummary::RowText() const {
  if (!error.empty()) return file + "  broken: " + error;
  return date + "  " + opponent + "  " + result + "  " + std::to_string(moves) + (moves == 1 ? " move" : " moves");
}

std::vector<std::string> ReplayLibrary::FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ReplayShelf::EXTENSION && entry.is_regular_file(error))
      files.push_back(entry.path().filename().string());
  // Sorting through reverse iterators leaves the names descending, so the latest date comes first.
  std::sort(files.rbegin(), files.rend());
  return files;
}

std::string ReplayLibrary::Load(const std::string& path, const rules::PieceCatalog& catalog, rules::Replay& replay,
                                rules::CheckedReplay& checked) {
  std::string text;
  if (!ReadText(path, text)) return "the file cannot be read";
  std::string why;
  auto parsed = rules::ParseReplay(text, &why);
  if (!parsed) return why;
  rules::CheckedReplay result = rules::CheckReplay(*parsed, catalog);
  if (!result.error.empty()) return result.error;
  // Handed over only after both checks pass, so a failed load leaves the caller's `replay` and
  // `checked` as they were.
  replay = std::move(*parsed);
  checked = std::move(result);
  return "";
}

ReplaySummary ReplayLibrary::Summarize(const std::string& folder, const std::string& file,
                                       const rules::PieceCatalog& catalog) {
  ReplaySummary summary;
  summary.file = file;
  rules::Replay replay;
  rules::CheckedReplay checked;
  summary.error = Load((fs::path(folder) / file).string(), catalog, replay, checked);
  // The other fields stay empty here; RowText tests `error` first and never shows them.
  if (!summary.error.empty()) return summary;
  summary.date = ShownDate(replay.date);
  summary.opponent = OpponentOf(replay);
  summary.result = ResultFor(replay);
  summary.moves = replay.Moves();
  return summary;
}

std::string ReplayLibrary::Export(const std::string& path, const std::string& folder, std::string& written) {
  std::string text;
  // More bytes than the limit means only the head of a larger file was read, and copying it would
  // write a truncated replay.
  if (!ReadText(path, text) || text.size() > rules::REPLAY_MAX_BYTES) return "the replay cannot be read";
  std::error_code error;
  fs::create_directories(folder, error);
  // The error code is tested, not the return value, which is also false when the folder already
  // exists.
  if (error) return "the folder " + folder + " cannot be made";
  return ReplayShelf::WriteNewFile(folder, fs::path(path).filename().string(), text, written);
}

}  // namespace horde
