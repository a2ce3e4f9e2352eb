// The scene generator and a faulty level table: a typo or a range a designer gets wrong stops
// the generator with a message that names it, instead of writing scenes the game cannot play
// or a build list that names levels nobody wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "command_run.h"
#include "host/store/prefs_test_support.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct TableFault {
    const char* name;
    const char* pointer; ///< the value of the shipped table to change
    json value;
    const char* says; ///< what the generator's message holds
};
void PrintTo(const TableFault& f, std::ostream* os) { *os << f.name; }

class ScenegenTable : public ::testing::TestWithParam<TableFault> {
  protected:
    /// Runs the generator on the shipped table with one value changed.
    test::CommandResult generate(const char* pointer, const json& value) {
        std::ifstream in(fs::path(LANERUSH_SOURCE_DIR) / "tools" / "level_table.json");
        json table = json::parse(in, nullptr, true, true);
        table[json::json_pointer(pointer)] = value;
        const fs::path dir = folder_.path();
        std::ofstream(dir / "table.json") << table.dump(1);
        return test::runCommand(std::string(LANERUSH_SCENEGEN) + " --table " +
                                (dir / "table.json").string() + " --out " + (dir / "out").string());
    }
    test::StoreFolder folder_; ///< removed with what the generator wrote
};

TEST_P(ScenegenTable, StopsWithAMessageThatNamesTheFault) {
    const TableFault& f = GetParam();
    const test::CommandResult r = generate(f.pointer, f.value);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(f.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("scenes written"), std::string::npos) << r.out;
}

// The chapters in the shipped table: 0 is levels 1 to 15, 1 is 16 to 30, 6 the rail crossings
// of 91 to 105.
INSTANTIATE_TEST_SUITE_P(
    Faults, ScenegenTable,
    ::testing::Values(TableFault{"UnknownController", "/chapters/0/controller", "wheel",
                                 "unknown controller wheel"},
                      TableFault{"UnknownSpawner", "/chapters/0/traffic/spawner", "carspawnerx",
                                 "no spawner named carspawnerx"},
                      TableFault{"FiveLanes", "/chapters/0/traffic/lanes", json::array({5, 5}),
                                 "level 1: traffic takes 1 to 4 lanes, not 5"},
                      TableFault{"NoLanes", "/chapters/0/traffic/lanes", 0,
                                 "level 1: traffic takes 1 to 4 lanes, not 0"},
                      TableFault{"FourRailLanes", "/chapters/6/traffic/lanes", json::array({4, 4}),
                                 "level 91: a rail level has at most 3 lanes"},
                      TableFault{"TooFewLaneXs", "/defaults/lanes", json::array({-1.5, 0, 1.5}),
                                 "\"lanes\" needs the x of 4 lanes"},
                      TableFault{"PastTheLastLevel", "/chapters/6/levels", json::array({91, 106}),
                                 "level 106 is outside levels 1 to 105"},
                      TableFault{"ALevelInNoChapter", "/chapters/6/levels", json::array({91, 104}),
                                 "level 105 is in no chapter"},
                      TableFault{"ALevelInTwoChapters", "/chapters/1/levels", json::array({15, 30}),
                                 "level 15 is in two chapters"}),
    [](const ::testing::TestParamInfo<TableFault>& i) { return std::string(i.param.name); });

} // namespace
} // namespace lr
