// Everything an operator can set on a room service: where it listens, the installation's two
// keys, and every bound that protects it. Read from the server's settings file by
// SettingsFile, or filled in by a program that embeds the service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "rooms/protocol/ParserLimits.h"
#include "rooms/protocol/ServicePort.h"

namespace horde::rooms {

struct ServiceSettings {
  std::string listenAddress = "127.0.0.1";
  std::uint16_t port = DEFAULT_SERVICE_PORT;  ///< 0 picks a free port (see RoomServer::Port)

  /// The installation's keys, 64 hexadecimal characters each. No default: an installation
  /// that has none cannot serve.
  std::string appKey;
  std::string secretKey;

  std::size_t maxFrameBytes = 32 * 1024;
  std::size_t maxConnections = 16384;
  std::size_t maxRoomsPerUser = 4;
  std::size_t maxRooms = 20000;      ///< rooms of all users together (each may hold maxPropertyBytes)
  std::size_t maxRoomsListed = 100;  ///< rooms in one search answer
  double requestsPerSecond = 50;     ///< sustained rate per connection
  double requestBurst = 100;         ///< requests a connection may send at once
  int maxStrikes = 16;               ///< bad or refused requests before a connection is closed
  int maxAuthFailures = 3;           ///< failed connects before a connection is closed
  int pingIntervalMs = 3000;         ///< a silent peer is pinged after this, dropped after twice it
  int handshakeTimeoutMs = 5000;     ///< time for the WebSocket handshake
  int authTimeoutMs = 10000;         ///< time from open to a successful connect
  int maxClockSkewSeconds = 300;     ///< how far a connect's timestamp may be from ours
  std::size_t maxNonces = 200000;    ///< remembered connect nonces; beyond it connects are refused

  ParserLimits limits;  ///< lengths, property map bounds, users per room, turn time

  /// Fair matches: the game's piece templates (their prices, for the army check), as the
  /// game's data file; empty looks for the data beside the program (PieceTable::FindFile).
  std::string piecesFile;
  int openingTimeoutMs = 5000;  ///< time a side has for an opening or its seed once it owes it
  int awayGraceMs = 60000;      ///< time away a fair match's player may spend in all before it loses
  /// Makes each fair match's id; unset, 16 random bytes in hex. Not a setting of the file: a
  /// test fixes the ids to play one match again with the same salts.
  std::function<std::string()> matchIds;

  /// A node of a cluster: Redis's "host:port" (empty: a standalone node, no Redis), the
  /// node's id (at least 1 in a cluster; its rooms are named "n<id>-<number>"), and the
  /// "host:port" players reach it at (empty: the listen address and port).
  std::string redisAddress;
  int nodeId = 0;
  std::string publicAddress;
  /// The cluster's own secret (64 hex characters, the same on every node, known to no
  /// client): it signs the tickets of redirected joins. Never logged.
  std::string ticketSecret;

  /// Empty when the settings can serve, else what is wrong, in words for an operator.
  /// Never quotes a key.
  std::string Problem() const;
};

}  // namespace horde::rooms
