// Turns one text frame from a client into a typed request, or into the error that the service
// answers with. A pure function with no networking, so that it can be fuzzed in-process.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rooms/protocol/ParserLimits.h"
#include "rooms/protocol/Request.h"

namespace horde::rooms {

/// Parses a frame. Never throws; any input yields either a request (code Success) or an
/// error code with the reason in problem.
ParsedRequest ParseRequest(std::string_view frame, const ParserLimits& limits);

/// A move request as the service's hot path reads it, into buffers kept from move to move.
struct PlainMove {
  std::optional<std::uint64_t> id;
  std::optional<std::uint64_t> seq;
  std::string room;
  std::string move;
  std::string scratch;
};

/// Reads a sendMove request straight from the frame, without building a JSON value. True only
/// when the frame is a valid request that ParseRequest would accept with the same fields;
/// false for anything else (ParseRequest then reads it and words the error).
bool ReadPlainMove(std::string_view frame, const ParserLimits& limits, PlainMove& move);

/// Deepest nesting of arrays and objects in a JSON text (strings are skipped), read without
/// building anything so that hostile nesting is refused before a real parse.
std::size_t JsonNesting(std::string_view text);

}  // namespace horde::rooms
