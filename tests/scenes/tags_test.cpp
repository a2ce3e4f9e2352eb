// The one list of tags against what uses them: every tag a shipped scene gives an object is one
// the list spells, every tag of the list is carried somewhere, and every tag a behaviour says it
// compares is on the list. A tag spelled differently in a scene and in a rule would otherwise
// never match, and nothing would say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/setup.h"
#include "core/tags.h"
#include "host/registry.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void collectTags(const json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        auto tag = j.find("tag");
        if (tag != j.end() && tag->is_string()) out.insert(tag->get<std::string>());
        for (auto& [key, value] : j.items())
            collectTags(value, out);
    } else if (j.is_array()) {
        for (auto& value : j)
            collectTags(value, out);
    }
}

std::set<std::string> listed() { return {std::begin(tags::kAll), std::end(tags::kAll)}; }

TEST(Tags, TheShippedScenesCarryExactlyTheListedTags) {
    std::set<std::string> carried;
    for (auto& e : fs::directory_iterator(fs::path(LANERUSH_SOURCE_DIR) / "scenes")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        collectTags(json::parse(in), carried);
    }
    carried.erase("Untagged"); // the host's own default, which no rule compares
    EXPECT_EQ(carried, listed());
}

TEST(Tags, EveryTagARuleComparesIsListed) {
    const std::set<std::string> all = listed();
    for (auto& type : gameRegistry().types())
        for (const std::string& tag : type->doc.tags)
            EXPECT_TRUE(all.count(tag)) << type->name << " compares \"" << tag << "\"";
}

} // namespace
} // namespace lr
