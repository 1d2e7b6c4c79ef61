#pragma once
// The settings of this installation: which room server to use, the room service's keys, the
// room password and the two links of the about screen. Read from settings.json in the user's
// config folder, which is written with defaults (fresh random keys, mode 0600) on first run.
// The multiplayer manager and the about screen read them through Shared(). A file the game
// wrote carries "madeBy": "hidden-horde"; a file named on the command line without that mark
// is another program's (or the player's own) and is never rewritten.
//
// The room password is five random digits per installation: two windows of one installation
// (the embedded server) meet at once; players on different machines copy the server
// operator's apiKey, secretKey and roomPassword into their files.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "rules/computer/HardSettings.h"

namespace horde {

class Settings {
 public:
  static constexpr const char* EMBEDDED_SERVER = "embedded";
  static constexpr int DEFAULT_PORT = 7171;  // the room service's own default (rooms/protocol/ServicePort.h)
  static constexpr const char* DEFAULT_GITHUB_PROFILE_URL = "https://github.com/";
  static constexpr const char* DEFAULT_CV_URL = "https://example.com/cv";

  /// The key that marks a file the game wrote itself, with the value "hidden-horde".
  static constexpr const char* MADE_BY_KEY = "madeBy";
  /// The notice of a repaired file (TakeNotice), followed by the name of the kept copy.
  static constexpr const char* DAMAGED_NOTICE = "Your settings file was damaged. It was kept as";
  /// The notice of settings that cannot be kept (TakeNotice), followed by the file named.
  static constexpr const char* NOT_KEPT_NOTICE =
      "Your settings cannot be kept on this computer: new keys are used until the game closes, and another "
      "window of the game cannot play this one online. The file:";

  /// UserFolders::ConfigFolder() + "/settings.json"; empty if there is no home folder.
  static std::string DefaultPath();

  /// Reads the game's own settings file at `path`, creating it with defaults if it is
  /// missing. A file that is damaged (cut short, empty, no JSON object, nested too deep) or
  /// holds a bad value keeps every value that can still be read; a missing or bad one is
  /// logged (by name, never by value) and replaced by its default or a new key. The damaged
  /// file is then kept beside it (DamagedFile::AsideName) and replaced by the repaired one,
  /// under a lock, so two copies of the game repairing it at once end with the same keys; the
  /// player is owed a notice (TakeNotice). The two links, "hardPlayouts" and
  /// "computerThreads" may be left out.
  /// A file that cannot be read or made is left alone, the defaults with fresh keys are used
  /// for this run, and the player is owed a notice of that.
  static Settings Load(const std::string& path);
  /// Reads a settings file named on the command line. It must exist. One the game made (it
  /// carries the mark, or is the file at DefaultPath()) is read and repaired as Load does;
  /// any other is only read: its "server", "port", "apiKey", "secretKey" and "roomPassword"
  /// must be valid (a missing link is filled in for this run), else it is refused. Nullopt
  /// with the reason in `refusal` when refused.
  static std::optional<Settings> LoadNamed(const std::string& path, std::string& refusal);
  /// Defaults with fresh keys, touching no file (the headless sim).
  static Settings Generated();

  /// The process-wide settings; loads DefaultPath() on first use.
  static Settings& Shared();
  /// Replaces the shared settings by those of `path` (tests); references stay valid.
  static void UseFile(const std::string& path);
  /// Replaces the shared settings by LoadNamed(path): "" when done, else why the file is
  /// refused (the shared settings are then unchanged).
  static std::string UseNamedFile(const std::string& path);
  /// Replaces the shared settings by Generated() ones.
  static void UseGenerated();

  /// "embedded" or a host name or address of a room server; or several nodes of one cluster,
  /// separated by commas, each "host" or "host:port" (see Servers()).
  const std::string& Server() const { return server; }
  /// One room server of the "server" setting.
  struct ServerAddress {
    std::string host;
    int port = 0;
  };
  /// The servers "server" lists, in its order; an entry without a port has Port(). Empty for
  /// the embedded server.
  std::vector<ServerAddress> Servers() const;
  bool IsEmbeddedServer() const { return server == EMBEDDED_SERVER; }
  /// 1 to 65535.
  int Port() const { return port; }
  /// 64 hexadecimal characters each.
  const std::string& ApiKey() const { return apiKey; }
  const std::string& SecretKey() const { return secretKey; }
  /// Five decimal digits.
  const std::string& RoomPassword() const { return roomPassword; }
  /// http or https URLs (Device::IsWebUrl).
  const std::string& GithubProfileUrl() const { return githubProfileUrl; }
  const std::string& CvUrl() const { return cvUrl; }
  /// Playouts of the Hard computer's search per move ("hardPlayouts"): its strength and its
  /// time to think. Optional in the file, where a value outside 1 to MAX_HARD_PLAYOUTS is
  /// repaired; without it, the default budget of ComputerThreads() threads.
  int HardPlayouts() const {
    return hardPlayouts > 0 ? hardPlayouts : computer::HardSettings::DefaultPlayouts(ComputerThreads());
  }
  static constexpr int MAX_HARD_PLAYOUTS = 1'000'000;
  /// Threads the Hard computer thinks on ("computerThreads", 1 to HardSettings::MAX_THREADS).
  /// Optional in the file; without it, all cores but one.
  int ComputerThreads() const {
    return computerThreads > 0 ? computerThreads : computer::HardSettings::DefaultThreads();
  }
  /// The file these came from; empty for generated settings.
  const std::string& Path() const { return path; }
  /// What the player must be told about the file (it was damaged and repaired, where the
  /// damaged copy is kept, which values were set anew), once: the call clears it. "" when
  /// the file was whole. Never holds a key or the password.
  std::string TakeNotice();

  /// True for 64 hexadecimal characters.
  static bool IsHexKey(const std::string& text);
  /// True for five decimal digits.
  static bool IsRoomPassword(const std::string& text);

 private:
  using Json = nlohmann::ordered_json;  // keeps the file's own key order when it is rewritten
  /// A value of the file that is missing or bad, by name, and what replaces it.
  struct Fault {
    std::string name;
    std::string problem;
    std::string replacement;
  };
  /// The settings a file's values come to: the valid ones taken, the rest defaults or new
  /// keys; `faults` for the five the online game needs, `optionalFaults` for the others.
  struct Checked;
  static Checked Check(const Json& file);

  Settings() = default;
  /// The file's text: `file` (its other keys kept) with these values and the game's mark.
  std::string AsJson(const Json& kept) const;
  /// Keeps the damaged file aside and writes the repaired one; sets the notice.
  void Repair(const std::string& damage, const Json& keep, const Checked& checked);
  /// Takes read access from other users when the file has it (it holds the secret key).
  void MakePrivate() const;

  std::string server = EMBEDDED_SERVER;
  int port = DEFAULT_PORT;
  std::string apiKey;
  std::string secretKey;
  std::string roomPassword;
  std::string githubProfileUrl = DEFAULT_GITHUB_PROFILE_URL;
  std::string cvUrl = DEFAULT_CV_URL;
  /// 0 where the file leaves them out: worked out for this machine.
  int hardPlayouts = 0;
  int computerThreads = 0;
  std::string path;
  std::string notice;
};

struct Settings::Checked {
  Settings settings;
  std::vector<Fault> faults;
  std::vector<Fault> optionalFaults;
};

}  // namespace horde
