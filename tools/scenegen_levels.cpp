// The level scenes, built from the level table (tools/level_table.json): each level's row of
// values goes through the parts of the level builder (tools/scenegen_level.h) in the order
// their objects stand in the scene.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/progress_keys.h"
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

/// Every level from the first to the last in exactly one chapter, so that the build list and
/// the board never name a level the table does not write.
void checkChapters(const json& chapters) {
    std::vector<int> chapterOf(size_t(keys::kLastLevel) + 1, -1);
    for (size_t c = 0; c < chapters.size(); ++c) {
        const int first = chapters[c]["levels"][0].get<int>();
        const int last = chapters[c]["levels"][1].get<int>();
        for (int n = first; n <= last; ++n) {
            if (n < keys::kFirstLevel || n > keys::kLastLevel)
                throw std::runtime_error("level table: level " + std::to_string(n) +
                                         " is outside levels " + std::to_string(keys::kFirstLevel) +
                                         " to " + std::to_string(keys::kLastLevel));
            if (chapterOf[size_t(n)] >= 0)
                throw std::runtime_error("level table: level " + std::to_string(n) +
                                         " is in two chapters");
            chapterOf[size_t(n)] = int(c);
        }
    }
    for (int n = keys::kFirstLevel; n <= keys::kLastLevel; ++n)
        if (chapterOf[size_t(n)] < 0)
            throw std::runtime_error("level table: level " + std::to_string(n) +
                                     " is in no chapter");
}

} // namespace

void writeLevelScenes(const std::filesystem::path& dir, const std::filesystem::path& table) {
    std::ifstream in(table, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + table.string());
    const json t = json::parse(in, nullptr, true, true);
    checkChapters(t["chapters"]);
    for (const json& chapter : t["chapters"]) {
        const int first = chapter["levels"][0].get<int>(), last = chapter["levels"][1].get<int>();
        for (int n = first; n <= last; ++n) {
            LevelRow row(t, chapter, n);
            writeScene(dir, buildLevel(row));
        }
    }
}

} // namespace lr::gen
