#pragma once
// The settings of this installation: which room server to use, the room service's keys, the
// room password and the two links of the about screen. Read from settings.json in the user's
// config folder, which is written with defaults (fresh random keys, mode 0600) on first run.
// The multiplayer manager and the about screen read them through Shared().
//
// The room password is five random digits per installation: two windows of one installation
// (the embedded server) meet at once; players on different machines copy the server
// operator's apiKey, secretKey and roomPassword into their files.

#include <string>

#include "rules/computer/HardSettings.h"

namespace horde {

class Settings {
 public:
  static constexpr const char* EMBEDDED_SERVER = "embedded";
  static constexpr int DEFAULT_PORT = 7171;  // the room service's own default (rooms/protocol/ServicePort.h)
  static constexpr const char* DEFAULT_GITHUB_PROFILE_URL = "https://github.com/";
  static constexpr const char* DEFAULT_CV_URL = "https://example.com/cv";

  /// UserFolders::ConfigFolder() + "/settings.json"; empty if there is no home folder.
  static std::string DefaultPath();

  /// Reads `path`, creating it with defaults if it is missing. A missing or bad value is
  /// logged (by name, never by value) and replaced by its default; the file is then rewritten
  /// with the repaired values after the original has been kept as `path` + ".bad". A file
  /// that cannot be read is left alone and the defaults are used for this run.
  static Settings Load(const std::string& path);
  /// Defaults with fresh keys, touching no file (the headless sim).
  static Settings Generated();

  /// The process-wide settings; loads DefaultPath() on first use.
  static Settings& Shared();
  /// Replaces the shared settings by those of `path` (tests); references stay valid.
  static void UseFile(const std::string& path);
  /// Replaces the shared settings by Generated() ones.
  static void UseGenerated();

  /// "embedded" or a host name or address of a room server.
  const std::string& Server() const { return server; }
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
  int ComputerThreads() const { return computerThreads > 0 ? computerThreads : computer::HardSettings::DefaultThreads(); }
  /// The file these came from; empty for generated settings.
  const std::string& Path() const { return path; }

  /// True for 64 hexadecimal characters.
  static bool IsHexKey(const std::string& text);
  /// True for five decimal digits.
  static bool IsRoomPassword(const std::string& text);

 private:
  Settings() = default;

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
};

}  // namespace horde
