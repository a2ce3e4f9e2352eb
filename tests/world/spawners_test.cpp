// The seven timed spawners, driven frame by frame in a real game: countdown, threshold, the
// template drawn, where and how the copy is placed, and a list shorter than the index range.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "world/spawners.h"

namespace lr {
namespace {

using nlohmann::json;

// Four templates, told apart by name and tag.
json fourTemplates() {
    // The object is keyed by template name because the spawner lists refer to an entry as "@" plus
    // its key, so "@T2" stands for the template whose tag is "t2".
    json t = json::object();
    for (int i = 0; i < 4; ++i)
        t[lr::test::numbered("T", i)] = {{"tag", lr::test::numbered("t", i)},
                                         {"sprite", {{"size", {0.1, 0.1}}}}};
    return t;
}

// Types not named here, the four car and gem spawners among them, fall through to "carsenemy". A
// new type with another list field needs its own branch, because spawnerScene writes the list
// under this name and the list length test compares against it.
std::string listFieldOf(const std::string& type) {
    if (type == "streetinstantiat") return "street";
    if (type == "fireinstat" || type == "fireside") return "fire";
    return "carsenemy";
}

// One spawner object "S" of `type` with its list set to `list` and the other fields in `fields`.
json spawnerScene(const std::string& type, json fields, json list = {"@T0", "@T1", "@T2", "@T3"},
                  json placement = json::object()) {
    // `fields` is a copy, so the caller's object stays as it was. The type and the list are
    // written last and replace entries of the same name in `fields`.
    fields["type"] = type;
    fields[listFieldOf(type)] = list;
    json s = {{"name", "S"}, {"behaviours", json::array({fields})}};
    // Placement keys such as position, rotation and scale belong to the object, not to the
    // behaviour, so they go beside "name" and "behaviours".
    for (auto& [k, v] : placement.items())
        s[k] = v;
    return {{"name", "spawners"}, {"objects", json::array({s})}, {"templates", fourTemplates()}};
}

class Spawners : public test::GameFixture {
  protected:
    // Counting children counts spawns only because spawnerScene gives "S" no children of its own.
    size_t copies() { return obj("S").childCount(); }
    template <class T> float remaining() { return beh<T>("S")->remaining(); }
    /// Which templates come out over many spawns.
    std::set<std::string> namesSpawned(const std::string& type, json list) {
        // With a delay of 0 the countdown is always due, so 400 frames give about 400 draws. A
        // template inside the index range is then practically certain to turn up, and the returned
        // set shows the whole range.
        load(spawnerScene(type, {{"delayTimer", 0.0}}, list));
        run(400);
        std::set<std::string> names;
        SceneObject s = obj("S");
        for (size_t i = 0; i < s.childCount(); ++i)
            names.insert(s.child(i).name());
        return names;
    }
};

TEST_F(Spawners, EachDeclaresItsOwnFieldsInOrder) {
    // The names are held in vectors, so a field that moves within its type fails the test just as
    // a missing or renamed one does.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"carspawner", {"carsenemy", "carNum", "maxpos", "sec", "ls", "delayTimer"}},
        {"carspawnerbest", {"carsenemy", "carNum", "maxpos", "sec", "zz", "ls", "delayTimer"}},
        {"carspawnerenemy", {"carsenemy", "carNum", "maxpos", "sec", "ls", "delayTimer"}},
        {"carspawnergems", {"carsenemy", "carNum", "maxpos", "sec", "zz", "ls", "delayTimer"}},
        {"streetinstantiat", {"street", "streetNum", "maxpos", "sec", "zz", "ls", "delayTimer"}},
        {"fireinstat", {"fire", "carNum", "maxpos", "sec", "ls", "delayTimer"}},
        {"fireside", {"fire", "carNum", "ls", "delayTimer"}},
    };
    for (const auto& [type, names] : expected) {
        // The ASSERT leaves the test on a null type, before its fields are read.
        const BehaviourType* t = game().registry().find(type);
        ASSERT_NE(t, nullptr) << type;
        std::vector<std::string> got;
        for (const auto& f : t->fields)
            got.push_back(f.name);
        EXPECT_EQ(got, names) << type;
    }
}

// The scene checks can then report a list shorter than the index range.
TEST_F(Spawners, EachDeclaresTheListLengthItsDrawsNeed) {
    // The counts follow the draws: carspawnerenemy picks only indices 0 and 1 and needs 2
    // templates, fireinstat picks only index 0 and needs 1, and the others pick from four.
    const std::map<std::string, size_t> expected = {{"carspawner", 4},       {"carspawnerbest", 4},
                                                    {"carspawnerenemy", 2},  {"carspawnergems", 4},
                                                    {"streetinstantiat", 4}, {"fireinstat", 1},
                                                    {"fireside", 4}};
    for (const auto& [type, count] : expected) {
        const BehaviourType* t = game().registry().find(type);
        // This has to be an ASSERT, since the next checks read element 0 and an empty vector has
        // none.
        ASSERT_EQ(t->listMinimums.size(), 1u) << type;
        EXPECT_EQ(t->listMinimums[0].field, listFieldOf(type)) << type;
        EXPECT_EQ(t->listMinimums[0].count, count) << type;
    }
}

TEST_F(Spawners, MaxposDefaultsTo22ExceptForGems) {
    // fireside is left out because it declares no maxpos field.
    const std::map<std::string, float> expected = {
        {"carspawner", 2.2f},     {"carspawnerbest", 2.2f},   {"carspawnerenemy", 2.2f},
        {"carspawnergems", 0.0f}, {"streetinstantiat", 2.2f}, {"fireinstat", 2.2f},
    };
    for (const auto& [type, value] : expected) {
        load(spawnerScene(type, json::object()));
        const FieldInfo* f = game().registry().find(type)->field("maxpos");
        ASSERT_NE(f, nullptr);
        // The accessor gives an untyped pointer into the live behaviour, so the cast must match
        // the field's real type, float. The scene sets no maxpos, which leaves the default to be
        // read.
        EXPECT_EQ(*static_cast<float*>(f->access(*obj("S").behaviourAt(0))), value) << type;
    }
}

// From 1.0, two frames of 0.25 s leave 0.5, and 400 frames at time scale 0 take nothing off. Once
// time runs again, the first frame leaves 0.25 without a spawn and the second reaches 0 and
// spawns.
TEST_F(Spawners, TimeScaleZeroFreezesTheCountdown) {
    load(spawnerScene("carspawner", {{"delayTimer", 1.0}}));
    run(2, 0.25);
    EXPECT_FLOAT_EQ(remaining<carspawner>(), 0.5f);
    game().setTimeScale(0);
    run(400, 0.25);
    EXPECT_FLOAT_EQ(remaining<carspawner>(), 0.5f);
    EXPECT_EQ(copies(), 0u);
    game().setTimeScale(1);
    run(1, 0.25);
    EXPECT_EQ(copies(), 0u);
    run(1, 0.25);
    EXPECT_EQ(copies(), 1u);
}

// One row of the rate table: `delayTimer` and `dt` are in seconds, and `frames` is the number of
// frames of length `dt` to run before counting.
struct RateCase {
    std::string type;
    double delayTimer;
    double dt;
    int frames;
    size_t expectedCopies;
};

class SpawnRate : public Spawners, public ::testing::WithParamInterface<RateCase> {};

// Threshold-3 spawners spawn on every frame once delayTimer is at most 3 s plus one frame;
// the others wait delayTimer; with 4 s a threshold-3 spawner spawns once a second.
TEST_P(SpawnRate, SpawnsOnTheExpectedFrames) {
    const RateCase& c = GetParam();
    load(spawnerScene(c.type, {{"delayTimer", c.delayTimer}}));
    run(c.frames, c.dt);
    EXPECT_EQ(copies(), c.expectedCopies);
}

// A countdown from 3.5 in steps of 0.25 meets the threshold of 3 on every second frame, so 40
// frames give 20 copies. From 4.0 it takes four frames, giving 10, and three frames give none.
// Steps of 0.25 are exact in binary, so these countdowns land on the threshold without rounding;
// the rows with 1/60 s are due on every frame and do not depend on it.
INSTANTIATE_TEST_SUITE_P(Table, SpawnRate,
                         ::testing::Values(RateCase{"carspawnerbest", 3.0, 1.0 / 60, 120, 120},
                                           RateCase{"carspawnerenemy", 3.0, 1.0 / 60, 120, 120},
                                           RateCase{"carspawnergems", 3.0, 1.0 / 60, 120, 120},
                                           RateCase{"carspawnerbest", 0.5, 1.0 / 60, 90, 90},
                                           RateCase{"carspawnergems", 3.25, 0.25, 40, 40},
                                           RateCase{"carspawnerenemy", 3.5, 0.25, 40, 20},
                                           RateCase{"carspawnerbest", 4.0, 0.25, 40, 10},
                                           RateCase{"carspawnergems", 4.0, 0.25, 3, 0},
                                           RateCase{"carspawner", 1.0, 0.25, 40, 10},
                                           RateCase{"carspawner", 1.0, 0.25, 3, 0},
                                           RateCase{"streetinstantiat", 0.5, 0.25, 40, 20},
                                           RateCase{"fireinstat", 0.0, 1.0 / 60, 30, 30},
                                           RateCase{"fireside", 2.0, 0.25, 40, 5}),
                         [](const auto& info) {
                             // Test names must be unique within the suite and types repeat in the
                             // table, so the row index is appended.
                             return info.param.type + "_" + std::to_string(info.index);
                         });

// A frame of 10 s spans twenty delays of 0.5 s, yet one copy is made and the countdown restarts
// from the full delay. Nothing of the overshoot is carried into the next round.
TEST_F(Spawners, ALongFrameYieldsOneSpawn) {
    for (std::string type : {"carspawner", "carspawnerbest", "fireside"}) {
        load(spawnerScene(type, {{"delayTimer", 0.5}}));
        run(1, 10.0);
        EXPECT_EQ(copies(), 1u) << type;
    }
    // The scene of the last loop entry, fireside, is still loaded here, so the order of the list
    // above matters.
    EXPECT_FLOAT_EQ(remaining<fireside>(), 0.5f);
}

// The countdown stops at 0.5 while the behaviour is disabled and goes on from there, not from 1.0:
// one frame after enabling leaves 0.25, and the next spawns and resets it to 1.0.
TEST_F(Spawners, DisabledCarspawnerKeepsItsCountdown) {
    load(spawnerScene("carspawner", {{"delayTimer", 1.0}}));
    run(2, 0.25);
    beh<carspawner>("S")->setEnabled(false);
    run(100, 0.25);
    EXPECT_FLOAT_EQ(remaining<carspawner>(), 0.5f);
    EXPECT_EQ(copies(), 0u);
    beh<carspawner>("S")->setEnabled(true);
    run(1, 0.25);
    EXPECT_FLOAT_EQ(remaining<carspawner>(), 0.25f);
    run(1, 0.25);
    EXPECT_EQ(copies(), 1u);
    EXPECT_FLOAT_EQ(remaining<carspawner>(), 1.0f);
}

TEST_F(Spawners, FireinstatAlwaysSpawnsTheFirstTemplate) {
    // T2 stands first in this list, which shows that the choice goes by position in the list and
    // not by template name.
    EXPECT_EQ(namesSpawned("fireinstat", {"@T2", "@T0", "@T1", "@T3"}),
              std::set<std::string>{"T2"});
    EXPECT_EQ(namesSpawned("fireinstat", {"@T1"}), std::set<std::string>{"T1"});
    EXPECT_EQ(beh<fireinstat>("S")->carNum, 0);
}

TEST_F(Spawners, TemplatesAreDrawnFromTheIndexRange) {
    // The list holds four templates, but T2 and T3 never come out because the draw stops at index
    // 1.
    EXPECT_EQ(namesSpawned("carspawnerenemy", {"@T0", "@T1", "@T2", "@T3"}),
              (std::set<std::string>{"T0", "T1"}));
    EXPECT_EQ(namesSpawned("fireside", {"@T0", "@T1", "@T2", "@T3"}),
              (std::set<std::string>{"T0", "T1", "T2", "T3"}));
}

TEST_F(Spawners, CarNumHoldsTheIndexOfTheLatestSpawn) {
    load(spawnerScene("streetinstantiat", {{"delayTimer", 0.0}}));
    for (int i = 0; i < 20; ++i) {
        run();
        SceneObject s = obj("S");
        int32_t n = beh<streetinstantiat>("S")->carNum;
        // A new copy is appended as the last child, so the last child's name must match the index
        // left in carNum. Checking after each single frame keeps a later draw from overwriting it
        // first.
        EXPECT_EQ(s.child(s.childCount() - 1).name(), lr::test::numbered("T", n));
    }
}

// One row of the placement table, with the scale and angle expected in the spawner's own space.
struct PlacementCase {
    std::string type;
    vec3 scale;
    float localAngle; // degrees about z, relative to the spawner
};

class SpawnPlacement : public Spawners, public ::testing::WithParamInterface<PlacementCase> {};

// The spawner is turned by 30° and scaled by 2: the copy is its child, spawned at its place
// and turned with it, then given the family's local scale and (cars, gems) local rotation.
TEST_P(SpawnPlacement, CopyIsAChildWithTheFamilysScaleAndRotation) {
    const PlacementCase& c = GetParam();
    json fields = {{"delayTimer", 0.0}};
    // fireside has no such field, so its scene is built without it.
    if (c.type != "fireside") fields["maxpos"] = 0.0; // the band spawners then stay at x = 0
    load(spawnerScene(c.type, fields, {"@T0", "@T1", "@T2", "@T3"},
                      {{"position", {0, 4, 1}}, {"rotation", 30}, {"scale", 2}}));
    run();
    ASSERT_EQ(copies(), 1u);
    SceneObject c0 = obj("S").child(0);
    EXPECT_EQ(c0.parent(), obj("S"));
    EXPECT_EQ(c0.localScale(), c.scale);
    // The angle is local, so the spawner's own 30° is not in it: a car shows 90 here although it
    // stands at 120 in the world.
    EXPECT_NEAR(angleZ(c0.localRotation()), c.localAngle, 1e-3);
    EXPECT_NEAR(c0.position().y, 4, 1e-4);
    EXPECT_NEAR(c0.position().z, 1, 1e-4);
    // World scale multiplies the parent's 2 by the local scale, so a carspawner copy with local x
    // scale 17 measures 34. Values that pass through the turned and scaled parent are compared
    // with a tolerance, the local scale exactly.
    EXPECT_NEAR(c0.lossyScale().x, 2 * c.scale.x, 1e-3);
}

// Each type appears once, so its name alone is a unique test name.
INSTANTIATE_TEST_SUITE_P(
    Table, SpawnPlacement,
    ::testing::Values(PlacementCase{"carspawner", {17, 19, 0}, 90},
                      PlacementCase{"carspawnerbest", {21, 25, 0}, 90},
                      PlacementCase{"carspawnerenemy", {21, 25, 0}, 90},
                      PlacementCase{"carspawnergems", {106.6667f, 106.6667f, 0}, 0},
                      PlacementCase{"streetinstantiat", {1, 1, 1}, 0},
                      PlacementCase{"fireinstat", {66.66666f, 66.66666f, 66.66666f}, 0},
                      PlacementCase{"fireside", {1, 1, 1}, 0}),
    [](const auto& info) { return info.param.type; });

TEST_F(Spawners, BandSpawnsAtAnAbsoluteWorldX) {
    // maxpos left at 0: world x is 0, though the spawner stands at x = 5.
    load(spawnerScene("carspawnergems", {{"delayTimer", 0.0}}, {"@T0", "@T1", "@T2", "@T3"},
                      {{"position", {5, 0, 0}}}));
    run(30);
    for (size_t i = 0; i < obj("S").childCount(); ++i)
        EXPECT_NEAR(obj("S").child(i).position().x, 0, 1e-5);

    load(spawnerScene("fireinstat", {{"delayTimer", 0.0}, {"maxpos", 2.0}},
                      {"@T0", "@T1", "@T2", "@T3"}, {{"position", {5, 0, 0}}}));
    // A delay of 0 gives a copy per frame, and some 300 draws over -2 to 2 are enough to expect
    // one in each outer half unit.
    run(300);
    // Both start outside the band on the wrong side, so the first copy replaces them. Had nothing
    // spawned, they would fail the last two checks.
    float lo = 10, hi = -10;
    for (size_t i = 0; i < obj("S").childCount(); ++i) {
        float x = obj("S").child(i).position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_GE(lo, -2.0f);
    EXPECT_LE(hi, 2.0f);
    EXPECT_LT(lo, -1.5f);
    EXPECT_GT(hi, 1.5f);
}

// One draw in four hits the only template, so 200 frames give about 50 copies; the limits of 20
// and 100 leave wide room for chance.
TEST_F(Spawners, ShortListSkipsTheSpawnAndSaysSoOnce) {
    load(spawnerScene("carspawner", {{"delayTimer", 0.0}}, {"@T0"}));
    run(200);
    size_t made = copies();
    EXPECT_GT(made, 20u);
    EXPECT_LT(made, 100u);
    for (size_t i = 0; i < made; ++i)
        EXPECT_EQ(obj("S").child(i).name(), "T0");
    int lines = 0;
    // Each comparison adds 0 or 1, so the sum is the number of matching log lines, and about 150
    // skipped spawns must still give just one.
    for (const auto& l : game().log().lines())
        lines +=
            l.find("carspawner on S: carsenemy holds 1 of the 4 templates") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(Spawners, EmptyListNeverSpawnsButKeepsCounting) {
    load(spawnerScene("carspawnerbest", {{"delayTimer", 4.0}}, json::array()));
    run(10, 0.25);
    EXPECT_EQ(copies(), 0u);
    // The countdown reaches the threshold of 3 on frames 4 and 8 and restarts from 4 each time,
    // even with nothing to spawn. Frames 9 and 10 then leave 3.5.
    EXPECT_FLOAT_EQ(remaining<carspawnerbest>(), 4.0f - 2 * 0.25f);
}

TEST_F(Spawners, RemovingTheSpawnerRemovesItsCopies) {
    load(spawnerScene("fireside", {{"delayTimer", 0.0}}));
    run(5);
    size_t before = game().liveObjectCount();
    game().remove(obj("S"));
    run();
    // Five frames with a delay of 0 made five copies; with the spawner itself that is six objects
    // gone.
    EXPECT_EQ(game().liveObjectCount(), before - 6);
}

} // namespace
} // namespace lr
