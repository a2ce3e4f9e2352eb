// The window's input map: SDL events as a window delivers them, turned into the game's touches,
// pointer, axes, keys and button presses, in a headless game.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/sdl/input_map.h"
#include "app/sdl/render.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

constexpr vec2 kScreen{1080, 1920};

SDL_Event mouseButton(uint32_t type, vec2 window) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(window.x);
    e.button.y = static_cast<int>(window.y);
    return e;
}
SDL_Event mouseMotion(vec2 window) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(window.x);
    e.motion.y = static_cast<int>(window.y);
    return e;
}
SDL_Event finger(uint32_t type, SDL_FingerID id, vec2 share) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = share.x;
    e.tfinger.y = share.y;
    return e;
}
SDL_Event key(uint32_t type, SDL_Keycode sym, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.repeat = repeat;
    return e;
}

class InputMapping : public test::GameFixture {
  protected:
    void SetUp() override { load({{"name", "input"}, {"objects", json::array()}}); }
    /// Shows the game's screen in a window of this size.
    void window(vec2 size) {
        view_ = letterbox(kScreen, size.x, size.y);
        map_.setView(view_, size);
    }
    /// The window point that shows a game screen point.
    vec2 at(vec2 screen) const { return view_.toOutput(screen); }
    void send(const SDL_Event& e) { map_.handle(e); }
    void click(vec2 screen) {
        send(mouseButton(SDL_MOUSEBUTTONDOWN, at(screen)));
        send(mouseButton(SDL_MOUSEBUTTONUP, at(screen)));
    }
    /// One frame: the waiting input goes in, the game runs. Returns the input as the frame saw it.
    void frame() {
        map_.apply();
        seen_ = game().input().touches();
        pointer_ = {game().input().pointerDown(), game().input().pointerHeld(),
                    game().input().pointerUp()};
        run();
    }
    void frame(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    Input& in() { return game().input(); }

    InputMapper map_{game()};
    ScreenView view_ = letterbox(kScreen, 540, 960);
    std::vector<Touch> seen_;
    struct PointerSeen {
        bool down = false, held = false, up = false;
    } pointer_;
};

TEST_F(InputMapping, TheMouseIsTouchZeroAndThePrimaryPointer) {
    window({540, 960});
    send(mouseButton(SDL_MOUSEBUTTONDOWN, at({300, 400})));
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].id, 0);
    EXPECT_EQ(seen_[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen_[0].position, vec2(300, 400));
    EXPECT_TRUE(pointer_.down && pointer_.held);

    frame();
    EXPECT_EQ(seen_.at(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(!pointer_.down && pointer_.held);

    send(mouseMotion(at({350, 450})));
    frame();
    EXPECT_EQ(seen_.at(0).phase, TouchPhase::Moved);
    EXPECT_EQ(seen_[0].position, vec2(350, 450));
    EXPECT_EQ(in().pointerPosition(), vec2(350, 450));

    send(mouseButton(SDL_MOUSEBUTTONUP, at({360, 460})));
    frame();
    EXPECT_EQ(seen_.at(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(pointer_.up && !pointer_.held);
    frame();
    EXPECT_TRUE(seen_.empty());
}

TEST_F(InputMapping, AMouseMoveWithoutTheButtonOnlyMovesThePointer) {
    window({540, 960});
    send(mouseMotion(at({100, 200})));
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(in().pointerPosition(), vec2(100, 200));
    EXPECT_FALSE(pointer_.held);
}

// A click shorter than a frame still shows its touch beginning, then ending in the next frame.
TEST_F(InputMapping, AQuickTapIsSeenToBeginThenToEnd) {
    window({540, 960});
    click({500, 500});
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].phase, TouchPhase::Began);
    EXPECT_TRUE(pointer_.down && !pointer_.up);
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(pointer_.up);
    click({600, 600}); // a second tap right after goes down again only in the next frame
    send(mouseButton(SDL_MOUSEBUTTONDOWN, at({700, 700})));
    frame();
    EXPECT_EQ(seen_.at(0).phase, TouchPhase::Began);
}

struct LetterboxCase {
    vec2 window, windowPoint, screenPoint;
};
TEST_F(InputMapping, WindowPointsMapThroughTheLetterboxToScreenPixels) {
    const std::vector<LetterboxCase> cases = {
        {{540, 960}, {270, 480}, {540, 960}},  {{540, 960}, {0, 0}, {0, 1920}},
        {{540, 960}, {540, 960}, {1080, 0}},   {{1000, 960}, {230, 0}, {0, 1920}},
        {{1000, 960}, {500, 480}, {540, 960}}, {{540, 1200}, {0, 120}, {0, 1920}},
        {{540, 1200}, {270, 600}, {540, 960}}, {{1080, 1920}, {100, 100}, {100, 1820}},
    };
    for (auto& c : cases) {
        window(c.window);
        send(mouseButton(SDL_MOUSEBUTTONDOWN, c.windowPoint));
        frame();
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(seen_[0].position, c.screenPoint) << c.window.x << "x" << c.window.y;
        send(mouseButton(SDL_MOUSEBUTTONUP, c.windowPoint));
        frame();
        frame();
    }
}

TEST_F(InputMapping, FingersAreTouchesFromOneTheFirstDrivesThePointer) {
    window({540, 960});
    send(finger(SDL_FINGERDOWN, 777, {0.25f, 0.5f}));
    send(finger(SDL_FINGERDOWN, 901, {0.75f, 0.25f}));
    frame();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].id, 1);
    EXPECT_EQ(seen_[0].position, vec2(270, 960));
    EXPECT_EQ(seen_[1].id, 2);
    EXPECT_EQ(seen_[1].position, vec2(810, 1440));
    EXPECT_EQ(in().pointerPosition(), vec2(270, 960));

    send(finger(SDL_FINGERMOTION, 901, {0.5f, 0.5f}));
    send(finger(SDL_FINGERUP, 901, {0.5f, 0.5f}));
    frame();
    EXPECT_EQ(seen_.at(1).phase, TouchPhase::Ended);
    EXPECT_EQ(seen_[1].position, vec2(540, 960));
    EXPECT_TRUE(in().pointerHeld()); // the second finger does not own the pointer
    frame();
    EXPECT_EQ(seen_.size(), 1u);

    send(finger(SDL_FINGERUP, 777, {0.25f, 0.5f}));
    frame();
    EXPECT_TRUE(pointer_.up);
    send(finger(SDL_FINGERDOWN, 555, {0.5f, 0.5f}));
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].id, 1); // the smallest free number
}

struct AxisCase {
    std::vector<SDL_Keycode> held;
    float horizontal, vertical;
};
// Only the arrows steer: letters are keys of their own (D skips a level, Z fires).
TEST_F(InputMapping, ArrowsFeedTheAxesUntilReleasedLettersNever) {
    const std::vector<AxisCase> cases = {
        {{SDLK_LEFT}, -1, 0},
        {{SDLK_RIGHT}, 1, 0},
        {{SDLK_UP}, 0, 1},
        {{SDLK_DOWN}, 0, -1},
        {{SDLK_LEFT, SDLK_RIGHT}, 0, 0},
        {{SDLK_UP, SDLK_LEFT}, -1, 1},
        {{SDLK_d}, 0, 0},
        {{SDLK_a}, 0, 0},
        {{SDLK_w}, 0, 0},
        {{SDLK_s}, 0, 0},
        {{SDLK_d, SDLK_LEFT}, -1, 0},
    };
    for (auto& c : cases) {
        for (SDL_Keycode k : c.held)
            send(key(SDL_KEYDOWN, k));
        frame();
        EXPECT_EQ(in().axis("Horizontal"), c.horizontal) << SDL_GetKeyName(c.held[0]);
        EXPECT_EQ(in().axis("Vertical"), c.vertical) << SDL_GetKeyName(c.held[0]);
        for (SDL_Keycode k : c.held)
            send(key(SDL_KEYUP, k));
        frame();
        EXPECT_EQ(in().axis("Horizontal"), 0);
        EXPECT_EQ(in().axis("Vertical"), 0);
    }
}

SDL_Event padAxis(SDL_GameControllerAxis axis, int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<uint8_t>(axis);
    e.caxis.value = value;
    return e;
}
SDL_Event padButton(uint32_t type, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<uint8_t>(b);
    return e;
}

struct PadCase {
    std::vector<SDL_Event> events;
    float horizontal, vertical;
    bool fire;
};
TEST_F(InputMapping, AGamepadSteersWithStickAndPadAndFiresWithA) {
    const std::vector<PadCase> cases = {
        {{padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767)}, 1, 0, false},
        {{padAxis(SDL_CONTROLLER_AXIS_LEFTX, -16384)}, -16384 / 32767.0f, 0, false},
        {{padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000)}, 0, 0, false},   // a stick at rest
        {{padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)}, 0, 1, false}, // pushed up
        {{padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, -1, 0, false},
        {{padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, 0, -1, false},
        {{padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
          padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767)},
         1,
         0,
         false},
        {{padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)}, 0, 0, true},
    };
    for (auto& c : cases) {
        for (auto& e : c.events)
            send(e);
        map_.apply();
        EXPECT_FLOAT_EQ(in().axis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(in().axis("Vertical"), c.vertical);
        EXPECT_EQ(in().keyDown("z"), c.fire);
        run();
        map_.releaseAll();
        map_.apply();
        run();
        EXPECT_EQ(in().axis("Horizontal"), 0);
        EXPECT_FALSE(in().keyHeld("z"));
    }
}

struct KeyCase {
    SDL_Keycode sym;
    const char* name;
};
TEST_F(InputMapping, KeysGoByTheirLowerCaseName) {
    for (auto c : std::vector<KeyCase>{{SDLK_z, "z"},
                                       {SDLK_d, "d"},
                                       {SDLK_ESCAPE, "escape"},
                                       {SDLK_LEFT, "left"},
                                       {SDLK_SPACE, "space"},
                                       {SDLK_RETURN, "return"}}) {
        send(key(SDL_KEYDOWN, c.sym));
        map_.apply();
        EXPECT_TRUE(in().keyDown(c.name)) << c.name;
        EXPECT_TRUE(in().keyHeld(c.name)) << c.name;
        run();
        send(key(SDL_KEYDOWN, c.sym, 1)); // the keyboard's own repeat is no new press
        map_.apply();
        EXPECT_FALSE(in().keyDown(c.name)) << c.name;
        send(key(SDL_KEYUP, c.sym));
        EXPECT_FALSE(in().keyHeld(c.name)) << c.name;
        run();
    }
}

TEST_F(InputMapping, LosingTheFocusLetsGoOfEverything) {
    window({540, 960});
    send(mouseButton(SDL_MOUSEBUTTONDOWN, at({300, 300})));
    send(key(SDL_KEYDOWN, SDLK_LEFT));
    frame();
    map_.releaseAll();
    frame();
    EXPECT_EQ(seen_.at(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(pointer_.up);
    EXPECT_FALSE(in().keyHeld("left"));
    EXPECT_EQ(in().axis("Horizontal"), 0);
}

// ---------------------------------------------------------------- buttons

json button(const std::string& name, vec2 at, json more = json::object()) {
    json b = {{"name", name},
              {"position", {at.x, at.y}},
              {"image", {{"size", {300, 100}}}},
              {"button", {{"onPress", json::array()}}}};
    b.update(more);
    return b;
}
json image(const std::string& name, vec2 at, vec2 size, float alpha) {
    return {{"name", name},
            {"position", {at.x, at.y}},
            {"image", {{"size", {size.x, size.y}}, {"colour", {1, 1, 1, alpha}}}}};
}

class ButtonTaps : public InputMapping {
  protected:
    void SetUp() override {
        json textOnly = {{"name", "Text"},
                         {"position", {-350, 800}},
                         {"label", {{"text", "Go"}, {"size", {200, 80}}}},
                         {"button", {{"onPress", json::array()}}}};
        json icon = button("Icon", {-300, -800});
        icon["children"] = {image("Glyph", {0, 0}, {50, 50}, 1)};
        json canvas = {
            {"name", "Canvas"},
            {"ui", true},
            {"children",
             {button("Play", {0, 0}, {{"button", {{"onPress", json::array()}, {"key", "escape"}}}}),
              button("Under", {0, 400}), button("Over", {50, 400}),
              button("Covered", {0, -400},
                     {{"button", {{"onPress", json::array()}, {"key", "escape"}}}}),
              image("Cover", {0, -400}, {400, 200}, 1), button("Veiled", {0, 800}),
              image("Veil", {0, 800}, {400, 200}, 0), icon,
              button("Dead", {300, -800},
                     {{"button", {{"onPress", json::array()}, {"interactable", false}}}}),
              button(
                  "Hidden", {300, 600},
                  {{"active", false}, {"button", {{"onPress", json::array()}, {"key", "escape"}}}}),
              textOnly}}};
        load({{"name", "buttons"}, {"objects", {canvas}}});
        for (const char* name :
             {"Play", "Under", "Over", "Covered", "Veiled", "Icon", "Dead", "Hidden", "Text"})
            obj(std::string("Canvas/") + name).button()->listeners.push_back([this, name] {
                pressed_.push_back(name);
            });
        window({540, 960});
    }
    static vec2 onCanvas(vec2 canvas) { return canvasToScreen(canvas, kScreen); }
    std::vector<std::string> pressed_;
};

struct TapCase {
    vec2 down, up;
    std::vector<std::string> pressed;
};
TEST_F(ButtonTaps, ATapPressesTheTopmostButtonItBeganAndEndedOn) {
    const std::vector<TapCase> cases = {
        {{0, 0}, {0, 0}, {"Play"}},
        {{140, 40}, {-140, -40}, {"Play"}},     // anywhere on the same button
        {{0, 0}, {0, 200}, {}},                 // dragged off before lifting
        {{0, 200}, {0, 0}, {}},                 // began elsewhere
        {{100, 400}, {100, 400}, {"Over"}},     // the later of two overlapping buttons
        {{-120, 400}, {-120, 400}, {"Under"}},  // only the lower one is there
        {{0, -400}, {0, -400}, {}},             // an opaque picture covers it
        {{0, 800}, {0, 800}, {"Veiled"}},       // a transparent one does not
        {{-300, -800}, {-300, -800}, {"Icon"}}, // the icon on a button presses the button
        {{300, -800}, {300, -800}, {}},         // not interactable
        {{300, 600}, {300, 600}, {}},           // inactive
        {{-350, 800}, {-350, 800}, {"Text"}},   // a button without picture is its label's box
    };
    for (auto& c : cases) {
        pressed_.clear();
        send(mouseButton(SDL_MOUSEBUTTONDOWN, at(onCanvas(c.down))));
        frame();
        send(mouseButton(SDL_MOUSEBUTTONUP, at(onCanvas(c.up))));
        frame(); // the press is carried out at the start of the frame of the lift
        EXPECT_EQ(pressed_, c.pressed)
            << "down " << c.down.x << "," << c.down.y << " up " << c.up.x << "," << c.up.y;
    }
}

// The button under a held mouse or finger is the one the drawing shows darker, until it lifts.
TEST_F(ButtonTaps, TheButtonHeldIsKnownUntilTheTouchLifts) {
    EXPECT_FALSE(map_.heldButton());
    send(mouseButton(SDL_MOUSEBUTTONDOWN, at(onCanvas({0, 0}))));
    frame();
    EXPECT_EQ(map_.heldButton(), obj("Canvas/Play"));
    send(mouseButton(SDL_MOUSEBUTTONUP, at(onCanvas({0, 0}))));
    frame();
    EXPECT_FALSE(map_.heldButton());
    send(mouseButton(SDL_MOUSEBUTTONDOWN, at(onCanvas({0, 200}))));
    frame();
    EXPECT_FALSE(map_.heldButton()) << "no button under the mouse";
    send(mouseButton(SDL_MOUSEBUTTONUP, at(onCanvas({0, 200}))));
    frame();
}

TEST_F(ButtonTaps, FingersPressButtonsToo) {
    vec2 w = at(onCanvas({0, 0})) / vec2(540, 960);
    send(finger(SDL_FINGERDOWN, 42, w));
    send(finger(SDL_FINGERUP, 42, w));
    frame();
    EXPECT_TRUE(pressed_.empty());
    frame();
    EXPECT_EQ(pressed_, std::vector<std::string>{"Play"});
}

// A touch that begins on a button belongs to the button: the game sees no touch and no
// pointer from it, from its press to its lift, wherever it moves; one that begins on the road
// stays the game's even over a button.
TEST_F(ButtonTaps, ATouchBegunOnAButtonNeverReachesTheGame) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, at(onCanvas({0, 0}))));
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(pointer_.down);
    send(mouseMotion(at(onCanvas({0, -200}))));
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(pointer_.held);
    send(mouseMotion(at(onCanvas({0, 0}))));
    send(mouseButton(SDL_MOUSEBUTTONUP, at(onCanvas({0, 0}))));
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(pointer_.up);
    EXPECT_EQ(pressed_, std::vector<std::string>{"Play"});
    EXPECT_EQ(map_.takeTaps(), 0); // a button without bindings makes no click

    vec2 road = at(onCanvas({0, 200}));
    send(finger(SDL_FINGERDOWN, 7, road / vec2(540, 960)));
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    send(finger(SDL_FINGERMOTION, 7, at(onCanvas({0, 0})) / vec2(540, 960)));
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].phase, TouchPhase::Moved);
}

// Escape (and the back key) presses the buttons that carry it, when a tap could reach them.
TEST_F(ButtonTaps, EscapePressesOnlyTheReachableButtonsThatCarryIt) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_PAUSE}) {
        pressed_.clear();
        send(key(SDL_KEYDOWN, k));
        frame();
        EXPECT_EQ(pressed_, std::vector<std::string>{"Play"}) << SDL_GetKeyName(k);
        send(key(SDL_KEYUP, k));
        frame();
    }
    pressed_.clear();
    send(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START));
    frame();
    EXPECT_EQ(pressed_, std::vector<std::string>{"Play"});
}

// ---- the menus by keyboard and gamepad, on the game's own scenes

class MenuKeys : public test::GameFixture {
  protected:
    // The shipped scenes only: the test folder has a small main menu of its own.
    MenuKeys() { sceneDirs_ = {std::string(LANERUSH_SOURCE_DIR) + "/scenes"}; }
    void SetUp() override {
        map_.emplace(game());
        loadNamed("main_level");
        map_->setView(view_, {540, 960});
        frames(3);
    }
    vec2 at(vec2 screen) const { return view_.toOutput(screen); }
    void send(const SDL_Event& e) { map_->handle(e); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            map_->apply();
            run();
        }
    }
    void tapKey(SDL_Keycode k) {
        send(key(SDL_KEYDOWN, k));
        send(key(SDL_KEYUP, k));
        frames(2);
    }
    SceneObject focused() { return map_->focus().shown(); }
    /// Arrow presses that bring the focus onto `target`, the longer way first; false when
    /// twenty presses do not.
    bool focusOnto(SceneObject target) {
        for (int i = 0; i < 20; ++i) {
            SceneObject f = focused();
            if (!f) tapKey(SDLK_DOWN);
            if (!f) continue;
            if (f == target) return true;
            vec2 way = vec2(target.position()) - vec2(f.position());
            if (std::abs(way.x) > std::abs(way.y))
                tapKey(way.x > 0 ? SDLK_RIGHT : SDLK_LEFT);
            else
                tapKey(way.y > 0 ? SDLK_UP : SDLK_DOWN);
        }
        return focused() == target;
    }

    ScreenView view_ = letterbox(kScreen, 540, 960);
    std::optional<InputMapper> map_; // made once the game has its scene folders
};

TEST_F(MenuKeys, ArrowsMoveTheFocusToTheNearestButtonThatWayAndEnterPressesIt) {
    EXPECT_FALSE(focused()) << "no focus before a key is used";
    tapKey(SDLK_DOWN); // the first key shows the focus on the menu's main button
    EXPECT_EQ(focused(), obj("Canvas/Home/PlayButton"));
    const std::vector<std::pair<SDL_Keycode, const char*>> steps = {
        {SDLK_DOWN, "Canvas/Home/CarsButton"}, {SDLK_DOWN, "Canvas/Home/GiftButton"},
        {SDLK_UP, "Canvas/Home/CarsButton"},   {SDLK_UP, "Canvas/Home/PlayButton"},
        {SDLK_UP, "Canvas/PauseButton"},    // the top-right corner is the nearest thing above
        {SDLK_RIGHT, "Canvas/PauseButton"}, // nothing further that way: the focus stays
        {SDLK_LEFT, "Canvas/Home/PlayButton"},
    };
    for (auto& [k, path] : steps) {
        tapKey(k);
        EXPECT_EQ(focused().path(), path) << SDL_GetKeyName(k);
    }
    tapKey(SDLK_DOWN);
    ASSERT_EQ(focused(), obj("Canvas/Home/CarsButton"));
    map_->takeTaps();
    tapKey(SDLK_RETURN);
    EXPECT_EQ(map_->takeTaps(), 1); // the click of a pressed button
    EXPECT_TRUE(obj("Canvas/CarScreen").activeInHierarchy()) << "Enter opened the garage";
    // The garage covers the home screen: the focus went into it.
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused().path().rfind("Canvas/CarScreen/", 0), 0u) << focused().path();
    // Escape goes back the way its DONE button does.
    tapKey(SDLK_ESCAPE);
    frames(2);
    EXPECT_FALSE(obj("Canvas/CarScreen").activeInHierarchy());
}

TEST_F(MenuKeys, TheKeyboardAloneReachesALevel) {
    tapKey(SDLK_DOWN);
    ASSERT_EQ(focused(), obj("Canvas/Home/PlayButton"));
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(obj("Canvas/Levels").activeInHierarchy());
    ASSERT_TRUE(focusOnto(obj("Canvas/Levels/GroupButton1")));
    tapKey(SDLK_RETURN);
    // In the group, one back key goes back to the groups only, not on to the home screen.
    ASSERT_TRUE(obj("Canvas/Levels/GroupBar").activeInHierarchy());
    tapKey(SDLK_ESCAPE);
    EXPECT_FALSE(obj("Canvas/Levels/GroupBar").activeInHierarchy());
    EXPECT_TRUE(obj("Canvas/Levels").activeInHierarchy());
    ASSERT_TRUE(focusOnto(obj("Canvas/Levels/GroupButton1")));
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(focusOnto(obj("Canvas/Levels/Group1/Strip/Page1/Level1")));
    tapKey(SDLK_RETURN);
    frames(2);
    EXPECT_EQ(game().sceneName(), "level1");
}

TEST_F(MenuKeys, AGamepadMovesPressesAndGoesBack) {
    send(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    send(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    send(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    send(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_EQ(focused(), obj("Canvas/Home/CarsButton"));
    send(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    send(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
    frames(2);
    EXPECT_TRUE(obj("Canvas/CarScreen").activeInHierarchy());
    send(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B));
    send(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B));
    frames(3);
    EXPECT_FALSE(obj("Canvas/CarScreen").activeInHierarchy());
}

TEST_F(MenuKeys, ATouchOrClickHidesTheFocusUntilTheNextKey) {
    tapKey(SDLK_DOWN);
    ASSERT_TRUE(focused());
    send(mouseButton(SDL_MOUSEBUTTONDOWN, at({540, 100})));
    send(mouseButton(SDL_MOUSEBUTTONUP, at({540, 100})));
    frames(2);
    EXPECT_FALSE(focused());
    tapKey(SDLK_RETURN); // shows the focus again, and presses nothing yet
    EXPECT_EQ(focused(), obj("Canvas/Home/PlayButton"));
    EXPECT_FALSE(obj("Canvas/Levels").activeInHierarchy());
    send(finger(SDL_FINGERDOWN, 3, {0.5f, 0.95f}));
    send(finger(SDL_FINGERUP, 3, {0.5f, 0.95f}));
    frames(2);
    EXPECT_FALSE(focused());
}

// In a level the arrows steer and Enter does nothing; the pause panel takes the focus.
TEST_F(MenuKeys, TheFocusStandsAsideWhileALevelIsPlayed) {
    loadNamed("level50");
    frames(3);
    tapKey(SDLK_DOWN);
    tapKey(SDLK_RETURN);
    EXPECT_FALSE(focused());
    EXPECT_EQ(game().time().timeScale, 1.0f);
    tapKey(SDLK_ESCAPE);
    ASSERT_TRUE(obj("HUD/PausePanel").activeInHierarchy());
    tapKey(SDLK_DOWN);
    EXPECT_EQ(focused(), obj("HUD/PausePanel/Resume"));
    tapKey(SDLK_DOWN);
    EXPECT_EQ(focused(), obj("HUD/PausePanel/Restart"));
    tapKey(SDLK_UP);
    tapKey(SDLK_RETURN);
    EXPECT_FALSE(obj("HUD/PausePanel").activeInHierarchy());
    EXPECT_EQ(game().time().timeScale, 1.0f);
    EXPECT_FALSE(focused()) << "back in play";
}

// ---------------------------------------------------------------- on-screen axis controls

class AxisControls : public InputMapping {
  protected:
    void SetUp() override {
        auto control = [](const std::string& name, vec2 at, float value) {
            return button(
                name, at,
                {{"button",
                  {{"onPress", json::array()}, {"axis", "Horizontal"}, {"axisValue", value}}}});
        };
        json canvas = {{"name", "Canvas"},
                       {"ui", true},
                       {"children",
                        {control("Left", {-300, -700}, -1), control("Right", {300, -700}, 1),
                         control("Up", {0, 600}, 0.5f)}}};
        canvas["children"][2]["button"]["axis"] = "Vertical";
        load({{"name", "axis-controls"}, {"objects", {canvas}}});
        window({540, 960});
    }
    vec2 share(vec2 canvas) const { return at(canvasToScreen(canvas, kScreen)) / vec2(540, 960); }
    float horizontal() { return in().axis("Horizontal"); }
};

// While a finger stays down on a control its axis is held; it lets go when that finger lifts,
// wherever the finger has slid to.
TEST_F(AxisControls, AHeldControlHoldsItsAxisUntilItsTouchLifts) {
    send(finger(SDL_FINGERDOWN, 1, share({-300, -700})));
    frame();
    EXPECT_EQ(horizontal(), -1);
    frame(30);
    EXPECT_EQ(horizontal(), -1);
    send(finger(SDL_FINGERMOTION, 1, share({0, 0})));
    frame();
    EXPECT_EQ(horizontal(), -1) << "sliding off does not let go";
    send(finger(SDL_FINGERUP, 1, share({0, 0})));
    frame();
    EXPECT_EQ(horizontal(), 0);

    send(mouseButton(SDL_MOUSEBUTTONDOWN, at(canvasToScreen({300, -700}, kScreen))));
    frame();
    EXPECT_EQ(horizontal(), 1);
    EXPECT_EQ(in().axis("Vertical"), 0);
    send(mouseButton(SDL_MOUSEBUTTONUP, at(canvasToScreen({300, -700}, kScreen))));
    frame();
    EXPECT_EQ(horizontal(), 0);
}

struct HeldAxisCase {
    const char* what;
    std::vector<vec2> fingers; // canvas points held down
    std::vector<SDL_Keycode> keys;
    float horizontal, vertical;
};
TEST_F(AxisControls, ControlsAddToTheArrowsAndToEachOther) {
    const std::vector<HeldAxisCase> cases = {
        {"both controls cancel", {{-300, -700}, {300, -700}}, {}, 0, 0},
        {"a control and the same arrow", {{300, -700}}, {SDLK_RIGHT}, 1, 0},
        {"a control against the other arrow", {{300, -700}}, {SDLK_LEFT}, 0, 0},
        {"a control of the other axis", {{0, 600}}, {}, 0, 0.5f},
        {"the road holds nothing", {{0, 0}}, {}, 0, 0},
    };
    for (const HeldAxisCase& c : cases) {
        for (size_t i = 0; i < c.fingers.size(); ++i)
            send(finger(SDL_FINGERDOWN, SDL_FingerID(10 + i), share(c.fingers[i])));
        for (SDL_Keycode k : c.keys)
            send(key(SDL_KEYDOWN, k));
        frame();
        EXPECT_EQ(horizontal(), c.horizontal) << c.what;
        EXPECT_EQ(in().axis("Vertical"), c.vertical) << c.what;
        for (size_t i = 0; i < c.fingers.size(); ++i)
            send(finger(SDL_FINGERUP, SDL_FingerID(10 + i), share(c.fingers[i])));
        for (SDL_Keycode k : c.keys)
            send(key(SDL_KEYUP, k));
        frame();
        EXPECT_EQ(horizontal(), 0) << c.what;
        EXPECT_EQ(in().axis("Vertical"), 0) << c.what;
    }
}

// A touch on a control is the control's: the game sees no touch and no pointer from it.
TEST_F(AxisControls, ATouchOnAControlNeverSteersOtherwise) {
    send(finger(SDL_FINGERDOWN, 1, share({-300, -700})));
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(pointer_.down || pointer_.held);
    send(finger(SDL_FINGERMOTION, 1, share({200, 100})));
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(pointer_.held);
    send(finger(SDL_FINGERUP, 1, share({200, 100})));
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(pointer_.up);
    EXPECT_EQ(map_.takeTaps(), 0);
}

// A quick tap still holds the axis for one whole frame, and a lost focus lets go at once.
TEST_F(AxisControls, ATapHoldsForAFrameAndALostFocusLetsGo) {
    send(finger(SDL_FINGERDOWN, 1, share({300, -700})));
    send(finger(SDL_FINGERUP, 1, share({300, -700})));
    frame();
    EXPECT_EQ(horizontal(), 1);
    frame();
    EXPECT_EQ(horizontal(), 0);

    send(finger(SDL_FINGERDOWN, 2, share({-300, -700})));
    frame();
    EXPECT_EQ(horizontal(), -1);
    map_.releaseAll();
    EXPECT_EQ(horizontal(), 0);
    frame();
    EXPECT_EQ(horizontal(), 0);
}

// ---------------------------------------------------------------- shipped levels

class ShippedControls : public InputMapping {
  protected:
    void SetUp() override { window({540, 960}); }
    void level(int n) {
        loadNamed(test::numbered("level", n));
        frame();
    }
    vec2 windowAtWorld(float x, float y) { return at(screenOf({x, y, 0})); }
    float carX() { return obj("Player").position().x; }
    /// Nothing comes down the road: the steering alone is watched.
    void clearRoad() {
        for (uint32_t i = 0; i < game().poolSize(); ++i) {
            const ObjectData& d = game().dataAt(i);
            if (!d.alive || d.isTemplate || d.parent != UINT32_MAX) continue;
            for (const char* stem : {"Traffic", "Rail", "Patrol", "Cones", "Bullet", "Fires",
                                     "Bumps", "Gems", "Stars"})
                if (d.name.rfind(stem, 0) == 0) game().handle(i).setActive(false);
        }
    }
};

// The arrow controls of an axis level move the car the way they point, and only while held.
TEST_F(ShippedControls, TheArrowControlsOfAnAxisLevelSteerTheCar) {
    level(50);
    for (const char* name : {"HUD/SteerLeft", "HUD/SteerRight"}) {
        ASSERT_TRUE(obj(name)) << name;
        ASSERT_EQ(obj(name).button()->axis, "Horizontal") << name;
    }
    const vec2 left = at(canvasToScreen(vec2(obj("HUD/SteerLeft").position()), kScreen));
    const vec2 right = at(canvasToScreen(vec2(obj("HUD/SteerRight").position()), kScreen));
    const float start = carX();
    send(mouseButton(SDL_MOUSEBUTTONDOWN, left));
    frame(20);
    EXPECT_LT(carX(), start - 1);
    EXPECT_TRUE(seen_.empty());
    send(mouseButton(SDL_MOUSEBUTTONUP, left));
    frame();
    const float stopped = carX();
    frame(10);
    EXPECT_FLOAT_EQ(carX(), stopped) << "the car stops when the control lifts";
    send(mouseButton(SDL_MOUSEBUTTONDOWN, right));
    frame(40);
    EXPECT_GT(carX(), stopped + 2);
    send(mouseButton(SDL_MOUSEBUTTONUP, right));
    frame();
}

// A drag on the road of a joystick level toward a side takes the car to that side, and the
// knob that shows leans that way inside the ring at the bottom; the car stays on the road.
TEST_F(ShippedControls, ADragOnAJoystickLevelMovesTheCarTheWayTheFingerGoes) {
    for (int n : {35, 93}) {
        level(n);
        if (!obj("JoystickRing")) continue; // a rail level that steers otherwise
        clearRoad();
        const vec3 ring = obj("JoystickRing").position();
        for (float side : {1.f, -1.f}) {
            const float start = carX();
            send(mouseButton(SDL_MOUSEBUTTONDOWN, windowAtWorld(ring.x, ring.y)));
            frame();
            send(mouseMotion(windowAtWorld(ring.x + side * 1.2f, ring.y)));
            frame(12);
            EXPECT_GT(side * (carX() - start), 0.5f) << "level " << n << " side " << side;
            const vec3 knob = obj("JoystickKnob").position();
            EXPECT_NEAR(knob.x, ring.x + side * 0.5f, 1e-4) << "level " << n;
            EXPECT_NEAR(knob.y, ring.y, 1e-4) << "level " << n;
            frame(120); // held against the side for two seconds
            // Held at the road's edge, as the finger steering holds it (±2.48).
            EXPECT_GT(std::abs(carX()), 2.3f) << "level " << n << " side " << side;
            EXPECT_LE(std::abs(carX()), 2.48f) << "level " << n << " side " << side;
            send(mouseButton(SDL_MOUSEBUTTONUP, windowAtWorld(ring.x + side * 1.2f, ring.y)));
            frame(2);
            EXPECT_NEAR(obj("JoystickKnob").position().x, ring.x, 1e-4) << "back at rest";
        }
    }
}

} // namespace
} // namespace lr
