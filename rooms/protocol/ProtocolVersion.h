// The versions of the wire protocol, sent in the service's hello and in every connect, so that
// later clients and services can tell each other apart. This is the one list of versions and
// what each changes; docs/protocol.md ("Protocol versions") says the same for other clients.
#pragma once

namespace horde::rooms {

// Versions are numbered in the order they land. To add one: give it the next number, add a
// constant below for what it changes (the first version it holds for), make the service and
// the client ask for that constant, and describe it in docs/protocol.md.
//
//   1  Every request gets exactly one reply; a move also comes back to its mover as
//      moveCompleted.
//   2  A move is answered to its mover only when it is refused: an accepted move is the one
//      write of the opponent's moveCompleted, and the mover hears nothing more.
//   3  stopGame: a joined user stops the running game (a new startGame may follow); every
//      subscriber hears gameStopped. Earlier versions get UnknownRequest for it.
//   4  Fair matches, the service as a blind referee: a room created by this version is a fair
//      room (two players of this version or newer); each side commits to its army and a draw
//      seed, a fight's two openings are held until both arrive, the copycat's rank comes from
//      both sides' draw proofs, and at the end both seeds are opened and the record replayed
//      through the rules. Only the service decides the end; stopGame is a resignation. Room
//      info shows no properties of a fair room, and only its two players hear its match.

/// The newest version: what the service's hello offers and what the client speaks by default.
constexpr int PROTOCOL_VERSION = 4;
/// The oldest client protocol this service still serves.
constexpr int MIN_PROTOCOL_VERSION = 1;

/// From this version on, an accepted move gets neither a reply nor its own moveCompleted.
constexpr int QUIET_MOVES_SINCE = 2;

constexpr bool MovesAnsweredOnlyWhenRefused(int version) { return version >= QUIET_MOVES_SINCE; }

/// From this version on, a game can be stopped (stopGame, gameStopped).
constexpr int STOP_GAME_SINCE = 3;

constexpr bool CanStopGames(int version) { return version >= STOP_GAME_SINCE; }

/// From this version on, rooms are fair and their matches refereed blind.
constexpr int FAIR_PLAY_SINCE = 4;

constexpr bool PlaysFair(int version) { return version >= FAIR_PLAY_SINCE; }

/// The newest version whose matches exchange armies through room properties: what the
/// client library speaks by default while the game's own matches are played that way.
constexpr int NEWEST_RELAY_VERSION = FAIR_PLAY_SINCE - 1;

constexpr const char* SERVICE_NAME = "horde-rooms";
constexpr const char* SERVICE_VERSION = "0.4.0";

}  // namespace horde::rooms
