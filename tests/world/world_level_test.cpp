// A whole level headless, from its first frame to a result: tests/scenes/world_demo_level.json.
// Enemy cars come down the left lane into the clean-up area, gems fall at random x and remove
// themselves 2 s after they appear, a lives gate and the finish line sweep over the player.
// A scripted finger steers the car (swipe) under the gems it can reach, or into an enemy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level_score.h"
#include "test_support.h"
#include "world/contact_rules.h"

namespace lr {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kPlayerY = -3;
constexpr float kSafeLaneX = -0.5f; // left of this the enemy cars pass

class WorldLevel : public test::GameFixture {
  protected:
    struct Copy {
        SceneObject handle;
        bool gem;
        double firstSeen;
        vec3 lastPosition;
        double goneAt = -1;
    };

    void SetUp() override { loadNamed("world_demo_level"); }
    UIManagerState& ui() { return game().shared<UIManagerState>(); }
    double now() { return game().time().clock; }

    /// Puts the first finger on the screen point above world x (down on the first call).
    void fingerAt(float x) {
        vec2 p = screenOf({x, kPlayerY, 0});
        if (!touching_)
            game().input().touchDown(0, p);
        else
            game().input().touchMove(0, p);
        touching_ = true;
    }
    /// The x of the lowest gem still ahead of the car that the car can reach from the safe lane.
    float nextGemX(float otherwise) {
        SceneObject gems = obj("GemSpawner");
        float bestY = 1e9f, x = otherwise;
        for (size_t i = 0; i < gems.childCount(); ++i) {
            vec3 p = gems.child(i).position();
            if (p.y > kPlayerY + 0.3f && p.y < bestY && p.x >= kSafeLaneX) {
                bestY = p.y;
                x = p.x;
            }
        }
        return x;
    }
    /// Runs one frame and follows every spawned copy: when it appears, where it last was, when
    /// it went. Also records each change of the score.
    void frameAndTrack() {
        int32_t scoreBefore = ui().score.get();
        run(1, kFrame);
        int32_t delta = ui().score.get() - scoreBefore;
        if (delta != 0 && game().time().frame > 1) scoreSteps.push_back(delta);
        for (Copy& c : copies)
            if (c.goneAt < 0 && !c.handle)
                c.goneAt = now();
            else if (c.goneAt < 0)
                c.lastPosition = c.handle.position();
        trackNew("EnemySpawner", false);
        trackNew("GemSpawner", true);
    }
    void trackNew(const std::string& spawner, bool gem) {
        SceneObject s = obj(spawner);
        for (size_t i = 0; i < s.childCount(); ++i) {
            SceneObject c = s.child(i);
            bool known = false;
            for (const Copy& k : copies)
                known = known || k.handle == c;
            if (!known) copies.push_back({c, gem, now(), c.position()});
        }
    }
    int count(bool gem, bool (*what)(const Copy&)) {
        int n = 0;
        for (const Copy& c : copies)
            n += c.gem == gem && what(c);
        return n;
    }

    std::vector<Copy> copies;
    std::vector<int32_t> scoreSteps;
    bool touching_ = false;
};

TEST_F(WorldLevel, PlaysFromTheFirstFrameToTheWinPanel) {
    int32_t livesAtStart = -1;
    int frames = 0;
    for (; frames < 1500 && ui().sa != 3; ++frames) {
        fingerAt(nextGemX(1.5f));
        frameAndTrack();
        if (frames == 0) livesAtStart = ui().leadernumber.get();
        ASSERT_NE(beh<emtiaz>("Player")->s, 2.0f) << "the car crashed at frame " << frames;
    }
    ASSERT_EQ(ui().sa, 3) << "the finish line never reached the car";
    frameAndTrack();

    // Pickups: +1000 each, and nothing else changed the score.
    ASSERT_GE(scoreSteps.size(), 2u);
    for (int32_t step : scoreSteps)
        EXPECT_EQ(step, 1000);
    EXPECT_EQ(ui().score.get(), 1000 * static_cast<int32_t>(scoreSteps.size()));
    EXPECT_EQ(ui().score.tamperCount(), 0);

    // The lives gate took one life.
    EXPECT_EQ(livesAtStart, 3);
    EXPECT_EQ(ui().leadernumber.get(), 2);

    // Enemy cars went into the clean-up area at the bottom.
    int cleaned = count(false, [](const Copy& c) {
        return c.goneAt >= 0 && c.lastPosition.y < -6.4f && c.lastPosition.y > -7.6f;
    });
    EXPECT_GE(cleaned, 3);
    EXPECT_EQ(cleaned, count(false, [](const Copy& c) { return c.goneAt >= 0; }));
    // Gems the car did not take removed themselves 2 s after they appeared (their first frame
    // comes one frame after the spawn), well above the clean-up area.
    int timedOut = count(true, [](const Copy& c) {
        double life = c.goneAt - c.firstSeen;
        return c.goneAt >= 0 && life > 2.0 && life < 2.0 + 2 * kFrame && c.lastPosition.y > -6;
    });
    int taken = count(true, [](const Copy& c) {
        return c.goneAt >= 0 && c.goneAt - c.firstSeen < 1.9 &&
               std::abs(c.lastPosition.y - kPlayerY) < 1.0f;
    });
    EXPECT_GE(timedOut, 2);
    EXPECT_EQ(taken, static_cast<int>(scoreSteps.size()));
    EXPECT_EQ(timedOut + taken, count(true, [](const Copy& c) { return c.goneAt >= 0; }));

    // The result: the win panel with its stars, the next level unlocked.
    EXPECT_TRUE(obj("HUD/Winner").activeSelf());
    EXPECT_FALSE(obj("HUD/GameOver").activeSelf());
    EXPECT_TRUE(obj("HUD/Winner/Star1").activeSelf());
    EXPECT_EQ(game().securePrefs().getString("level2"), "on");
    nlohmann::json dump = dumpState(game());
    EXPECT_EQ(dump["shared"]["UIManager.sa"], 3);
    EXPECT_EQ(dump["shared"]["UIManager.score"], ui().score.get());
}

// Steering into the left lane crashes into an enemy car: the car spins and the level is lost
// `sec` (1 s) of scaled time later; a pause in between delays the end by its length.
TEST_F(WorldLevel, ACrashIntoAnEnemyLosesTheLevelSecSecondsLaterDelayedByAPause) {
    auto* player = beh<emtiaz>("Player");
    int frames = 0;
    for (; frames < 600 && player->s != 2.0f; ++frames) {
        fingerAt(obj("EnemySpawner").childCount() > 0 ? -1.5f : 1.5f);
        frameAndTrack();
    }
    ASSERT_EQ(player->s, 2.0f) << "the car never met an enemy";
    double crashedAt = now();
    EXPECT_TRUE(obj("Player/Bomb").activeSelf());
    EXPECT_TRUE(obj("Player/Bomb2").activeSelf());
    EXPECT_EQ(obj("Player/Car").sprite()->colour, Colour(0.37f, 0.37f, 0.37f, 1));

    game().setTimeScale(0); // the pause panel
    for (int i = 0; i < 120; ++i)
        frameAndTrack();
    EXPECT_EQ(ui().sa, 6);
    EXPECT_FALSE(obj("HUD/GameOver").activeSelf());
    game().setTimeScale(1);

    while (ui().sa != 0 && now() < crashedAt + 3)
        frameAndTrack();
    EXPECT_EQ(ui().sa, 0);
    EXPECT_NEAR(now() - crashedAt, 1.0, kFrame + 1e-6);
    float spun = angleZ(obj("Player/Car").localRotation());
    EXPECT_NE(spun, 0.0f);
    frameAndTrack();
    EXPECT_TRUE(obj("HUD/GameOver").activeSelf());
    EXPECT_FALSE(obj("HUD/Winner").activeSelf());
    EXPECT_EQ(game().securePrefs().getString("level1"), "on");
}

} // namespace
} // namespace lr
