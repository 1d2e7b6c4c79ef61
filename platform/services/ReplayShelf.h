#pragma once
// The folder of the player's replays: each finished (or cut off) match is written there on a
// worker thread, so a frame never waits for the disk, as a whole file named by its date and
// opponent; only the newest KEEP are kept. No folder is set by default (tests, horde-sim):
// then nothing is written.

#include <future>
#include <string>

namespace horde {

class ReplayShelf {
 public:
  static constexpr int KEEP = 200;
  static constexpr const char* EXTENSION = ".replay";

  /// The folder to keep replays in; the desktop game sets it once at its start (the data
  /// folder's replays/). Empty: none are kept.
  static void UseFolder(const std::string& folder);
  static std::string Folder();

  /// "2027-01-01T01-20-00Z Ann.replay": the date (colons read as dashes) and the opponent's
  /// name with every character but letters, digits, '-' and '_' left out (at most 32).
  static std::string FileName(const std::string& date, const std::string& opponent);

  /// `name` itself for the first attempt, then "NAME-2.replay", "NAME-3.replay" ...
  static std::string FreeName(const std::string& name, int attempt);
  static constexpr int MAX_NAME_ATTEMPTS = 1000;
  /// Writes `text` as a new file in `folder` (which must exist): as `name`, or, when a file
  /// has that name already, as the first FreeName no file has. An existing file is never
  /// replaced. "" with `written` the name used, else what went wrong.
  static std::string WriteNewFile(const std::string& folder, const std::string& name, const std::string& text,
                                  std::string& written);

  /// Writes `text` into the folder as `name` (or a free name beside it: WriteNewFile) on a
  /// worker thread, then removes the oldest files
  /// beyond KEEP. The future gives "" once written, else what went wrong. Without a folder,
  /// an answer that is ready and empty.
  static std::shared_future<std::string> Keep(const std::string& name, const std::string& text);
  /// Waits until every replay handed over has been written (the end of the program, tests).
  static void WaitAll();
};

}  // namespace horde
