// What the rules announce, in a real game: contacts come from the physics (frames of 0.05 s, one
// physics step each), the level's referee runs its own frames, and each case checks that its
// event arrives on the frame its rule acted, exactly once in the whole run, and names the
// objects and the value the rule worked with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/level_score.h"
#include "host/game_events.h"
#include "player/timed_shots.h"
#include "test_support.h"
#include "world/contact_rules.h"

namespace lr {
namespace {

using nlohmann::json;
using Kind = GameEvent::Kind;

constexpr double kStep = 0.05;
constexpr int kFrames = 30;

json scene(json objects) {
    return {{"name", "events"},
            {"settings", {{"gravity", {0, 0}}, {"fixedStep", kStep}}},
            {"objects", objects}};
}

json body(const std::string& name, const std::string& tag, vec2 at, json behaviours = json::array(),
          bool trigger = false) {
    return {{"name", name},
            {"tag", tag},
            {"position", {at.x, at.y}},
            {"body", {{"type", "dynamic"}, {"gravityScale", 0}}},
            {"box", {{"size", {0.5, 0.5}}, {"trigger", trigger}}},
            {"behaviours", behaviours}};
}

json areaAt(const std::string& name, const std::string& tag, vec2 at) {
    return {{"name", name},
            {"tag", tag},
            {"position", {at.x, at.y}},
            {"box", {{"size", {1, 1}}, {"trigger", true}}}};
}

/// The player's car with its rules, its explosions and its fade; whatever it meets stands at
/// the origin, and the case moves the car onto it after the first frame.
json withPlayer(json more, json fields = json::object()) {
    fields["type"] = "emtiaz";
    for (auto [field, path] :
         {std::pair{"car", "Player/Car"}, {"bomb", "Bomb"}, {"bomb2", "Bomb2"}, {"fade", "Fade"}})
        fields[field] = path;
    json player = body("Player", "Buzz", {0, -10}, json::array({fields}));
    player["children"] = json::array({{{"name", "Car"}, {"sprite", {{"size", {0.5, 1}}}}}});
    json objects =
        json::array({{{"name", "Bomb"}}, {{"name", "Bomb2"}}, {{"name", "Fade"}}, player});
    for (auto& o : more)
        objects.push_back(o);
    return scene(objects);
}

/// A level's referee with its panels and stars, three lives.
json referee() {
    json ui = {{"type", "UIManager"},        {"heart", 3},
               {"gameover", "HUD/GameOver"}, {"winner", "HUD/Winner"},
               {"star1", "HUD/Star1"},       {"star2", "HUD/Star2"},
               {"star3", "HUD/Star3"},       {"nextlevel", "level2"},
               {"thislevel", "level1"}};
    json children = json::array({{{"name", "GameOver"}}, {{"name", "Winner"}}});
    for (const char* n : {"Star1", "Star2", "Star3"})
        children.push_back({{"name", n}, {"active", false}});
    return {
        {"name", "HUD"}, {"ui", true}, {"behaviours", json::array({ui})}, {"children", children}};
}

/// A shooter with its shot template; one that starts inactive has its first draw when the case
/// switches it on.
json shooter(json shooting, bool active = true) {
    json shot = {{"name", "Shot"}, {"tag", "shot"}};
    json self = {{"name", "Shooter"}, {"active", active}, {"behaviours", json::array({shooting})}};
    return {{"name", "events"}, {"objects", json::array({self})}, {"templates", {{"Shot", shot}}}};
}

class Announced : public test::GameFixture {
  public:
    // What the cases' steps reach for.
    using test::GameFixture::game;
    using test::GameFixture::obj;
    UIManagerState& ui() { return game().shared<UIManagerState>(); }
};

struct Case {
    std::string name;
    std::function<json()> scene;
    /// What the case does after the first frame (between frames, as a player's move would).
    std::function<void(Announced&)> act;
    /// True from the frame on which the rule has acted.
    std::function<bool(Announced&)> acted;
    Kind kind;
    std::string subject, other; ///< paths; "" for none, "*child" for the shooter's first child
    int32_t value;
};

void moveOnto(Announced& t, const char* path) {
    t.game().find("Player").setPosition(t.game().find(path).position());
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"Pickup",
         [] {
             return withPlayer(json::array({body("Gem", "emtiaz", {0, 0})}));
         },
         [](Announced& t) { moveOnto(t, "Gem"); },
         [](Announced& t) { return t.ui().score.get() == 1000; }, Kind::Pickup, "Player", "Gem",
         1000},
        {"CrashIntoTraffic",
         [] {
             return withPlayer(json::array({body("Car", "enemy", {0, 0})}));
         },
         [](Announced& t) { moveOnto(t, "Car"); },
         [](Announced& t) { return t.obj("Bomb").activeSelf(); }, Kind::Crash, "Player", "Car", 0},
        {"LostSecSecondsAfterTheCrash",
         [] {
             return withPlayer(json::array({body("Car", "enemy", {0, 0})}), {{"sec", 0.3}});
         },
         [](Announced& t) {
             t.ui().sa = LevelResult::kInPlay;
             moveOnto(t, "Car");
         },
         [](Announced& t) { return t.ui().sa <= 0; }, Kind::Lost, "", "", 0},
        {"CrashIntoABarrier",
         [] {
             return withPlayer(json::array({body("Rail", "rail", {0, 0})}));
         },
         [](Announced& t) { moveOnto(t, "Rail"); },
         [](Announced& t) { return t.obj("Bomb").activeSelf(); }, Kind::Crash, "Player", "Rail", 0},
        {"LostAtOnceOnABarrier",
         [] {
             return withPlayer(json::array({body("Rail", "rail", {0, 0})}));
         },
         [](Announced& t) {
             t.ui().sa = LevelResult::kInPlay;
             moveOnto(t, "Rail");
         },
         [](Announced& t) { return t.ui().sa == 0; }, Kind::Lost, "", "", 0},
        {"LifeZone",
         [] {
             return withPlayer(json::array({areaAt("Lives", "leadernumber", {0, 0})}));
         },
         [](Announced& t) {
             t.ui().leadernumber = 3;
             moveOnto(t, "Lives");
         },
         [](Announced& t) { return t.ui().leadernumber.get() == 2; }, Kind::LifeLost, "Player", "",
         2},
        {"EndZone",
         [] {
             return withPlayer(json::array({areaAt("End", "End", {0, 0})}));
         },
         [](Announced& t) {
             t.ui().sa = LevelResult::kInPlay;
             moveOnto(t, "End");
         },
         [](Announced& t) { return t.ui().sa == LevelResult::kEndReached; }, Kind::EndReached, "",
         "", 0},
        {"TrafficTouchesTheCar",
         [] {
             return scene(
                 json::array({body("Player", "Buzz", {0, -10}),
                              body("Cone", "Untagged", {0, 0},
                                   json::array({{{"type", "enemy"}, {"buzz", "Player"}}}))}));
         },
         [](Announced& t) { moveOnto(t, "Cone"); },
         [](Announced& t) { return t.ui().score.get() == -100; }, Kind::Hit, "Cone", "Player", 100},
        {"AStepMoverTouchesTheCar",
         [] {
             return scene(json::array(
                 {body("Player", "Buzz", {0, -10}),
                  body("Block", "Untagged", {0, 0}, json::array({{{"type", "Mover"}}}))}));
         },
         [](Announced& t) { moveOnto(t, "Block"); },
         [](Announced& t) { return t.ui().score.get() == -60; }, Kind::Hit, "Block", "Player", 60},
        {"ScoreBelowZeroCostsALife", [] { return scene(json::array({referee()})); },
         [](Announced& t) { t.ui().score = -50; },
         [](Announced& t) { return t.ui().leadernumber.get() == 2; }, Kind::LifeLost, "HUD", "", 2},
        {"WinWithTwoStars", [] { return scene(json::array({referee()})); },
         [](Announced& t) {
             t.ui().score = 15000;
             t.ui().sa = LevelResult::kEndReached;
         },
         [](Announced& t) { return t.obj("HUD/Winner").activeSelf(); }, Kind::Won, "HUD", "", 2},
        {"GameOver", [] { return scene(json::array({referee()})); },
         [](Announced& t) { t.ui().sa = LevelResult::kLost; },
         [](Announced& t) { return t.obj("HUD/GameOver").activeSelf(); }, Kind::GameOver, "HUD", "",
         0},
        {"ShotOnTheKey",
         [] {
             return shooter({{"type", "CarControllershooting2"}, {"z", "@Shot"}});
         },
         [](Announced& t) { t.game().input().pressKey("z"); },
         [](Announced& t) { return t.obj("Shooter").childCount() > 0; }, Kind::Shot, "Shooter",
         "*child", 0},
        {"TimedShot",
         [] {
             return shooter({{"type", "holdppp2"}, {"z", "@Shot"}, {"Timer", 0.05}}, false);
         },
         [](Announced& t) { t.obj("Shooter").setActive(true); },
         [](Announced& t) { return t.obj("Shooter").childCount() > 0; }, Kind::Shot, "Shooter",
         "*child", 0},
    };
    return all;
}

class EachEvent : public Announced, public ::testing::WithParamInterface<Case> {
  protected:
    /// The object a case names: none for "", the shooter's shot for "*child".
    SceneObject named(const std::string& path) {
        if (path.empty()) return {};
        return path == "*child" ? obj("Shooter").child(0) : obj(path);
    }
};

TEST_P(EachEvent, ArrivesOnTheFrameItsRuleActsAndOnlyThen) {
    const Case& c = GetParam();
    load(c.scene());
    run(1, kStep);
    c.act(*this);
    int actedAt = -1, seen = 0, seenAt = -1;
    GameEvent event;
    for (int f = 2; f <= kFrames; ++f) {
        run(1, kStep);
        if (c.acted(*this) && actedAt < 0) actedAt = f;
        if (f == 2) game().input().releaseKey("z");
        for (const GameEvent& e : game().events().lastFrame()) {
            if (e.kind != c.kind) continue;
            ++seen;
            seenAt = f;
            event = e;
            EXPECT_EQ(e.subject, named(c.subject));
            EXPECT_EQ(e.other, named(c.other));
        }
        if (c.name == "TimedShot" && seen > 0) break; // it fires again at its next draws
    }
    ASSERT_GT(actedAt, 0) << "the rule never acted";
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(seenAt, actedAt);
    EXPECT_EQ(event.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Rules, EachEvent, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The referee applies a result on every frame while it holds; it is announced when it comes
// and again only when it changes: more points after the win bring a third star.
TEST_F(Announced, AResultIsAnnouncedWhenItComesAndWhenItChanges) {
    load(scene(json::array({referee()})));
    run(1, kStep);
    ui().score = 15000;
    ui().sa = LevelResult::kEndReached;
    std::vector<std::pair<Kind, int32_t>> results;
    auto follow = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            run(1, kStep);
            for (const GameEvent& e : game().events().lastFrame())
                if (e.kind == Kind::Won || e.kind == Kind::GameOver)
                    results.emplace_back(e.kind, e.value);
        }
    };
    follow(5);
    ui().score = 25000;
    follow(5);
    ui().score = 0;
    follow(5);
    EXPECT_EQ(results, (std::vector<std::pair<Kind, int32_t>>{
                           {Kind::Won, 2}, {Kind::Won, 3}, {Kind::GameOver, 0}}));
}

// Only a fall from play to lost is a loss: the result state counted up by the drag steering's
// areas is still play, and a level already lost is not lost again.
TEST_F(Announced, OnlyAFallFromPlayToLostIsALoss) {
    load(scene(json::array()));
    auto losses = [&] {
        run(1, kStep);
        int n = 0;
        for (const GameEvent& e : game().events().lastFrame())
            n += e.kind == Kind::Lost;
        return n;
    };
    ui().sa = LevelResult::kInPlay;
    ui().sa += 1;
    EXPECT_EQ(losses(), 0);
    ui().sa = LevelResult::kLost;
    EXPECT_EQ(losses(), 1) << "from 7, still in play";
    ui().sa = -1;
    EXPECT_EQ(losses(), 0) << "lost already";
    ui().sa = LevelResult::kInPlay;
    ui().sa = LevelResult::kLost;
    ui().sa = LevelResult::kInPlay;
    ui().sa = LevelResult::kLost;
    EXPECT_EQ(losses(), 2) << "each fall counts";
}

} // namespace
} // namespace lr
