#pragma once
// The scene generator: writes the regular scenes of the game (the board's 105 buttons, the
// 105 levels from the level table) as ordinary scene files that are committed and that a
// designer can open. Run: build/scenegen --out scenes (see build/scenegen --help).
#include <filesystem>

#include <nlohmann/json.hpp>

namespace lr::gen {
/// Writes a scene file, pretty-printed with a stable key order.
void writeScene(const std::filesystem::path& dir, const nlohmann::json& scene);
/// scenes/build.json, scenes/splash.json, scenes/main_level.json.
void writeMenuScenes(const std::filesystem::path& dir);
/// scenes/level1.json … scenes/level105.json from tools/level_table.json.
void writeLevelScenes(const std::filesystem::path& dir, const std::filesystem::path& table);
} // namespace lr::gen
