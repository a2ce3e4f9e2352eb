#pragma once
// The input snapshot of one frame, filled by a frontend (SDL window or headless script).
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"

namespace lr {

/// Sees every change a frontend makes to the input, in the order made: a session recorder.
/// Button presses and queued operations are reported by the game (by object path).
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    virtual void touchDown(int id, vec2 pos) = 0;
    virtual void touchMove(int id, vec2 pos) = 0;
    virtual void touchUp(int id, vec2 pos) = 0;
    virtual void touchCancel(int id) = 0;
    virtual void pointerPress(vec2 pos) = 0;
    virtual void pointerMove(vec2 pos) = 0;
    virtual void pointerRelease(vec2 pos) = 0;
    virtual void setAxis(std::string_view name, float value) = 0;
    virtual void pressKey(std::string_view name) = 0;
    virtual void releaseKey(std::string_view name) = 0;
    virtual void pressButton(std::string_view path) = 0;
    virtual void queueOperation(std::string_view path, std::string_view behaviour,
                                std::string_view operation) = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* touchPhaseName(TouchPhase p);

/// Screen positions are pixels with the origin at the bottom-left corner, y up.
struct Touch {
    int id = 0;
    vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    /// Touches of this frame; index 0 is the first finger still down.
    const std::vector<Touch>& touches() const { return touches_; }
    size_t touchCount() const { return touches_.size(); }

    bool pointerDown() const { return pointerDown_; } ///< went down this frame
    bool pointerHeld() const { return pointerHeld_; } ///< held this frame
    bool pointerUp() const { return pointerUp_; }     ///< went up this frame
    vec2 pointerPosition() const { return pointer_; }

    /// "Horizontal" or "Vertical", in [-1, 1]; 0 for any other name.
    float axis(std::string_view name) const;
    /// The key went down this frame ("z", "d", "escape"; lower case).
    bool keyDown(std::string_view name) const;
    bool keyHeld(std::string_view name) const;

    // Frontends write through these.
    void touchDown(int id, vec2 pos);
    void touchMove(int id, vec2 pos);
    void touchUp(int id, vec2 pos);
    void touchCancel(int id);
    void pointerPress(vec2 pos);
    void pointerMove(vec2 pos);
    void pointerRelease(vec2 pos);
    void setAxis(std::string_view name, float value);
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    /// Ends the frame: drops ended and cancelled touches, turns began/moved into stationary,
    /// clears the went-down / went-up flags.
    void endFrame();
    void clear();
    /// Reports every later change to `observer` (nullptr: to nobody). The observer must
    /// outlive its use here.
    void setObserver(InputObserver* observer) { observer_ = observer; }
    InputObserver* observer() const { return observer_; }

  private:
    InputObserver* observer_ = nullptr;
    std::vector<Touch> touches_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    vec2 pointer_{0, 0};
    float horizontal_ = 0, vertical_ = 0;
    std::vector<std::string> keysDown_, keysHeld_;
};

} // namespace lr
