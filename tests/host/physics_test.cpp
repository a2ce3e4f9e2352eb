// The physics layer driven through a real game: scenes loaded from JSON text, behaviours from
// a local registry, fixed frames of 1/60 s (physics steps of 0.02 s).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/behaviour.h"
#include "host/game.h"

namespace {

using lr::Behaviour;
using lr::SceneObject;
using lr::TypeBuilder;
using lr::vec2;
using lr::vec3;

constexpr double kFrame = 1.0 / 60.0;

// Writes down every contact hook it receives, with the other object's name.
struct Recorder : Behaviour {
    std::vector<std::string> log;
    static void describe(TypeBuilder<Recorder>&) {}
    void hitBegin(SceneObject o) override { log.push_back("hitBegin " + o.name()); }
    void hitEnd(SceneObject o) override { log.push_back("hitEnd " + o.name()); }
    void zoneEnter(SceneObject o) override { log.push_back("zoneEnter " + o.name()); }
    void zoneExit(SceneObject o) override { log.push_back("zoneExit " + o.name()); }
    int count(const std::string& kind) const {
        int n = 0;
        for (const auto& l : log)
            n += l.rfind(kind + " ", 0) == 0 ? 1 : 0;
        return n;
    }
};

// Moves its object once `delay` scaled seconds have passed, in one of these ways:
//  transform  sets the position every frame (velocity × frame time)
//  jump       sets the position once, moved by `velocity`
//  velocity   sets the body's velocity every physics step
//  move       movePosition by velocity × step every physics step
//  force      adds `force` every physics step
//  forceOnce  adds `force` once, from tick
struct Driver : Behaviour {
    std::string mode = "transform";
    vec2 velocity{0, 0};
    vec2 force{0, 0};
    float delay = 0;
    int forceSteps = 0; // physics steps that added the force
    bool jumped = false;
    static void describe(TypeBuilder<Driver>& t) {
        t.field("mode", &Driver::mode)
            .field("velocity", &Driver::velocity)
            .field("force", &Driver::force)
            .field("delay", &Driver::delay);
    }
    bool going() const { return clock() >= static_cast<double>(delay); }
    void tick() override {
        if (!going()) return;
        SceneObject o = object();
        if (mode == "transform") o.setPosition(o.position() + vec3(velocity * deltaTime(), 0));
        if (mode == "jump" && !jumped) {
            o.setPosition(o.position() + vec3(velocity, 0));
            jumped = true;
        }
        if (mode == "forceOnce" && forceSteps == 0) {
            o.body().addForce(force);
            forceSteps = 1;
        }
    }
    void physicsTick() override {
        if (!going()) return;
        SceneObject o = object();
        if (mode == "velocity") o.body().setVelocity(velocity);
        if (mode == "move") o.body().movePosition(vec2(o.position()) + velocity * deltaTime());
        if (mode == "force") {
            o.body().addForce(force);
            ++forceSteps;
        }
    }
};

// Acts on the first zoneEnter / hitBegin it receives with each other object.
struct Reactor : Behaviour {
    std::string action; // removeOther, removeSelf, boxOffSelf, boxOffOther, deactivateOther
    static void describe(TypeBuilder<Reactor>& t) { t.field("action", &Reactor::action); }
    void react(SceneObject other) {
        if (action == "removeOther") remove(other);
        if (action == "removeSelf") remove(object());
        if (action == "boxOffSelf") object().setBoxEnabled(false);
        if (action == "boxOffOther") other.setBoxEnabled(false);
        if (action == "deactivateOther") other.setActive(false);
    }
    void hitBegin(SceneObject o) override { react(o); }
    void zoneEnter(SceneObject o) override { react(o); }
};

// Moved by setting its position every frame: `perFrame` for `turnEvery` frames, then back the
// other way as long (never turns with 0). Writes down where its box stood at each physics step
// and the steps at which it was told of entering and leaving an area.
struct Shuttle : Behaviour {
    vec2 perFrame{0, 0};
    int turnEvery = 0;
    int frames = 0, steps = 0;
    std::vector<vec2> atStep;       // the object's place during each step
    std::vector<std::string> heard; // "enter 12", "exit 30"
    static void describe(TypeBuilder<Shuttle>& t) {
        t.field("perFrame", &Shuttle::perFrame).field("turnEvery", &Shuttle::turnEvery);
    }
    void physicsTick() override {
        ++steps;
        atStep.push_back(vec2(object().position()));
    }
    void tick() override {
        if (turnEvery > 0 && frames > 0 && frames % turnEvery == 0) perFrame = -perFrame;
        ++frames;
        object().setPosition(object().position() + vec3(perFrame, 0));
    }
    void zoneEnter(SceneObject) override { heard.push_back("enter " + std::to_string(steps)); }
    void zoneExit(SceneObject) override { heard.push_back("exit " + std::to_string(steps)); }
};

lr::Registry makeRegistry() {
    lr::Registry r;
    r.add<Recorder>("Recorder");
    r.add<Driver>("Driver");
    r.add<Reactor>("Reactor");
    r.add<Shuttle>("Shuttle");
    return r;
}

// A probe: a small dynamic body without gravity.
std::string probe(const std::string& name, vec2 at, const std::string& extra = "",
                  const std::string& behaviours = R"([{"type": "Recorder"}])") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + R"(], "body": {"gravityScale": 0}, "box": {"size": [0.5, 0.5]},
              "behaviours": )" +
           behaviours + (extra.empty() ? "" : ", " + extra) + "}";
}

class PhysicsTest : public ::testing::Test {
  protected:
    lr::Registry registry = makeRegistry();
    std::unique_ptr<lr::Game> game;

    void load(const std::string& objects, const std::string& templates = "{}",
              const std::string& gravity = "[0, 0]") {
        lr::GameOptions options;
        options.memoryPrefs = true;
        game = std::make_unique<lr::Game>(registry, options);
        const std::string text = R"({"name": "physics", "settings": {"gravity": )" + gravity +
                                 R"(, "fixedStep": 0.02}, "objects": [)" + objects +
                                 R"(], "templates": )" + templates + "}";
        std::string error;
        ASSERT_TRUE(game->loadSceneText(text, "physics.json", &error)) << error;
    }
    void run(double seconds, double frame = kFrame) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            game->frame(frame);
    }
    SceneObject find(const std::string& path) const {
        SceneObject o = game->find(path);
        EXPECT_TRUE(o.valid()) << path;
        return o;
    }
    const std::vector<std::string>& log(const std::string& path) const {
        static const std::vector<std::string> none;
        auto* r = find(path).get<Recorder>();
        return r ? r->log : none;
    }
};

using Log = std::vector<std::string>;

TEST_F(PhysicsTest, VelocityMovesTheObjectAndZeroVelocityStopsIt) {
    load(R"({"name": "Ball", "position": [0, 0, 5], "body": {"gravityScale": 0},
             "box": {"size": [0.5, 0.5]}})");
    SceneObject ball = find("Ball");
    ASSERT_TRUE(ball.body().valid());
    ball.body().setVelocity({2, -1});
    run(1.0);
    EXPECT_NEAR(ball.position().x, 2.0f, 0.05f);
    EXPECT_NEAR(ball.position().y, -1.0f, 0.03f);
    EXPECT_FLOAT_EQ(ball.position().z, 5.0f) << "the body must not touch the object's depth";
    EXPECT_FLOAT_EQ(ball.body().velocity().x, 2.0f);

    ball.body().setVelocity({0, 0});
    const vec3 stopped = ball.position();
    run(1.0);
    EXPECT_EQ(ball.position(), stopped);
    EXPECT_EQ(ball.body().velocity(), vec2(0, 0));
}

struct FallCase {
    const char* name;
    float gravityScale;
    float damping;
    float minDrop, maxDrop; // metres fallen in 1 s under gravity 10
};

class BodySettings : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(BodySettings, GravityScaleAndDampingShapeTheFall) {
    const FallCase& c = GetParam();
    load(R"({"name": "Ball", "body": {"gravityScale": )" + std::to_string(c.gravityScale) +
             R"(, "linearDamping": )" + std::to_string(c.damping) +
             R"(}, "box": {"size": [0.5, 0.5]}})",
         "{}", "[0, -10]");
    run(1.0);
    const float drop = -find("Ball").position().y;
    EXPECT_GE(drop, c.minDrop);
    EXPECT_LE(drop, c.maxDrop);
}

INSTANTIATE_TEST_SUITE_P(Physics, BodySettings,
                         ::testing::Values(FallCase{"full", 1, 0, 4.8f, 5.3f},
                                           FallCase{"none", 0, 0, 0, 0},
                                           FallCase{"half", 0.5f, 0, 2.4f, 2.7f},
                                           FallCase{"damped", 1, 5, 1.0f, 2.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- passing through an area

struct PassCase {
    const char* name;
    std::string objects;  // an "Area" and whatever moves through it
    std::string listener; // object holding the Recorder
    Log expected;
    double seconds = 6;
};

class PassThrough : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassThrough, ReportsEachEnterAndExitOnce) {
    const PassCase& c = GetParam();
    load(c.objects);
    run(c.seconds);
    EXPECT_EQ(log(c.listener), c.expected);
}

const std::string kArea = R"({"name": "Area", "box": {"size": [1, 1], "trigger": true}})";
const std::string kListeningArea =
    R"({"name": "Area", "box": {"size": [1, 1], "trigger": true},
        "behaviours": [{"type": "Recorder"}]})";

std::string driven(const std::string& mode, vec2 from, vec2 velocity, float delay = 0,
                   const std::string& name = "Probe", bool recorder = true) {
    std::string b = R"([{"type": "Driver", "mode": ")" + mode + R"(", "velocity": [)" +
                    std::to_string(velocity.x) + ", " + std::to_string(velocity.y) +
                    R"(], "delay": )" + std::to_string(delay) + "}";
    if (recorder) b += R"(, {"type": "Recorder"})";
    return probe(name, from, "", b + "]");
}

const Log kEnterExit{"zoneEnter Area", "zoneExit Area"};

INSTANTIATE_TEST_SUITE_P(
    Physics, PassThrough,
    ::testing::Values(
        PassCase{"velocity", kArea + "," + driven("velocity", {-3, 0}, {2, 0}), "Probe",
                 kEnterExit},
        PassCase{"transform", kArea + "," + driven("transform", {-3, 0}, {2, 0}), "Probe",
                 kEnterExit},
        PassCase{"movePosition", kArea + "," + driven("move", {-3, 0}, {2, 0}), "Probe",
                 kEnterExit},
        PassCase{"fastTransform", kArea + "," + driven("transform", {-3, 0}, {30, 0}), "Probe",
                 kEnterExit, 1},
        // Moved for four seconds before it gets there, well past Box2D's sleep time.
        PassCase{"slowTransformForSeconds", kArea + "," + driven("transform", {-5, 0}, {1, 0}),
                 "Probe", kEnterExit, 10},
        // Still for two seconds (a still body would be asleep by then), then moved.
        PassCase{"transformAfterIdling", kArea + "," + driven("transform", {-3, 0}, {2, 0}, 2),
                 "Probe", kEnterExit, 8},
        PassCase{"jumpInAfterIdling", kArea + "," + driven("jump", {-3, 0}, {3, 0}, 2), "Probe",
                 Log{"zoneEnter Area"}, 4},
        // Only the area listens: the moving object has no zone hooks of its own.
        PassCase{"areaListens",
                 kListeningArea + "," + driven("transform", {-3, 0}, {2, 0}, 0, "Probe", false),
                 "Area", Log{"zoneEnter Probe", "zoneExit Probe"}},
        // The body's object moves only because its parent does.
        PassCase{"movedByParent",
                 kArea + R"(, {"name": "Carrier", "position": [-3, 0],
                   "behaviours": [{"type": "Driver", "velocity": [2, 0]}],
                   "children": [)" +
                     probe("Probe", {0, 0}) + "]}",
                 "Carrier/Probe", kEnterExit},
        // The area is what moves, after standing still for two seconds; the probe stands still
        // all along and is never looked at again after its first step.
        PassCase{"areaMovesOverAStillProbe",
                 R"({"name": "Area", "position": [-3, 0], "box": {"size": [1, 1], "trigger": true},
                   "behaviours": [{"type": "Driver", "velocity": [2, 0], "delay": 2}]}, )" +
                     probe("Probe", {0, 0}),
                 "Probe", kEnterExit, 8},
        // Turned to 90 degrees: a long thin probe across the lane reaches the area sideways.
        PassCase{"rotatedBox", kArea + R"(, {"name": "Probe", "position": [-3, 2.2], "rotation": 90,
                   "body": {"gravityScale": 0}, "box": {"size": [4, 0.2]},
                   "behaviours": [{"type": "Driver", "velocity": [2, 0]}, {"type": "Recorder"}]})",
                 "Probe", kEnterExit}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- on the step it begins

// A box moved by setting its position is told of an area on the very step its box first
// touches the area's, and of leaving it on the step they part, at any speed and in any
// direction, also when it turns back on its way and when it only brushes past. Box2D gives each
// box a skin of 0.01, so two boxes touch while the gap between them is under 0.02. The places
// are chosen so that no step stands near that edge, where rounding could go either way.
struct StepCase {
    const char* name;
    vec2 from, perFrame;
    int turnEvery = 0;
    double seconds = 8;
};

class OnTheStep : public PhysicsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OnTheStep, EnterAndExitComeOnTheStepTheBoxesTouchAndPart) {
    const StepCase& c = GetParam();
    constexpr float kTouch = 0.02f;
    constexpr vec2 kHalves{0.5f + 0.25f, 0.5f + 0.25f}; // area 1 × 1 at the origin, probe 0.5
    load(kArea + R"(, {"name": "Probe", "position": [)" + std::to_string(c.from.x) + ", " +
         std::to_string(c.from.y) +
         R"(], "body": {"gravityScale": 0}, "box": {"size": [0.5, 0.5]},
            "behaviours": [{"type": "Shuttle", "perFrame": [)" +
         std::to_string(c.perFrame.x) + ", " + std::to_string(c.perFrame.y) +
         R"(], "turnEvery": )" + std::to_string(c.turnEvery) + "}]}");
    run(c.seconds);
    const Shuttle* s = find("Probe").get<Shuttle>();
    ASSERT_NE(s, nullptr);
    Log expected;
    bool touching = false;
    int enters = 0;
    for (size_t i = 0; i < s->atStep.size(); ++i) {
        const vec2 gaps = glm::max(glm::abs(s->atStep[i]) - kHalves, vec2(0));
        const float gap = glm::length(gaps);
        ASSERT_GT(std::abs(gap - kTouch), 0.002f) << "step " << i + 1 << " stands on the edge";
        const bool now = gap < kTouch;
        if (now != touching) expected.push_back((now ? "enter " : "exit ") + std::to_string(i + 1));
        enters += now && !touching ? 1 : 0;
        touching = now;
    }
    EXPECT_EQ(s->heard, expected);
    EXPECT_EQ(enters, std::string(c.name) == "brushesPast" ? 0 : c.turnEvery > 0 ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, OnTheStep,
    ::testing::Values(StepCase{"slowAlongX", {-2.013f, 0.1f}, {0.007f, 0}, 0, 8},
                      StepCase{"carSpeedDownY", {0.1f, 3.017f}, {0, -0.05f}},
                      StepCase{"fastAlongX", {-3.04f, 0.2f}, {0.3f, 0}, 0, 1},
                      StepCase{"diagonal", {-3.025f, -2.523f}, {0.04f, 0.035f}},
                      StepCase{"backAndForth", {-1.503f, 0.3f}, {0.03f, 0}, 40, 4},
                      StepCase{"upAndDownTheLane", {0.2f, -1.497f}, {0, 0.06f}, 30, 3},
                      StepCase{"brushesPast", {-3.0f, 0.82f}, {0.05f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- box switches

struct SwitchCase {
    const char* name;
    bool trigger;
    const char* switched; // the object whose box is switched
};

class BoxSwitch : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(BoxSwitch, AnOffBoxKeepsItsContactUntilTheBoxesSeparateAndBeginsNoNewOne) {
    const SwitchCase& c = GetParam();
    load(R"({"name": "Area", "box": {"size": [1, 1], "trigger": )" +
         std::string(c.trigger ? "true" : "false") + "}}," + probe("Probe", {-3, 0}));
    const std::string begin = c.trigger ? "zoneEnter Area" : "hitBegin Area";
    const std::string end = c.trigger ? "zoneExit Area" : "hitEnd Area";
    SceneObject probeObj = find("Probe");
    SceneObject switched = find(c.switched);
    run(0.2);
    // In the area, or pressed a little into the wall (the solver pushes it back to touching).
    probeObj.setPosition({c.trigger ? 0.0f : -0.7f, 0, 0});
    run(0.5);
    EXPECT_EQ(log("Probe"), (Log{begin}));

    // Switched off and on again while the boxes still overlap: the same contact goes on.
    switched.setBoxEnabled(false);
    run(0.5);
    EXPECT_EQ(log("Probe"), (Log{begin}));
    switched.setBoxEnabled(true);
    run(0.5);
    EXPECT_EQ(log("Probe"), (Log{begin}));

    // Off, the contact ends when the boxes separate; moving back in begins nothing.
    switched.setBoxEnabled(false);
    const vec3 at = probeObj.position();
    probeObj.setPosition({-3, 0, 0});
    run(0.2);
    EXPECT_EQ(log("Probe"), (Log{begin, end}));
    probeObj.setPosition(at);
    run(0.5);
    EXPECT_EQ(log("Probe"), (Log{begin, end}));

    switched.setBoxEnabled(true);
    run(0.1);
    EXPECT_EQ(log("Probe"), (Log{begin, end, begin}));
}

INSTANTIATE_TEST_SUITE_P(Physics, BoxSwitch,
                         ::testing::Values(SwitchCase{"probeOffInArea", true, "Probe"},
                                           SwitchCase{"areaOffAroundProbe", true, "Area"},
                                           SwitchCase{"probeOffAtWall", false, "Probe"},
                                           SwitchCase{"wallOff", false, "Area"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box that is off neither pushes nor is pushed: a probe driven at a switched-off wall goes
// through it, and one whose own box is off goes through a wall that is on.
TEST_F(PhysicsTest, AnOffBoxHasNoSolidResponse) {
    for (const char* off : {"Wall", "Probe"}) {
        load(R"({"name": "Wall", "box": {"size": [0.2, 4]}},)" +
             driven("velocity", {-3, 0}, {4, 0}));
        find(off).setBoxEnabled(false);
        run(1.5);
        EXPECT_GT(find("Probe").position().x, 1.0f) << off;
        EXPECT_TRUE(log("Probe").empty()) << off;
    }
}

TEST_F(PhysicsTest, ABoxSwitchedOffInTheSceneStartsSilent) {
    load(R"({"name": "Area", "box": {"size": [1, 1], "trigger": true, "enabled": false}},)" +
         driven("transform", {-3, 0}, {2, 0}));
    run(3);
    EXPECT_TRUE(log("Probe").empty());
    find("Area").setBoxEnabled(true);
    find("Probe").setPosition({0, 0, 0});
    run(0.2);
    EXPECT_EQ(log("Probe"), Log{"zoneEnter Area"});
}

// ---------------------------------------------------------------- hooks that change the scene

struct ReactCase {
    const char* name;
    const char* action;
    double frame;   // frame length: one step per frame, or several
    int areaEnters; // -1: the area is gone, not checked
    int areaExits;
    int probeExits;     // zone exits each probe still in the scene has received
    size_t probesLeft;  // probes still in the scene after the run
    bool probesStopped; // left where they were (inactive) instead of driving on
};

class HookChangesScene : public PhysicsTest, public ::testing::WithParamInterface<ReactCase> {};

// Three probes reach the area in the same step; the area's hook acts on each delivery.
TEST_P(HookChangesScene, DeliveryStaysSafe) {
    const ReactCase& c = GetParam();
    const std::string area =
        R"({"name": "Area", "box": {"size": [1, 3], "trigger": true},
            "behaviours": [{"type": "Recorder"}, {"type": "Reactor", "action": ")" +
        std::string(c.action) + R"("}]})";
    std::string objects = area;
    for (int i = 0; i < 3; ++i) {
        objects += ','; // appended, not "," + …: GCC 12 at -O3 wrongly warns (-Wrestrict) on that
        objects += driven("velocity", {-2, static_cast<float>(i - 1)}, {3, 0}, 0,
                          "Probe" + std::to_string(i));
    }
    load(objects);
    const size_t bodies = game->physics().bodyCount();
    ASSERT_EQ(bodies, 4u);
    run(3, c.frame);

    size_t left = 0;
    for (int i = 0; i < 3; ++i) {
        SceneObject p = game->find("Probe" + std::to_string(i));
        if (!p) continue;
        ++left;
        auto* r = p.get<Recorder>();
        ASSERT_NE(r, nullptr);
        EXPECT_LE(r->count("zoneEnter"), 1) << p.name();
        EXPECT_EQ(r->count("zoneExit"), c.probeExits) << p.name();
        if (c.probesStopped)
            EXPECT_LT(p.position().x, 0.0f) << p.name();
        else
            EXPECT_GT(p.position().x, 3.0f) << p.name();
    }
    EXPECT_EQ(left, c.probesLeft);
    SceneObject areaObj = game->find("Area");
    if (c.areaEnters >= 0) {
        ASSERT_TRUE(areaObj.valid());
        auto* r = areaObj.get<Recorder>();
        EXPECT_EQ(r->count("zoneEnter"), c.areaEnters);
        EXPECT_EQ(r->count("zoneExit"), c.areaExits);
    } else {
        EXPECT_FALSE(areaObj.valid());
    }
    EXPECT_EQ(game->physics().bodyCount(), left + (areaObj.valid() ? 1 : 0));
    run(1, c.frame); // and the game goes on
}

INSTANTIATE_TEST_SUITE_P(
    Physics, HookChangesScene,
    ::testing::Values(
        // The contacts of a removed object end with an exit before it goes, whether the
        // frame still runs steps after the removal (long frames) or not.
        ReactCase{"removeOther", "removeOther", kFrame, 3, 3, 0, 0, false},
        ReactCase{"removeOtherLongFrames", "removeOther", 0.1, 3, 3, 0, 0, false},
        ReactCase{"removeSelf", "removeSelf", kFrame, -1, 0, 1, 3, false},
        ReactCase{"removeSelfLongFrames", "removeSelf", 0.1, -1, 0, 1, 3, false},
        // Boxes switched off on entry: the probes pass and their exits come as they leave.
        ReactCase{"boxOffSelf", "boxOffSelf", kFrame, 3, 3, 1, 3, false},
        ReactCase{"boxOffOther", "boxOffOther", kFrame, 3, 3, 1, 3, false},
        ReactCase{"boxOffOtherLongFrames", "boxOffOther", 0.1, 3, 3, 1, 3, false},
        // A deactivated object's body stops and its contacts end with an exit (its own
        // behaviours, inactive now, hear nothing).
        ReactCase{"deactivateOther", "deactivateOther", kFrame, 3, 3, 0, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The ends of a removed object's contacts (a zone and a solid one) reach the objects that stay
// once, while the removed object still exists (the recorders write down its name), whether
// the frame still runs steps after the removal (0.1 s frames) or not.
TEST_F(PhysicsTest, ARemovedObjectEndsItsContactsOnceBeforeItGoes) {
    for (double frame : {kFrame, 0.1}) {
        load(kListeningArea + "," + probe("Probe", {0, 0}) +
             R"(, {"name": "Wall", "position": [0, 0.34], "box": {"size": [1, 0.2]},
                   "behaviours": [{"type": "Recorder"}]})");
        run(0.2, frame);
        EXPECT_EQ(log("Area"), Log{"zoneEnter Probe"});
        EXPECT_EQ(log("Wall"), Log{"hitBegin Probe"});
        game->remove(find("Probe"));
        run(0.5, frame);
        EXPECT_EQ(log("Area"), (Log{"zoneEnter Probe", "zoneExit Probe"})) << frame;
        EXPECT_EQ(log("Wall"), (Log{"hitBegin Probe", "hitEnd Probe"})) << frame;
        EXPECT_FALSE(game->find("Probe").valid());
        EXPECT_EQ(game->physics().bodyCount(), 2u);
    }
}

// ---------------------------------------------------------------- the step cap

struct CapCase {
    const char* name;
    double frame;
    float moved;  // by a body at 1 unit/s in 2 s of frames
    size_t lines; // "physics time dropped" lines in the log
};

class StepCap : public PhysicsTest, public ::testing::WithParamInterface<CapCase> {};

// At most 8 steps of 0.02 s run in a frame; a longer frame loses the rest of its physics time,
// and the first such frame says so in the log, once for the whole run.
TEST_P(StepCap, AFrameLongerThanTheCapDropsTheRestAndSaysSoOnce) {
    const CapCase& c = GetParam();
    load(R"({"name": "Ball", "body": {"gravityScale": 0}, "box": {"size": [0.5, 0.5]}})");
    find("Ball").body().setVelocity({1, 0});
    run(2.0, c.frame);
    EXPECT_NEAR(find("Ball").position().x, c.moved, 1e-3f);
    EXPECT_NEAR(game->droppedPhysicsSeconds(), 2.0 - static_cast<double>(c.moved), 1e-3);
    size_t lines = 0;
    for (const auto& l : game->log().lines())
        lines += l.find("physics time dropped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Physics, StepCap,
                         ::testing::Values(CapCase{"sixtieth", kFrame, 2.0f, 0},
                                           CapCase{"sixteenth", 0.0625, 2.0f, 0},
                                           CapCase{"eighth", 0.125, 2.0f, 0},
                                           CapCase{"quarter", 0.25, 1.28f, 1},
                                           CapCase{"half", 0.5, 0.64f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- movePosition

TEST_F(PhysicsTest, MovePositionReachesItsTargetInOneStepAndKeepsTheVelocity) {
    load(R"({"name": "Ball", "position": [0, 0, 2], "body": {"gravityScale": 0},
             "box": {"size": [0.5, 0.5]}})");
    SceneObject ball = find("Ball");
    game->frame(0.02);
    ball.body().setVelocity({0, 1});
    ball.body().movePosition({1.5f, -0.5f});
    game->frame(0.02); // exactly one step
    EXPECT_NEAR(ball.position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(ball.position().y, -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(ball.position().z, 2.0f);
    EXPECT_EQ(ball.body().velocity(), vec2(0, 1));
    game->frame(0.02); // the move is over: the velocity carries it on
    EXPECT_NEAR(ball.position().y, -0.48f, 1e-4f);
}

struct WallCase {
    const char* name;
    const char* mode;
    float speed;
    bool listens;
};

class Wall : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(Wall, ADynamicBodyStopsAtAStaticWall) {
    const WallCase& c = GetParam();
    // The wall is thinner than one step of the fast cases.
    load(R"({"name": "Wall", "box": {"size": [0.2, 4]}},)" +
         driven(c.mode, {-3, 0}, {c.speed, 0}, 0, "Probe", c.listens));
    run(3);
    const float x = find("Probe").position().x;
    EXPECT_LT(x, -0.1f - 0.25f + 0.03f) << "passed into or through the wall";
    EXPECT_GT(x, -0.1f - 0.25f - 0.05f) << "stopped before reaching the wall";
    if (c.listens) {
        EXPECT_EQ(log("Probe"), Log{"hitBegin Wall"});
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Wall,
                         ::testing::Values(WallCase{"moveSlow", "move", 2, true},
                                           WallCase{"moveFast", "move", 60, true},
                                           WallCase{"velocityFast", "velocity", 60, true},
                                           WallCase{"velocityUnheard", "velocity", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- forces and mass

struct ForceCase {
    const char* name;
    const char* mode; // force: every step; forceOnce: one addForce from tick
    float mass;
    std::string scale;
    std::string boxes;
};

class Force : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// v = F / m × (steps the force acted), whatever the size of the boxes.
TEST_P(Force, AcceleratesByForceOverMassForEachStepItActs) {
    const ForceCase& c = GetParam();
    load(R"({"name": "Cart", "scale": )" + c.scale + R"(, "body": {"gravityScale": 0, "mass": )" +
         std::to_string(c.mass) + R"(}, "boxes": )" + c.boxes +
         R"(, "behaviours": [{"type": "Driver", "mode": ")" + c.mode + R"(", "force": [4, 0]}]})");
    run(1.0);
    SceneObject cart = find("Cart");
    const int steps = cart.get<Driver>()->forceSteps;
    ASSERT_GT(steps, 0);
    const float expected = 4.0f / c.mass * 0.02f * static_cast<float>(steps);
    EXPECT_NEAR(cart.body().velocity().x, expected, expected * 1e-3f);
    EXPECT_FLOAT_EQ(cart.body().velocity().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Force,
    ::testing::Values(ForceCase{"unit", "force", 1, "1", R"([{"size": [1, 1]}])"},
                      ForceCase{"heavy", "force", 2, "1", R"([{"size": [1, 1]}])"},
                      ForceCase{"scaledUp", "force", 2, "3", R"([{"size": [1, 1]}])"},
                      ForceCase{"mirrored", "force", 0.5f, "[-1, 2]", R"([{"size": [2, 0.5]}])"},
                      ForceCase{"twoBoxes", "force", 3, "1",
                                R"([{"size": [1, 1]}, {"size": [2, 2], "trigger": true}])"},
                      ForceCase{"addedOnce", "forceOnce", 1, "1", R"([{"size": [1, 1]}])"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- scale

struct ScaleCase {
    const char* name;
    std::string scale;
    std::string offset;
    vec2 probeAt;
    bool inside;
};

class BoxScale : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(BoxScale, BoxesFollowTheWorldScale) {
    const ScaleCase& c = GetParam();
    load(R"({"name": "Area", "scale": )" + c.scale + R"(, "box": {"size": [1, 1], "offset": )" +
         c.offset + R"(, "trigger": true}},)" + probe("Probe", c.probeAt));
    run(0.2);
    EXPECT_EQ(log("Probe"), c.inside ? Log{"zoneEnter Area"} : Log{});
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BoxScale,
    ::testing::Values(ScaleCase{"scaledIn", "3", "[0, 0]", {1.5f, 0}, true},
                      ScaleCase{"unscaledOut", "1", "[0, 0]", {1.5f, 0}, false},
                      ScaleCase{"offsetScaled", "[2, 1]", "[1, 0]", {2.9f, 0}, true},
                      ScaleCase{"mirroredOffset", "[-1, 1]", "[1, 0]", {-1, 0}, true},
                      ScaleCase{"mirroredAway", "[-1, 1]", "[1, 0]", {1, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ScalingAnAreaAtRunTimeResizesItsBox) {
    load(R"({"name": "Area", "scale": 3, "box": {"size": [1, 1], "trigger": true}},)" +
         probe("Probe", {1.2f, 0}));
    SceneObject area = find("Area");
    run(0.2);
    EXPECT_EQ(log("Probe"), Log{"zoneEnter Area"});
    area.setLocalScale({1, 1, 1});
    run(0.2);
    EXPECT_EQ(log("Probe"), (Log{"zoneEnter Area", "zoneExit Area"}));
    // Growing back under a still probe finds the overlap again.
    area.setLocalScale({3, 3, 1});
    run(0.2);
    EXPECT_EQ(log("Probe"), (Log{"zoneEnter Area", "zoneExit Area", "zoneEnter Area"}));
    // A pulsing area keeps its ongoing contact.
    for (int i = 0; i < 20; ++i) {
        area.setLocalScale(vec3(2.8f + 0.01f * static_cast<float>(i)));
        game->frame(kFrame);
    }
    EXPECT_EQ(log("Probe").size(), 3u);
}

// ---------------------------------------------------------------- activity

struct InactiveCase {
    const char* name;
    std::string objects;
    const char* toggled; // the object switched active / inactive
};

class Inactive : public PhysicsTest, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(Inactive, AnInactiveObjectsBodyReportsNothingAndStaysPut) {
    const InactiveCase& c = GetParam();
    load(kListeningArea + "," + c.objects);
    SceneObject toggled = find(c.toggled);
    SceneObject ball = find(std::string(c.toggled) == "Parent" ? "Parent/Ball" : "Ball");
    ball.body().setVelocity({0.1f, 0});
    const vec3 start = ball.position();
    run(1);
    EXPECT_TRUE(log("Area").empty());
    EXPECT_EQ(ball.position(), start);

    toggled.setActive(true);
    run(0.2);
    EXPECT_EQ(log("Area"), Log{"zoneEnter Ball"});
    EXPECT_GT(ball.position().x, start.x) << "an active body moves again";
    toggled.setActive(false);
    run(0.2);
    EXPECT_EQ(log("Area"), (Log{"zoneEnter Ball", "zoneExit Ball"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Inactive,
    ::testing::Values(InactiveCase{"self",
                                   R"({"name": "Ball", "active": false, "body": {"gravityScale": 0},
                         "box": {"size": [0.5, 0.5]}})",
                                   "Ball"},
                      InactiveCase{"parent", R"({"name": "Parent", "active": false, "children": [
                         {"name": "Ball", "body": {"gravityScale": 0},
                          "box": {"size": [0.5, 0.5]}}]})",
                                   "Parent"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BoxesOfOneObjectNeverReportEachOther) {
    load(R"({"name": "Ball", "body": {"gravityScale": 0},
             "boxes": [{"size": [1, 1]}, {"size": [2, 2], "trigger": true}, {"size": [1, 1]}],
             "behaviours": [{"type": "Recorder"}]})");
    run(1);
    EXPECT_TRUE(log("Ball").empty());
}

// A listener of zone hooks added while the boxes are apart hears their overlap: the contact
// filter asks about a pair when its bounds begin to overlap, so it must know of the listener
// by then, whichever of the two objects it joined.
TEST_F(PhysicsTest, AZoneListenerAddedAtRunTimeHearsTheNextOverlap) {
    for (const char* listener : {"Car", "Area"}) {
        load(R"({"name": "Area", "box": {"size": [1, 1], "trigger": true}},
                {"name": "Car", "position": [-3, 0], "body": {"gravityScale": 0},
                 "box": {"size": [0.5, 0.5]},
                 "behaviours": [{"type": "Driver", "velocity": [6, 0]}]})");
        run(0.2);
        ASSERT_NE(game->addBehaviour(find(listener), "Recorder"), nullptr);
        run(1);
        const char* other = std::string(listener) == "Car" ? "Area" : "Car";
        EXPECT_EQ(log(listener),
                  (Log{std::string("zoneEnter ") + other, std::string("zoneExit ") + other}))
            << listener;
    }
}

// ---------------------------------------------------------------- spawning and scenes

TEST_F(PhysicsTest, ASpawnedCopyGetsItsOwnBody) {
    load(kArea + R"(, {"name": "Still", "position": [-8, 0], "body": {"gravityScale": 0},
                       "box": {"size": [0.5, 0.5]}, "behaviours": [{"type": "Recorder"}]})",
         R"({"Crate": {"body": {"gravityScale": 0}, "box": {"size": [0.5, 0.5]},
                       "behaviours": [{"type": "Recorder"}]}})");
    SceneObject crate = find("@Crate");
    EXPECT_FALSE(crate.body().valid()) << "templates have no body";
    EXPECT_EQ(game->physics().bodyCount(), 2u);

    SceneObject inside = game->spawn(crate, {0, 0, 0}, lr::rotationZ(90));
    SceneObject outside = game->spawn(crate, {-5, 0, 0}, lr::quat(1, 0, 0, 0));
    SceneObject copy = game->spawn(find("Still"), {-8, 3, 0}, lr::quat(1, 0, 0, 0));
    EXPECT_EQ(game->physics().bodyCount(), 5u);
    ASSERT_TRUE(inside.body().valid());
    ASSERT_TRUE(outside.body().valid());
    ASSERT_TRUE(copy.body().valid());

    outside.body().setVelocity({0, 1});
    copy.body().setVelocity({1, 0});
    run(1);
    EXPECT_EQ(inside.get<Recorder>()->log, Log{"zoneEnter Area"});
    EXPECT_TRUE(outside.get<Recorder>()->log.empty());
    EXPECT_NEAR(lr::angleZ(inside.rotation()), 90.0f, 1e-3f);
    EXPECT_EQ(vec2(inside.position()), vec2(0, 0));
    EXPECT_NEAR(outside.position().y, 1.0f, 0.05f);
    EXPECT_NEAR(copy.position().x, -7.0f, 0.05f);
    EXPECT_EQ(find("Still").position(), vec3(-8, 0, 0)) << "the source keeps its own body";

    game->remove(outside);
    game->frame(kFrame);
    EXPECT_EQ(game->physics().bodyCount(), 4u);
}

TEST_F(PhysicsTest, LoadingASceneStartsAnEmptyWorld) {
    load(kArea + "," + probe("Probe", {0, 0}));
    EXPECT_EQ(game->physics().bodyCount(), 2u);
    const std::string text = R"({"name": "again", "settings": {"gravity": [0, 0]}, "objects": [)" +
                             kArea + "," + probe("Probe", {0, 0}) + "]}";
    std::string error;
    ASSERT_TRUE(game->loadSceneText(text, "again.json", &error)) << error;
    EXPECT_EQ(game->physics().bodyCount(), 2u);
    run(0.2);
    EXPECT_EQ(log("Probe"), Log{"zoneEnter Area"});
}

} // namespace
