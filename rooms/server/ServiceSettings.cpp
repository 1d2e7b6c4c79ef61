/*
 * Checks a filled settings object and returns the first problem found, or an empty string. It
 * repeats bounds that SettingsFile also holds, because an embedding program can fill the fields
 * directly, and adds the rules that tie several fields together. The cluster rules apply only when
 * a Redis address is set.
 */
#include "rooms/server/ServiceSettings.h"

#include "rooms/protocol/ConnectSignature.h"

namespace horde::rooms {

std::string ServiceSettings::Problem() const {
  if (!ConnectSignature::IsKeyText(appKey)) return "appKey must be 64 hexadecimal characters";
  if (!ConnectSignature::IsKeyText(secretKey)) return "secretKey must be 64 hexadecimal characters";
  if (appKey == secretKey) return "appKey and secretKey must differ";
  if (listenAddress.empty()) return "listen address is empty";
  if (maxFrameBytes < 1024 || maxFrameBytes > 16 * 1024 * 1024) {
    return "maxFrameBytes must lie between 1024 and 16777216";
  }
  if (maxConnections < 1) return "maxConnections must be at least 1";
  if (maxRoomsPerUser < 1 || maxRooms < 1) return "maxRoomsPerUser and maxRooms must be at least 1";
  if (maxRoomsListed < 1) return "maxRoomsListed must be at least 1";
  // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
  if (!(requestsPerSecond > 0) || !(requestBurst >= 1)) {
    return "requestsPerSecond must be positive and requestBurst at least 1";
  }
  if (maxStrikes < 1 || maxAuthFailures < 1) return "maxStrikes and maxAuthFailures must be at least 1";
  if (pingIntervalMs < 10 || pingIntervalMs > 60000) {
    return "pingIntervalMs must lie between 10 and 60000";
  }
  if (handshakeTimeoutMs < 10 || authTimeoutMs < 10) return "timeouts must be at least 10 ms";
  if (maxClockSkewSeconds < 1) return "maxClockSkewSeconds must be at least 1";
  if (maxNonces < 1) return "maxNonces must be at least 1";
  if (limits.maxUsersPerRoom < 1) return "maxUsersPerRoom must be at least 1";
  // With frames of 32768 bytes, properties may take up to 31744.
  if (limits.maxPropertyBytes + 1024 > maxFrameBytes) {
    return "maxPropertyBytes must leave 1024 bytes of a frame for the rest of a request";
  }
  if (!redisAddress.empty()) {
    // The last colon splits host from port, so a host that itself contains colons still works.
    // Both parts must be present and the port all digits.
    const auto colon = redisAddress.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == redisAddress.size() ||
        redisAddress.find_first_not_of("0123456789", colon + 1) != std::string::npos) {
      return "redis must be host:port";
    }
    if (nodeId < 1) return "a node of a cluster (redis set) needs a nodeId of at least 1";
    if (!ConnectSignature::IsKeyText(ticketSecret)) {
      return "a node of a cluster (redis set) needs a ticketSecret of 64 hexadecimal characters";
    }
    if (ticketSecret == secretKey || ticketSecret == appKey) return "ticketSecret must differ from both keys";
    // A wildcard address names no host that a player redirected here could dial.
    if (publicAddress.empty() && (listenAddress == "0.0.0.0" || listenAddress == "::")) {
      return "a node listening on every address needs the publicAddress players reach it at";
    }
  }
  return {};
}

}  // namespace horde::rooms
