#pragma once
// The player's replays as the Replays screen lists them: the replay files of a folder, newest
// first, each read and checked against the rules into one row (date, opponent or level,
// result, length, or why the file is broken); a replay read to be watched; and a replay
// copied out under a name that no file has yet. The reading needs no engine, so the screen
// runs it on a worker thread. horde-sim --replay reads its file through Load too.

#include <string>
#include <vector>

#include "rules/PieceCatalog.h"
#include "rules/Replay.h"
#include "rules/ReplayCheck.h"

namespace horde {

/// One replay file as the list shows it.
struct ReplaySummary {
  /// The file's name in its folder.
  std::string file;
  /// "2027-01-01 01:23" (UTC).
  std::string date;
  /// The other player's name; against the computer its name and level, "Computer (normal)".
  std::string opponent;
  /// For the player who recorded it: "won", "lost", "cut off" or "unfinished".
  std::string result;
  int moves = 0;
  /// "" when the replay reads and adds up; else "line N: why" (or why it cannot be read).
  std::string error;

  /// The row of the list: "2027-01-01 01:23  Computer (easy)  won  57 moves", or
  /// "FILE  broken: line 3: why".
  std::string RowText() const;
};

class ReplayLibrary {
 public:
  /// The replay files ("*.replay") in `folder`, newest first (their names begin with their
  /// date); none when the folder does not exist.
  static std::vector<std::string> FilesIn(const std::string& folder);

  /// Reads and checks the replay at `path`: "" with `replay` and `checked` filled when it adds
  /// up, else "line N: why" (or why it cannot be read).
  static std::string Load(const std::string& path, const rules::PieceCatalog& catalog, rules::Replay& replay,
                          rules::CheckedReplay& checked);

  /// The row of `file` in `folder`.
  static ReplaySummary Summarize(const std::string& folder, const std::string& file,
                                 const rules::PieceCatalog& catalog);

  /// Copies the replay at `path` into `folder` (made if missing) under its own name, or the
  /// first free one beside it ("NAME-2.replay"): an existing file is never replaced. "" with
  /// `written` the name used, else why not.
  static std::string Export(const std::string& path, const std::string& folder, std::string& written);
};

}  // namespace horde
