// The behaviour reference is written from the registry: the committed docs/behaviours.md must
// be what the code generates, and every behaviour, field and button operation must say what it
// does, so a level can be written from the reference alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/behaviour_reference.h"
#include "app/setup.h"
#include "host/registry.h"

#include "generated_file.h"

namespace {

std::string generated() {
    std::ostringstream out;
    lr::writeBehaviourReference(lr::gameRegistry(), out);
    return out.str();
}

TEST(BehaviourReference, CommittedFileIsWhatTheRegistryGenerates) {
    lr::test::expectGenerated(std::string(LANERUSH_SOURCE_DIR) + "/docs/behaviours.md", generated(),
                              "build/lanerush behaviours --markdown > docs/behaviours.md");
}

TEST(BehaviourReference, EveryBehaviourFieldAndOperationSaysWhatItDoes) {
    std::vector<std::string> missing;
    for (const auto& t : lr::gameRegistry().types()) {
        if (t->doc.about.empty()) missing.push_back(t->name + ": what it does");
        for (const auto& f : t->fields)
            if (f.meaning.empty()) missing.push_back(t->name + "." + f.name);
        for (const auto& o : t->operations)
            if (o.meaning.empty()) missing.push_back(t->name + " operation " + o.name);
    }
    std::string list;
    for (auto& m : missing)
        list += "\n  " + m;
    EXPECT_TRUE(missing.empty())
        << "described nowhere (add the words beside the field in its describe()):" << list;
}

TEST(BehaviourReference, ListsEveryRegisteredBehaviourByName) {
    const std::string md = generated();
    for (const auto& t : lr::gameRegistry().types())
        EXPECT_NE(md.find("`" + t->name + "`"), std::string::npos) << t->name;
}

// The hooks are read from the classes themselves; a few behaviours whose hooks matter to a
// designer (contact rules need a body or a trigger area) show them exactly.
TEST(BehaviourReference, HooksAreTheOnesEachClassOverrides) {
    struct Case {
        const char* type;
        std::vector<std::string> hooks;
    };
    const Case cases[] = {
        {"emtiaz", {"begin", "tick", "hitBegin", "zoneEnter"}},
        {"enemy", {"hitBegin", "hitEnd"}},
        {"rail", {"zoneEnter", "zoneExit"}},
        {"CameraMovement", {"begin", "lateTick"}},
        {"Joystick", {"begin", "tick", "physicsTick"}},
        {"CameraShake", {"created", "enabled", "tick"}},
        {"enemy7", {}},
        {"refillsd30", {"begin", "tick"}},
    };
    for (const Case& c : cases) {
        const lr::BehaviourType* t = lr::gameRegistry().find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_EQ(t->hooks, c.hooks) << c.type;
    }
}

TEST(BehaviourReference, NumberedFamiliesReadAsOneEntryWithTheirDefaults) {
    const std::string md = generated();
    EXPECT_NE(md.find("| `levels1` … `levels105` | object | `none` |"), std::string::npos);
    EXPECT_NE(md.find("## `refillsd18` … `refillsd52`"), std::string::npos);
    EXPECT_NE(md.find("| `z_<n>` | object |"), std::string::npos);
    // A gate of its own reads with its own number.
    EXPECT_NE(md.find("written: \"DEL17\""), std::string::npos);
    EXPECT_NE(md.find("| `Timer` | float | `6` | seconds |"),
              std::string::npos); // hold66's default
    EXPECT_NE(md.find("| `shakeAmount` | float | `0.7` | world units |"), std::string::npos);
}

} // namespace
