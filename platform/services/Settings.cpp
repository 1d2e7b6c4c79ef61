#include "platform/services/Settings.h"

#include <errno.h>
#include <sys/stat.h>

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

#include "platform/services/DamagedFile.h"
#include "platform/services/Device.h"
#include "platform/services/FileLock.h"
#include "platform/services/JsonNesting.h"
#include "platform/services/Log.h"
#include "platform/services/UserFolders.h"
#include "platform/services/WholeFile.h"

namespace horde {

namespace {

using Json = nlohmann::ordered_json;  // keeps the file's own key order when it is rewritten

constexpr std::size_t KEY_BYTES = 32;             // 64 hexadecimal characters
constexpr std::uint32_t PASSWORD_RANGE = 100000;  // five decimal digits
constexpr std::size_t MAX_HOST_LENGTH = 253;
constexpr unsigned SECRET_FILE_MODE = 0600;  // the file holds the secret key

// Keys come from the operating system's generator, never from the game's seeded one.
void FillSecure(unsigned char* bytes, std::size_t count) {
  std::ifstream source("/dev/urandom", std::ios::binary);
  // Only a full read counts; after a short or failed one the whole buffer is filled again from
  // random_device, one byte kept per call.
  if (source.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count))) return;
  std::random_device device;
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(device());
}

// Two digits per byte, high half first: 0xa7 becomes "a7", so 32 bytes give the 64 characters
// IsHexKey asks for.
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
  // The limit is 4294900000, a whole multiple of 100000; the 67296 values from there up are drawn
  // again, since they would favour the low passwords.
  std::uint32_t draw;
  do FillSecure(reinterpret_cast<unsigned char*>(&draw), sizeof draw);
  while (draw >= limit);
  char text[8];
  // Padding keeps leading zeros: a draw of 1200042 leaves 42 and gives "00042", which
  // IsRoomPassword accepts where "42" would fail.
  std::snprintf(text, sizeof text, "%05u", static_cast<unsigned>(draw % PASSWORD_RANGE));
  return text;
}

bool IsHost(const std::string& text) {
  if (text.empty() || text.size() > MAX_HOST_LENGTH) return false;
  if (!std::isalnum(static_cast<unsigned char>(text.front())) && text.front() != '[') return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(".-:[]", c)) return false;
  return true;
}

// One entry of the server list as host and port (0: none given). A port follows the one colon
// of a name or an IPv4 address, or the "]" of a bracketed IPv6 address; a bare IPv6 address
// ("fe80::1") has none. False when the entry is not a host.
bool SplitServer(const std::string& entry, std::string& host, int& port) {
  host = entry;
  port = 0;
  const auto colon = entry.rfind(':');
  const bool hasPort =
      colon != std::string::npos && (entry.find(':') == colon || (colon > 0 && entry[colon - 1] == ']'));
  if (hasPort) {
    const std::string digits = entry.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    port = std::stoi(digits);
    if (port < 1 || port > 65535) return false;
    host = entry.substr(0, colon);
  }
  return IsHost(host);
}

std::vector<std::string> ServerEntries(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    entries.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return entries;
    start = comma + 1;
  }
}

bool IsServer(const std::string& text) {
  if (text == Settings::EMBEDDED_SERVER) return true;
  if (text.empty()) return false;
  std::string host;
  int port = 0;
  for (const auto& entry : ServerEntries(text))
    if (!SplitServer(entry, host, port)) return false;
  return true;
}

}  // namespace

std::vector<Settings::ServerAddress> Settings::Servers() const {
  std::vector<ServerAddress> servers;
  if (IsEmbeddedServer()) return servers;
  for (const auto& entry : ServerEntries(server)) {
    ServerAddress address;
    if (!SplitServer(entry, address.host, address.port)) continue;
    if (address.port == 0) address.port = port;
    servers.push_back(std::move(address));
  }
  return servers;
}

// Capital digits pass as well, though NewHexKey writes small ones. The cast matters because the
// character tests are undefined for negative char values.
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

// The empty result is meaningful: Load takes it as "no place to store" and touches no file.
std::string Settings::DefaultPath() {
  const std::string folder = UserFolders::ConfigFolder();
  return folder.empty() ? std::string() : folder + "/settings.json";
}

// Only the keys and the password are random, and they differ on every call; the other fields keep
// their defaults and path stays empty.
Settings Settings::Generated() {
  Settings settings;
  settings.apiKey = NewHexKey();
  settings.secretKey = NewHexKey();
  settings.roomPassword = NewRoomPassword();
  return settings;
}

namespace {

constexpr const char* MADE_BY_GAME = "hidden-horde";

std::size_t SkipSpace(const std::string& text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// The value of the first `"name": value` in `text` that is complete: a text with its closing
// quote, `true` or `false`, or a whole number followed by a delimiter (a number cut off by the
// end of a file might have lost digits). Null when there is none.
Json FindValue(const std::string& text, const std::string& name) {
  const std::string quoted = "\"" + name + "\"";
  for (std::size_t found = text.find(quoted); found != std::string::npos; found = text.find(quoted, found + 1)) {
    std::size_t at = SkipSpace(text, found + quoted.size());
    if (at >= text.size() || text[at] != ':') continue;
    at = SkipSpace(text, at + 1);
    if (at < text.size() && text[at] == '"') {
      std::string value;
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && ++at >= text.size()) break;
        value += text[at];
      }
      if (at < text.size()) return value;
      continue;
    }
    const auto delimitedAt = [&](std::size_t end) {
      return end < text.size() && (std::isspace(static_cast<unsigned char>(text[end])) || text[end] == ',' ||
                                   text[end] == '}' || text[end] == ']');
    };
    for (const bool truth : {true, false}) {
      const std::string word = truth ? "true" : "false";
      if (text.compare(at, word.size(), word) == 0 && delimitedAt(at + word.size())) return truth;
    }
    const std::size_t start = at;
    if (at < text.size() && text[at] == '-') ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    const bool digits = at > start && std::isdigit(static_cast<unsigned char>(text[at - 1]));
    if (digits && delimitedAt(at) && at - start <= 18) return std::stoll(text.substr(start, at - start));
  }
  return nullptr;
}

// A settings file as read: its object when it reads as one, else the values that could still
// be found in its text, and why it is damaged.
struct FileRead {
  bool readable = false;
  std::string text;
  Json values = Json::object();
  std::string damage;  // "" when the file reads as a JSON object
};

FileRead ReadSettingsFile(const std::string& path) {
  FileRead read;
  std::ifstream input(path, std::ios::binary);
  read.text.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
  read.readable = input.is_open() && !input.bad();
  if (!read.readable) return read;
  // The game's own file is one level deep; a far deeper one is damage, and is never parsed.
  if (JsonNesting::DeeperThan(read.text)) {
    read.damage = "nested deeper than " + std::to_string(JsonNesting::MAX_DEPTH) + " levels";
  } else {
    Json parsed = Json::parse(read.text, nullptr, false);
    if (parsed.is_object()) {
      read.values = std::move(parsed);
      return read;
    }
    read.damage = "not a JSON object";
  }
  for (const char* name : {"server", "port", "apiKey", "secretKey", "roomPassword", "githubProfileUrl", "cvUrl",
                           "hardPlayouts", "computerThreads", Settings::MADE_BY_KEY}) {
    Json value = FindValue(read.text, name);
    if (!value.is_null()) read.values[name] = std::move(value);
  }
  return read;
}

bool IsMadeByGame(const Json& values) {
  const auto made = values.find(Settings::MADE_BY_KEY);
  return made != values.end() && made->is_string() && *made == MADE_BY_GAME;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// Keys of earlier versions of the game that nothing reads any more, with why: a file that
// still holds one plays as before, and the log says so once.
constexpr const char* RETIRED_KEYS[] = {"fairRooms"};
constexpr const char* RETIRED_WHY = "every online match is played in a fair room";

void TellOfRetiredKeys(const Json& values, const std::string& path) {
  if (!values.is_object()) return;
  for (const char* key : RETIRED_KEYS)
    if (values.contains(key))
      Log::Write(std::string("Settings: \"") + key + "\" in " + path + " is no longer read: " + RETIRED_WHY);
}

}  // namespace

Settings::Checked Settings::Check(const Json& file) {
  Checked checked{Generated(), {}, {}};
  Settings& settings = checked.settings;
  // Each value is checked here, at the border; a bad one is named but never echoed, since it
  // may be a key or the password.
  auto readText = [&](const char* name, std::string& field, bool (*valid)(const std::string&), const char* expected,
                      const char* replacement, bool required) {
    const auto found = file.find(name);
    if (found != file.end() && found->is_string() && valid(found->get<std::string>()))
      field = found->get<std::string>();
    else if (found != file.end() || required)
      (required ? checked.faults : checked.optionalFaults)
          .push_back({name, std::string("missing or not ") + expected, replacement});
  };
  auto readWhole = [&](const char* name, int& field, long long low, long long high, const char* replacement,
                       bool required) {
    const auto found = file.find(name);
    if (found != file.end() && found->is_number_integer() && found->get<long long>() >= low &&
        found->get<long long>() <= high)
      field = found->get<int>();
    else if (found != file.end() || required)
      (required ? checked.faults : checked.optionalFaults)
          .push_back({name, "missing or not a whole number from " + std::to_string(low) + " to " + std::to_string(high),
                      replacement});
  };
  readText("server", settings.server, IsServer, "\"embedded\" or a host name", "\"embedded\"", true);
  readWhole("port", settings.port, 1, 65535, "7171", true);
  readText("apiKey", settings.apiKey, IsHexKey, "64 hexadecimal characters", "a new random key", true);
  readText("secretKey", settings.secretKey, IsHexKey, "64 hexadecimal characters", "a new random key", true);
  readText("roomPassword", settings.roomPassword, IsRoomPassword, "five decimal digits", "a new random password", true);
  // The links of the about screen and the Hard computer's budget and threads may be left out:
  // their defaults serve (the computer's follow the machine). Only a value that is there and
  // wrong is damage.
  readText("githubProfileUrl", settings.githubProfileUrl, Device::IsWebUrl, "an http or https URL",
           DEFAULT_GITHUB_PROFILE_URL, false);
  readText("cvUrl", settings.cvUrl, Device::IsWebUrl, "an http or https URL", DEFAULT_CV_URL, false);
  readWhole("hardPlayouts", settings.hardPlayouts, 1, MAX_HARD_PLAYOUTS, "the default of this machine", false);
  readWhole("computerThreads", settings.computerThreads, 1, computer::HardSettings::MAX_THREADS,
            "the default of this machine", false);
  return checked;
}

std::string Settings::AsJson(const Json& kept) const {
  // The mark comes first, so that even a file cut short soon after its start is known.
  Json file;
  file[MADE_BY_KEY] = MADE_BY_GAME;
  for (const auto& [key, value] : kept.items()) file[key] = value;
  file["server"] = server;
  file["port"] = port;
  file["apiKey"] = apiKey;
  file["secretKey"] = secretKey;
  file["roomPassword"] = roomPassword;
  file["githubProfileUrl"] = githubProfileUrl;
  file["cvUrl"] = cvUrl;
  // Left out unless chosen, so that the defaults follow the machine the file is used on.
  for (const auto& [key, chosen] :
       {std::pair{"hardPlayouts", hardPlayouts}, std::pair{"computerThreads", computerThreads}})
    if (chosen > 0)
      file[key] = chosen;
    else
      file.erase(key);
  for (const char* key : RETIRED_KEYS) file.erase(key);
  return file.dump(2) + "\n";
}

Settings Settings::Load(const std::string& path) {
  // Settings that last this run only are told of: a second window of the game would draw
  // other keys, and the two would not meet online.
  auto forThisRunOnly = [](Settings settings, const std::string& where, const std::string& why) {
    Log::Write("Settings: " + why + "; using new settings for this run only");
    settings.notice = std::string(NOT_KEPT_NOTICE) + "\n" + where;
    return settings;
  };
  if (path.empty()) return forThisRunOnly(Generated(), "(no home folder)", "no home folder is set");
  Settings fresh = Generated();
  fresh.path = path;

  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    switch (WholeFile::Write(path, fresh.AsJson(Json::object()), WholeFile::Mode::CreateOnly, SECRET_FILE_MODE)) {
      case WholeFile::Result::Written:
        Log::Write("Settings: created " + path + " with new keys");
        return fresh;
      case WholeFile::Result::AlreadyExists:
        break;  // another copy of the game created it a moment ago: read that one
      case WholeFile::Result::Failed:
        return forThisRunOnly(fresh, path, "cannot create " + path + " (" + std::strerror(errno) + ")");
    }
  }
  if (!std::filesystem::is_regular_file(path, error))
    return forThisRunOnly(fresh, path, path + " is not a regular file");

  FileRead read = ReadSettingsFile(path);
  TellOfRetiredKeys(read.values, path);
  Checked checked = Check(read.values);
  if (read.readable && read.damage.empty() && checked.faults.empty() && checked.optionalFaults.empty()) {
    checked.settings.path = path;
    checked.settings.MakePrivate();
    return checked.settings;
  }
  // Repair under the lock, from the file as it is once we hold it: a second copy of the game
  // that found the same damage waits here and then reads the first one's repair, so both play
  // with the same keys.
  FileLock lock(path);
  read = ReadSettingsFile(path);
  if (!read.readable) return forThisRunOnly(fresh, path, "cannot read " + path);
  checked = Check(read.values);
  checked.settings.path = path;
  if (read.damage.empty() && checked.faults.empty() && checked.optionalFaults.empty()) {
    checked.settings.MakePrivate();
    return checked.settings;
  }
  checked.settings.Repair(read.damage, read.damage.empty() ? read.values : Json::object(), checked);
  return checked.settings;
}

void Settings::Repair(const std::string& damage, const Json& keep, const Checked& checked) {
  if (!damage.empty()) Log::Write("Settings: " + path + " is " + damage + "; keeping the values that can be read");
  std::vector<std::string> renewed;
  for (const auto& list : {checked.faults, checked.optionalFaults})
    for (const Fault& fault : list) {
      Log::Write("Settings: \"" + fault.name + "\" in " + path + " is " + fault.problem + "; using " +
                 fault.replacement);
      renewed.push_back("\"" + fault.name + "\"");
    }
  // The damaged file is kept whole beside it, private like the file, before the repair
  // replaces it in one step: whoever reads the settings meanwhile sees one or the other.
  const std::string aside = DamagedFile::AsideName(path);
  std::error_code copyError;
  std::filesystem::copy_file(path, aside, copyError);
  if (!copyError) chmod(aside.c_str(), 0600);
  const bool saved = !copyError && WholeFile::Write(path, AsJson(keep), WholeFile::Mode::Replace, SECRET_FILE_MODE) ==
                                       WholeFile::Result::Written;
  if (saved)
    Log::Write("Settings: kept the previous " + path + " as " + aside + " and saved the repaired values");
  else
    Log::Write("Settings: cannot save the repaired values to " + path + "; using them for this run only");
  notice = std::string(DAMAGED_NOTICE) + "\n" + (saved ? aside : path) + "\n" +
           (renewed.empty() ? std::string("Every value could still be read and was kept.")
                            : "Every value that could still be read was kept; " + Joined(renewed) +
                                  (renewed.size() == 1 ? " was" : " were") + " set anew.") +
           (saved ? "" : " The repair could not be saved and lasts until the game closes.");
}

void Settings::MakePrivate() const {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && (status.st_mode & 077) != 0) {
    chmod(path.c_str(), 0600);
    Log::Write("Settings: " + path + " was readable by other users; made it private (0600)");
  }
}

std::optional<Settings> Settings::LoadNamed(const std::string& path, std::string& refusal) {
  refusal.clear();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    refusal = "no settings file " + path;
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(path, error)) {
    refusal = path + " is not a regular file";
    return std::nullopt;
  }
  const FileRead read = ReadSettingsFile(path);
  if (!read.readable) {
    refusal = "cannot read " + path;
    return std::nullopt;
  }
  // The game's own file, marked or where the game keeps it, is mended as at a normal start.
  const std::string ownPath = DefaultPath();
  const bool own =
      IsMadeByGame(read.values) || (!ownPath.empty() && std::filesystem::equivalent(path, ownPath, error) && !error);
  if (own) return Load(path);
  // Any other file is read as it is and never written.
  const std::string notOurs = path + " is not a settings file the game made, and is left alone: ";
  if (!read.damage.empty()) {
    refusal = notOurs + "it is " + read.damage;
    return std::nullopt;
  }
  TellOfRetiredKeys(read.values, path);
  Checked checked = Check(read.values);
  if (!checked.faults.empty()) {
    refusal = notOurs + "\"" + checked.faults.front().name + "\" is " + checked.faults.front().problem;
    return std::nullopt;
  }
  for (const Fault& fault : checked.optionalFaults)
    Log::Write("Settings: \"" + fault.name + "\" in " + path + " is " + fault.problem + "; using " + fault.replacement +
               " for this run");
  checked.settings.path = path;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && (status.st_mode & 077) != 0)
    Log::Write("Settings: " + path + " holds the secret key and is readable by other users");
  return checked.settings;
}

std::string Settings::TakeNotice() {
  std::string taken;
  taken.swap(notice);
  return taken;
}

namespace {
// Holds null until the first ReplaceShared, which is how Shared() knows that nothing has been
// loaded.
std::unique_ptr<Settings>& SharedSlot() {
  static std::unique_ptr<Settings> shared;
  return shared;
}

// Assigning into the existing object keeps its address, so references from Shared() stay valid and
// show the new values.
void ReplaceShared(const Settings& settings) {
  auto& shared = SharedSlot();
  if (shared)
    *shared = settings;
  else
    shared = std::make_unique<Settings>(settings);
}
}  // namespace

// A UseFile or UseGenerated call made earlier fills the slot, and the default file is then neither
// read nor created here.
Settings& Settings::Shared() {
  if (!SharedSlot()) ReplaceShared(Load(DefaultPath()));
  return *SharedSlot();
}

void Settings::UseFile(const std::string& path) { ReplaceShared(Load(path)); }

std::string Settings::UseNamedFile(const std::string& path) {
  std::string refusal;
  if (auto settings = LoadNamed(path, refusal)) ReplaceShared(*settings);
  return refusal;
}

void Settings::UseGenerated() { ReplaceShared(Generated()); }

}  // namespace horde
