// The real window, driven by synthetic SDL events: a tap on the sound switch, a drag of the
// car, a resized window, closing, a lost focus, a recorded session and its replays. Without a
// display (no DISPLAY or WAYLAND_DISPLAY) the window opens on SDL's offscreen driver with the
// software renderer; it skips itself when SDL has no video at all, and in a sanitizer build
// without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <SDL.h>
#include <unistd.h>

#include "app/headless.h"
#include "app/play.h"
#include "app/sdl/render.h"
#include "host/dump.h"
#include "host/game.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays the game through PlaySession as a person would: SDL events are pushed into the queue,
// step() is called with a chosen time, and the outcome is read from a JSON dump of the game or
// from the session itself. Most of the tests use a small scene written to a temporary folder; the
// level tests use a shipped one. A pushed event does nothing until the next step, so input is
// followed by at least one frame before a check. Files a session leaves behind are read after it
// was finished or destroyed.
constexpr double kFrame = 1.0 / 60;

// The camera shows 10 world units of height: 192 screen pixels per unit.
json windowScene() {
    // The switch presses itself: its button calls musicbtnon1 on the behaviour of the same object,
    // which swaps the two pictures. The tests tap it by its position, 700 units from the canvas
    // centre line, so moving it here means changing switchOnScreen() too.
    json soundSwitch = {{"name", "Sound"},
                        {"position", {0, -700}},
                        {"image", {{"picture", "sound_on"}, {"size", {160, 160}}}},
                        {"button",
                         {{"onPress",
                           {{{"target", "Canvas/Sound"},
                             {"behaviour", "Uimanagerquorvel"},
                             {"op", "musicbtnon1"}}}}}},
                        {"behaviours",
                         {{{"type", "Uimanagerquorvel"},
                           {"musicbtn1", "."},
                           {"music1", "sound_on"},
                           {"music2", "sound_off"}}}}};
    // With no gravity the car stays at the origin until it is dragged, so its x position tells how
    // far the finger took it.
    json car = {{"name", "Car"},
                {"position", {0, 0, 0}},
                {"sprite", {{"picture", "car1"}, {"size", {0.5, 1}}}},
                {"body", {{"type", "dynamic"}, {"gravityScale", 0}}},
                {"box", {{"size", {0.5, 1}}}},
                {"behaviours", {{{"type", "DragFingerMove"}, {"moveSpeed", 10}}}}};
    return {{"name", "window"},
            {"objects",
             {{{"name", "Camera"}, {"position", {0, 0, -10}}, {"camera", {{"size", 5}}}},
              car,
              {{"name", "Canvas"}, {"ui", true}, {"children", {soundSwitch}}}}}};
}

// An unknown path gives an empty object, so a lookup in it yields null and the check that follows
// fails instead of reading another object.
json objectIn(const json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return o;
    return json::object();
}

// Tells whether a window can be opened, and as a side effect chooses the offscreen driver when
// there is no display. It must run before a session is opened, as SDL reads the driver variables
// when video starts.
bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if ((x && *x) || (wayland && *wayland)) return true;
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker blames the graphics libraries SDL's offscreen driver loads.
    return false;
#endif
    // No display: a window nobody sees, drawn by the software renderer.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    // A trial start is the sure way to know that the driver works. It is undone at once, so the
    // session starts video by itself. The variables above are set without overwriting, so a driver
    // chosen by the caller stays.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// Holds one open session and the folder its scene lies in, with helpers that turn game positions
// into window events.
class Window : public ::testing::Test {
  protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests may use
    // session_ without checking it first.
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "SDL has no video driver";
        dir_ = fs::temp_directory_path() / ("lanerush-window-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "window.json") << windowScene().dump();
        open(options());
    }
    // The base options for sessions on the small scene: prefs in memory, no audio, no echo of the
    // window log. Tests that need a file or a store change a copy and open it again.
    PlayOptions options() const {
        PlayOptions o;
        o.scene = (dir_ / "window.json").string();
        o.sceneDirs = {fs::path(LANERUSH_SOURCE_DIR) / "scenes"};
        o.memoryPrefs = true;
        o.audio = false;
        o.echoWindowLog = false;
        return o;
    }
    // The old session is destroyed before the new one starts, so two windows never compete for the
    // one SDL event queue and the files of the old session are complete.
    void open(const PlayOptions& o) {
        session_.reset();
        std::string error;
        session_ = PlaySession::open(o, &error);
        ASSERT_TRUE(session_) << error;
    }
    // The session goes first because its end may still write into the folder. dir_ is empty when
    // SetUp skipped or the level fixture is in use, and then there is nothing to remove.
    void TearDown() override {
        session_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Steps up to n frames of 1/60 s and stops at the first step that reports the end. True means
    // the session is still open after all n.
    bool frames(int n) {
        bool open = true;
        for (int i = 0; i < n && open; ++i)
            open = session_->step(kFrame);
        return open;
    }
    // SDL copies the event into its queue, so a local one will do. A result of 0 would mean a
    // filter dropped it, hence the check for exactly 1.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void windowEvent(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = session_->windowId();
        e.window.event = event;
        push(e);
    }
    // The scancode is derived from the key symbol, so both name the same key. No modifiers are
    // set; a combination such as Alt+Enter has to be built by hand.
    void key(uint32_t type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = session_->windowId();
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        push(e);
    }
    // Takes a point in the game's 1080 × 1920 screen, where y grows upward, and sends it as a
    // window point. The mapping is asked for on every call, so it still hits after a resize.
    void mouse(uint32_t type, vec2 screen) {
        vec2 w = session_->windowPointOf(screen);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = session_->windowId();
            e.motion.x = static_cast<int>(w.x);
            e.motion.y = static_cast<int>(w.y);
            // Motion says the left button is held, as it is during a drag.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = session_->windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(w.x);
            e.button.y = static_cast<int>(w.y);
        }
        push(e);
    }
    // Press and release fall into separate frames so the game sees the button down in one and up
    // in a later one. Two more frames let the press take effect before the caller looks.
    void tap(vec2 screen) {
        mouse(SDL_MOUSEBUTTONDOWN, screen);
        frames(1);
        mouse(SDL_MOUSEBUTTONUP, screen);
        frames(2);
    }
    json dump() { return dumpState(session_->game()); }
    // Uses the same canvas position as the Sound object in windowScene().
    vec2 switchOnScreen() { return canvasToScreen({0, -700}, session_->game().screenSize()); }

    fs::path dir_;
    std::unique_ptr<PlaySession> session_;
};

// A link that cannot be opened (here: one the links configuration does not list) tells the
// player so across the top of the game for a few seconds; the game plays on.
TEST_F(Window, ALinkThatCannotBeOpenedShowsANoticeForAMoment) {
    frames(2);
    EXPECT_TRUE(session_->notice().empty());
    EXPECT_FALSE(session_->game().platform().openLink("fb://page/0", "https://example.com/no"));
    frames(1);
    EXPECT_EQ(session_->notice(), "That link cannot be opened here.");
    // Sixty frames are one second, so the notice must outlast that. With the 180 below about four
    // seconds have passed since the link was refused, and it must be gone.
    frames(60);
    EXPECT_EQ(session_->notice(), "That link cannot be opened here.") << "gone within a second";
    frames(3 * 60);
    EXPECT_TRUE(session_->notice().empty());
    EXPECT_TRUE(frames(1)) << "the game plays on";
}

TEST_F(Window, ATapOnTheSoundSwitchMutesTheGame) {
    ASSERT_TRUE(frames(3));
    // The scene starts at half volume; the second tap must bring back this value, not full volume.
    EXPECT_EQ(dump()["listenerVolume"], 0.5);
    tap(switchOnScreen());
    json d = dump();
    EXPECT_EQ(d["listenerVolume"], 0.0);
    EXPECT_EQ(objectIn(d, "Canvas/Sound")["image"]["picture"], "sound_off");
    tap(switchOnScreen());
    EXPECT_EQ(dump()["listenerVolume"], 0.5);
}

TEST_F(Window, ADragMovesTheCarUnderTheFinger) {
    ASSERT_TRUE(frames(2));
    Game& g = session_->game();
    auto screenOf = [&](float x) {
        vec3 s = g.worldToScreen({x, 0, 0});
        return vec2{s.x, s.y};
    };
    mouse(SDL_MOUSEBUTTONDOWN, screenOf(0));
    frames(1);
    // Ten moves of 0.2 units, one per frame, take the finger from x = 0 to x = 2, or 384 screen
    // pixels at 192 per unit.
    for (int i = 1; i <= 10; ++i) {
        mouse(SDL_MOUSEMOTION, screenOf(0.2f * static_cast<float>(i)));
        frames(1);
    }
    // One more second with the finger still, so a car that trails behind it can arrive.
    frames(60);
    float x = objectIn(dump(), "Car")["position"][0];
    EXPECT_NEAR(x, 2.0f, 0.1f);
    mouse(SDL_MOUSEBUTTONUP, screenOf(2));
    frames(2);
    // After the release the car must stand still, not drift on with its last speed.
    EXPECT_EQ(objectIn(dump(), "Car")["velocity"][0], 0.0);
}

TEST_F(Window, AResizedWindowKeepsTheGameLetterboxedAndTappable) {
    SDL_SetWindowSize(SDL_GetWindowFromID(session_->windowId()), 1000, 600);
    // The resize reaches the session through the event queue, so the mapping is read only after
    // some frames.
    ASSERT_TRUE(frames(3));
    vec2 w = session_->windowPointOf({0, 1920});
    vec2 far = session_->windowPointOf({1080, 0});
    EXPECT_NEAR(far.y - w.y, 600, 1); // the full height, bars left and right
    // At a height of 600 the game is 600 × 9 / 16 = 337.5 wide, which leaves bars of about 331 on
    // each side of a 1000-wide window.
    EXPECT_GT(w.x, 100);
    tap(switchOnScreen());
    EXPECT_EQ(dump()["listenerVolume"], 0.0);
}

TEST_F(Window, ClosingTheWindowEndsThePlay) {
    ASSERT_TRUE(frames(1));
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    // The step that takes the quit event already reports the end.
    EXPECT_FALSE(session_->step(kFrame));
}

// Records a session with uneven frame times and mixed input, then replays the file twice, without
// a window and in one. Both must end in the very state the live session had, so the result may
// depend only on the recorded input and the number of game frames.
TEST_F(Window, ARecordedSessionReplaysToTheSameState) {
    PlayOptions o = options();
    o.recordFile = (dir_ / "session.input.json").string();
    open(o);
    // From 1/240 s to a stall of 0.3 s, so steps and game frames don't run one to one. The counter
    // r runs on between calls, and each batch picks up the cycle where the last one stopped.
    const double rates[] = {1.0 / 144, 1.0 / 30, 1.0 / 60, 1.0 / 240, 0.3};
    int r = 0;
    auto some = [&](int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(session_->step(rates[r++ % 5]));
    };
    some(5);
    tap(switchOnScreen());
    Game& g = session_->game();
    auto screenOf = [&](float x) {
        vec3 s = g.worldToScreen({x, 0, 0});
        return vec2{s.x, s.y};
    };
    mouse(SDL_MOUSEBUTTONDOWN, screenOf(0));
    some(1);
    // Eight moves of −0.3 units end at −2.4, where the button is released later.
    for (int i = 1; i <= 8; ++i) {
        mouse(SDL_MOUSEMOTION, screenOf(-0.3f * static_cast<float>(i)));
        some(1);
    }
    // Right stays held across many steps, while Z goes down and up before a single step: the
    // recording must keep a press shorter than a frame.
    key(SDL_KEYDOWN, SDLK_RIGHT);
    some(7);
    key(SDL_KEYDOWN, SDLK_z);
    key(SDL_KEYUP, SDLK_z);
    some(1);
    key(SDL_KEYUP, SDLK_RIGHT);
    mouse(SDL_MOUSEBUTTONUP, screenOf(-2.4f));
    some(20);
    std::string error;
    // The recording has to be finished before it is read below. The session object stays, so its
    // game can still be dumped.
    ASSERT_TRUE(session_->finish(&error)) << error;
    const json live = dump();
    const uint64_t frames = session_->gameFrames();
    // These three checks guard against an empty proof: two replays would also agree if no input
    // had reached the game.
    ASSERT_GT(frames, 60u);
    ASSERT_EQ(live["listenerVolume"], 0.0);                              // the tap went in
    ASSERT_LT(objectIn(live, "Car")["position"][0].get<float>(), -1.0f); // so did the drag

    RunOptions run;
    run.scene = o.scene;
    run.sceneDirs = o.sceneDirs;
    // The replay runs exactly as many game frames as the live session, or the dumps would be of
    // different moments.
    run.frames = frames;
    run.inputFile = o.recordFile;
    run.dumpFile = (dir_ / "replay.dump.json").string();
    std::ostringstream err;
    ASSERT_EQ(runHeadless(run, err), 0) << err.str();
    json headless = json::parse(std::ifstream(run.dumpFile));
    EXPECT_EQ(headless, live) << "a headless replay of the recording";

    PlayOptions again = options();
    again.replayFile = o.recordFile;
    open(again);
    uint64_t steps = 0;
    // The replay ends the session by itself. Steps of 1/75 s match none of the recorded rates, and
    // the limit of ten steps per frame only stops a replay that would never end.
    while (session_->step(1.0 / 75) && steps < 10 * frames)
        ++steps;
    EXPECT_EQ(session_->gameFrames(), frames);
    EXPECT_EQ(dump(), live) << "the replay in the window";
}

TEST_F(Window, ALostFocusPausesTheGameUntilItComesBack) {
    ASSERT_TRUE(frames(3));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(frames(30));
    EXPECT_TRUE(session_->paused());
    // Thirty steps were taken, yet the count stays at the three frames from before.
    EXPECT_EQ(session_->gameFrames(), 3u);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Both events are queued before the next step: the focus is back but the window is minimized,
    // and that alone must hold the game.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(frames(30));
    EXPECT_EQ(session_->gameFrames(), 3u);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(frames(2));
    EXPECT_FALSE(session_->paused());
    // 3 + 2 = 5: the time spent paused is not caught up afterwards.
    EXPECT_EQ(session_->gameFrames(), 5u);
}

TEST_F(Window, AQuitKeepsWhatTheGameStored) {
    const fs::path data = dir_ / "data";
    ::setenv("LANERUSH_PREFS_KEY", std::string(64, 'a').c_str(), 1);
    PlayOptions o = options();
    // This test needs a store on disk, so the prefs go to a data folder inside dir_.
    o.memoryPrefs = false;
    o.dataDir = data.string();
    open(o);
    ASSERT_TRUE(frames(3));
    tap(switchOnScreen()); // the sound switch stores its state
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_FALSE(session_->step(kFrame));
    // The session is destroyed before the file is read, so whatever it saves at its end is in
    // there.
    session_.reset();
    ::unsetenv("LANERUSH_PREFS_KEY");
    json stored = json::parse(std::ifstream(data / "prefs.json"));
    EXPECT_EQ(stored["plain"]["music1on"], 1);
}

// A level in the window: the shipped level 5, its stores in memory.
class WindowLevel : public Window {
  protected:
    // Replaces the base SetUp instead of calling it: no scene file is written and dir_ stays
    // empty.
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "SDL has no video driver";
        PlayOptions o;
        o.scene = "level5";
        o.memoryPrefs = true;
        o.audio = false;
        o.echoWindowLog = false;
        open(o);
    }
    SceneObject obj(const std::string& path) { return session_->game().find(path); }
};

// A window that loses the player brings the pause panel up before it stops, so the game never
// goes on by itself and nobody comes back into traffic; it stays up when the focus returns.
TEST_F(WindowLevel, ALostFocusOpensThePausePanel) {
    ASSERT_TRUE(frames(30));
    ASSERT_FALSE(obj("HUD/PausePanel").activeInHierarchy());
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(frames(10));
    EXPECT_TRUE(obj("HUD/PausePanel").activeInHierarchy());
    EXPECT_EQ(session_->game().time().timeScale, 0.0f);
    EXPECT_TRUE(session_->paused());
    // The exact frame of the stop is left open, but from here on the count must not move.
    const uint64_t stopped = session_->gameFrames();
    EXPECT_LE(stopped, 30u + 2u) << "at most a frame or two ran to bring the panel up";
    ASSERT_TRUE(frames(10));
    EXPECT_EQ(session_->gameFrames(), stopped);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(frames(10));
    EXPECT_FALSE(session_->paused());
    EXPECT_TRUE(obj("HUD/PausePanel").activeInHierarchy()) << "the player resumes, not the game";
    EXPECT_EQ(session_->game().time().timeScale, 0.0f);
    // A second loss with the panel already up presses nothing (Escape would resume).
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Loss and return are queued together and handled in the same step, with the panel still up
    // from before.
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(frames(5));
    EXPECT_TRUE(obj("HUD/PausePanel").activeInHierarchy());
}

// The cursor hides over the road once the mouse rests, shows when it moves, and shows while
// a panel is up.
TEST_F(WindowLevel, TheCursorHidesInPlayAndShowsOnAMoveOrAPanel) {
    // 100 frames are about 1.7 seconds without a mouse event.
    ASSERT_TRUE(frames(100));
    EXPECT_FALSE(session_->cursorShown());
    // Built by hand because mouse() would report the left button as held, and this is a plain
    // move.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = session_->windowId();
    move.motion.x = 10;
    move.motion.y = 10;
    push(move);
    ASSERT_TRUE(frames(2));
    EXPECT_TRUE(session_->cursorShown());
    ASSERT_TRUE(frames(100));
    EXPECT_FALSE(session_->cursorShown());
    // Escape opens the pause panel, and the cursor must come back without the mouse having moved.
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    ASSERT_TRUE(frames(3));
    ASSERT_TRUE(obj("HUD/PausePanel").activeInHierarchy());
    EXPECT_TRUE(session_->cursorShown());
}

TEST_F(Window, F11AndAltEnterSwitchFullScreenAndTheGameNeverSeesThem) {
    ASSERT_TRUE(frames(2));
    EXPECT_FALSE(session_->fullscreen());
    key(SDL_KEYDOWN, SDLK_F11);
    key(SDL_KEYUP, SDLK_F11);
    ASSERT_TRUE(frames(2));
    EXPECT_TRUE(session_->fullscreen());
    // The left Alt modifier is what makes this Enter a window command, and key() can't set it.
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.windowID = session_->windowId();
    enter.key.keysym.sym = SDLK_RETURN;
    enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    enter.key.keysym.mod = KMOD_LALT;
    push(enter);
    ASSERT_TRUE(frames(1));
    EXPECT_FALSE(session_->fullscreen());
    // Enter was never released, so it would still read as held had the game been given it.
    EXPECT_FALSE(session_->game().input().keyHeld("return"));
    EXPECT_FALSE(session_->game().input().keyHeld("f11"));
}

// The window's size and full-screen state come back in the next session; a size asked for
// on the command line wins over the remembered one.
TEST_F(Window, TheWindowSizeAndFullScreenAreRemembered) {
    PlayOptions o = options();
    o.windowSettingFile = (dir_ / "state" / "window.json").string();
    o.width = 300;
    o.height = 500;
    open(o);
    ASSERT_TRUE(frames(2));
    SDL_Window* w = SDL_GetWindowFromID(session_->windowId());
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 500);
    SDL_SetWindowSize(w, 360, 640);
    ASSERT_TRUE(frames(2));
    key(SDL_KEYDOWN, SDLK_F11);
    // The session ends in full screen, yet the file must hold the window's own 360 × 640, not the
    // size of the display.
    ASSERT_TRUE(frames(2));
    session_.reset();
    auto stored = json::parse(std::ifstream(o.windowSettingFile));
    EXPECT_EQ(stored["width"], 360);
    EXPECT_EQ(stored["height"], 640);
    EXPECT_EQ(stored["fullscreen"], true);

    // Zero means no size was asked for, which lets the remembered one apply.
    o.width = o.height = 0;
    open(o);
    ASSERT_TRUE(frames(2));
    EXPECT_TRUE(session_->fullscreen());
    // Leaving full screen shows that the window's size came back as well as the state.
    key(SDL_KEYDOWN, SDLK_F11);
    ASSERT_TRUE(frames(2));
    SDL_GetWindowSize(SDL_GetWindowFromID(session_->windowId()), &width, &height);
    EXPECT_EQ(width, 360);
    EXPECT_EQ(height, 640);
}

// Without a size the window is the largest of the game's shape that the display holds, and
// it lies inside the usable part of the display.
TEST_F(Window, TheWindowFitsTheDisplay) {
    // SetUp opened this session without a width or height, so the size is the one chosen for the
    // display.
    SDL_Window* w = SDL_GetWindowFromID(session_->windowId());
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w), &usable), 0);
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_GE(y, usable.y);
    EXPECT_GE(x, usable.x);
    EXPECT_LE(y + height, usable.y + usable.h);
    EXPECT_LE(x + width, usable.x + usable.w);
    EXPECT_NEAR(static_cast<double>(width) / height, 9.0 / 16, 0.01);
}

// A pad plugged in while the window is open is opened; pulled out, it is closed and what it
// held is let go.
TEST_F(Window, AGamepadIsOpenedWhenPluggedInAndClosedWhenPulledOut) {
    ASSERT_TRUE(frames(2));
    // Six axes, 15 buttons and no hats. The buttons are numbered from 0, so 15 are just enough for
    // D-pad right, which is number 14.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    if (device < 0) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(session_->gamepadCount(), 1u);
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    push(press);
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(session_->game().input().axis("Horizontal"), 1.0f);
    // No release was ever sent, so the axis can only return to 0 because the pad went away.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(session_->gamepadCount(), 0u);
    EXPECT_EQ(session_->game().input().axis("Horizontal"), 0.0f);
}

// Layouts for pads SDL does not know come from the player's config folder (and the game's
// data folder).
TEST_F(Window, GamepadLayoutsAreReadFromTheConfigFolder) {
    const fs::path config = dir_ / "config";
    fs::create_directories(config / "lanerush");
    std::ofstream(config / "lanerush" / "gamecontrollerdb.txt")
        << "# a pad of our own\n"
           "03000000adde0000efbe000000000000,Lanerush Test Pad,a:b0,b:b1,start:b7,"
           "dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,platform:Linux,\n";
    // The player's own value is kept as a copy and put back right after the open, before a check
    // can leave the test early.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    open(options());
    if (old)
        ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // The file has a comment and one layout, so the log must count 1.
    bool told = false;
    for (auto& line : session_->windowLog().lines())
        told = told || line.find("gamecontrollerdb.txt: 1 gamepad layouts") != std::string::npos;
    EXPECT_TRUE(told);
    // Asks SDL itself, which shows that the layout was registered and not merely counted.
    SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000adde0000efbe000000000000");
    char* mapping = SDL_GameControllerMappingForGUID(guid);
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Lanerush Test Pad"), std::string::npos);
    // SDL hands out a copy that the caller must free.
    SDL_free(mapping);
}

TEST_F(Window, PlayWithTheLogShowsTheStoresOpeningMessages) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << "{ not a store";
    ::setenv("LANERUSH_PREFS_KEY", std::string(64, 'a').c_str(), 1);
    PlayOptions o = options();
    o.memoryPrefs = false;
    o.dataDir = data.string();
    o.echoLog = true;
    // Capturing starts before the open, because the message about the store is printed while the
    // session opens.
    testing::internal::CaptureStderr();
    open(o);
    const std::string said = testing::internal::GetCapturedStderr();
    ::unsetenv("LANERUSH_PREFS_KEY");
    EXPECT_NE(said.find("prefs: " + (data / "prefs.json").string() + " could not be read"),
              std::string::npos)
        << said;
}

TEST_F(Window, AFailedLastWriteSaysTheChangesAreLost) {
    const fs::path data = dir_ / "data";
    ::setenv("LANERUSH_PREFS_KEY", std::string(64, 'a').c_str(), 1);
    PlayOptions o = options();
    o.memoryPrefs = false;
    o.dataDir = data.string();
    open(o);
    ::unsetenv("LANERUSH_PREFS_KEY");
    ASSERT_TRUE(frames(3));
    // The folder goes, and a file takes its place: the next write cannot be made.
    fs::remove_all(data);
    std::ofstream(data) << "in the way";
    // Gives the store a change to save, so that finish() has a write that can fail.
    session_->game().prefs().setPlainInt("music1on", 1);
    testing::internal::CaptureStderr();
    std::string error;
    EXPECT_FALSE(session_->finish(&error));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("the last changes to the prefs could not be saved and are lost"),
              std::string::npos)
        << error;
    // The same text goes to the caller and, with a prefix, to the error stream.
    EXPECT_NE(said.find("lanerush play: " + error), std::string::npos) << said;
}

// Without a scene in the options the session starts at the splash scene. It needs no folder, so it
// does without the fixture and checks for a display itself.
TEST(WindowStart, OpensAtTheFirstSceneOfTheBuild) {
    if (!haveDisplay()) GTEST_SKIP() << "SDL has no video driver";
    PlayOptions o;
    o.memoryPrefs = true;
    o.audio = false;
    std::string error;
    auto session = PlaySession::open(o, &error);
    ASSERT_TRUE(session) << error;
    EXPECT_TRUE(session->step(kFrame));
    EXPECT_EQ(session->game().sceneName(), "splash");
}

} // namespace
} // namespace lr
