#include "platform/services/Settings.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/services/UserFolders.h"

namespace horde {

namespace {

using Json = nlohmann::ordered_json;  // keeps the file's own key order when it is rewritten

constexpr std::size_t KEY_BYTES = 32;             // 64 hexadecimal characters
constexpr std::uint32_t PASSWORD_RANGE = 100000;  // five decimal digits
constexpr std::size_t MAX_HOST_LENGTH = 253;

// Keys come from the operating system's generator, never from the game's seeded one.
void FillSecure(unsigned char* bytes, std::size_t count) {
  std::ifstream source("/dev/urandom", std::ios::binary);
  if (source.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count))) return;
  std::random_device device;
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(device());
}

std::string NewHexKey() {
  std::array<unsigned char, KEY_BYTES> bytes;
  FillSecure(bytes.data(), bytes.size());
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string key;
  for (unsigned char byte : bytes) {
    key += DIGITS[byte >> 4];
    key += DIGITS[byte & 0xf];
  }
  return key;
}

std::string NewRoomPassword() {
  // Rejecting the top partial bucket keeps every password equally likely.
  constexpr std::uint32_t limit = UINT32_MAX - UINT32_MAX % PASSWORD_RANGE;
  std::uint32_t draw;
  do FillSecure(reinterpret_cast<unsigned char*>(&draw), sizeof draw);
  while (draw >= limit);
  char text[8];
  std::snprintf(text, sizeof text, "%05u", static_cast<unsigned>(draw % PASSWORD_RANGE));
  return text;
}

bool IsServer(const std::string& text) {
  if (text == Settings::EMBEDDED_SERVER) return true;
  if (text.empty() || text.size() > MAX_HOST_LENGTH) return false;
  if (!std::isalnum(static_cast<unsigned char>(text.front())) && text.front() != '[') return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(".-:[]", c)) return false;
  return true;
}

void SyncFolder(const std::filesystem::path& file) {
  const int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

enum class WriteMode { CreateOnly, Replace };
enum class WriteResult { Written, AlreadyExists, Failed };

// Writes a whole file with mode 0600 under a temporary name and then links or renames it into
// place, so that no reader ever sees half a file and the secret key is never world-readable.
WriteResult WriteWholeFile(const std::string& path, const std::string& text, WriteMode mode) {
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  unlink(temporary.c_str());
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) return WriteResult::Failed;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(file, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  const bool complete = done == text.size() && fsync(file) == 0;
  close(file);
  WriteResult result = WriteResult::Failed;
  if (complete && mode == WriteMode::Replace) {
    if (rename(temporary.c_str(), path.c_str()) == 0) result = WriteResult::Written;
  } else if (complete) {
    // link() refuses an existing name: of two first runs at once, one file wins whole.
    if (link(temporary.c_str(), path.c_str()) == 0)
      result = WriteResult::Written;
    else if (errno == EEXIST)
      result = WriteResult::AlreadyExists;
  }
  const int failure = errno;  // for the caller's log line, past the clean-up below
  unlink(temporary.c_str());
  if (result == WriteResult::Written) SyncFolder(path);
  errno = failure;
  return result;
}

}  // namespace

bool Settings::IsHexKey(const std::string& text) {
  if (text.size() != 2 * KEY_BYTES) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool Settings::IsRoomPassword(const std::string& text) {
  if (text.size() != 5) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Settings::DefaultPath() {
  const std::string folder = UserFolders::ConfigFolder();
  return folder.empty() ? std::string() : folder + "/settings.json";
}

Settings Settings::Generated() {
  Settings settings;
  settings.apiKey = NewHexKey();
  settings.secretKey = NewHexKey();
  settings.roomPassword = NewRoomPassword();
  return settings;
}

Settings Settings::Load(const std::string& path) {
  if (path.empty()) {
    Log::Write("Settings: no home folder is set; using new settings for this run only");
    return Generated();
  }
  Settings settings = Generated();
  settings.path = path;
  auto asJson = [&settings](Json file) {
    file["server"] = settings.server;
    file["port"] = settings.port;
    file["apiKey"] = settings.apiKey;
    file["secretKey"] = settings.secretKey;
    file["roomPassword"] = settings.roomPassword;
    file["githubProfileUrl"] = settings.githubProfileUrl;
    file["cvUrl"] = settings.cvUrl;
    // Left out unless chosen, so that the defaults follow the machine the file is used on.
    if (settings.hardPlayouts > 0) file["hardPlayouts"] = settings.hardPlayouts;
    if (settings.computerThreads > 0) file["computerThreads"] = settings.computerThreads;
    return file.dump(2) + "\n";
  };

  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    switch (WriteWholeFile(path, asJson(Json::object()), WriteMode::CreateOnly)) {
      case WriteResult::Written:
        Log::Write("Settings: created " + path + " with new keys");
        return settings;
      case WriteResult::AlreadyExists:
        break;  // another copy of the game created it a moment ago: read that one
      case WriteResult::Failed:
        Log::Write("Settings: cannot create " + path + " (" + std::strerror(errno) +
                   "); using new settings for this run only");
        return settings;
    }
  }

  if (!std::filesystem::is_regular_file(path, error)) {
    Log::Write("Settings: " + path + " is not a regular file; using new settings for this run only");
    return settings;
  }
  std::ifstream input(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  if (!input.is_open() || input.bad()) {
    Log::Write("Settings: cannot read " + path + "; using new settings for this run only");
    return settings;
  }
  input.close();
  const std::string backup = path + ".bad";
  Json file = Json::parse(text, nullptr, false);
  if (!file.is_object()) {
    std::error_code renameError;
    std::filesystem::rename(path, backup, renameError);
    Log::Write("Settings: " + path + " is not a JSON object; kept it as " + backup + " and wrote defaults");
    if (renameError || WriteWholeFile(path, asJson(Json::object()), WriteMode::Replace) != WriteResult::Written)
      Log::Write("Settings: cannot rewrite " + path + "; using new settings for this run only");
    return settings;
  }

  // Each value is checked here, at the border; a bad one is named but never echoed, since it
  // may be a key or the password.
  bool repaired = false;
  auto reject = [&](const char* name, const char* expected, const char* replacement) {
    repaired = true;
    Log::Write(std::string("Settings: \"") + name + "\" in " + path + " is missing or not " + expected + "; using " +
               replacement);
  };
  auto readText = [&](const char* name, std::string& field, bool (*valid)(const std::string&), const char* expected,
                      const char* replacement) {
    const auto found = file.find(name);
    if (found != file.end() && found->is_string() && valid(found->get<std::string>()))
      field = found->get<std::string>();
    else
      reject(name, expected, replacement);
  };
  readText("server", settings.server, IsServer, "\"embedded\" or a host name", "\"embedded\"");
  const auto port = file.find("port");
  if (port != file.end() && port->is_number_integer() && port->get<long long>() >= 1 && port->get<long long>() <= 65535)
    settings.port = port->get<int>();
  else
    reject("port", "a whole number from 1 to 65535", std::to_string(DEFAULT_PORT).c_str());
  readText("apiKey", settings.apiKey, IsHexKey, "64 hexadecimal characters", "a new random key");
  readText("secretKey", settings.secretKey, IsHexKey, "64 hexadecimal characters", "a new random key");
  readText("roomPassword", settings.roomPassword, IsRoomPassword, "five decimal digits", "a new random password");
  readText("githubProfileUrl", settings.githubProfileUrl, Device::IsWebUrl, "an http or https URL",
           DEFAULT_GITHUB_PROFILE_URL);
  readText("cvUrl", settings.cvUrl, Device::IsWebUrl, "an http or https URL", DEFAULT_CV_URL);
  // Files written before the Hard computer existed lack its budget and threads: that is no
  // damage. A bad value is dropped from the file, and the machine's default used.
  auto readOptionalCount = [&](const char* name, int& field, int most, const std::string& expected) {
    const auto found = file.find(name);
    if (found == file.end()) return;
    if (found->is_number_integer() && found->get<long long>() >= 1 && found->get<long long>() <= most) {
      field = found->get<int>();
      return;
    }
    file.erase(found);
    reject(name, expected.c_str(), "the default of this machine");
  };
  readOptionalCount("hardPlayouts", settings.hardPlayouts, MAX_HARD_PLAYOUTS, "a whole number from 1 to 1000000");
  readOptionalCount("computerThreads", settings.computerThreads, computer::HardSettings::MAX_THREADS,
                    "a whole number from 1 to " + std::to_string(computer::HardSettings::MAX_THREADS));

  if (repaired) {
    std::error_code copyError;
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, copyError);
    if (!copyError)
      std::filesystem::permissions(backup, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   copyError);
    if (!copyError && WriteWholeFile(path, asJson(file), WriteMode::Replace) == WriteResult::Written)
      Log::Write("Settings: kept the previous " + path + " as " + backup + " and saved the repaired values");
    else
      Log::Write("Settings: cannot save the repaired values to " + path + "; using them for this run only");
    return settings;
  }

  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && (status.st_mode & 077) != 0) {
    chmod(path.c_str(), 0600);
    Log::Write("Settings: " + path + " was readable by other users; made it private (0600)");
  }
  return settings;
}

namespace {
std::unique_ptr<Settings>& SharedSlot() {
  static std::unique_ptr<Settings> shared;
  return shared;
}

void ReplaceShared(const Settings& settings) {
  auto& shared = SharedSlot();
  if (shared)
    *shared = settings;
  else
    shared = std::make_unique<Settings>(settings);
}
}  // namespace

Settings& Settings::Shared() {
  if (!SharedSlot()) ReplaceShared(Load(DefaultPath()));
  return *SharedSlot();
}

void Settings::UseFile(const std::string& path) { ReplaceShared(Load(path)); }

void Settings::UseGenerated() { ReplaceShared(Generated()); }

}  // namespace horde
