#pragma once
// The window's input turned into the game's input snapshot: the mouse as touch 0 and the
// primary pointer, fingers as touches 1, 2, ..., the arrows, a gamepad's d-pad and left stick
// as the "Horizontal" and "Vertical" axes, keys by lower-case name, and clicks and taps on UI
// buttons. A touch that begins on a UI control belongs to that control: the game never sees
// it as a touch or the pointer, so a tap on a button never steers. A touch that begins on a
// button with an axis (the on-screen left and right controls) holds that axis, beside the
// arrows and the gamepad, until it lifts. Letters are only keys (the D key is the level-skip
// key, never "right"). Outside play the arrows, the d-pad, Enter and A also move and press the
// menus' focus (app/menu_focus.h); Escape and B go back.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/menu_focus.h"
#include "app/sdl/render.h"
#include "host/object.h"

union SDL_Event;

namespace lr {
class Game;

class InputMapper {
  public:
    explicit InputMapper(Game& game) : game_(game) {}
    /// Where the game's screen lies in the window, in window coordinates (mouse events), and
    /// the window's size (finger events come in shares of it).
    void setView(const ScreenView& view, vec2 windowSize);
    /// Takes one event. Keys and axes change at once; touch and pointer changes wait for apply().
    void handle(const SDL_Event& e);
    /// Carries the waiting touch and pointer changes into the game's input, just before a frame.
    /// A touch that went down in this frame lifts only in the next one, and one that lifted
    /// goes down again only in the next one, so that every phase of a quick tap is seen.
    void apply();
    /// Lets go of every key, axis, button and touch (the window lost the focus).
    void releaseAll();
    /// Lets go of what a gamepad held: its d-pad, stick and fire button (it was unplugged).
    void releasePad();
    /// Presses every reachable button whose shortcut is `key` (see Button::key). Escape, the
    /// platform's back key and a gamepad's start button all come here as "escape".
    void pressShortcut(const std::string& key);
    /// The number of button presses made by taps and keys since the last call (for the click).
    int takeTaps() { return std::exchange(taps_, 0); }
    /// The button a finger or the mouse went down on and still holds (the drawing darkens it);
    /// empty when none is held.
    SceneObject heldButton() const;
    /// The menus' keyboard and gamepad focus (the window draws it).
    MenuFocus& focus() { return focus_; }
    /// The gamepad button that fires (the key "z" of the shooter car).
    static constexpr const char* kFireKey = "z";

  private:
    enum class Kind { Down, Move, Up, Cancel, Hover };
    struct Pending {
        Kind kind;
        int id;
        vec2 at; ///< game screen pixels
    };
    struct Finger {
        int64_t sdlId;
        int id;
    };
    struct Press {
        int id;
        SceneObject button; ///< the button under the touch when it went down
    };
    struct AxisHold {
        int id; ///< the touch that holds it
        std::string axis;
        float value;
    };
    vec2 fromWindow(float x, float y) const { return view_.toScreen({x, y}); }
    void queue(Kind kind, int id, vec2 at) { pending_.push_back({kind, id, at}); }
    void handleKey(const SDL_Event& e, bool down);
    void handleFinger(const SDL_Event& e);
    void handlePad(const SDL_Event& e);
    void holdKey(const std::string& name, bool down);
    void moveFocus(MenuFocus::Direction d);
    void pressFocus();
    void updateAxes();
    float heldAxis(const std::string& axis) const;
    void holdAxisOf(int id, SceneObject button);
    int fingerId(int64_t sdlId, bool make);
    bool blockedThisFrame(const Pending& p) const;
    void applyOne(const Pending& p);
    void pressButtonAfterTap(int id, vec2 at);

    Game& game_;
    MenuFocus focus_{game_};
    ScreenView view_;
    vec2 window_{540, 960};
    bool mouseHeld_ = false;
    int pointerOwner_ = -1; ///< the touch that drives the pointer: 0 the mouse, else a finger
    std::vector<Pending> pending_, keep_;
    std::vector<int> downNow_, upNow_, blocked_;
    std::vector<Finger> fingers_;
    std::vector<Press> presses_;
    int taps_ = 0;
    std::vector<int> uiTouches_;      ///< touches that began on a UI control
    std::vector<AxisHold> axisHolds_; ///< touches that began on a button with an axis
    std::vector<std::string> keysHeld_;
    bool left_ = false, right_ = false, up_ = false, down_ = false;             // arrows
    bool padLeft_ = false, padRight_ = false, padUp_ = false, padDown_ = false; // d-pad
    float stickX_ = 0, stickY_ = 0; ///< the left stick, -1 … 1, y up
};

} // namespace lr
