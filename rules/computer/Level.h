#pragma once
// The strength of the computer opponent: Easy plays as the game always has (a random zombie,
// a random step, a random army), Normal by rules of thumb, Hard by searching sampled
// positions. Chosen on the options screen and by horde-sim.

#include <optional>
#include <string_view>

namespace horde::computer {

enum class Level { Easy, Normal, Hard };

/// "Easy", "Normal" or "Hard": the stored preference and the title's word.
const char* LevelName(Level level);
/// Reads "Easy", "Normal", "Hard" or their lower-case forms; none for anything else.
std::optional<Level> ParseLevel(std::string_view text);

}  // namespace horde::computer
