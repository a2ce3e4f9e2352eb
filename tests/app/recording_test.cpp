// Recorded input: what a frontend gives the game, written as an input script and played back,
// reaches the same input in every frame, whatever order the changes came in; and a recorded
// run of a real level replays to the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>

#include "app/frame_loop.h"
#include "app/headless.h"
#include "app/recording.h"
#include "app/sdl/input_map.h"
#include "app/sdl/render.h"
#include "app/setup.h"
#include "host/dump.h"
#include "host/game.h"

namespace lr {
namespace {

using nlohmann::json;

std::unique_ptr<Game> emptyGame() {
    GameOptions o;
    o.memoryPrefs = true;
    auto g = std::make_unique<Game>(gameRegistry(), o);
    std::string error;
    EXPECT_TRUE(g->loadSceneText(R"({"name": "input", "objects": [{"name": "Button"}]})",
                                 "input.json", &error))
        << error;
    return g;
}

/// Everything the rules can read of the input, as text.
std::string seen(const Input& in) {
    std::ostringstream s;
    for (auto& t : in.touches())
        s << "touch " << t.id << " " << t.position.x << "," << t.position.y << " "
          << touchPhaseName(t.phase) << "; ";
    s << "pointer " << in.pointerDown() << in.pointerHeld() << in.pointerUp() << " "
      << in.pointerPosition().x << "," << in.pointerPosition().y << "; axes "
      << in.axis("Horizontal") << "," << in.axis("Vertical") << "; keys";
    for (const char* k : {"z", "x", "escape"})
        s << " " << k << in.keyDown(k) << in.keyHeld(k);
    return s.str();
}

using Changes = std::function<void(Game&)>;

struct OrderCase {
    const char* name;
    std::vector<Changes> frames; ///< the frontend's changes before each frame
};

TEST(Recording, ReplayedInputIsTheRecordedInputInEveryFrame) {
    const vec2 a{100, 200}, b{300.25f, 400.5f}, c{1.0f / 3, 1919.99f};
    const OrderCase cases[] = {
        {"a lift, then the pointer hovers on",
         {[&](Game& g) {
              g.input().touchDown(0, a);
              g.input().pointerPress(a);
          },
          [&](Game& g) {
              g.input().touchUp(0, b);
              g.input().pointerRelease(b);
              g.input().pointerMove(c);
          }}},
        {"a finger moves twice and lifts in one frame",
         {[&](Game& g) { g.input().touchDown(1, a); },
          [&](Game& g) {
              g.input().touchMove(1, b);
              g.input().touchMove(1, c);
              g.input().touchUp(1, a);
          }}},
        {"a key tapped, then held again", {[&](Game& g) {
             g.input().pressKey("z");
             g.input().releaseKey("z");
             g.input().pressKey("z");
         }}},
        {"a key let go and pressed again",
         {[&](Game& g) { g.input().pressKey("x"); },
          [&](Game& g) {
              g.input().releaseKey("x");
              g.input().pressKey("x");
          }}},
        {"an axis set twice, keys between", {[&](Game& g) {
             g.input().setAxis("Horizontal", 1);
             g.input().pressKey("escape");
             g.input().setAxis("Horizontal", -1);
             g.input().setAxis("Vertical", 0.5f);
             g.input().setAxis("Horizontal", 0);
         }}},
        {"a cancelled finger and a new one",
         {[&](Game& g) { g.input().touchDown(1, a); },
          [&](Game& g) {
              g.input().touchCancel(1);
              g.input().touchDown(2, b);
              g.input().touchDown(1, c);
          }}},
        {"a button press and an operation", {[&](Game& g) {
             g.queueButtonPress(g.find("Button"));
             g.queueOperation(g.find("Button"), "UIManager", "pause");
             g.input().pointerMove(b);
         }}},
    };
    for (const OrderCase& c : cases) {
        auto live = emptyGame();
        InputRecorder recorder;
        live->input().setObserver(&recorder);
        std::vector<std::string> liveSeen;
        uint64_t frame = 0;
        for (const Changes& changes : c.frames) {
            recorder.startFrame(++frame);
            changes(*live);
            liveSeen.push_back(seen(live->input()));
            live->frame(1.0 / 60);
        }
        std::string text = recorder.text(frame, "test");
        std::string error;
        auto script = parseInputScript(text, "recording", &error);
        ASSERT_TRUE(script) << c.name << ": " << error;
        EXPECT_EQ(script->lastFrame, frame) << c.name;
        ScriptPlayer player(*script);
        auto replay = emptyGame();
        for (uint64_t f = 1; f <= frame; ++f) {
            ASSERT_TRUE(player.apply(*replay, f));
            EXPECT_EQ(seen(replay->input()), liveSeen[f - 1]) << c.name << ", frame " << f;
            replay->frame(1.0 / 60);
        }
        EXPECT_FALSE(player.apply(*replay, frame + 1)) << c.name;
        EXPECT_EQ(dumpState(*replay)["log"], dumpState(*live)["log"]) << c.name;
    }
}

/// The window's side of the loop with the window's input map and no window: the test's
/// SDL events go in at the next display frame, and the session is recorded.
class MappedFrontend : public LoopFrontend {
  public:
    explicit MappedFrontend(Game& game) : map_(game) {
        view_ = letterbox(game.screenSize(), 540, 960);
        map_.setView(view_, {540, 960});
        game.input().setObserver(&recorder);
    }
    bool pollEvents() override {
        for (const SDL_Event& e : events)
            map_.handle(e);
        events.clear();
        return true;
    }
    bool paused() const override { return false; }
    bool inputFor(uint64_t) override {
        map_.apply();
        return true;
    }
    void afterGameFrame(uint64_t frame) override { recorder.startFrame(frame + 1); }
    void draw() override {}
    /// A mouse event at a game screen point.
    void mouse(uint32_t type, vec2 screen) {
        vec2 w = view_.toOutput(screen);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(w.x);
            e.motion.y = static_cast<int>(w.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(w.x);
            e.button.y = static_cast<int>(w.y);
        }
        events.push_back(e);
    }
    void key(uint32_t type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        events.push_back(e);
    }

    InputRecorder recorder;
    std::vector<SDL_Event> events;

  private:
    InputMapper map_;
    ScreenView view_;
};

// A session of a real level through the window's input map at 144 display frames a second:
// drags of the car, a tap on the HUD's pause button and on Resume, the arrow keys, Escape.
TEST(Recording, ASessionThroughTheInputMapReplaysHeadlessToTheSameDump) {
    const std::string dir = std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes/";
    GameOptions o;
    o.seed = 1; // the headless runner's default
    o.memoryPrefs = true;
    o.sceneDirs = {std::string(LANERUSH_SOURCE_DIR) + "/scenes"};
    Game game(gameRegistry(), o);
    std::string error;
    ASSERT_TRUE(game.loadScene(dir + "recorded_level1.json", &error)) << error;
    MappedFrontend frontend(game);
    Log log;
    constexpr uint64_t kRate = 144;
    FrameLoop loop(game, frontend, log, kRate); // one tick per display frame
    auto displayFrames = [&](int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(loop.displayFrame(1));
    };
    displayFrames(30);
    for (int round = 0; round < 4; ++round) {
        float x = round % 2 ? 300.0f : 780.0f;
        frontend.mouse(SDL_MOUSEBUTTONDOWN, {540, 500});
        displayFrames(3);
        for (int i = 1; i <= 10; ++i) {
            frontend.mouse(SDL_MOUSEMOTION, {540 + (x - 540) * static_cast<float>(i) / 10, 500});
            displayFrames(2);
        }
        frontend.mouse(SDL_MOUSEBUTTONUP, {x, 500});
        frontend.key(SDL_KEYDOWN, SDLK_LEFT);
        displayFrames(40);
        frontend.key(SDL_KEYUP, SDLK_LEFT);
        frontend.key(SDL_KEYDOWN, SDLK_ESCAPE); // the pause control
        frontend.key(SDL_KEYUP, SDLK_ESCAPE);
        displayFrames(20);
        frontend.key(SDL_KEYDOWN, SDLK_ESCAPE); // Resume
        frontend.key(SDL_KEYUP, SDLK_ESCAPE);
        displayFrames(20);
    }
    displayFrames(200);
    game.input().setObserver(nullptr);
    game.prefs().flush();
    const json live = dumpState(game);
    const uint64_t frames = loop.gameFrames();
    ASSERT_EQ(frames, 642u * 60 / kRate);

    const std::string file = (std::filesystem::temp_directory_path() /
                              ("lanerush-mapped-" + std::to_string(::getpid()) + ".json"))
                                 .string();
    std::ofstream(file) << frontend.recorder.text(frames, "test");
    RunOptions run;
    run.scene = dir + "recorded_level1.json";
    run.sceneDirs = o.sceneDirs;
    run.frames = frames;
    run.inputFile = file;
    run.dumpFile = file + ".dump";
    std::ostringstream err;
    ASSERT_EQ(runHeadless(run, err), 0) << err.str();
    json headless = json::parse(std::ifstream(run.dumpFile));
    std::ifstream recorded(file);
    std::string text((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::filesystem::remove(run.dumpFile);
    EXPECT_NE(text.find("\"press\""), std::string::npos) << "Escape pressed the pause control";
    EXPECT_NE(text.find("\"touchMove\""), std::string::npos);
    EXPECT_EQ(headless, live);
}

// The autopilot's run of level 1 as the game shipped it, recorded with
//   lanerush check --play tests/scenes/recorded_level1.json --record
//   tests/scenes/recorded_level1.input.json
// (the level is a copy, so that changes to the shipped level leave the recording alone; rule
// or physics changes that alter a replay make this fail, and then the run is recorded again).
TEST(Recording, ARecordedRunOfARealLevelReplaysToItsScore) {
    const std::string dir = std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes/";
    std::string error;
    auto script = readInputScript(dir + "recorded_level1.input.json", &error);
    ASSERT_TRUE(script) << error;
    RunOptions run;
    run.scene = dir + "recorded_level1.json";
    run.frames = script->lastFrame;
    run.inputFile = dir + "recorded_level1.input.json";
    run.dumpFile = (std::filesystem::temp_directory_path() /
                    ("lanerush-recorded-" + std::to_string(::getpid()) + ".json"))
                       .string();
    std::ostringstream err;
    ASSERT_EQ(runHeadless(run, err), 0) << err.str();
    json dump = json::parse(std::ifstream(run.dumpFile));
    std::filesystem::remove(run.dumpFile);
    EXPECT_EQ(dump["frame"], 1319);
    EXPECT_EQ(dump["shared"]["UIManager.score"], 13000);
    EXPECT_EQ(dump["shared"]["UIManager.sa"], 3); // the end was reached
    EXPECT_EQ(dump["prefs"]["secure"]["Highscore"], 13000);
    EXPECT_EQ(dump["prefs"]["secure"]["level2"], "on");
}

// A replay reads its script within the size a headless run takes: a larger file is refused
// before it costs the memory.
TEST(Recording, AReplayOverTheSizeOfAnInputScriptIsRefused) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("lanerush-replay-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary);
        out << "{\"frames\": [" << std::string(kMaxInputScriptBytes, ' ') << "]}";
    }
    std::string error;
    EXPECT_FALSE(readInputScript(file.string(), &error));
    EXPECT_NE(error.find("an input script may hold at most 16 MB"), std::string::npos) << error;
    std::filesystem::remove(file);
}

} // namespace
} // namespace lr
