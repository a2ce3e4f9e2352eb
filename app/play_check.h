#pragma once
// `lanerush check --play`: every level played by the autopilot, by slower autopilots and by
// players who do not play, in parallel, one line of results per level.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace lr {

/// Plays the named levels ("level1" … "level105" when `levels` is empty) by the autopilot, by
/// the autopilot with reaction delays of 0.25 s and 0.5 s, by an idle player, by a parker for
/// every place of parkingGrid() and by two swipe patterns, on `jobs` threads (0: one per core).
/// Prints one line per level, in level order. Returns 0 when the autopilot won every level and
/// no player who does not play won one, 1 otherwise, 2 for bad input.
int playLevels(const std::vector<std::string>& levels,
               const std::vector<std::filesystem::path>& sceneDirs, unsigned jobs,
               std::ostream& out, std::ostream& err);

} // namespace lr
