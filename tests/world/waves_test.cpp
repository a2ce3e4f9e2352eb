// Bullet and star waves in a real game: the die, the delayed spawn, pauses and star heights.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "world/waves.h"

namespace lr {
namespace {

using nlohmann::json;

// One emitter "E" of `type` with `fields`, copying the template "Shot".
json waveScene(const std::string& type, json fields) {
    // `fields` is a copy, so setting and erasing entries here does not reach the caller's object.
    fields["type"] = type;
    fields["z"] = "@Shot";
    if (type == "instantiatbullet") fields.erase("zy"); // a star's field
    json e = {{"name", "E"}, {"position", {1, 2, 0}}, {"behaviours", json::array({fields})}};
    json shot = {{"tag", "shot"}, {"scale", {3, 3, 1}}, {"sprite", {{"size", {0.1, 0.1}}}}};
    return {{"name", "waves"}, {"objects", json::array({e})}, {"templates", {{"Shot", shot}}}};
}

class Waves : public test::GameFixture {
  protected:
    size_t copies() { return obj("E").childCount(); }
    /// Runs frames until the die shows 3 (at most `limit`); false when it never did.
    template <class T> bool runUntilTriggered(int limit = 1000, double dt = 0.25) {
        // Stopping on the first frame that shows 3 means exactly one trigger has happened when
        // this returns true, and a caller can set p to 0 before the next roll.
        for (int i = 0; i < limit; ++i) {
            run(1, dt);
            if (beh<T>("E")->zz == 3) return true;
        }
        return false;
    }
};

TEST_F(Waves, FewerThanFourFacesNeverSpawn) {
    // The die shows 0 to p - 1, so 3 faces end at 2 and the trigger value 3 is out of reach. The
    // sequence count also rules out a wave that is started but still waiting.
    for (int p : {0, 1, 3}) {
        for (std::string type : {"instantiatbullet", "instantiatstar"}) {
            load(waveScene(type, {{"p", p}, {"l", 0.0}, {"zy", 5}}));
            run(500);
            EXPECT_EQ(copies(), 0u) << type << " p=" << p;
            EXPECT_EQ(game().runningSequenceCount(), 0u);
        }
    }
}

TEST_F(Waves, FourFacesTriggerOnAQuarterOfTheFrames) {
    for (std::string type : {"instantiatbullet", "instantiatstar"}) {
        load(waveScene(type, {{"p", 4}, {"l", 0.0}, {"zy", 3}}));
        // A quarter of 2000 frames is 500 copies with a standard deviation near 19, so limits 100
        // away are not met by chance.
        run(2000);
        EXPECT_GT(copies(), 400u) << type;
        EXPECT_LT(copies(), 600u) << type;
    }
}

TEST_F(Waves, EachTriggerSpawnsOneCopyLSecondsLater) {
    load(waveScene("instantiatbullet", {{"p", 4}, {"l", 1.0}}));
    ASSERT_TRUE(runUntilTriggered<instantiatbullet>());
    beh<instantiatbullet>("E")->p = 0; // no further triggers
    // Three frames make 0.75 s, short of l = 1.0; the fourth completes it. The 20 frames after
    // that show that the wave does not repeat.
    run(3, 0.25);
    EXPECT_EQ(copies(), 0u);
    run(1, 0.25);
    EXPECT_EQ(copies(), 1u);
    run(20, 0.25);
    EXPECT_EQ(copies(), 1u);
}

TEST_F(Waves, BulletIsPlacedAtItsFixedLocalPlacement) {
    load(waveScene("instantiatbullet", {{"p", 4}, {"l", 0.0}}));
    ASSERT_TRUE(runUntilTriggered<instantiatbullet>());
    // With l = 0 the copy is already there at the end of the trigger frame, with no further run
    // needed.
    ASSERT_EQ(copies(), 1u);
    SceneObject b = obj("E").child(0);
    EXPECT_EQ(b.tag(), "shot");
    EXPECT_EQ(b.localPosition(), vec3(0.5f, 0.5f, 0));
    // The template's own scale of (3, 3, 1) is replaced here, unlike that of a star.
    EXPECT_EQ(b.localScale(), vec3(0.22f, 0.76f, 0));
    EXPECT_NEAR(angleZ(b.localRotation()), 0, 1e-5);
}

// Triggers rolled during a pause wait for running time; they all spawn on one frame, and the
// stars take the height drawn on that frame.
TEST_F(Waves, TriggersInAPauseSpawnAfterLSecondsOfRunningTime) {
    for (std::string type : {"instantiatbullet", "instantiatstar"}) {
        load(waveScene(type, {{"p", 4}, {"l", 0.5}, {"zy", 1000}}));
        game().setTimeScale(0);
        int triggers = 0;
        for (int i = 0; i < 40; ++i) {
            run(1, 0.25);
            // The die keeps rolling at time scale 0, so each paused frame that shows 3 starts one
            // more wave.
            triggers += static_cast<WaveEmitter*>(obj("E").behaviourAt(0))->zz == 3;
        }
        // At least two triggers are needed, or the test could not show that several waves end on
        // the same frame.
        ASSERT_GT(triggers, 1) << type;
        // Without further triggers the number of copies must stay equal to the count taken during
        // the pause.
        static_cast<WaveEmitter*>(obj("E").behaviourAt(0))->p = 0;
        run(100, 0.25);
        EXPECT_EQ(copies(), 0u) << type;
        game().setTimeScale(1);
        run(1, 0.25);
        EXPECT_EQ(copies(), 0u) << type;
        run(1, 0.25);
        EXPECT_EQ(copies(), static_cast<size_t>(triggers)) << type;
        if (type == "instantiatstar") {
            // The height is read before another frame runs, because it is drawn anew as frames
            // pass.
            float height = static_cast<float>(beh<instantiatstar>("E")->height());
            for (size_t i = 0; i < copies(); ++i)
                EXPECT_EQ(obj("E").child(i).localPosition(), vec3(0, height, 0));
        }
    }
}

TEST_F(Waves, StarTakesTheLatestHeightNotTheOneOfItsTrigger) {
    // With 100000 possible heights, two draws are almost never equal, so the inequality below is a
    // fair check.
    load(waveScene("instantiatstar", {{"p", 4}, {"l", 1.0}, {"zy", 100000}}));
    ASSERT_TRUE(runUntilTriggered<instantiatstar>());
    int32_t atTrigger = beh<instantiatstar>("E")->height();
    beh<instantiatstar>("E")->p = 0;
    run(4, 0.25);
    ASSERT_EQ(copies(), 1u);
    int32_t atSpawn = beh<instantiatstar>("E")->height();
    EXPECT_NE(atTrigger, atSpawn);
    SceneObject star = obj("E").child(0);
    EXPECT_EQ(star.localPosition(), vec3(0, static_cast<float>(atSpawn), 0));
    EXPECT_NEAR(angleZ(star.localRotation()), 0, 1e-5);
    // Its scale is not changed: the template's world size is kept.
    EXPECT_NEAR(star.lossyScale().x, 3, 1e-5);
}

TEST_F(Waves, StarHeightsSpreadOverZy) {
    // zy of 0 and of 1 both leave only height 0, while 4 gives 0 to 3. About 100 stars come from
    // 400 frames, enough for every height to appear, and comparing whole sets also catches a
    // height out of range.
    for (int zy : {0, 1, 4}) {
        load(waveScene("instantiatstar", {{"p", 4}, {"l", 0.0}, {"zy", zy}}));
        run(400);
        std::set<float> heights;
        for (size_t i = 0; i < copies(); ++i)
            heights.insert(obj("E").child(i).localPosition().y);
        std::set<float> expected = {0};
        for (int h = 1; h < zy; ++h)
            expected.insert(static_cast<float>(h));
        EXPECT_EQ(heights, expected) << "zy=" << zy;
    }
}

TEST_F(Waves, RemovingTheEmitterEndsItsPendingWaves) {
    load(waveScene("instantiatbullet", {{"p", 4}, {"l", 5.0}}));
    // These 10 s are twice the delay of 5 s, so some waves have finished and those started in the
    // last 5 s are still waiting.
    run(40, 0.25);
    ASSERT_GT(game().runningSequenceCount(), 0u);
    game().remove(obj("E"));
    run();
    EXPECT_EQ(game().runningSequenceCount(), 0u);
    // Running another 10 s passes the moment at which each pending wave would have spawned.
    run(40, 0.25);
    EXPECT_FALSE(obj("E"));
}

TEST_F(Waves, NumboneIsClassWide) {
    load(waveScene("instantiatbullet", {{"p", 0}}));
    // numbone is read from one shared state per type, not from an emitter, and the field list
    // checked below has no entry for it.
    EXPECT_EQ(game().shared<instantiatbulletState>().numbone, 0);
    EXPECT_EQ(game().shared<instantiatstarState>().numbone, 0);
    const BehaviourType* star = game().registry().find("instantiatstar");
    std::vector<std::string> names;
    for (const auto& f : star->fields)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "l", "zz", "p", "zx", "zy"}));
}

} // namespace
} // namespace lr
