#pragma once
// horde-sim --replay FILE: reads a replay, checks it against the rules (every move legal, every
// fight as recorded, the end as recorded) and prints its events as --match prints a match's.

#include <iosfwd>
#include <string>

#include "platform/services/AssetsFolder.h"
#include "rules/PieceCatalog.h"
#include "rules/ReplayCheck.h"

namespace horde {

/// The piece templates of the game's scenes in `assetsDir`: the names a replay's armies use.
/// False with `error` when the scenes cannot be built.
bool SceneCatalog(const std::string& assetsDir, rules::PieceCatalog& catalog, std::string& error);

/// Reads and checks the replay at `path`; on success `replay` and `checked` hold it. False with
/// `error` "FILE: line N: why" (or "FILE: why" when the file cannot be read).
bool LoadReplay(const std::string& path, const rules::PieceCatalog& catalog, rules::Replay& replay,
                rules::CheckedReplay& checked, std::string& error);

/// The checked replay's events, one JSON line each, in the --match form (match index 0).
std::vector<std::string> ReplayEventLines(const rules::Replay& replay, const rules::CheckedReplay& checked);

/// Runs --replay: 0 when the replay adds up (its events on `out`), 2 with the line and the
/// reason on `err` when it does not.
int RunReplay(const std::string& path, std::ostream& out, std::ostream& err,
              const std::string& assetsDir = AssetsFolder::Find());

}  // namespace horde
