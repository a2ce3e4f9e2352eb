// Sound through SDL2_mixer on SDL's silent "dummy" device: which sound objects play, and the
// listener volume as the mixer's master volume.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <SDL_mixer.h>

#include "app/audio.h"
#include "app/render.h"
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

} // namespace
} // namespace lr
