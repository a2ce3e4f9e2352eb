// Sound through SDL2_mixer on SDL's silent "dummy" device: which sound objects play, and the
// listener volume as the mixer's master volume.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <SDL_mixer.h>

#include "app/sdl/audio.h"
#include "app/sdl/render.h"
#include "core/level_score.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

json soundObject(const std::string& name, const std::string& clip, bool loop, bool active = true) {
    return {{"name", name}, {"active", active}, {"sound", {{"clip", clip}, {"loop", loop}}}};
}

class AudioMixer : public test::GameFixture {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio_ = std::make_unique<Audio>(assetDirs(game().sceneDirs(), "sounds"));
        if (!audio_->isOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    }
    void TearDown() override { audio_.reset(); }
    void frame() {
        run();
        audio_->update(game());
    }
    std::unique_ptr<Audio> audio_;
};

TEST_F(AudioMixer, TheGamesOwnClipsAreLoaded) { EXPECT_GE(audio_->clipCount(), 5u); }

TEST_F(AudioMixer, ALoopingSoundPlaysWhileItsObjectIsActive) {
    json parent = {{"name", "Car"}, {"children", {soundObject("Engine", "engine", true)}}};
    load({{"name", "sound"}, {"objects", {soundObject("Music", "music", true), parent}}});
    frame();
    EXPECT_EQ(audio_->playingCount(), 2u);
    obj("Car/Engine").setActive(false);
    frame();
    EXPECT_EQ(audio_->playingCount(), 1u);
    obj("Car/Engine").setActive(true);
    obj("Car").setActive(false); // an inactive parent silences it too
    frame();
    EXPECT_EQ(audio_->playingCount(), 1u);
    obj("Car").setActive(true);
    frame();
    EXPECT_EQ(audio_->playingCount(), 2u);
}

TEST_F(AudioMixer, RemovedObjectsAndANewSceneStopTheirSounds) {
    load({{"name", "sound"},
          {"objects",
           {soundObject("Music", "music", true), soundObject("Engine", "engine", true)}}});
    frame();
    game().remove(obj("Engine"));
    frame();
    EXPECT_EQ(audio_->playingCount(), 1u);
    load({{"name", "quiet"}, {"objects", json::array()}});
    frame();
    EXPECT_EQ(audio_->playingCount(), 0u);
}

TEST_F(AudioMixer, InactiveObjectsAndUnknownClipsPlayNothing) {
    load({{"name", "sound"},
          {"objects",
           {soundObject("Off", "music", true, false),
            soundObject("Unknown", "no_such_clip", true)}}});
    frame();
    EXPECT_EQ(audio_->playingCount(), 0u);
}

TEST_F(AudioMixer, AOneShotClipStartsWhenItsObjectBecomesActive) {
    load({{"name", "sound"}, {"objects", {soundObject("Crash", "crash", false, false)}}});
    frame();
    EXPECT_EQ(audio_->playingCount(), 0u);
    obj("Crash").setActive(true);
    frame();
    EXPECT_EQ(audio_->playingCount(), 1u);
}

struct VolumeCase {
    float listener;
    int master;
};
TEST_F(AudioMixer, TheListenerVolumeIsTheMastersVolume) {
    load({{"name", "sound"}, {"objects", {soundObject("Music", "music", true)}}});
    for (auto c : std::vector<VolumeCase>{{1, 128}, {0.5f, 64}, {0, 0}, {2, 128}, {-1, 0}}) {
        game().listenerVolume = c.listener;
        frame();
        EXPECT_EQ(Mix_MasterVolume(-1), c.master) << c.listener;
    }
}

// A round of a real level makes every sound of its events: the engine from the start, the
// shot, the pickup chime, the crash and the lose jingle; a win its fanfare and its stars.
TEST_F(AudioMixer, TheEventsOfARoundPlayTheirSounds) {
    auto level = [](int n) {
        std::ifstream in(std::string(LANERUSH_SOURCE_DIR) + "/scenes/level" + std::to_string(n) +
                         ".json");
        return json::parse(in);
    };
    load(level(80));
    frame();
    game().input().pressKey("z");
    frame();
    game().input().releaseKey("z");
    // Drive onto the first gem that comes near, then into the first lane's traffic.
    SceneObject car = obj("Player");
    for (int i = 0; i < 600 && audio_->startCount("pickup") == 0; ++i) {
        for (uint32_t k = 0; k < game().poolSize(); ++k) {
            const ObjectData& d = game().dataAt(k);
            SceneObject o = game().handle(k);
            if (d.alive && !d.isTemplate && o.tag() == "emtiaz" && o.position().y < -1)
                car.setPosition({o.position().x, car.position().y, 0});
        }
        frame();
    }
    car.setPosition({obj("Traffic1").position().x, car.position().y, 0});
    for (int i = 0; i < 1200 && !obj("HUD/GameOver").activeInHierarchy(); ++i)
        frame();
    frame();
    for (const char* clip : {"engine", "shot", "pickup", "crash", "lose"})
        EXPECT_GE(audio_->startCount(clip), 1u) << clip;
    EXPECT_EQ(audio_->startCount("win"), 0u);

    json quiet = level(12); // nothing on the road, the end line just ahead, points to spare
    for (auto& o : quiet["objects"]) {
        const std::string name = o.value("name", std::string());
        if (name.rfind("Traffic", 0) == 0 || name == "Gems") o["active"] = false;
        if (name == "EndLine") o["position"] = {0, -1};
    }
    load(quiet);
    frame();
    game().shared<UIManagerState>().score.set(15000);
    for (int i = 0; i < 600 && !obj("HUD/Winner").activeInHierarchy(); ++i)
        frame();
    frame();
    EXPECT_EQ(audio_->startCount("win"), 1u);
    EXPECT_EQ(audio_->startCount("star"), 2u); // two stars for 15000
}

// The engine hums while the level is played, holds still while the pause panel is up, comes
// back on Resume (with no touch, as a keyboard player resumes), and is silent under the
// result panels: in every chapter, whatever steers the car.
TEST_F(AudioMixer, TheEngineFollowsPlayThroughPauseResumeAndTheResult) {
    for (int n : {5, 20, 35, 50, 65, 80, 95}) {
        SCOPED_TRACE("level" + std::to_string(n));
        std::ifstream in(std::string(LANERUSH_SOURCE_DIR) + "/scenes/level" + std::to_string(n) +
                         ".json");
        load(json::parse(in));
        auto frames = [&](int k) {
            for (int i = 0; i < k; ++i)
                frame();
        };
        frames(3);
        SceneObject engine = obj("Player/Engine");
        ASSERT_TRUE(engine);
        EXPECT_TRUE(audio_->sounding(engine)) << "in play";
        game().queueButtonPress(obj("HUD/PauseButton"));
        frames(2);
        ASSERT_EQ(game().time().timeScale, 0.0f);
        EXPECT_FALSE(audio_->sounding(engine)) << "paused";
        game().queueButtonPress(obj("HUD/PausePanel/Resume"));
        frames(2);
        ASSERT_EQ(game().time().timeScale, 1.0f);
        EXPECT_TRUE(audio_->sounding(engine)) << "resumed";
        // A crash: the game-over panel comes up and holds the game.
        game().shared<UIManagerState>().sa = 0;
        frames(3);
        ASSERT_TRUE(obj("HUD/GameOver").activeInHierarchy());
        EXPECT_FALSE(audio_->sounding(engine)) << "under the game-over panel";
    }
    // The win panel as well.
    std::ifstream in(std::string(LANERUSH_SOURCE_DIR) + "/scenes/level12.json");
    load(json::parse(in));
    frame();
    game().shared<UIManagerState>().score.set(15000);
    game().shared<UIManagerState>().sa = 3;
    for (int i = 0; i < 5; ++i)
        frame();
    ASSERT_TRUE(obj("HUD/Winner").activeInHierarchy());
    EXPECT_FALSE(audio_->sounding(obj("Player/Engine"))) << "under the win panel";
}

// A sound that follows play resumes where it stopped rather than starting over, and one that
// does not (the menu's music) plays on under a panel.
TEST_F(AudioMixer, OnlySoundsThatFollowPlayHoldStillWithTheGame) {
    json engine = soundObject("Engine", "engine", true);
    engine["sound"]["followsPlay"] = true;
    load({{"name", "sound"}, {"objects", {engine, soundObject("Music", "music", true)}}});
    frame();
    EXPECT_TRUE(audio_->sounding(obj("Engine")));
    EXPECT_TRUE(audio_->sounding(obj("Music")));
    game().setTimeScale(0);
    frame();
    EXPECT_FALSE(audio_->sounding(obj("Engine")));
    EXPECT_TRUE(audio_->sounding(obj("Music")));
    EXPECT_EQ(audio_->playingCount(), 1u);
    game().setTimeScale(1);
    frame();
    EXPECT_TRUE(audio_->sounding(obj("Engine")));
    EXPECT_EQ(audio_->startCount("engine"), 1u) << "resumed, not started again";
}

} // namespace
} // namespace lr
