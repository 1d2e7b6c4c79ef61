/*
 * Judges a filled-in ServiceSettings as a whole, whichever way it was filled. The checks run in a
 * fixed order and the first that fails decides the text, so an operator with several mistakes
 * learns of them one at a time.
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
  // Written as negated comparisons because every comparison with NaN is false: in this form a NaN
  // rate or burst is refused too.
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
  // With the default frame of 32768 bytes, maxPropertyBytes may be at most 31744; with the
  // smallest frame, 1024, only 0 passes.
  if (limits.maxPropertyBytes + 1024 > maxFrameBytes) {
    return "maxPropertyBytes must leave 1024 bytes of a frame for the rest of a request";
  }
  return {};
}

}  // namespace horde::rooms
