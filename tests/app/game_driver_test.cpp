// The one driver of every frontend: when a play ends (the script's end, a hook, the frame
// limit, a quit), which frame the input of the hooks belongs to in a recording, and what it
// says when a game cannot be opened.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/game_driver.h"
#include "host/dump.h"

namespace lr {
namespace {

using nlohmann::json;

DriverOptions levelOne() {
    DriverOptions d;
    d.scene = "level1";
    d.sceneDirs = {std::string(LANERUSH_SOURCE_DIR) + "/scenes"};
    d.memoryPrefs = true;
    return d;
}

std::unique_ptr<GameDriver> open(DriverOptions d) {
    std::string error;
    std::ostringstream echo;
    auto driver = GameDriver::open(std::move(d), nullptr, &error, echo);
    EXPECT_TRUE(driver) << error;
    return driver;
}

InputScript scriptOf(uint64_t lastFrame) {
    std::string error;
    auto script = parseInputScript(
        json{{"frames", {{{"frame", lastFrame}, {"comment", "the end"}}}}}.dump(), "t", &error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

/// Ends the play where it is told to, and counts the frames each side saw.
class Stopper : public FrameHooks {
  public:
    Stopper(Game& game, uint64_t refuse, uint64_t stopAfter, uint64_t quitAfter)
        : game_(game), refuse_(refuse), stopAfter_(stopAfter), quitAfter_(quitAfter) {}
    bool beforeFrame(uint64_t frame) override {
        ++before;
        return frame != refuse_;
    }
    bool afterFrame(uint64_t frame) override {
        ++after;
        if (frame == quitAfter_) game_.platform().quit();
        return frame != stopAfter_;
    }
    uint64_t before = 0, after = 0;

  private:
    Game& game_;
    uint64_t refuse_, stopAfter_, quitAfter_;
};

TEST(GameDriver, ThePlayEndsWhereTheScriptAHookTheLimitOrAQuitEndsIt) {
    struct Case {
        const char* name;
        uint64_t scriptEnd; ///< 0: no script
        bool endWithScript;
        uint64_t limit, refuse, stopAfter, quitAfter;
        uint64_t frames; ///< frames run
    };
    const Case cases[] = {
        {"a replay ends after its last frame", 5, true, 40, 0, 0, 0, 5},
        {"a scripted run goes on past its script", 5, false, 40, 0, 0, 0, 40},
        {"the limit", 0, false, 7, 0, 0, 0, 7},
        {"a hook refuses a frame", 0, false, 40, 4, 0, 0, 3},
        {"a hook ends the play after a frame", 5, false, 40, 0, 9, 0, 9},
        {"the game asks to quit", 0, false, 40, 0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        DriverOptions d = levelOne();
        if (c.scriptEnd) d.script = scriptOf(c.scriptEnd);
        d.endWithScript = c.endWithScript;
        d.frameLimit = c.limit;
        auto driver = open(std::move(d));
        ASSERT_TRUE(driver) << c.name;
        Stopper hooks(driver->game(), c.refuse, c.stopAfter, c.quitAfter);
        driver->setHooks(&hooks);
        driver->run();
        EXPECT_EQ(driver->frames(), c.frames) << c.name;
        EXPECT_EQ(hooks.after, c.frames) << c.name;
        // A refused frame was asked for; a frame the script's end stopped never reached the hook.
        EXPECT_EQ(hooks.before, c.frames + (c.refuse ? 1 : 0)) << c.name;
        EXPECT_EQ(driver->game().time().frame, c.frames) << c.name;
    }
}

/// A frontend's hands: a drag of the car made before some frames, and a second one made just
/// after frames, which the game only sees in the frame after.
class Hands : public FrameHooks {
  public:
    explicit Hands(Game& game) : game_(game) {}
    bool beforeFrame(uint64_t frame) override {
        drag(frame, 3, 810);
        return true;
    }
    bool afterFrame(uint64_t frame) override {
        drag(frame, 35, 270);
        return true;
    }

  private:
    void drag(uint64_t frame, uint64_t from, float to) {
        Input& in = game_.input();
        const float x = 540 + (to - 540) * static_cast<float>(frame - from) / 20;
        if (frame == from) in.touchDown(0, {540, 1500});
        if (frame > from && frame < from + 20) in.touchMove(0, {x, 1500});
        if (frame == from + 20) in.touchUp(0, {to, 1500});
    }
    Game& game_;
};

TEST(GameDriver, WhatTheHooksDoIsRecordedAsTheInputOfTheFrameThatSeesIt) {
    constexpr uint64_t kFrames = 60;
    DriverOptions d = levelOne();
    d.frameLimit = kFrames;
    auto still = open(d);
    ASSERT_TRUE(still);
    still->run();
    auto played = open(std::move(d));
    ASSERT_TRUE(played);
    InputRecorder recorder;
    played->record(&recorder);
    Hands hands(played->game());
    played->setHooks(&hands);
    played->run();
    played->record(nullptr);
    const json live = dumpState(played->game());
    ASSERT_NE(live, dumpState(still->game())) << "the drags did not move anything";

    std::string error;
    DriverOptions again = levelOne();
    again.script = parseInputScript(recorder.text(kFrames, "test"), "recording", &error);
    ASSERT_TRUE(again.script) << error;
    again.endWithScript = true;
    auto replayed = open(std::move(again));
    ASSERT_TRUE(replayed);
    EXPECT_TRUE(replayed->scripted());
    replayed->run();
    EXPECT_EQ(replayed->frames(), kFrames);
    EXPECT_EQ(dumpState(replayed->game()), live);
}

TEST(GameDriver, AGameThatCannotOpenSaysWhy) {
    DriverOptions d = levelOne();
    d.scene = "no_such_scene";
    std::string error;
    std::ostringstream echo;
    EXPECT_FALSE(GameDriver::open(std::move(d), nullptr, &error, echo));
    EXPECT_NE(error.find("no_such_scene"), std::string::npos) << error;

    DriverOptions first = levelOne();
    first.scene.clear();
    auto driver = open(std::move(first));
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->startScene(), "splash");
    EXPECT_EQ(driver->game().sceneName(), "splash");
}

} // namespace
} // namespace lr
