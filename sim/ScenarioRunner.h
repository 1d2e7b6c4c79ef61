#pragma once
// horde-sim --scenario: sets up a board from a scenario file (both armies as army entries, the
// side to move, the seed), applies its moves through the calls a player's presses end in
// (ReadyToStep, MakeStep), runs simulated time until nothing moves or fights, and prints one
// JSON line per event and finally every piece on the board. The format is in docs/sim.md.

#include <iosfwd>
#include <string>

namespace horde {

/// Runs the scenario at `path`, writing JSON lines to `out` and problems to `err`.
/// 0 when it ran, 2 for a scenario that cannot be read or is malformed, 1 when it did not
/// come to rest within the time limit.
int RunScenario(const std::string& path, std::ostream& out, std::ostream& err);

/// The same for a scenario given as JSON text (tests).
int RunScenarioText(const std::string& text, std::ostream& out, std::ostream& err);

}  // namespace horde
