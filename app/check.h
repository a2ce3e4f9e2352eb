#pragma once
// `lanerush check`: validates scene files and prints each problem.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace lr {
/// Checks the named scenes (names or paths), or every scene file in the scene folders when
/// `scenes` is empty. Returns 0 when all are sound, 1 when any has a problem, 2 for bad input.
int checkScenes(const std::vector<std::string>& scenes,
                const std::vector<std::filesystem::path>& sceneDirs, std::ostream& out,
                std::ostream& err);
} // namespace lr
