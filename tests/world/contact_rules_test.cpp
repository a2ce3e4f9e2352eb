// The contact rules in a real game: contacts and overlaps come from the physics steps (frames
// of 0.05 s, one physics step each); a few hooks are called directly where a test needs a
// contact at an exact moment.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/level_score.h"
#include "player/camera_state.h"
#include "test_support.h"
#include "world/contact_rules.h"
#include "world/movers.h"
#include "world/spawners.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr double kStep = 0.05;

json scene(json objects, json templates = json::object()) {
    return {{"name", "contacts"},
            {"settings", {{"gravity", {0, 0}}, {"fixedStep", kStep}}},
            {"objects", objects},
            {"templates", templates}};
}

// A moving object: a dynamic body that only moves when the rules move it.
json mover(const std::string& name, const std::string& tag, vec2 at,
           json behaviours = json::array(), bool trigger = false) {
    return {{"name", name},
            {"tag", tag},
            {"position", {at.x, at.y}},
            {"sprite", {{"size", {0.5, 0.5}}}},
            {"body", {{"type", "dynamic"}, {"gravityScale", 0}}},
            {"box", {{"size", {0.5, 0.5}}, {"trigger", trigger}}},
            {"behaviours", behaviours}};
}

// A static area (solid, or a trigger).
json area(const std::string& name, const std::string& tag, vec2 at, bool trigger,
          json behaviours = json::array()) {
    return {{"name", name},
            {"tag", tag},
            {"position", {at.x, at.y}},
            {"box", {{"size", {1, 1}}, {"trigger", trigger}}},
            {"behaviours", behaviours}};
}

// The player with emtiaz and its car sprite; the explosions and the fade stand beside it.
json playerScene(json fields = json::object(), json more = json::array()) {
    fields["type"] = "emtiaz";
    for (auto [field, path] :
         {std::pair{"car", "Player/Car"}, {"bomb", "Bomb"}, {"bomb2", "Bomb2"}, {"fade", "Fade"}})
        if (!fields.contains(field)) fields[field] = path;
    json p = mover("Player", "Buzz", {0, -10}, json::array({fields}));
    p["children"] = json::array({{{"name", "Car"}, {"sprite", {{"size", {0.5, 1}}}}}});
    json objects = json::array({{{"name", "Bomb"}}, {{"name", "Bomb2"}}, {{"name", "Fade"}}, p});
    for (auto& o : more)
        objects.push_back(o);
    return scene(objects);
}

class ContactRules : public test::GameFixture {
  protected:
    UIManagerState& ui() { return game().shared<UIManagerState>(); }
    void frames(int n) { run(n, kStep); }
    /// Moves the player onto `path`'s place; the next physics step sees the touch.
    void movePlayerTo(const std::string& path) { obj("Player").setPosition(obj(path).position()); }
    Colour carColour() { return obj("Player/Car").sprite()->colour; }
};

const Colour kGrey{0.37f, 0.37f, 0.37f, 1};

// ---------------------------------------------------------------- emtiaz

TEST_F(ContactRules, BeginHidesFadeAndBothExplosions) {
    load(playerScene());
    frames(1);
    for (std::string name : {"Fade", "Bomb", "Bomb2"})
        EXPECT_FALSE(obj(name).activeSelf()) << name;
}

TEST_F(ContactRules, BeginStopsAtTheFirstEmptyField) {
    load(playerScene({{"fade", nullptr}}));
    frames(1);
    EXPECT_TRUE(obj("Bomb").activeSelf());
    EXPECT_TRUE(obj("Bomb2").activeSelf());
}

TEST_F(ContactRules, PickupAddsAThousandAndGoesAHundredthOfASecondLater) {
    load(playerScene(
        {}, json::array({mover("Gem", "emtiaz", {0, 0}), mover("Gem2", "emtiaz", {0, 3})})));
    frames(1);
    EXPECT_EQ(ui().score.get(), 0);
    movePlayerTo("Gem");
    frames(1);
    EXPECT_EQ(ui().score.get(), 1000);
    EXPECT_TRUE(obj("Gem")); // removed 0.01 s later: at the end of the next frame
    frames(1);
    EXPECT_FALSE(obj("Gem"));
    movePlayerTo("Gem2");
    frames(2);
    EXPECT_EQ(ui().score.get(), 2000);
    EXPECT_EQ(ui().score.tamperCount(), 0);
}

TEST_F(ContactRules, CrashIntoAnEnemyEndsTheLevelSecSecondsLater) {
    load(
        playerScene({{"sec", 2.0}, {"turn", 90.0}}, json::array({mover("Car1", "enemy", {0, 0})})));
    ui().sa = 6;
    frames(1);
    movePlayerTo("Car1");
    frames(1); // the crash, at 0.1 s
    auto* e = beh<emtiaz>("Player");
    EXPECT_EQ(e->s, 2.0f);
    EXPECT_TRUE(obj("Bomb").activeSelf());
    EXPECT_TRUE(obj("Bomb2").activeSelf());
    EXPECT_EQ(carColour(), kGrey);
    EXPECT_EQ(ui().sa, 6);
    // A pause of any length in between delays the end by as much.
    game().setTimeScale(0);
    run(300, kStep);
    EXPECT_EQ(ui().sa, 6);
    game().setTimeScale(1);
    frames(39); // 2.05 s of scaled time
    EXPECT_EQ(ui().sa, 6);
    frames(1); // 2.1 s: 2 s after the crash
    EXPECT_EQ(ui().sa, 0);
    EXPECT_FALSE(e->l);
}

TEST_F(ContactRules, CrashedCarSpinsAtTurnDegreesPerSecond) {
    load(playerScene({{"sec", 100.0}, {"turn", 90.0}},
                     json::array({mover("Car1", "enemy", {0, 0})})));
    frames(1);
    movePlayerTo("Car1");
    frames(1); // crashes in this frame's physics step and spins from this frame's tick on
    EXPECT_NEAR(angleZ(obj("Player/Car").rotation()), 0.05 * 90, 1e-2);
    frames(9);
    EXPECT_NEAR(angleZ(obj("Player/Car").rotation()), 10 * 0.05 * 90, 1e-2);
}

TEST_F(ContactRules, RailCrashEndsTheLevelAtOnceWithoutSpinning) {
    load(playerScene({{"sec", 5.0}, {"turn", 90.0}}, json::array({mover("Rail", "rail", {0, 0})})));
    ui().sa = 6;
    frames(1);
    movePlayerTo("Rail");
    frames(1);
    EXPECT_EQ(ui().sa, 0);
    EXPECT_TRUE(obj("Bomb").activeSelf());
    EXPECT_TRUE(obj("Bomb2").activeSelf());
    EXPECT_EQ(carColour(), kGrey);
    frames(10);
    EXPECT_NEAR(angleZ(obj("Player/Car").rotation()), 0, 1e-4);
    EXPECT_NE(beh<emtiaz>("Player")->s, 2.0f);
}

struct ZoneCase {
    std::string tag;
    int32_t livesAfter;
    int32_t saAfter;
    float shakeAfter;
};

class EmtiazZones : public ContactRules, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(EmtiazZones, EnteringAZoneChangesTheLevel) {
    const ZoneCase& c = GetParam();
    load(playerScene({{"sec", 1.0}}, json::array({area("Zone", c.tag, {0, 0}, true)})));
    ui().leadernumber = 3;
    ui().sa = 6;
    frames(1);
    movePlayerTo("Zone");
    frames(1);
    EXPECT_EQ(ui().leadernumber.get(), c.livesAfter);
    EXPECT_EQ(ui().sa, c.saAfter);
    EXPECT_EQ(game().shared<CameraShakeState>().shakeDuration, c.shakeAfter);
    EXPECT_EQ(ui().score.get(), 0);
    EXPECT_EQ(obj("Fade").activeSelf(), c.tag == "shake");
}

INSTANTIATE_TEST_SUITE_P(Table, EmtiazZones,
                         ::testing::Values(ZoneCase{"leadernumber", 2, 6, 0},
                                           ZoneCase{"End", 3, 3, 0}, ZoneCase{"shake", 3, 6, 3},
                                           ZoneCase{"emtiaz", 3, 6, 0}, ZoneCase{"enemy", 3, 6, 0},
                                           ZoneCase{"end", 3, 6, 0}),
                         [](const auto& info) { return info.param.tag; });

// Two shake zones 1 s apart with sec = 2: the fade shows from the first entry, the first
// sequence hides it 2 s after it, the second hides it again 2 s after the second entry.
TEST_F(ContactRules, TwoShakeZonesEachHideTheFadeAfterSec) {
    load(playerScene({{"sec", 2.0}}, json::array({area("Shake1", "shake", {0, 0}, true),
                                                  area("Shake2", "shake", {0, 5}, true)})));
    frames(1);
    movePlayerTo("Shake1");
    frames(1); // enters at 0.1 s
    EXPECT_TRUE(obj("Fade").activeSelf());
    frames(19); // 1.05 s
    movePlayerTo("Shake2");
    frames(1); // enters at 1.1 s
    EXPECT_TRUE(obj("Fade").activeSelf());
    frames(19); // 2.05 s
    EXPECT_TRUE(obj("Fade").activeSelf());
    frames(1); // 2.1 s
    EXPECT_FALSE(obj("Fade").activeSelf());
    obj("Fade").setActive(true); // shown again by hand: the second sequence still runs
    frames(19);                  // 3.05 s
    EXPECT_TRUE(obj("Fade").activeSelf());
    frames(1); // 3.1 s
    EXPECT_FALSE(obj("Fade").activeSelf());
    EXPECT_EQ(game().shared<CameraShakeState>().shakeDuration, 3.0f);
}

// ---------------------------------------------------------------- enemy

json enemyScene(json delays = json::object()) {
    delays["type"] = "enemy";
    delays["buzz"] = "Player";
    return scene(json::array({mover("Player", "Buzz", {0, -10}),
                              mover("Enemy", "enemy", {0, 0}, json::array({delays})),
                              mover("Rock", "rock", {5, 0})}));
}

TEST_F(ContactRules, EnemyTouchCostsAHundredAndSwitchesOffBuzzsBox) {
    load(enemyScene());
    ui().score = 50;
    frames(1);
    auto* e = beh<enemy>("Enemy");
    e->hitBegin(obj("Player"));
    EXPECT_EQ(ui().score.get(), -50);
    EXPECT_FALSE(obj("Player").boxEnabled(0));
    e->hitBegin(obj("Rock")); // another tag: the box is on again and buzz shown
    EXPECT_TRUE(obj("Player").boxEnabled(0));
    obj("Player").setBoxEnabled(false);
    obj("Player").setActive(false);
    e->hitEnd(obj("Rock")); // the end of other tags' contacts changes nothing
    EXPECT_FALSE(obj("Player").boxEnabled(0));
    e->hitEnd(obj("Player"));
    EXPECT_TRUE(obj("Player").boxEnabled(0));
    EXPECT_TRUE(obj("Player").activeSelf());
    EXPECT_EQ(ui().score.get(), -50);
}

// One enemy car moved down through the player (0.1 units a frame, one physics step a frame),
// resting on it for a while on the way; the player carries emtiaz and UIManager keeps the
// level. However long the two overlap, the touch costs 100 once; the touching box of the
// player stays off while they overlap and comes back once they have separated.
struct CrashCase {
    const char* name;
    int startScore;
    int restFrames;    // frames the car rests on the player
    bool livesArea;    // the player stands in a "leadernumber" area (one life on entry)
    bool twoBoxes;     // the player has two boxes side by side; the car touches the right one
    bool removeAtRest; // the car is removed while it rests on the player
    int score, lives;  // at the end
};

class EnemyCrash : public ContactRules, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(EnemyCrash, OneTouchCostsAHundredOnceAndTheBoxComesBackAfterSeparating) {
    const CrashCase& c = GetParam();
    const float carX = c.twoBoxes ? 0.5f : 0.0f;
    json more =
        json::array({{{"name", "UI"}, {"behaviours", {{{"type", "UIManager"}, {"heart", 3}}}}},
                     mover("Enemy", "enemy", {carX, 3},
                           json::array({{{"type", "enemy"}, {"buzz", "Player"}}}))});
    if (c.livesArea) more.push_back(area("Lives", "leadernumber", {0, 0}, true));
    json level = playerScene({{"sec", 100.0}}, more);
    for (auto& o : level["objects"])
        if (o["name"] == "Player" && c.twoBoxes) {
            o.erase("box");
            o["boxes"] = json::array({{{"size", {0.5, 0.5}}, {"offset", {-0.5, 0}}},
                                      {{"size", {0.5, 0.5}}, {"offset", {0.5, 0}}}});
        }
    load(level);
    frames(1);
    obj("Player").setPosition({0, 0, 0});
    frames(1);
    ui().score = c.startScore;
    const int touched = c.twoBoxes ? 1 : 0;
    SceneObject car = obj("Enemy");
    bool removed = false;
    for (float y = 3; y > -3 && !removed; y -= 0.1f) {
        car.setPosition({carX, y, 0});
        frames(1);
        if (std::abs(y) < 0.3f) {
            EXPECT_FALSE(obj("Player").boxEnabled(touched)) << "overlapping at y " << y;
            if (c.twoBoxes) {
                EXPECT_TRUE(obj("Player").boxEnabled(0)) << "the other box";
            }
        }
        if (std::abs(y) < 0.05f)
            for (int i = 0; i < c.restFrames && !removed; ++i) {
                frames(1);
                EXPECT_FALSE(obj("Player").boxEnabled(touched)) << "resting, frame " << i;
                if (c.removeAtRest && i == c.restFrames / 2) {
                    game().remove(car);
                    frames(1);
                    removed = true;
                }
            }
    }
    frames(2);
    EXPECT_TRUE(obj("Player").boxEnabled(touched)) << "the box is back after the touch";
    EXPECT_EQ(ui().score.get(), c.score);
    EXPECT_EQ(ui().leadernumber.get(), c.lives);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnemyCrash,
    ::testing::Values(CrashCase{"passing", 1000, 0, false, false, false, 900, 3},
                      CrashCase{"resting", 1000, 60, false, false, false, 900, 3},
                      // -50 becomes 0 and one life less, once.
                      CrashCase{"lowScore", 50, 20, false, false, false, 0, 2},
                      CrashCase{"restingInLivesArea", 1000, 60, true, false, false, 900, 2},
                      CrashCase{"twoBoxes", 1000, 20, false, true, false, 900, 3},
                      CrashCase{"removedWhileResting", 1000, 20, true, false, true, 900, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames of 0.25 s; every blink delay 1 s; the second touch 1.5 s after the first. The first
// sequence sets transparent at 1, white at 2, ... white at 8; the second transparent at 2.5,
// white at 3.5, ... white at 9.5; the colour is whatever was set last.
TEST_F(ContactRules, TwoBlinkSequencesRunAlongside) {
    json delays = json::object();
    for (std::string d :
         {"xxx", "xx", "xxxx", "xxxxx", "xxxxxx", "xxxxxxx", "xxxxxxxxx", "xxxxxxxxxx"})
        delays[d] = 1.0;
    load(enemyScene(delays));
    run(1, 0.25);
    const Colour T{0, 0, 0, 0}, W{1, 1, 1, 1};
    auto* e = beh<enemy>("Enemy");
    e->hitBegin(obj("Player"));
    const std::vector<std::pair<double, Colour>> expected = {
        {0.75, W}, {1.25, T}, {1.75, T}, {2.25, W}, {2.75, T}, {3.25, T}, {3.75, W},
        {4.25, W}, {4.75, T}, {5.25, T}, {5.75, W}, {6.25, W}, {6.75, T}, {7.25, T},
        {7.75, W}, {8.25, W}, {8.75, T}, {9.25, T}, {9.75, W}, {12.0, W}};
    double t = 0;
    for (const auto& [at, colour] : expected) {
        while (t < at - 1e-9) {
            run(1, 0.25);
            t += 0.25;
            if (t == 1.5) e->hitBegin(obj("Player"));
        }
        EXPECT_EQ(obj("Player").sprite()->colour, colour) << "at " << at << " s";
    }
    EXPECT_EQ(ui().score.get(), -200);
    EXPECT_EQ(game().runningSequenceCount(), 0u);
}

// ---------------------------------------------------------------- clean-up and utilities

struct CleanupCase {
    std::string tag;
    bool trigger;  // the object's box is a trigger area (street pieces)
    int goneAfter; // frames after the touch until it is gone; 0: never
};

class Cleanup : public ContactRules, public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(Cleanup, Destroy3RemovesByTag) {
    const CleanupCase& c = GetParam();
    load(scene(
        json::array({area("Area", "Untagged", {0, 0}, false, json::array({{{"type", "destroy3"}}})),
                     mover("Thing", c.tag, {0, 5}, json::array(), c.trigger)})));
    frames(1);
    obj("Thing").setPosition({0, 0, 0});
    for (int i = 1; i <= 40; ++i) {
        frames(1);
        bool gone = c.goneAfter > 0 && i >= c.goneAfter;
        EXPECT_EQ(!obj("Thing"), gone) << c.tag << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cleanup,
    ::testing::Values(CleanupCase{"enemy", false, 1}, CleanupCase{"emtiaz", false, 1},
                      CleanupCase{"rail", false, 21}, // 1 s later, frames of 0.05 s
                      CleanupCase{"street", true, 1}, CleanupCase{"street", false, 0},
                      CleanupCase{"enemy", true, 0}, CleanupCase{"Buzz", false, 0}),
    [](const auto& info) { return info.param.tag + (info.param.trigger ? "_trigger" : "_solid"); });

TEST_F(ContactRules, DestroyinrailRemovesItselfInARail) {
    load(scene(
        json::array({area("Rail", "rail", {0, 0}, true), area("Other", "enemy", {0, 5}, true),
                     mover("Car", "car", {0, 5}, json::array({{{"type", "destroyinrail"}}}))})));
    frames(3);
    EXPECT_TRUE(obj("Car"));
    obj("Car").setPosition({0, 0, 0});
    frames(1);
    EXPECT_FALSE(obj("Car"));
}

TEST_F(ContactRules, Destroyinrail2StartsTheMoverAndThrowsTheCarBackAtARail) {
    json car = mover(
        "Car", "enemy", {0, 5},
        json::array({{{"type", "Moveritemsenemy"}, {"s", 0.0}},
                     {{"type", "destroyinrail2"}, {"ss", -0.05}, {"car", "."}, {"s1", "Smoke"}}}));
    load(scene(json::array(
        {{{"name", "Smoke"}, {"active", false}}, car, area("Rail", "rail", {0, 0}, false)})));
    frames(1);
    EXPECT_EQ(beh<Moveritemsenemy>("Car")->s, -0.05f);
    for (int i = 0; i < 200 && beh<Moveritemsenemy>("Car")->s != -15.0f; ++i)
        frames(1);
    EXPECT_EQ(beh<Moveritemsenemy>("Car")->s, -15.0f);
    EXPECT_TRUE(obj("Smoke").activeSelf());
    EXPECT_EQ(obj("Car").sprite()->colour, kGrey);
}

TEST_F(ContactRules, DestrGoesTwoScaledSecondsAfterItsFirstFrame) {
    load(scene(
        json::array({{{"name", "Puff"}, {"behaviours", json::array({{{"type", "destr"}}})}}})));
    frames(1); // the first frame ends at 0.05 s: removal due at 2.05 s
    game().setTimeScale(0);
    frames(100);
    game().setTimeScale(1);
    frames(39); // 2.0 s
    EXPECT_TRUE(obj("Puff"));
    frames(1);
    EXPECT_FALSE(obj("Puff"));
}

// Two objects of one tag inside one rail area: the first to leave re-enables the spawner.
TEST_F(ContactRules, RailReenablesItsSpawnerWhenTheFirstOfTwoLeaves) {
    auto spawner = [](const std::string& n) {
        return json{{"name", n},
                    {"behaviours", json::array({{{"type", "carspawner"}, {"delayTimer", 1.0}}})}};
    };
    json railArea = area("Rail", "Untagged", {0, 0}, true,
                         json::array({{{"type", "rail"},
                                       {"insattiatecar1", "Sp1"},
                                       {"insattiatecar2", "Sp2"},
                                       {"insattiatecar3", "Sp3"}}}));
    // Contacts reach a behaviour from its first frame on: the cars come in after it.
    load(scene(
        json::array({spawner("Sp1"), spawner("Sp2"), spawner("Sp3"), railArea,
                     mover("A", "insattiatecar1", {-3, 10}), mover("B", "insattiatecar1", {3, 10}),
                     mover("C", "insattiatecar3", {0, 20})})));
    frames(1);
    obj("A").setPosition({-0.3f, 0, 0});
    obj("B").setPosition({0.3f, 0, 0});
    frames(1);
    auto* s1 = beh<carspawner>("Sp1");
    EXPECT_FALSE(s1->isEnabled());
    EXPECT_TRUE(beh<carspawner>("Sp2")->isEnabled());
    EXPECT_TRUE(beh<carspawner>("Sp3")->isEnabled());
    float frozen = s1->remaining();
    frames(10);
    EXPECT_EQ(s1->remaining(), frozen);
    obj("A").setPosition({-3, 10, 0});
    frames(1);
    EXPECT_TRUE(s1->isEnabled()); // though B is still inside
    obj("C").setPosition({-0.3f, 0, 0});
    frames(1);
    EXPECT_FALSE(beh<carspawner>("Sp3")->isEnabled());
    EXPECT_TRUE(s1->isEnabled());
    EXPECT_TRUE(beh<carspawner>("Sp2")->isEnabled());
}

// An object that pauses a car spawner and is then removed inside the rail area (by a hook, as
// a clean-up area does, or by a delayed removal) leaves it, so the spawner counts again.
TEST_F(ContactRules, RailResumesItsSpawnerWhenThePausingObjectIsRemovedInside) {
    for (double delay : {0.0, 0.5}) {
        json railArea = area("Rail", "Untagged", {0, 0}, true,
                             json::array({{{"type", "rail"}, {"insattiatecar1", "Sp1"}}}));
        load(scene(json::array(
            {{{"name", "Sp1"},
              {"behaviours", json::array({{{"type", "carspawner"}, {"delayTimer", 1.0}}})}},
             railArea,
             mover("A", "insattiatecar1", {-3, 10})})));
        frames(1);
        obj("A").setPosition({0, 0, 0});
        frames(1);
        auto* spawner = beh<carspawner>("Sp1");
        ASSERT_FALSE(spawner->isEnabled());
        game().remove(obj("A"), delay);
        frames(static_cast<int>(delay / kStep) + 2);
        EXPECT_FALSE(obj("A").valid());
        EXPECT_TRUE(spawner->isEnabled()) << "removed after " << delay << " s";
        const float left = spawner->remaining();
        frames(4);
        EXPECT_LT(spawner->remaining(), left) << "the spawner counts down again";
    }
}

TEST_F(ContactRules, GoBlinksTheLabelOfSAndGoesAfterFourSeconds) {
    json text = {{"name", "Text"}, {"ui", true}, {"label", {{"text", "GO"}}}};
    json blink = {{"name", "Go"},
                  {"ui", true},
                  {"label", {{"text", ""}, {"colour", {0.2, 0.4, 0.6, 1}}}},
                  {"behaviours", json::array({{{"type", "go"}, {"s", "Text"}}})}};
    load(scene(json::array({text, blink})));
    frames(1);
    Colour c = obj("Text").label()->colour;
    EXPECT_EQ(vec3(c), vec3(0.2f, 0.4f, 0.6f));
    EXPECT_NEAR(c.a, 0.999999f, 1e-7);
    frames(1);
    EXPECT_NEAR(obj("Text").label()->colour.a, 0.000001f, 1e-7);
    for (int i = 0; i < 78; ++i) {
        frames(1);
        float a = obj("Text").label()->colour.a;
        EXPECT_GT(a, 0.0f);
        EXPECT_LT(a, 1.0f);
    }
    EXPECT_TRUE(obj("Go")); // 4.0 s
    frames(1);
    EXPECT_FALSE(obj("Go")); // 4.05 s: 4 s after the first frame
}

TEST_F(ContactRules, TheSignShowsOneToFiveEachAboutAFifth) {
    json sign = {{"behaviours", json::array({{{"type", "leaderboard"}, {"before", "./Number"}}})},
                 {"children",
                  json::array({{{"name", "Number"}, {"ui", true}, {"label", {{"text", "?"}}}}})}};
    load(scene(json::array(), {{"Sign", sign}}));
    std::vector<SceneObject> signs;
    for (int i = 0; i < 5000; ++i)
        signs.push_back(game().spawn(obj("@Sign"), {0, 0, 0}, rotationZ(0)));
    frames(1);
    std::map<std::string, int> seen;
    for (SceneObject s : signs) {
        std::string text = s.find("Number").label()->text;
        ++seen[text];
        EXPECT_EQ(text, std::to_string(s.get<leaderboard>()->s));
    }
    const std::vector<std::string> digits = {"1", "2", "3", "4", "5"};
    std::vector<std::string> keys;
    for (const auto& [text, n] : seen) {
        keys.push_back(text);
        EXPECT_GT(n, 850) << text;
        EXPECT_LT(n, 1150) << text;
    }
    EXPECT_EQ(keys, digits);
}

TEST_F(ContactRules, TheSignRemovesEnemiesThatHitIt) {
    json sign = area("Sign", "Untagged", {0, 0}, false, json::array({{{"type", "leaderboard"}}}));
    load(
        scene(json::array({sign, mover("Car", "enemy", {-5, 5}), mover("Gem", "emtiaz", {5, 5})})));
    frames(1);
    obj("Car").setPosition({0, 0.6f, 0});
    obj("Gem").setPosition({0, -0.6f, 0});
    frames(1);
    EXPECT_FALSE(obj("Car"));
    EXPECT_TRUE(obj("Gem"));
}

TEST_F(ContactRules, Enemy7DoesNothing) {
    load(scene(json::array({mover("E", "enemy", {0, 0}, json::array({{{"type", "enemy7"}}})),
                            mover("P", "Buzz", {0, 0})})));
    frames(20);
    EXPECT_TRUE(obj("E"));
    EXPECT_EQ(ui().score.get(), 0);
}

} // namespace
} // namespace lr
