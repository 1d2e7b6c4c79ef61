// Where the room service writes its log lines (one line per call, no trailing newline). The
// program prints them; an embedding game passes its diagnostic log or nothing.
#pragma once

#include <functional>
#include <string_view>

namespace horde::rooms {

using LogSink = std::function<void(std::string_view line)>;

}  // namespace horde::rooms
