// The level scenes, built from the level table (tools/level_table.json): each level's row of
// values goes through the parts of the level builder (tools/scenegen_level.h) in the order
// their objects stand in the scene.
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/scenegen.h"
#include "tools/scenegen_level.h"

namespace lr::gen {
namespace {

json buildLevel(const LevelRow& row) {
    Level level(row);
    addHud(level);
    addRoad(level);
    addPlayer(level);
    addCleanupAndEnd(level);
    addTraffic(level);
    addStreet(level);
    addPressure(level);
    addHazards(level);
    return {{"name", level.self()},
            {"comment", "Level " + std::to_string(row.level()) +
                            ": written by scenegen from tools/level_table.json"},
            {"objects", std::move(level.objects)},
            {"templates", std::move(level.templates)}};
}

} // namespace

void writeLevelScenes(const std::filesystem::path& dir, const std::filesystem::path& table) {
    std::ifstream in(table, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + table.string());
    const json t = json::parse(in, nullptr, true, true);
    for (const json& chapter : t["chapters"]) {
        const int first = chapter["levels"][0].get<int>(), last = chapter["levels"][1].get<int>();
        for (int n = first; n <= last; ++n) {
            LevelRow row(t, chapter, n);
            writeScene(dir, buildLevel(row));
        }
    }
}

} // namespace lr::gen
