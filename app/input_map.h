#pragma once
// The window's input turned into the game's input snapshot: the mouse as touch 0 and the
// primary pointer, fingers as touches 1, 2, ..., arrows and WASD as the "Horizontal" and
// "Vertical" axes, keys by lower-case name, and clicks and taps on UI buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "app/render.h"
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
    vec2 fromWindow(float x, float y) const { return view_.toScreen({x, y}); }
    void queue(Kind kind, int id, vec2 at) { pending_.push_back({kind, id, at}); }
    void handleKey(const SDL_Event& e, bool down);
    void handleFinger(const SDL_Event& e);
    void updateAxes();
    int fingerId(int64_t sdlId, bool make);
    bool blockedThisFrame(const Pending& p) const;
    void applyOne(const Pending& p);
    void pressButtonAfterTap(int id, vec2 at);

    Game& game_;
    ScreenView view_;
    vec2 window_{540, 960};
    bool mouseHeld_ = false;
    int pointerOwner_ = -1; ///< the touch that drives the pointer: 0 the mouse, else a finger
    std::vector<Pending> pending_, keep_;
    std::vector<int> downNow_, upNow_, blocked_;
    std::vector<Finger> fingers_;
    std::vector<Press> presses_;
    std::vector<std::string> keysHeld_;
    bool left_ = false, right_ = false, up_ = false, down_ = false;  // arrows
    bool keyA_ = false, keyD_ = false, keyW_ = false, keyS_ = false; // WASD
};

} // namespace lr
