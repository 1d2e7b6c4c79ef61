// The version of the wire protocol, sent in the service's hello and in every connect, so that
// later clients and services can tell each other apart.
#pragma once

namespace horde::rooms {

/// Bumped whenever a message changes in a way an older peer would misread.
constexpr int PROTOCOL_VERSION = 1;
/// The oldest client protocol this service still serves.
constexpr int MIN_PROTOCOL_VERSION = 1;
constexpr const char* SERVICE_NAME = "horde-rooms";
constexpr const char* SERVICE_VERSION = "0.1.0";

}  // namespace horde::rooms
