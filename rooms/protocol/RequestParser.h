// Turns one text frame from a client into a typed request, or into the error that the service
// answers with. A pure function with no networking, so that it can be fuzzed in-process.
#pragma once

#include <string_view>

#include "rooms/protocol/ParserLimits.h"
#include "rooms/protocol/Request.h"

namespace horde::rooms {

/// Parses a frame. Never throws; any input yields either a request (code Success) or an
/// error code with the reason in problem.
ParsedRequest ParseRequest(std::string_view frame, const ParserLimits& limits);

/// Deepest nesting of arrays and objects in a JSON text (strings are skipped), read without
/// building anything so that hostile nesting is refused before a real parse.
std::size_t JsonNesting(std::string_view text);

}  // namespace horde::rooms
