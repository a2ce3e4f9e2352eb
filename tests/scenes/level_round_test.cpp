// A level as a round a player plays: the game's own level scenes driven headless through the
// window's input mapping (taps, keys) with real physics. A result is final, UI touches never
// steer, the D key is no steering key, the fire button shoots, and Next, Retry and Menu go
// where they say.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/sdl/input_map.h"
#include "app/sdl/render.h"
#include "core/level_score.h"
#include "host/prefs.h"
#include "test_support.h"

namespace lr::test {
namespace {

using nlohmann::json;

constexpr vec2 kScreen{1080, 1920};
// Canvas points of the level's controls, as the generator lays them out.
constexpr vec2 kPauseButton{455, 870}, kResume{0, 80}, kFireButton{360, -730};
constexpr vec2 kNext{0, -300}, kWinRetry{-170, -470}, kWinMenu{170, -470};
constexpr vec2 kRoad{-300, 740}; // a point on the road, clear of every control

json levelJson(int n) {
    std::ifstream in(std::string(LANERUSH_SOURCE_DIR) + "/scenes/level" + std::to_string(n) +
                     ".json");
    return json::parse(in);
}

/// Everything that puts something on the road, by the names the generator gives them.
bool bringsTraffic(const std::string& name) {
    for (const char* p : {"Traffic", "Patrols", "BulletGun", "Cones", "RailBlocks", "Fires",
                          "Bumps", "Gems", "Stars"})
        if (name.rfind(p, 0) == 0) return true;
    return false;
}

class LevelRound : public GameFixture {
  protected:
    void loadLevel(int n) { load(levelJson(n)); }
    /// The level with an empty road (nothing spawns) whose end line is `ahead` units in front of
    /// the car.
    void loadEmptyRoad(int n, float ahead) {
        json j = levelJson(n);
        for (auto& o : j["objects"]) {
            if (bringsTraffic(o.value("name", std::string()))) o["active"] = false;
            if (o["name"] == "EndLine") o["position"] = {0, -3.0f + ahead};
        }
        load(j);
    }
    void send(const SDL_Event& e) { map_.handle(e); }
    static SDL_Event mouse(uint32_t type, vec2 window) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(window.x);
        e.button.y = static_cast<int>(window.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = e.button.x;
            e.motion.y = e.button.y;
        }
        return e;
    }
    static SDL_Event keyEvent(uint32_t type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        return e;
    }
    vec2 windowAt(vec2 canvas) const { return view_.toOutput(canvasToScreen(canvas, kScreen)); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            map_.apply();
            run();
        }
    }
    /// A click on a canvas point: down in one frame, up in the next.
    void tap(vec2 canvas) {
        send(mouse(SDL_MOUSEBUTTONDOWN, windowAt(canvas)));
        frame();
        send(mouse(SDL_MOUSEBUTTONUP, windowAt(canvas)));
        frame();
    }
    void key(SDL_Keycode k) {
        send(keyEvent(SDL_KEYDOWN, k));
        frame();
        send(keyEvent(SDL_KEYUP, k));
        frame();
    }
    UIManagerState& level() { return game().shared<UIManagerState>(); }
    bool shown(const char* path) { return obj(path).activeInHierarchy(); }
    /// Runs until a result panel shows; false when none shows within `frames`.
    bool playToResult(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (shown("HUD/Winner") || shown("HUD/GameOver")) return true;
            frame();
        }
        return false;
    }
    /// A crash: the car put in the way of the first traffic lane's cars.
    void crashIntoTraffic() {
        const float lane = obj("Traffic1").position().x;
        SceneObject car = obj("Player");
        car.setPosition({lane, car.position().y, 0});
    }
    /// A win: an empty road, a pickup's worth of points, the end line just ahead.
    void finishWithPoints(int n) {
        loadEmptyRoad(n, 2.5f);
        frame();
        level().score.set(5000);
    }
    /// The copies of the car gun's shot on the road (the turret fires shots of its own).
    size_t gunShots() {
        size_t n = 0;
        for (uint32_t i = 0; i < game().poolSize(); ++i) {
            const ObjectData& d = game().dataAt(i);
            if (d.alive && !d.isTemplate && game().handle(i).path() == "Player/Gun/Shot") ++n;
        }
        return n;
    }

    InputMapper map_{game()};
    ScreenView view_ = [this] {
        ScreenView v = letterbox(kScreen, 540, 960);
        map_.setView(v, {540, 960});
        return v;
    }();
};

/// What a result shows and what lies behind it.
struct Snapshot {
    int32_t score, lives, best, sa;
    bool winner, gameover, star1, star2, star3;
    vec3 car;
    std::string scene;
    bool operator==(const Snapshot&) const = default;
};

struct ResultCase {
    int level;
    bool win;
};

class ResultIsFinal : public LevelRound, public ::testing::WithParamInterface<ResultCase> {
  protected:
    Snapshot snapshot() {
        return {level().score.get(),
                level().leadernumber.get(),
                level().Highscore.get(),
                level().sa,
                shown("HUD/Winner"),
                shown("HUD/GameOver"),
                obj("HUD/Winner/Star1").activeSelf(),
                obj("HUD/Winner/Star2").activeSelf(),
                obj("HUD/Winner/Star3").activeSelf(),
                obj("Player").position(),
                game().sceneName()};
    }
    void reachResult() {
        const ResultCase c = GetParam();
        if (c.win) {
            finishWithPoints(c.level);
        } else {
            loadLevel(c.level);
            frame();
            crashIntoTraffic();
        }
        ASSERT_TRUE(playToResult(60 * 40));
        ASSERT_EQ(shown("HUD/Winner"), c.win);
        ASSERT_EQ(shown("HUD/GameOver"), !c.win);
        frame(); // the panel's first frame holds time
    }
};

// Once a result shows, no HUD control behind it answers: the pause button, Escape and the
// play button do nothing; a drag on the road steers nothing; the round stays as it ended.
TEST_P(ResultIsFinal, PauseResumeAndDragsBehindItChangeNothing) {
    reachResult();
    const Snapshot before = snapshot();
    tap(kPauseButton);
    key(SDLK_ESCAPE);
    tap(kPauseButton); // where the play button would be
    tap(kResume);
    key(SDLK_ESCAPE);
    send(mouse(SDL_MOUSEBUTTONDOWN, windowAt(kRoad)));
    frame();
    send(mouse(SDL_MOUSEMOTION, windowAt({300, 740})));
    frame(240);
    send(mouse(SDL_MOUSEBUTTONUP, windowAt({300, 740})));
    frame(60);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(shown("HUD/PausePanel"));
    EXPECT_EQ(game().time().timeScale, 0.0f);
}

TEST_P(ResultIsFinal, RetryPlaysTheLevelAgainAndMenuOpensTheBoard) {
    reachResult();
    const ResultCase c = GetParam();
    tap(c.win ? kWinRetry : vec2{-170, -330});
    frame();
    EXPECT_EQ(game().sceneName(), "level" + std::to_string(c.level));
    EXPECT_EQ(level().sa, 6);
    reachResult();
    tap(c.win ? kWinMenu : vec2{170, -330});
    EXPECT_EQ(game().sceneName(), "main_level");
}

INSTANTIATE_TEST_SUITE_P(Levels, ResultIsFinal,
                         ::testing::Values(ResultCase{1, false}, ResultCase{1, true},
                                           ResultCase{50, false}, ResultCase{80, true},
                                           ResultCase{95, false}),
                         [](const ::testing::TestParamInfo<ResultCase>& i) {
                             return "level" + std::to_string(i.param.level) +
                                    (i.param.win ? "_won" : "_lost");
                         });

TEST_F(LevelRound, TheWinPanelShowsItsScoreAndNextLoadsTheNextLevel) {
    finishWithPoints(12);
    ASSERT_TRUE(playToResult(600));
    ASSERT_TRUE(shown("HUD/Winner"));
    frame();
    EXPECT_EQ(obj("HUD/Winner/Score").label()->text, "5000");
    EXPECT_TRUE(obj("HUD/Winner/Star1").activeSelf());
    tap(kNext);
    EXPECT_EQ(game().sceneName(), "level13");
    EXPECT_EQ(SecurePrefs(game().prefs()).getString("level13"), "on");
}

TEST_F(LevelRound, TheLastLevelHasNoNext) {
    finishWithPoints(105);
    ASSERT_TRUE(playToResult(600));
    EXPECT_FALSE(obj("HUD/Winner/Next"));
    tap(kNext);
    EXPECT_EQ(game().sceneName(), "level105");
}

// A tap on a HUD control is the control's alone: the car stays where it was, in every kind of
// steering (finger, drag, stick, screen halves, shooter).
struct ControlTapCase {
    int level;
    vec2 control;
};
TEST_F(LevelRound, ATapOnAHudControlNeverMovesTheCar) {
    for (auto c : std::vector<ControlTapCase>{{1, kPauseButton},
                                              {16, kPauseButton},
                                              {31, kPauseButton},
                                              {46, kPauseButton},
                                              {61, kPauseButton},
                                              {80, kPauseButton},
                                              {80, kFireButton}}) {
        loadEmptyRoad(c.level, 30);
        frame(3);
        const float x0 = obj("Player").position().x;
        tap(c.control);
        if (shown("HUD/PausePanel")) tap(kResume);
        frame(30);
        EXPECT_NEAR(obj("Player").position().x, x0, 1e-3f) << "level " << c.level;
        EXPECT_FALSE(shown("HUD/PausePanel")) << "level " << c.level;
    }
}

// The pause panel: the pause button and Escape open it, Resume and Escape close it, and it
// offers Restart and Menu.
TEST_F(LevelRound, ThePausePanelOpensAndClosesByButtonAndEscape) {
    loadLevel(50);
    frame(3);
    tap(kPauseButton);
    EXPECT_TRUE(shown("HUD/PausePanel"));
    EXPECT_EQ(game().time().timeScale, 0.0f);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(shown("HUD/PausePanel"));
    EXPECT_EQ(game().time().timeScale, 1.0f);
    key(SDLK_ESCAPE);
    EXPECT_TRUE(shown("HUD/PausePanel"));
    tap(kResume);
    EXPECT_FALSE(shown("HUD/PausePanel"));
    key(SDLK_AC_BACK);
    EXPECT_TRUE(shown("HUD/PausePanel"));
    tap({0, -90}); // Restart
    EXPECT_EQ(game().sceneName(), "level50");
    EXPECT_FALSE(shown("HUD/PausePanel"));
    frame(2);
    tap(kPauseButton);
    tap({0, -260}); // Menu
    EXPECT_EQ(game().sceneName(), "main_level");
}

// In the arrow-key chapter the arrows steer and D does not: D is the level-skip key, which
// returns to the menu with the next level unlocked.
TEST_F(LevelRound, DInAnAxisLevelNeverSteersTheArrowsDo) {
    loadEmptyRoad(47, 30);
    frame(3);
    const float x0 = obj("Player").position().x;
    send(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    frame(20);
    send(keyEvent(SDL_KEYUP, SDLK_RIGHT));
    frame();
    EXPECT_GT(obj("Player").position().x, x0 + 0.2f);
    send(keyEvent(SDL_KEYDOWN, SDLK_d));
    map_.apply();
    EXPECT_EQ(game().input().axis("Horizontal"), 0.0f);
    run();
    EXPECT_EQ(game().sceneName(), "main_level");
    EXPECT_EQ(SecurePrefs(game().prefs()).getString("level48"), "on");
}

TEST_F(LevelRound, TheFireButtonAndTheFireKeysShoot) {
    loadEmptyRoad(80, 30);
    frame(3);
    ASSERT_EQ(gunShots(), 0u);
    tap(kFireButton);
    frame();
    EXPECT_EQ(gunShots(), 1u);
    key(SDLK_z);
    EXPECT_EQ(gunShots(), 2u);
    SDL_Event a{};
    a.type = SDL_CONTROLLERBUTTONDOWN;
    a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    send(a);
    frame();
    a.type = SDL_CONTROLLERBUTTONUP;
    send(a);
    frame();
    EXPECT_EQ(gunShots(), 3u);
}

// The HUD row: every number has its caption, and every label and control lies wholly on the
// screen at 540 × 960 and at 1080 × 1920, none under another control.
TEST_F(LevelRound, TheHudIsLabelledOnScreenAndClearOfItsControls) {
    struct Box {
        std::string path;
        vec2 lo, hi; // game screen pixels
    };
    for (vec2 screen : {vec2{540, 960}, vec2{1080, 1920}}) {
        for (int n : {1, 31, 50, 80}) {
            makeGame(1, screen);
            loadLevel(n);
            frame(2);
            auto box = [&](const std::string& path) {
                SceneObject o = obj(path);
                const vec2 size = o.image() ? o.image()->size : o.label()->size;
                const vec2 half = size * vec2(o.lossyScale()) * 0.5f;
                const vec2 c = vec2(o.position());
                return Box{path, canvasToScreen(c - half, screen),
                           canvasToScreen(c + half, screen)};
            };
            std::vector<Box> labels, controls;
            for (const char* name : {"Lives", "Score", "Best", "Distance"}) {
                labels.push_back(box(std::string("HUD/") + name));
                labels.push_back(box(std::string("HUD/") + name + "Caption"));
                EXPECT_FALSE(obj(std::string("HUD/") + name + "Caption").label()->text.empty());
            }
            labels.push_back(box("HUD/Hint"));
            labels.push_back(box("HUD/Rules"));
            controls.push_back(box("HUD/PauseButton"));
            for (const char* c : {"HUD/FireButton", "HUD/SteerLeft", "HUD/SteerRight"})
                if (obj(c)) controls.push_back(box(c));
            for (auto* list : {&labels, &controls})
                for (const Box& b : *list) {
                    EXPECT_GE(b.lo.x, 0) << b.path << " at " << screen.x;
                    EXPECT_GE(b.lo.y, 0) << b.path << " at " << screen.x;
                    EXPECT_LE(b.hi.x, screen.x) << b.path << " at " << screen.x;
                    EXPECT_LE(b.hi.y, screen.y) << b.path << " at " << screen.x;
                }
            for (const Box& l : labels)
                for (const Box& c : controls) {
                    const bool apart = l.hi.x <= c.lo.x || c.hi.x <= l.lo.x || l.hi.y <= c.lo.y ||
                                       c.hi.y <= l.lo.y;
                    EXPECT_TRUE(apart) << l.path << " lies under " << c.path;
                }
            EXPECT_EQ(obj("HUD/Lives").label()->text, std::to_string(level().leadernumber.get()));
        }
    }
}

/// The HUD object at `path` under "HUD" in a level's scene data.
const json* hudChild(const json& level, const std::string& name) {
    for (const json& o : level["objects"])
        if (o["name"] == "HUD")
            for (const json& c : o["children"])
                if (c["name"] == name) return &c;
    return nullptr;
}

// The hearts are no tries: every level says that a crash ends the run, and names the hazards
// that take a heart in that level and no others.
TEST_F(LevelRound, TheHudSaysWhatEndsTheRunAndWhatTakesAHeart) {
    for (int n = 1; n <= 105; ++n) {
        const json level = levelJson(n);
        const json* rules = hudChild(level, "Rules");
        const json* caption = hudChild(level, "LivesCaption");
        ASSERT_TRUE(rules && caption) << "level " << n;
        EXPECT_NE((*caption)["label"]["text"], "LIVES") << "level " << n;
        std::string text = (*rules)["label"]["text"];
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(text.find("crash ends the run"), std::string::npos) << "level " << n;
        bool fire = false, oil = false;
        for (auto& [name, t] : level["templates"].items())
            fire = fire || t.value("tag", "") == "leadernumber";
        for (const json& o : level["objects"])
            oil = oil || o.value("tag", "") == "leadernumber";
        EXPECT_EQ(text.find("fire") != std::string::npos, fire) << "level " << n << ": " << text;
        EXPECT_EQ(text.find("oil") != std::string::npos, oil) << "level " << n << ": " << text;
    }
}

} // namespace
} // namespace lr::test
