// The host's frame loop, handles, removal, sequences, schedules, spawning and scene loads,
// driven through a small registry of recording behaviours.
#include <gtest/gtest.h>

#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// One log shared by every Recorder in the game, so a test can compare the order of hooks across
// objects as well as within one. Only counter is described as a field; events is plain storage
// that tests clear between phases.
struct Trace {
    static constexpr const char* stateName = "Trace";
    std::vector<std::string> events;
    int counter = 0;
    static void describe(StateFields<Trace>& f) { f.field("counter", &Trace::counter); }
};

// Records every hook it gets, tagged with its `label`.
class Recorder : public Behaviour {
  public:
    std::string label = "r";
    SceneObject partner;
    // Seconds of the wait that begin starts; zero or less starts no sequence.
    float waitFor = 0;
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .field("partner", &Recorder::partner)
            .field("waitFor", &Recorder::waitFor);
        // Registers ping under the name that queued operations, sent messages and button bindings
        // use to reach it.
        t.op("ping", &Recorder::ping);
    }
    void created() override { note("created"); }
    void enabled() override { note("enabled"); }
    void disabled() override { note("disabled"); }
    // Notes itself before starting the sequence, so "begin" comes ahead of anything the sequence
    // logs.
    void begin() override {
        note("begin");
        if (waitFor > 0) start(waitThenNote());
    }
    void tick() override { note("tick"); }
    void lateTick() override { note("lateTick"); }
    void physicsTick() override { note("physicsTick"); }
    void ping() { note("ping"); }
    // Suspends at the wait and logs "waited" only when the host resumes it, which makes the moment
    // of resumption visible among the other hooks.
    Sequence waitThenNote() {
        co_await wait(waitFor);
        note("waited");
    }
    // Entries read "label:hook", for example "a:tick". The label is read at the time of the call,
    // so relabelling a copy changes only its later entries.
    void note(const std::string& what) { shared<Trace>().events.push_back(label + ":" + what); }
};

// Counts down in tick, like the game's timers.
class Countdown : public Behaviour {
  public:
    // Seconds remaining. It is lowered by deltaTime, so it shows both whether tick ran and how
    // much scaled time passed: from 1, six frames of 1/60 s leave 0.9.
    float left = 1;
    static void describe(TypeBuilder<Countdown>& t) { t.field("left", &Countdown::left); }
    void tick() override { left -= deltaTime(); }
};

// Requests a removal of its own object every frame, as movers do.
class SelfRemover : public Behaviour {
  public:
    float first = 2, later = 5;
    static void describe(TypeBuilder<SelfRemover>& t) {
        t.field("first", &SelfRemover::first).field("later", &SelfRemover::later);
    }
    // The first tick asks for removal after `first` seconds and every later tick after `later`
    // seconds, so a request is already pending whenever a new one comes in.
    void tick() override { remove(object(), ++n == 1 ? first : later); }
    int n = 0;
};

// When its object goes, asks for the removal of its partner too.
class Leaver : public Behaviour {
  public:
    SceneObject partner;
    static void describe(TypeBuilder<Leaver>& t) { t.field("partner", &Leaver::partner); }
    // This hook runs while the host is already removing objects, so the request for the partner
    // arrives in the middle of that work.
    void disabled() override { remove(partner); }
};

// Built once, on first use, and kept in a static, so the pointer the fixture hands to its base
// stays good for every test. A behaviour's name here is the "type" that the scene descriptions
// use.
const Registry& testRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.add<Recorder>("Recorder");
        reg.add<Leaver>("Leaver");
        reg.add<Countdown>("Countdown");
        reg.add<SelfRemover>("SelfRemover");
        reg.addState<Trace>();
        return reg;
    }();
    return r;
}

class HostTest : public test::GameFixture {
  protected:
    HostTest() : GameFixture(&testRegistry()) {}
    // Returns the live log by reference, so clearing or erasing through it changes what later
    // checks see.
    std::vector<std::string>& events() { return game().shared<Trace>().events; }
};

// The wait of 0.01 s is shorter than one 0.02 s frame. The sequence starts in begin on the first
// frame, yet "waited" appears only on the second, so a sequence does not resume in the frame that
// starts it.
TEST_F(HostTest, OneFrameRunsItsHooksInTheDocumentedOrder) {
    load({{"name", "order"},
          {"objects",
           json::array(
               {{{"name", "A"},
                 {"behaviours",
                  json::array({{{"type", "Recorder"}, {"label", "a"}, {"waitFor", 0.01}}})}}})}});
    // Created and enabled run at load; begin waits for the first frame.
    EXPECT_EQ(events(), (std::vector<std::string>{"a:created", "a:enabled"}));
    events().clear();
    // Queued before the frame, the operation is carried out ahead of begin, even though the
    // behaviour has not begun yet.
    game().queueOperation(obj("A"), "Recorder", "ping");
    run(1, 0.02); // exactly one fixed step of 0.02
    EXPECT_EQ(events(), (std::vector<std::string>{"a:ping", "a:begin", "a:physicsTick", "a:tick",
                                                  "a:lateTick"}));
    events().clear();
    run(1, 0.02);
    // The sequence resumes after tick, before lateTick.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"a:physicsTick", "a:tick", "a:waited", "a:lateTick"}));
}

// A time scale of zero makes deltaTime zero, so the countdown can be compared for exact equality.
// Fixed steps must stop altogether; the other hooks are not checked here.
TEST_F(HostTest, NoPhysicsStepAndNoCountdownAtTimeScaleZero) {
    load({{"name", "pause"},
          {"objects", json::array({{{"name", "A"},
                                    {"behaviours", json::array({{{"type", "Recorder"}},
                                                                {{"type", "Countdown"}}})}}})}});
    // Two ordinary frames first, so that the countdown is already moving when time stops.
    run(2);
    game().setTimeScale(0);
    events().clear();
    float before = beh<Countdown>("A")->left;
    run(30);
    EXPECT_EQ(beh<Countdown>("A")->left, before);
    for (auto& e : events())
        EXPECT_NE(e, "r:physicsTick");
}

// A handle must tell its own object from a later one in the same slot. Otherwise the write through
// `a` below would move C.
TEST_F(HostTest, HandleReadsEmptyAfterItsObjectIsGoneEvenWhenTheSlotIsReused) {
    load({{"name", "h"}, {"objects", json::array({{{"name", "A"}}, {{"name", "B"}}})}});
    SceneObject a = obj("A");
    game().remove(a);
    EXPECT_TRUE(a.valid()); // removal happens at the end of the frame
    run();
    EXPECT_FALSE(a.valid());
    EXPECT_FALSE(obj("A"));
    // Made after A is gone, so its slot is free to be taken again.
    SceneObject c = game().createObject("C");
    EXPECT_TRUE(c.valid());
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(a.name(), "");
    a.setPosition({1, 2, 3}); // a no-op, not a write into C
    EXPECT_EQ(c.position(), vec3(0));
}

// Only the parent is named in the request; the child's handle must read empty after the same
// frame.
TEST_F(HostTest, RemovingAnObjectRemovesItsChildren) {
    load({{"name", "h"},
          {"objects",
           json::array({{{"name", "A"}, {"children", json::array({{{"name", "Kid"}}})}}})}});
    SceneObject kid = obj("A/Kid");
    ASSERT_TRUE(kid);
    game().remove(obj("A"));
    run();
    EXPECT_FALSE(kid.valid());
}

// Removes 50 roots, 34 children of one parent and the Leaver in a single frame, with R99 following
// through the Leaver's hook: 86 objects in all. Survivors must keep their order both among the
// roots and under the parent.
TEST_F(HostTest, ManyRemovalsInOneFrameLeaveTheOthersInSceneOrder) {
    json roots = json::array(), kids = json::array();
    for (int i = 0; i < 100; ++i) {
        roots.push_back({{"name", lr::test::numbered("R", i)}});
        kids.push_back({{"name", lr::test::numbered("C", i)}});
    }
    roots.push_back({{"name", "Parent"}, {"children", kids}});
    // R99 has an odd number, so the loop over even roots below does not ask for it. It can go only
    // through the Leaver's disabled hook.
    roots.push_back({{"name", "Leaver"},
                     {"behaviours", json::array({{{"type", "Leaver"}, {"partner", "R99"}}})}});
    load({{"name", "many"}, {"objects", roots}});
    std::vector<SceneObject> gone;
    // Handles are collected before any removal is requested, so the lookups by name all see the
    // whole scene.
    for (int i = 0; i < 100; i += 2)
        gone.push_back(obj(lr::test::numbered("R", i)));
    for (int i = 0; i < 100; i += 3)
        gone.push_back(obj("Parent/C" + std::to_string(i)));
    gone.push_back(obj("Leaver"));
    const SceneObject partner = obj("R99");
    for (SceneObject& o : gone)
        game().remove(o);
    run();
    for (SceneObject& o : gone)
        EXPECT_FALSE(o.valid());
    EXPECT_FALSE(partner.valid()); // asked for by a removal hook: goes in the same frame
    std::vector<std::string> rootNames, expectedRoots, kidNames, expectedKids;
    for (uint32_t r : game().roots())
        rootNames.push_back(game().dataAt(r).name);
    // Stops before 99 because R99 leaves with the Leaver. That keeps R1 to R97, 49 roots, and
    // Parent makes 50.
    for (int i = 1; i < 99; i += 2)
        expectedRoots.push_back(lr::test::numbered("R", i));
    expectedRoots.push_back("Parent");
    EXPECT_EQ(rootNames, expectedRoots);
    SceneObject parent = obj("Parent");
    for (size_t i = 0; i < parent.childCount(); ++i)
        kidNames.push_back(parent.child(i).name());
    for (int i = 0; i < 100; ++i)
        if (i % 3) expectedKids.push_back(lr::test::numbered("C", i));
    EXPECT_EQ(kidNames, expectedKids);
    // The freed slots come back once, each as one new object at the end of the scene.
    for (int i = 0; i < 90; ++i)
        game().createObject(lr::test::numbered("N", i));
    // 90 new objects are more than the 86 that went, so the freed slots alone cannot hold them. A
    // slot handed out twice would leave these counts short: 50 + 90 = 140 roots.
    EXPECT_EQ(game().roots().size(), expectedRoots.size() + 90);
    EXPECT_EQ(game().dataAt(game().roots().back()).name, "N89");
    // 50 roots, 66 children left under Parent and 90 new objects: 206.
    EXPECT_EQ(game().liveObjectCount(), expectedRoots.size() + expectedKids.size() + 90);
}

// The per-frame hooks reach every live behaviour that has them, in scene order, also after a
// frame that removed a third of the scene (enough to close the gaps in the scene order) and
// with a copy spawned after that; behaviours without those hooks (Countdown) sit in between.
TEST_F(HostTest, PerFrameHooksKeepSceneOrderThroughManyRemovalsAndASpawn) {
    // Odd objects carry a Countdown ahead of their Recorder, so behaviours without the logged
    // hooks stand between those that have them.
    json objects = json::array();
    for (int i = 0; i < 60; ++i) {
        json behaviours = json::array();
        if (i % 2) behaviours.push_back({{"type", "Countdown"}});
        behaviours.push_back({{"type", "Recorder"}, {"label", lr::test::numbered("r", i)}});
        objects.push_back({{"name", lr::test::numbered("O", i)}, {"behaviours", behaviours}});
    }
    load({{"name", "walks"}, {"settings", {{"fixedStep", 0.02}}}, {"objects", objects}});
    run(2);
    // Takes out O0, O3 and so on up to O57, 20 of 60 objects.
    for (int i = 0; i < 60; i += 3)
        game().remove(obj(lr::test::numbered("O", i)));
    run(1);
    SceneObject copy = game().spawn(obj(lr::test::numbered("O", 1)), {0, 0, 0}, quat(1, 0, 0, 0));
    // The copy comes with O1's label, r1. It is renamed so that its entries can be told from those
    // of O1, which is still in the scene.
    copy.get<Recorder>()->label = "copy";
    // Also drops the created and enabled entries that spawning logged.
    events().clear();
    run(1, 0.02); // one fixed step
    // Only the copy still has its begin to come. After it, each of the three hooks makes a full
    // pass over 40 survivors and then the copy, which stands last in the scene: 1 + 3 * 41 = 124
    // entries.
    std::vector<std::string> expected{"copy:begin"};
    for (const char* hook : {"physicsTick", "tick", "lateTick"}) {
        for (int i = 0; i < 60; ++i)
            if (i % 3) expected.push_back(lr::test::numbered("r", i) + ":" + hook);
        expected.push_back(std::string("copy:") + hook);
    }
    EXPECT_EQ(events(), expected);
}

// X starts on an inactive object, Y starts as a disabled behaviour on an active one, and Z starts
// normally. The first two must hold back their begin until they are switched on.
TEST_F(HostTest, BeginRunsOnceJustBeforeTheFirstTickOfEachBehaviour) {
    load({{"name", "b"},
          {"objects",
           json::array(
               {{{"name", "X"},
                 {"active", false},
                 {"behaviours", json::array({{{"type", "Recorder"}, {"label", "x"}}})}},
                {{"name", "Y"},
                 {"behaviours",
                  json::array({{{"type", "Recorder"}, {"label", "y"}, {"enabled", false}}})}},
                {{"name", "Z"},
                 {"behaviours", json::array({{{"type", "Recorder"}, {"label", "z"}}})}}})}});
    // Keeps only begin and tick entries, so fixed steps and lateTick do not clutter the expected
    // lists.
    auto firsts = [&] {
        std::vector<std::string> out;
        for (auto& e : events())
            if (e.ends_with(":begin") || e.ends_with(":tick")) out.push_back(e);
        return out;
    };
    events().clear();
    run(2);
    EXPECT_EQ(firsts(), (std::vector<std::string>{"z:begin", "z:tick", "z:tick"}));
    events().clear();
    // Both become ready before the same frame. The expected list has x:begin and y:begin ahead of
    // x:tick, so all waiting begins run before the first tick, not each one right before its own.
    obj("X").setActive(true);
    obj("Y").get<Recorder>()->setEnabled(true);
    run(2);
    EXPECT_EQ(firsts(), (std::vector<std::string>{"x:begin", "y:begin", "x:tick", "y:tick",
                                                  "z:tick", "x:tick", "y:tick", "z:tick"}));
    // Switched off and on again, nothing begins a second time.
    events().clear();
    // X misses one frame, which gives y and z alone, then ticks again in its old place before
    // them, with no new x:begin.
    obj("X").setActive(false);
    run();
    obj("X").setActive(true);
    run();
    EXPECT_EQ(firsts(),
              (std::vector<std::string>{"y:tick", "z:tick", "x:tick", "y:tick", "z:tick"}));
}

// The SelfRemover repeats its request each frame with the longer delay. If a new request replaced
// the pending one, the removal would move ahead of the clock for ever.
TEST_F(HostTest, ALaterDelayedRemovalDoesNotPostponeAPendingOne) {
    load({{"name", "d"},
          {"objects",
           json::array(
               {{{"name", "A"},
                 {"behaviours",
                  json::array({{{"type", "SelfRemover"}, {"first", 2}, {"later", 5}}})}}})}});
    SceneObject a = obj("A");
    int frames = 0;
    // The limit of 1000 frames ends the loop with a failed check if the object is not removed.
    while (a.valid() && frames < 1000) {
        run();
        ++frames;
    }
    // Requested on frame 1 for 2 s: gone on the frame the clock passes 1/60 + 2.
    EXPECT_EQ(frames, 121);
}

// begin starts the 1 s wait on the first frame, so 30 frames use up 29 of the 60 it needs. The 600
// frames at scale zero must add nothing.
TEST_F(HostTest, SequencesWaitScaledTimeAndStandStillAtTimeScaleZero) {
    load({{"name", "s"},
          {"objects",
           json::array(
               {{{"name", "A"},
                 {"behaviours",
                  json::array({{{"type", "Recorder"}, {"label", "a"}, {"waitFor", 1.0}}})}}})}});
    auto waited = [&] { return std::count(events().begin(), events().end(), "a:waited"); };
    run(30);
    game().setTimeScale(0);
    run(600);
    EXPECT_EQ(waited(), 0);
    game().setTimeScale(1);
    // 29 + 29 = 58 frames of waiting, still short of a second.
    run(29);
    EXPECT_EQ(waited(), 0);
    // The two missing frames bring it to 60, so the wait is over.
    run(2);
    EXPECT_EQ(waited(), 1);
}

// The 120 frames after the removal are 2 s, well past the 1 s wait, so a sequence that outlived
// its object would have logged "waited" by the end.
TEST_F(HostTest, SequencesEndWithTheirObject) {
    load({{"name", "s"},
          {"objects",
           json::array(
               {{{"name", "A"},
                 {"behaviours",
                  json::array({{{"type", "Recorder"}, {"label", "a"}, {"waitFor", 1.0}}})}}})}});
    run(2);
    EXPECT_EQ(game().runningSequenceCount(), 1u);
    game().remove(obj("A"));
    run(120);
    EXPECT_EQ(game().runningSequenceCount(), 0u);
    EXPECT_EQ(std::count(events().begin(), events().end(), "a:waited"), 0);
}

// Calls are owed by elapsed scaled time, not one per frame.
TEST_F(HostTest, ARepeatingCallMakesUpEveryCallThatFellDue) {
    load({{"name", "s"},
          {"objects",
           json::array({{{"name", "A"}, {"behaviours", json::array({{{"type", "Recorder"}}})}}})}});
    run();
    int calls = 0;
    game().scheduleRepeating(*obj("A").get<Recorder>(), 0, 0.1, [&] { ++calls; });
    // A frame of zero length lets the first call through, since its delay is 0, without any time
    // passing towards the next.
    run(1, 0.0);
    EXPECT_EQ(calls, 1); // the first call at once
    // One frame of 1 s holds ten intervals of 0.1 s, and all ten calls are made in it: 1 + 10 =
    // 11.
    run(1, 1.0);
    EXPECT_EQ(calls, 11);
    game().setTimeScale(0);
    run(10, 1.0);
    EXPECT_EQ(calls, 11);
}

// Ten frames pass while the behaviour is disabled and `left` stays at 1. Once it is enabled, six
// frames of 1/60 s take off 0.1.
TEST_F(HostTest, DisabledBehaviourGetsNoHooksAndItsCountdownStandsStill) {
    load({{"name", "d"},
          {"objects",
           json::array(
               {{{"name", "A"},
                 {"behaviours", json::array({{{"type", "Countdown"}, {"enabled", false}}})}}})}});
    run(10);
    auto* c = beh<Countdown>("A");
    EXPECT_FLOAT_EQ(c->left, 1.0f);
    c->setEnabled(true);
    run(6);
    EXPECT_NEAR(c->left, 0.9f, 1e-5);
}

// The child's own switch stays on while its parent is off, so activeSelf and activeInHierarchy
// differ. Coming back runs enabled again but not begin, which already ran in the first frame.
TEST_F(HostTest, InactiveParentSilencesItsChildrenAndReactivationRunsEnabledAgain) {
    load({{"name", "a"},
          {"objects",
           json::array({{{"name", "P"},
                         {"children",
                          json::array({{{"name", "K"},
                                        {"behaviours", json::array({{{"type", "Recorder"},
                                                                     {"label", "k"}}})}}})}}})}});
    run();
    obj("P").setActive(false);
    EXPECT_FALSE(obj("P/K").activeInHierarchy());
    EXPECT_TRUE(obj("P/K").activeSelf());
    events().clear();
    run(3);
    EXPECT_TRUE(events().empty());
    obj("P").setActive(true);
    run();
    // A default frame is shorter than a fixed step, so whether a step falls into this one depends
    // on time carried over. The entry is dropped to keep the check independent of that.
    std::erase(events(), "k:physicsTick");
    EXPECT_EQ(events(), (std::vector<std::string>{"k:enabled", "k:tick", "k:lateTick"}));
}

// "./Buzz" names a child of the object that holds the reference. After a spawn it must point at
// the copy's Buzz, because a reference left on the template would tie the copies to one shared
// object.
TEST_F(HostTest, SpawnedCopyIsDeepWithReferencesIntoTheCopy) {
    json tmpl = {{"tag", "enemy"},
                 {"position", {0, 0, 0}},
                 {"behaviours",
                  json::array({{{"type", "Recorder"}, {"label", "car"}, {"partner", "./Buzz"}}})},
                 {"children", json::array({{{"name", "Buzz"}, {"position", {0, 1, 0}}}})}};
    load({{"name", "sp"},
          {"objects", json::array({{{"name", "Spawner"}, {"position", {5, 0, 0}}}})},
          {"templates", {{"Car", tmpl}}}});
    SceneObject source = obj("@Car");
    ASSERT_TRUE(source);
    EXPECT_FALSE(source.activeInHierarchy()); // templates never play
    events().clear();
    // Buzz sits at (0, 1, 0) inside the car. Turned by 90 degrees that is (-1, 0, 0), and with the
    // spawn point (1, 2, 0) added it lands at (0, 2, 0), as checked below.
    SceneObject copy = game().spawn(source, {1, 2, 0}, rotationZ(90));
    // Both hooks have run by the time spawn returns; begin and tick wait for the next frame.
    EXPECT_EQ(events(), (std::vector<std::string>{"car:created", "car:enabled"}));
    // Passing true keeps the world position: x stays 1 although the new parent stands at x = 5.
    copy.setParent(obj("Spawner"), true);
    EXPECT_NEAR(copy.position().x, 1, 1e-5);
    EXPECT_EQ(copy.tag(), "enemy");
    SceneObject buzz = copy.find("Buzz");
    ASSERT_TRUE(buzz);
    EXPECT_EQ(copy.get<Recorder>()->partner, buzz);
    EXPECT_NE(copy.get<Recorder>()->partner, source.find("Buzz"));
    // The child sits one unit along the copy's own (rotated) y axis.
    EXPECT_NEAR(buzz.position().x, 0, 1e-5);
    EXPECT_NEAR(buzz.position().y, 2, 1e-5);
    run();
    EXPECT_EQ(events().back(), "car:lateTick");
    // The copy is now a child of the Spawner and goes with it, while the template it came from
    // stays available for further spawns.
    game().remove(obj("Spawner"));
    run();
    EXPECT_FALSE(copy.valid());
    EXPECT_TRUE(obj("@Car").valid());
}

// A scene load makes room for copies of its templates ahead of time: spare slots dressed like
// the template objects. A copy spawned into one carries its own template's parts and nothing
// of another's, also when more copies are made than there is room for, and after removals.
TEST_F(HostTest, CopiesCarryOnlyTheirOwnTemplateWhateverSlotTheyTake) {
    // The two templates share almost nothing: the sign has just a sprite, while the crate has a
    // tag, body, box, behaviour and child but no sprite of its own. A part left over from the
    // other kind therefore shows up at once.
    json sign = {{"sprite", {{"picture", "a_rather_long_picture_name_for_a_sign"}}}};
    json crate = {{"tag", "crate_with_a_long_tag_name"},
                  {"body", {{"gravityScale", 0}}},
                  {"box", {{"size", {1, 1}}}},
                  {"behaviours", json::array({{{"type", "Countdown"}, {"left", 7}}})},
                  {"children", json::array({{{"name", "Lid"}, {"sprite", {{"picture", "lid"}}}}})}};
    load({{"name", "room"},
          {"settings", {{"gravity", {0, 0}}}},
          {"objects", json::array({{{"name", "Ground"}}})},
          {"templates", {{"Sign", sign}, {"Crate", crate}}}});
    // A failed ASSERT inside this lambda leaves only the lambda, so the remaining copies are still
    // checked. The `where` text tells which round and copy failed.
    auto check = [&](SceneObject c, bool isCrate, const std::string& where) {
        ASSERT_TRUE(c.valid()) << where;
        ObjectData& d = *c.data();
        if (isCrate) {
            EXPECT_FALSE(d.sprite.has_value()) << where;
            EXPECT_EQ(d.tag, "crate_with_a_long_tag_name") << where;
            EXPECT_EQ(d.boxes.size(), 1u) << where;
            EXPECT_TRUE(game().physics().hasBody(c.index())) << where;
            ASSERT_EQ(d.behaviours.size(), 1u) << where;
            // Spawned with 7 s and ticked once by the run before the check, hence 7 - 1/60.
            EXPECT_NEAR(c.get<Countdown>()->left, 7 - 1.0 / 60, 1e-4) << where;
            ASSERT_EQ(c.childCount(), 1u) << where;
            ASSERT_TRUE(c.find("Lid").sprite()) << where;
            EXPECT_EQ(c.find("Lid").sprite()->picture, "lid") << where;
        } else {
            ASSERT_TRUE(d.sprite.has_value()) << where;
            EXPECT_EQ(d.sprite->picture, "a_rather_long_picture_name_for_a_sign") << where;
            EXPECT_EQ(d.tag, "Untagged") << where;
            EXPECT_TRUE(d.boxes.empty()) << where;
            // Physics is asked by slot index, so a body left behind by an earlier crate in this
            // slot would be found here.
            EXPECT_FALSE(game().physics().hasBody(c.index())) << where;
            EXPECT_TRUE(d.behaviours.empty()) << where;
            EXPECT_EQ(c.childCount(), 0u) << where;
        }
    };
    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<SceneObject, bool>> copies;
        for (int i = 0; i < 12; ++i) {
            // The second round swaps the kinds. Round 0 spawns crates at 0, 3, 6 and 9 and signs
            // elsewhere, 4 and 8; round 1 spawns 8 crates and 4 signs, so freed slots may have to
            // serve the other template.
            const bool isCrate = (i % 3 == 0) != (round == 1);
            copies.emplace_back(
                game().spawn(obj(isCrate ? "@Crate" : "@Sign"), {0, 0, 0}, quat(1, 0, 0, 0)),
                isCrate);
        }
        run();
        for (size_t i = 0; i < copies.size(); ++i)
            check(copies[i].first, copies[i].second,
                  test::numbered("round " + std::to_string(round) + " copy ",
                                 static_cast<int64_t>(i)));
        for (auto& [c, isCrate] : copies)
            game().remove(c);
        // Removals take effect in this frame, so the next round starts with the slots of these
        // copies free.
        run();
        for (auto& [c, isCrate] : copies)
            EXPECT_FALSE(c.valid());
    }
}

// The 5 s wait is still running when the second scene loads, so the count of running sequences
// shows that the load ends it. The counter lives in shared state, not in an object, and keeps its
// 42.
TEST_F(HostTest, SceneLoadReplacesObjectsAndKeepsClassWideState) {
    load(
        {{"name", "one"},
         {"objects",
          json::array({{{"name", "A"},
                        {"behaviours", json::array({{{"type", "Recorder"}, {"waitFor", 5}}})}}})}});
    run(2);
    SceneObject a = obj("A");
    game().shared<Trace>().counter = 42;
    load({{"name", "two"}, {"objects", json::array({{{"name", "B"}}})}});
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(game().sceneName(), "two");
    EXPECT_EQ(game().shared<Trace>().counter, 42);
    EXPECT_EQ(game().runningSequenceCount(), 0u);
    EXPECT_TRUE(obj("B"));
}

TEST_F(HostTest, TheFirstSceneLoadRequestedInAFrameWins) {
    load({{"name", "one"}, {"objects", json::array({{{"name", "A"}}})}});
    game().requestSceneLoad("flow_menu_stand_in_missing");
    // Ignored because a request is already pending, even though that one will turn out to fail.
    // The second name is not used as a fallback.
    game().requestSceneLoad("other");
    run();
    // The first request named a scene that does not exist: the current scene stays and the log says
    // why.
    EXPECT_EQ(game().sceneName(), "one");
    EXPECT_TRUE(logContains("ignored"));
    EXPECT_TRUE(logContains("scene load failed"));
}

// Messages are delivered within the call, without a frame in between. One that no behaviour has an
// operation for is only logged, and the test carries on.
TEST_F(HostTest, NamedMessageWithoutReceiverIsLogged) {
    load(
        {{"name", "m"},
         {"objects",
          json::array({{{"name", "A"},
                        {"behaviours", json::array({{{"type", "Recorder"}, {"label", "a"}}})}}})}});
    game().sendMessage(obj("A"), "ping");
    EXPECT_EQ(events().back(), "a:ping");
    game().sendMessage(obj("A"), "gameOver");
    EXPECT_TRUE(logContains("SendMessage gameOver has no receiver"));
}

TEST_F(HostTest, ButtonPressCallsItsBindingsAndListeners) {
    // The binding names its receiver by object, behaviour and registered operation, so a press
    // reaches the Recorder without any code on the button.
    json button = {
        {"name", "Btn"},
        {"ui", true},
        {"image", {{"size", {200, 100}}}},
        {"button",
         {{"onPress",
           json::array({{{"target", "A"}, {"behaviour", "Recorder"}, {"op", "ping"}}})}}}};
    load({{"name", "b"},
          {"objects",
           json::array({{{"name", "A"},
                         {"behaviours", json::array({{{"type", "Recorder"}, {"label", "a"}}})}},
                        button})}});
    int heard = 0;
    // A listener added from code must be called as well as the binding from the scene, not in
    // place of it.
    obj("Btn").button()->listeners.push_back([&] { ++heard; });
    events().clear();
    // The press waits for the next frame, where it is handled before the Recorder's begin, so ping
    // is the first entry.
    game().queueButtonPress(obj("Btn"));
    run();
    EXPECT_EQ(events().front(), "a:ping");
    EXPECT_EQ(heard, 1);
}

// The camera's size of 5 is half the visible height, so 10 world units cover 1920 px, or 192 px
// per unit. The camera looks at the origin, which falls on the screen centre at (540, 960).
TEST_F(HostTest, WorldAndScreenPointsRoundTripThroughTheMainCamera) {
    load(
        {{"name", "c"},
         {"objects",
          json::array({{{"name", "Cam"}, {"position", {0, 0, -10}}, {"camera", {{"size", 5}}}}})}});
    vec3 centre = game().worldToScreen({0, 0, 0});
    EXPECT_FLOAT_EQ(centre.x, 540);
    EXPECT_FLOAT_EQ(centre.y, 960);
    // One unit's worth of pixels right of the centre gives x = 1. With a screen z of 0 the point
    // lies in the camera's own plane, z = -10.
    vec3 w = game().screenToWorld({540 + 192, 960, 0}); // 1920 px for 10 world units
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.z, -10, 1e-5);
}

// The expected choice is the first active camera in scene order, or the first camera at all if
// none is active. The template's own camera does not count, so the last step ends with an empty
// handle.
TEST_F(HostTest, MainCameraFollowsCamerasSwitchedOnOffMadeAndRemoved) {
    load({{"name", "cams"},
          {"objects", json::array({{{"name", "A"}, {"camera", {{"size", 5}}}},
                                   {{"name", "B"}, {"camera", {{"size", 10}}}}})},
          {"templates", {{"Cam", {{"camera", {{"size", 2}}}}}}}});
    SceneObject a = obj("A"), b = obj("B"), copy;
    // The expected camera is a function because `copy` is still empty when the table is built; it
    // is read only after the step that spawns it.
    struct Step {
        std::function<void()> act;
        std::function<SceneObject()> expected;
    };
    // Each step starts from the state the one before it left, so their order matters.
    const std::vector<Step> steps = {
        {[] {}, [&] { return a; }},
        {[&] { a.setActive(false); }, [&] { return b; }},
        {[&] { b.setActive(false); }, [&] { return a; }}, // none active: the first camera at all
        {[&] { b.setActive(true); }, [&] { return b; }},
        {[&] { a.setActive(true); }, [&] { return a; }},
        {[&] { game().remove(a); }, [&] { return b; }},
        {[&] {
             // B is switched off first, so the spawned camera is the only active one and must win
             // although it comes later in the scene.
             b.setActive(false);
             copy = game().spawn(obj("@Cam"), {0, 0, 0}, quat(1, 0, 0, 0));
         },
         [&] { return copy; }},
        {[&] { game().remove(copy); }, [&] { return b; }},
        {[&] { game().remove(b); }, [] { return SceneObject(); }},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        // Removals happen at the end of a frame, so the main camera is compared only after one has
        // run.
        run();
        EXPECT_EQ(game().mainCamera(), steps[i].expected()) << "step " << i;
    }
}

// The bounds of an integer draw: a can come up, b cannot.
struct RandomCase {
    int a, b;
};
class RandomRanges : public ::testing::TestWithParam<RandomCase> {};
TEST_P(RandomRanges, IntegersNeverReachTheUpperBound) {
    Random r(7);
    auto [a, b] = GetParam();
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = r.range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        seen.insert(v);
    }
    // All values lie in a to b - 1, so b - a different ones means none was missed. For 1 and 6
    // that is 1, 2, 3, 4 and 5; for 0 and 1 it is 0 alone.
    EXPECT_EQ(static_cast<int>(seen.size()), b - a);
}
INSTANTIATE_TEST_SUITE_P(Host, RandomRanges,
                         ::testing::Values(RandomCase{0, 4}, RandomCase{0, 2}, RandomCase{1, 6},
                                           RandomCase{0, 1}));

TEST(RandomDraws, FloatsStayWithinBothEndsAndPointsInsideTheSphere) {
    Random r(3);
    // Each starts at the opposite end of the range, so the draws themselves must move both.
    float lo = 1, hi = -1;
    for (int i = 0; i < 200000; ++i) {
        float v = r.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ASSERT_LE(glm::length(r.insideUnitSphere()), 1.0f + 1e-6f);
    }
    // Staying in bounds is not enough: over 200000 draws the values must also come within 0.001 of
    // each end.
    EXPECT_LT(lo, -0.999f);
    EXPECT_GT(hi, 0.999f);
    // With equal bounds the integer draw returns that bound, although its upper end is otherwise
    // excluded.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

// Two separate generators with equal seeds must agree draw by draw, so neither may depend on state
// outside itself.
TEST(RandomDraws, SameSeedSameSequence) {
    Random a(11), b(11);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

// Starts at 0, so the two changes made through its operators give 1000 - 100 = 900 and must not
// count as tampering.
TEST(GuardedValue, APokeBehindItsBackIsUndoneAndReported) {
    GuardedInt g(12345u, 0);
    int reports = 0;
    g.setTamperHandler([&] { ++reports; });
    g += 1000;
    g -= 100;
    EXPECT_EQ(g.get(), 900);
    // Overwrites the stored number without going through the operators. The next get returns 900
    // again and calls the handler once.
    g.pokeRawForTest(99999);
    EXPECT_EQ(g.get(), 900);
    EXPECT_EQ(reports, 1);
    // A second read reports nothing more, which shows that the first one repaired the stored value
    // and did not merely hide the change.
    EXPECT_EQ(g.get(), 900);
    EXPECT_EQ(reports, 1);
}

} // namespace
} // namespace lr
