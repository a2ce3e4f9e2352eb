#pragma once
// What every frontend and test needs to start a game: the full registry and the scene folders.
#include <filesystem>
#include <vector>

#include "host/registry.h"

namespace lr {
/// Registers every behaviour and class-wide state of the game.
void registerAllBehaviours(Registry& registry);
/// The registry of the whole game, built once per call.
const Registry& gameRegistry();
/// Scene folders searched by name for the running program: `extra` first, then
/// $LANERUSH_SCENES, then the scenes of its data folders (app/data_places.h); never the current
/// folder.
std::vector<std::filesystem::path>
defaultSceneDirs(const std::vector<std::filesystem::path>& extra = {});
/// The first scene of the build (scenes/build.json), "splash" when the list is missing.
std::string firstSceneName(const std::vector<std::filesystem::path>& sceneDirs);
} // namespace lr
