// The window's loop on a fake clock: the game runs 60 frames of game time a second whatever
// the display's rate, makes up a short stall, drops the rest of a long one and says so, and
// waits while paused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/recording.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr uint64_t kTicks = 1'000'000'000; // a nanosecond clock, like SDL's on Linux

struct PaceCase {
    uint64_t ticksPerSecond;
    std::vector<uint64_t> elapsed; ///< ticks of each display frame
    uint64_t frames;               ///< game frames run in all
    uint64_t dropped;
};

TEST(FramePace, RealTimeBecomesWholeGameFrames) {
    const PaceCase cases[] = {
        {kTicks, {kTicks / 60, kTicks / 60}, 1, 0}, // 2 × 16666666 ticks: just short of two
        {kTicks, {kTicks / 60 + 1, kTicks / 60 + 1}, 2, 0},
        {kTicks, {kTicks / 240 + 1, kTicks / 240 + 1, kTicks / 240 + 1, kTicks / 240 + 1}, 1, 0},
        {1000, {17, 17, 16}, 3, 0},                      // a millisecond clock keeps the fractions
        {kTicks, {kTicks / 4}, 15, 0},                   // a quarter of a second is made up
        {kTicks, {kTicks / 2}, 15, 15},                  // half a second: the rest dropped
        {kTicks, {kTicks * 3600 * 24}, 15, 216000 - 15}, // a day asleep counts as an hour
        {kTicks, {0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        FramePace pace(c.ticksPerSecond);
        uint64_t frames = 0;
        for (uint64_t e : c.elapsed)
            frames += pace.advance(e);
        EXPECT_EQ(frames, c.frames) << c.ticksPerSecond << " ticks/s, first " << c.elapsed[0];
        EXPECT_EQ(pace.droppedTotal(), c.dropped) << c.ticksPerSecond << " ticks/s";
    }
}

/// The window's side of the loop without a window: the input of each game frame comes from
/// a script, drawing only counts.
class ScriptedFrontend : public LoopFrontend {
  public:
    ScriptedFrontend(Game& game, ScriptPlayer player) : game_(game), player_(std::move(player)) {}
    bool pollEvents() override { return true; }
    bool paused() const override { return paused_; }
    bool inputFor(uint64_t frame) override {
        player_.apply(game_, frame);
        return true;
    }
    void afterGameFrame(uint64_t) override {}
    void draw() override { ++draws; }

    bool paused_ = false;
    int draws = 0;

  private:
    Game& game_;
    ScriptPlayer player_;
};

// A refill countdown with its label, a step mover and a board page slider, all of which
// count frames or a frame's delta.
json rateScene() {
    return {{"name", "rates"},
            {"objects",
             {{{"name", "Canvas"},
               {"ui", true},
               {"children", {{{"name", "Clock"}, {"label", {{"text", ""}}}}}}},
              {{"name", "Timer"},
               {"behaviours", {{{"type", "Timer15"}, {"timerText", "Canvas/Clock"}}}}},
              {{"name", "Truck"},
               {"position", {0, 5, 0}},
               {"behaviours", {{{"type", "Moveritems"}, {"s", -0.05}}}}},
              {{"name", "Board"},
               {"position", {0, 0, 0}},
               {"behaviours", {{{"type", "slideper"}, {"zz", 1}}}}}}}};
}

InputScript boardPresses() {
    json frames = json::array();
    for (uint64_t f : {30, 31, 500, 2000})
        frames.push_back(
            {{"frame", f},
             {"call", {{{"object", "Board"}, {"behaviour", "slideper"}, {"op", "page1"}}}}});
    std::string error;
    auto script = parseInputScript(json{{"frames", frames}}.dump(), "presses", &error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

class DisplayRates : public test::GameFixture {
  protected:
    struct Outcome {
        std::string clock;
        float truckY = 0, boardX = 0;
        uint64_t frames = 0;
        int draws = 0;
        std::vector<std::string> windowLog;
    };
    /// 60 s of real time at `rate` display frames a second, with a 0.5 s stall after 20 s.
    Outcome play(uint64_t rate) {
        game_.reset();
        load(rateScene());
        ScriptedFrontend frontend(game(), ScriptPlayer(boardPresses()));
        Log log;
        FrameLoop loop(game(), frontend, log, kTicks);
        // Display frames at i / rate seconds up to 20 s, then one 0.5 s late (a stall), then
        // on at the display's rate to 60 s.
        std::vector<uint64_t> times;
        for (uint64_t i = 1; i <= 20 * rate; ++i)
            times.push_back(i * kTicks / rate);
        const uint64_t resumed = 20 * kTicks + kTicks / 2;
        for (uint64_t j = 0; resumed + j * kTicks / rate <= 60 * kTicks; ++j)
            times.push_back(resumed + j * kTicks / rate);
        uint64_t last = 0;
        for (uint64_t t : times) {
            EXPECT_TRUE(loop.displayFrame(t - last));
            last = t;
        }
        EXPECT_EQ(last, 60 * kTicks) << rate << " Hz";
        Outcome out;
        out.clock = obj("Canvas/Clock").label()->text;
        out.truckY = obj("Truck").position().y;
        out.boardX = obj("Board").position().x;
        out.frames = loop.gameFrames();
        out.draws = frontend.draws;
        for (auto& l : log.lines())
            out.windowLog.push_back(l);
        return out;
    }
};

TEST_F(DisplayRates, SixtySecondsAreTheSameGameAtEveryRate) {
    Outcome at60 = play(60);
    // 3600 frames less the quarter of a second the stall could not make up.
    EXPECT_EQ(at60.frames, 3600u - 15u);
    EXPECT_EQ(at60.windowLog,
              std::vector<std::string>{"window: 0.250 s dropped after a stall (15 frames)"});
    EXPECT_NE(at60.clock, " 20:00");
    EXPECT_LT(at60.truckY, 5.0f - 100.0f);
    EXPECT_NE(at60.boardX, 0.0f);
    for (uint64_t rate : {30, 144, 240}) {
        Outcome o = play(rate);
        EXPECT_EQ(o.frames, at60.frames) << rate << " Hz";
        EXPECT_EQ(o.clock, at60.clock) << rate << " Hz";
        EXPECT_EQ(o.truckY, at60.truckY) << rate << " Hz";
        EXPECT_EQ(o.boardX, at60.boardX) << rate << " Hz";
        EXPECT_EQ(o.windowLog, at60.windowLog) << rate << " Hz";
        // One drawing per display frame: the display keeps its own rate.
        EXPECT_EQ(o.draws, static_cast<int>(rate * 60 - rate / 2 + 1)) << rate << " Hz";
    }
}

TEST_F(DisplayRates, APausedGameWaitsAndWritesItsStores) {
    load(rateScene());
    ScriptedFrontend frontend(game(), ScriptPlayer(InputScript{}));
    Log log;
    FrameLoop loop(game(), frontend, log, kTicks);
    for (int i = 0; i < 60; ++i)
        loop.displayFrame(kTicks / 60 + 1);
    EXPECT_EQ(loop.gameFrames(), 60u);
    float y = obj("Truck").position().y;
    game().plainPrefs().setInt("music1on", 1);
    frontend.paused_ = true;
    for (int i = 0; i < 600; ++i)
        loop.displayFrame(kTicks / 60 + 1);
    EXPECT_TRUE(loop.paused());
    std::ifstream stored(game().prefs().file());
    std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("music1on"), std::string::npos) << "the pause wrote the stores";
    EXPECT_EQ(loop.gameFrames(), 60u);
    EXPECT_EQ(obj("Truck").position().y, y);
    frontend.paused_ = false;
    loop.displayFrame(kTicks / 60 + 1);
    // Ten seconds away are not made up when the window comes back.
    EXPECT_EQ(loop.gameFrames(), 61u);
    EXPECT_EQ(log.lines().front(), "window: paused, stores written");
    EXPECT_EQ(log.lines().back(), "window: resumed");
}

} // namespace
} // namespace lr
