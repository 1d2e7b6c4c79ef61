/*
 * Reads settings from a JSON file and creates a new file with fresh keys. Each known name maps to
 * a reader that checks type and range before it stores the value, and FromJson runs these readers
 * on a copy, so a failure leaves the caller's settings unchanged. Rules between fields, and the
 * form of the keys, are not checked here but in ServiceSettings::Problem, so settings that were
 * read well may still be unfit to serve.
 */
#include "rooms/server/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "rooms/protocol/ConnectSignature.h"

namespace horde::rooms {

using nlohmann::json;

namespace {

using FieldReader = std::function<bool(const json&, ServiceSettings&)>;

// A number setting of ServiceSettings itself or of its parser limits, held to [min, max];
// whole-number fields take only whole numbers.
template <typename Owner, typename T>
FieldReader Number(T Owner::*field, double min, double max) {
  // Captures by value, because the reader lives on in the static table long after field, min and
  // max are gone.
  return [=](const json& value, ServiceSettings& settings) {
    if (!value.is_number()) return false;
    // JSON keeps whole and fractional numbers apart, so 5.0 is refused for a whole-number field
    // although its value is whole. A double field takes both 50 and 50.5.
    if (std::is_integral_v<T> && !value.is_number_integer()) return false;
    const double number = value.get<double>();
    // The check must come before the casts below: converting a double that does not fit the target
    // type is undefined. Each entry's bounds must therefore fit its field, as 65535 does for the
    // 16-bit port.
    if (number < min || number > max) return false;
    // Has to be decided at compile time, since a pointer to a ParserLimits member cannot be
    // applied to ServiceSettings.
    if constexpr (std::is_same_v<Owner, ParserLimits>) {
      settings.limits.*field = static_cast<T>(number);
    } else {
      settings.*field = static_cast<T>(number);
    }
    return true;
  };
}

// Takes any string, even an empty one.
FieldReader Text(std::string ServiceSettings::*field) {
  return [=](const json& value, ServiceSettings& settings) {
    if (!value.is_string()) return false;
    settings.*field = value.get<std::string>();
    return true;
  };
}

// Built on the first call and then shared. A setting without an entry here is refused as unknown,
// so a new field needs one before a file can set it.
const std::map<std::string, FieldReader>& Fields() {
  // Still fits a 32-bit int, whose largest value is 2147483647.
  constexpr double BIG = 1e9;
  static const std::map<std::string, FieldReader> fields = {
      {"listen", Text(&ServiceSettings::listenAddress)},
      {"port", Number(&ServiceSettings::port, 0, 65535)},
      {"appKey", Text(&ServiceSettings::appKey)},
      {"secretKey", Text(&ServiceSettings::secretKey)},
      {"maxFrameBytes", Number(&ServiceSettings::maxFrameBytes, 1, BIG)},
      {"maxConnections", Number(&ServiceSettings::maxConnections, 1, BIG)},
      {"maxRoomsPerUser", Number(&ServiceSettings::maxRoomsPerUser, 1, BIG)},
      {"maxRooms", Number(&ServiceSettings::maxRooms, 1, BIG)},
      {"maxRoomsListed", Number(&ServiceSettings::maxRoomsListed, 1, BIG)},
      {"requestsPerSecond", Number(&ServiceSettings::requestsPerSecond, 0.001, BIG)},
      {"requestBurst", Number(&ServiceSettings::requestBurst, 1, BIG)},
      {"maxStrikes", Number(&ServiceSettings::maxStrikes, 1, BIG)},
      {"maxAuthFailures", Number(&ServiceSettings::maxAuthFailures, 1, BIG)},
      {"pingIntervalMs", Number(&ServiceSettings::pingIntervalMs, 10, 60000)},
      {"handshakeTimeoutMs", Number(&ServiceSettings::handshakeTimeoutMs, 10, 600000)},
      {"authTimeoutMs", Number(&ServiceSettings::authTimeoutMs, 10, 600000)},
      {"maxClockSkewSeconds", Number(&ServiceSettings::maxClockSkewSeconds, 1, 86400)},
      {"maxNonces", Number(&ServiceSettings::maxNonces, 1, BIG)},
      {"maxUserNameBytes", Number(&ParserLimits::maxUserNameBytes, 1, 1024)},
      {"maxRoomNameBytes", Number(&ParserLimits::maxRoomNameBytes, 1, 1024)},
      {"maxMoveBytes", Number(&ParserLimits::maxMoveBytes, 1, BIG)},
      {"maxUsersPerRoom", Number(&ParserLimits::maxUsersPerRoom, 1, 1024)},
      {"maxTurnTime", Number(&ParserLimits::maxTurnTime, 0, BIG)},
      {"maxPropertyKeys", Number(&ParserLimits::maxPropertyKeys, 0, 100000)},
      {"maxPropertyKeyBytes", Number(&ParserLimits::maxPropertyKeyBytes, 1, 100000)},
      {"maxPropertyBytes", Number(&ParserLimits::maxPropertyBytes, 2, BIG)},
      {"openingTimeoutMs", Number(&ServiceSettings::openingTimeoutMs, 100, 600000)},
      {"awayGraceMs", Number(&ServiceSettings::awayGraceMs, 100, 3600000)},
      {"piecesFile", Text(&ServiceSettings::piecesFile)},
      {"redis", Text(&ServiceSettings::redisAddress)},
      {"nodeId", Number(&ServiceSettings::nodeId, 0, 1e6)},
      {"publicAddress", Text(&ServiceSettings::publicAddress)},
      {"ticketSecret", Text(&ServiceSettings::ticketSecret)},
  };
  return fields;
}

// Supplies the content of a newly created file. Each name must match one in Fields with a value
// inside its range, or the created file could not be read back. The cluster settings are left out,
// so a new file describes a standalone node.
json ToJson(const ServiceSettings& settings) {
  const ParserLimits& limits = settings.limits;
  return {
      {"listen", settings.listenAddress},
      {"port", settings.port},
      {"appKey", settings.appKey},
      {"secretKey", settings.secretKey},
      {"maxFrameBytes", settings.maxFrameBytes},
      {"maxConnections", settings.maxConnections},
      {"maxRoomsPerUser", settings.maxRoomsPerUser},
      {"maxRooms", settings.maxRooms},
      {"maxRoomsListed", settings.maxRoomsListed},
      {"requestsPerSecond", settings.requestsPerSecond},
      {"requestBurst", settings.requestBurst},
      {"maxStrikes", settings.maxStrikes},
      {"maxAuthFailures", settings.maxAuthFailures},
      {"pingIntervalMs", settings.pingIntervalMs},
      {"handshakeTimeoutMs", settings.handshakeTimeoutMs},
      {"authTimeoutMs", settings.authTimeoutMs},
      {"maxClockSkewSeconds", settings.maxClockSkewSeconds},
      {"maxNonces", settings.maxNonces},
      {"maxUserNameBytes", limits.maxUserNameBytes},
      {"maxRoomNameBytes", limits.maxRoomNameBytes},
      {"maxMoveBytes", limits.maxMoveBytes},
      {"maxUsersPerRoom", limits.maxUsersPerRoom},
      {"maxTurnTime", limits.maxTurnTime},
      {"maxPropertyKeys", limits.maxPropertyKeys},
      {"maxPropertyKeyBytes", limits.maxPropertyKeyBytes},
      {"maxPropertyBytes", limits.maxPropertyBytes},
      {"openingTimeoutMs", settings.openingTimeoutMs},
      {"awayGraceMs", settings.awayGraceMs},
      {"piecesFile", settings.piecesFile},
  };
}

}  // namespace

bool SettingsFile::FromJson(const json& object, ServiceSettings& settings, std::string& error) {
  if (!object.is_object()) {
    error = "the settings must be a JSON object";
    return false;
  }
  // Starts from the caller's values, so a setting the object does not name keeps what it had.
  ServiceSettings read = settings;
  for (const auto& [key, value] : object.items()) {
    auto field = Fields().find(key);
    if (field == Fields().end()) {
      error = "unknown setting \"" + key + "\"";
      return false;
    }
    if (!field->second(value, read)) {
      // The value itself is not quoted: it may be a key.
      error = "setting \"" + key + "\" has a value of the wrong type or range";
      return false;
    }
  }
  // Reached only when every entry was accepted: one bad entry discards the good ones before it as
  // well.
  settings = std::move(read);
  return true;
}

// Puts the path in front of each error, including those from FromJson, as in: path: unknown
// setting "prot".
bool SettingsFile::Read(const std::string& path, ServiceSettings& settings, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions turned off, a syntax error comes back as a discarded value. An empty file ends
  // up there too, since empty text is not JSON.
  const json object = json::parse(text.str(), nullptr, false);
  if (object.is_discarded()) {
    error = path + " is not valid JSON";
    return false;
  }
  if (!FromJson(object, settings, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Writes the default settings with two new keys. It fails if the path already exists, and it
// removes its own file again if the content could not be written whole.
bool SettingsFile::CreateWithNewKeys(const std::string& path, std::string& error) {
  ServiceSettings settings;
  // 32 random bytes make the 64 hexadecimal characters that Problem asks for.
  settings.appKey = ConnectSignature::RandomHex(32);
  settings.secretKey = ConnectSignature::RandomHex(32);
  const std::string text = ToJson(settings).dump(2) + "\n";
  // O_EXCL: never overwrite an operator's file; 0600: the keys are for this user only.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  // One write with no retry: fewer bytes than asked for counts as a failure.
  const ssize_t wrote = ::write(fd, text.data(), text.size());
  // A short write leaves errno as it was: the disk is full.
  const int writeError = wrote < 0 ? errno : ENOSPC;
  const bool whole = wrote == static_cast<ssize_t>(text.size());
  // close can report a write error that write itself did not, so its result counts as well. It
  // runs even after a failed write, so the descriptor is not leaked.
  const bool closed = ::close(fd) == 0;
  if (whole && closed) return true;
  // If all bytes were written, the failure came from close and errno is its own. Otherwise the
  // code saved before close is used, as close may have changed errno.
  error = "cannot write " + path + ": " + std::strerror(whole ? errno : writeError);
  // The file is this call's own: a half-written one would stop every later start.
  ::unlink(path.c_str());
  return false;
}

}  // namespace horde::rooms
