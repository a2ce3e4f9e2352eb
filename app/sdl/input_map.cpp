/*
 * Turns SDL events into the game's input, button presses and menu focus moves. Mouse and finger
 * changes are only queued by handle() and take effect in apply(), while keys and the pad act at
 * once. A touch that goes down on a button belongs to the UI until it lifts; other touches go to
 * Input, and the first of them also drives the pointer. setView has to supply the window size
 * before finger events come, since their positions are fractions of it.
 */
#include "app/sdl/input_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <SDL.h>

#include "app/active_walk.h"
#include "host/game.h"

namespace lr {

namespace {
bool contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// A stick at rest reads a little off its centre: nothing under a fifth of the way counts.
constexpr float kStickDeadZone = 0.2f;

// The raw range reaches one step further down than up, so -32768 is clamped to -1. A reading of
// 6000 is about 0.18 and becomes 0; 16384 gives about 0.5, unscaled.
float stickValue(int16_t raw) {
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return std::abs(v) < kStickDeadZone ? 0.0f : v;
}

// Names the key by the keyboard's layout, or by its position when the layout has no name for it.
// Lower case throughout, so "Left" becomes "left".
std::string keyName(const SDL_Keysym& key) {
    std::string name = SDL_GetKeyName(key.sym);
    if (name.empty()) name = SDL_GetScancodeName(key.scancode);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}
} // namespace

void InputMapper::setView(const ScreenView& view, vec2 windowSize) {
    view_ = view;
    window_ = windowSize;
}

void InputMapper::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events under this id; taking them too would count each
        // finger twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        focus_.hide();
        mouseHeld_ = true;
        queue(Kind::Down, 0,
              fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        // The same motion is a drag while the button is held and a hover otherwise; applyOne
        // treats the two differently.
        queue(mouseHeld_ ? Kind::Move : Kind::Hover, 0,
              fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return;
    case SDL_MOUSEBUTTONUP:
        // A lift without a known press is dropped, as happens when releaseAll has already ended
        // the press.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
            !mouseHeld_)
            return;
        mouseHeld_ = false;
        queue(Kind::Up, 0,
              fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(e);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Repeats are dropped, so holding an arrow moves the menu focus by one step only.
        if (e.key.repeat == 0) handleKey(e, e.type == SDL_KEYDOWN);
        return;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        handlePad(e);
        return;
    default:
        return;
    }
}

void InputMapper::handleFinger(const SDL_Event& e) {
    if (e.type == SDL_FINGERDOWN) focus_.hide();
    vec2 at = fromWindow(e.tfinger.x * window_.x, e.tfinger.y * window_.y);
    int64_t sdlId = static_cast<int64_t>(e.tfinger.fingerId);
    // Only a finger going down gets a number. Motion or lift of an unknown finger, for example
    // after releaseAll, yields -1 and is ignored.
    int id = fingerId(sdlId, e.type == SDL_FINGERDOWN);
    if (id < 0) return;
    if (e.type == SDL_FINGERDOWN) queue(Kind::Down, id, at);
    if (e.type == SDL_FINGERMOTION) queue(Kind::Move, id, at);
    if (e.type == SDL_FINGERUP) {
        queue(Kind::Up, id, at);
        // The number is free again at once, while its lift may still be waiting. A new finger can
        // take it in the same frame; blockedThisFrame keeps the two apart.
        std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == sdlId; });
    }
}

// Fingers get the smallest free touch number from 1 on; 0 is the mouse.
int InputMapper::fingerId(int64_t sdlId, bool make) {
    for (auto& f : fingers_)
        if (f.sdlId == sdlId) return f.id;
    if (!make) return -1;
    int id = 1;
    // With 1 and 3 in use the next finger gets 2.
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }))
        ++id;
    fingers_.push_back({sdlId, id});
    return id;
}

// Remembers what is held, each name once, so that releaseAll can let go of keys whose release
// never arrives.
void InputMapper::holdKey(const std::string& name, bool down) {
    Input& in = game_.input();
    if (down) {
        in.pressKey(name);
        if (std::find(keysHeld_.begin(), keysHeld_.end(), name) == keysHeld_.end())
            keysHeld_.push_back(name);
    } else {
        in.releaseKey(name);
        std::erase(keysHeld_, name);
    }
}

void InputMapper::handleKey(const SDL_Event& e, bool down) {
    SDL_Keycode k = e.key.keysym.sym;
    // Every key reaches Input by name, including those that also have a meaning for the menus
    // below.
    holdKey(keyName(e.key.keysym), down);
    switch (k) {
    case SDLK_LEFT:
        left_ = down;
        if (down) moveFocus(MenuFocus::Direction::Left);
        break;
    case SDLK_RIGHT:
        right_ = down;
        if (down) moveFocus(MenuFocus::Direction::Right);
        break;
    case SDLK_UP:
        up_ = down;
        if (down) moveFocus(MenuFocus::Direction::Up);
        break;
    case SDLK_DOWN:
        down_ = down;
        if (down) moveFocus(MenuFocus::Direction::Down);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (down) pressFocus();
        return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
    case SDLK_PAUSE:
        if (down) pressShortcut("escape");
        return;
    default:
        return;
    }
    updateAxes();
}

void InputMapper::handlePad(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERAXISMOTION) {
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = stickValue(e.caxis.value);
        // SDL's stick axis grows downwards, the game's Vertical axis upwards.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = -stickValue(e.caxis.value);
        updateAxes();
        return;
    }
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    switch (e.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        padLeft_ = down;
        if (down) moveFocus(MenuFocus::Direction::Left);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        padRight_ = down;
        if (down) moveFocus(MenuFocus::Direction::Right);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        padUp_ = down;
        if (down) moveFocus(MenuFocus::Direction::Up);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        padDown_ = down;
        if (down) moveFocus(MenuFocus::Direction::Down);
        break;
    case SDL_CONTROLLER_BUTTON_A:
        // A fires, and outside play it also presses the focused button.
        holdKey(kFireKey, down);
        if (down) pressFocus();
        return;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_B:
        if (down) pressShortcut("escape");
        return;
    default:
        return;
    }
    updateAxes();
}

void InputMapper::moveFocus(MenuFocus::Direction d) {
    if (focus_.active()) focus_.move(d);
}

void InputMapper::pressFocus() {
    // A tap is counted only when the focus really pressed something.
    if (focus_.active() && focus_.press()) ++taps_;
}

void InputMapper::updateAxes() {
    auto axis = [](bool negative, bool positive, float stick) {
        float keys = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
        return std::clamp(keys + stick, -1.0f, 1.0f);
    };
    game_.input().setAxis("Horizontal", axis(left_ || padLeft_, right_ || padRight_,
                                             stickX_ + heldAxis("Horizontal")));
    game_.input().setAxis("Vertical",
                          axis(down_ || padDown_, up_ || padUp_, stickY_ + heldAxis("Vertical")));
}

// Both on-screen controls held at once cancel, as both arrows do.
float InputMapper::heldAxis(const std::string& axis) const {
    float sum = 0;
    for (const AxisHold& h : axisHolds_)
        if (h.axis == axis) sum += h.value;
    return sum;
}

// The hold is stored with the touch's number, by which applyOne ends it when that touch lifts or
// goes down anew.
void InputMapper::holdAxisOf(int id, SceneObject button) {
    const Button* b = button.button();
    if (!b || b->axis.empty()) return;
    axisHolds_.push_back({id, b->axis, b->axisValue});
    updateAxes();
}

// One key press is one step: of the reachable buttons that carry the key, only the topmost
// (the last drawn) answers, so a group's back button and the screen's home button under it
// do not both go.
void InputMapper::pressShortcut(const std::string& key) {
    const vec2 screen = game_.screenSize();
    SceneObject top;
    forEachActive(game_, [&](uint32_t i, ObjectData& d) {
        if (d.isTemplate || !d.button || d.button->key != key) return;
        SceneObject b = game_.handle(i);
        // Reachable: a tap on its centre would press it (nothing covers it, it is live).
        if (buttonAt(game_, canvasToScreen(vec2(b.position()), screen)) == b) top = b;
    });
    if (!top) return;
    // Only queued here; the game handles the press in its own time.
    game_.queueButtonPress(top);
    ++taps_;
}

// A touch's lift waits when it went down in this frame, and a new touch of the same number
// waits when the old one lifted in this frame; later changes of that touch wait behind them.
bool InputMapper::blockedThisFrame(const Pending& p) const {
    // Down, lift, down of touch 1 in one frame spread over three: the first down now, the lift in
    // the next call, the second down in the one after. A drag between the first down and the lift
    // still goes through now.
    if (contains(blocked_, p.id)) return true;
    if ((p.kind == Kind::Up || p.kind == Kind::Cancel) && contains(downNow_, p.id)) return true;
    return p.kind == Kind::Down && contains(upNow_, p.id);
}

void InputMapper::apply() {
    // These lists describe a single call, so a change that waited is judged afresh in the next
    // one.
    downNow_.clear();
    upNow_.clear();
    blocked_.clear();
    keep_.clear();
    for (const Pending& p : pending_) {
        if (blockedThisFrame(p)) {
            if (!contains(blocked_, p.id)) blocked_.push_back(p.id);
            keep_.push_back(p);
            continue;
        }
        applyOne(p);
    }
    // What was held back becomes the new queue in its old order, and events arriving later line up
    // behind it.
    std::swap(pending_, keep_);
}

void InputMapper::applyOne(const Pending& p) {
    Input& in = game_.input();
    switch (p.kind) {
    case Kind::Down: {
        downNow_.push_back(p.id);
        // Clears whatever an earlier touch of this number may have left, so the new one starts
        // without an old button or axis hold.
        std::erase_if(presses_, [&](const Press& q) { return q.id == p.id; });
        std::erase(uiTouches_, p.id);
        if (std::erase_if(axisHolds_, [&](const AxisHold& h) { return h.id == p.id; }))
            updateAxes();
        // Buttons come first: a touch taken by one never reaches Input, so a tap on the UI does
        // not act in play as well.
        if (SceneObject b = buttonAt(game_, p.at)) {
            uiTouches_.push_back(p.id);
            presses_.push_back({p.id, b});
            holdAxisOf(p.id, b);
            return;
        }
        in.touchDown(p.id, p.at);
        // -1 means nobody drives the pointer. A second finger is still passed on as a touch but
        // leaves the pointer alone.
        if (pointerOwner_ < 0) {
            pointerOwner_ = p.id;
            in.pointerPress(p.at);
        }
        return;
    }
    case Kind::Move:
        // Sliding off a button does not turn the touch into one for the game; it stays with the UI
        // until it ends.
        if (contains(uiTouches_, p.id)) return;
        in.touchMove(p.id, p.at);
        if (pointerOwner_ == p.id) in.pointerMove(p.at);
        return;
    case Kind::Hover:
        if (pointerOwner_ < 0) in.pointerMove(p.at);
        return;
    case Kind::Up:
    case Kind::Cancel:
        if (contains(uiTouches_, p.id)) {
            upNow_.push_back(p.id);
            // Has to come before the press is erased, because it looks up there which button the
            // touch went down on.
            if (p.kind == Kind::Up) pressButtonAfterTap(p.id, p.at);
            std::erase_if(presses_, [&](const Press& q) { return q.id == p.id; });
            std::erase(uiTouches_, p.id);
            if (std::erase_if(axisHolds_, [&](const AxisHold& h) { return h.id == p.id; }))
                updateAxes();
            return;
        }
        if (p.kind == Kind::Up)
            in.touchUp(p.id, p.at);
        else
            in.touchCancel(p.id);
        upNow_.push_back(p.id);
        if (pointerOwner_ == p.id) {
            pointerOwner_ = -1;
            // A cancel carries no real position, so the pointer is let go where it last was.
            in.pointerRelease(p.kind == Kind::Up ? p.at : in.pointerPosition());
        }
        return;
    }
}

// Presses are in the order they began, so this is the oldest one whose button handle still holds.
SceneObject InputMapper::heldButton() const {
    for (const Press& q : presses_)
        if (q.button) return q.button;
    return {};
}

// A button is pressed when a touch lifts over the button it went down on, as a click does.
void InputMapper::pressButtonAfterTap(int id, vec2 at) {
    // Tested again at the lift: a button that has since been hidden, covered or made not
    // interactable is no longer found and is not pressed.
    for (const Press& q : presses_)
        if (q.id == id && q.button && buttonAt(game_, at) == q.button) {
            game_.queueButtonPress(q.button);
            // A backdrop that only takes touches makes no click.
            if (Button* b = q.button.button(); b && !b->bindings.empty()) ++taps_;
        }
}

void InputMapper::releasePad() {
    padLeft_ = padRight_ = padUp_ = padDown_ = false;
    stickX_ = stickY_ = 0;
    updateAxes();
    // The fire key is the only key the pad holds down. It is released only if recorded as held, so
    // Input gets no release without a press.
    if (std::find(keysHeld_.begin(), keysHeld_.end(), kFireKey) != keysHeld_.end())
        holdKey(kFireKey, false);
}

void InputMapper::releaseAll() {
    Input& in = game_.input();
    // Goes straight to Input, because holdKey would erase from the list this loop walks.
    for (auto& k : keysHeld_)
        in.releaseKey(k);
    keysHeld_.clear();
    left_ = right_ = up_ = down_ = false;
    padLeft_ = padRight_ = padUp_ = padDown_ = false;
    stickX_ = stickY_ = 0;
    axisHolds_.clear();
    updateAxes();
    // Touches end as queued cancels, so they take effect in the next apply() and press no button.
    // They must be queued before the records below are cleared, which supply their numbers.
    if (mouseHeld_) queue(Kind::Cancel, 0, {0, 0});
    for (auto& f : fingers_)
        queue(Kind::Cancel, f.id, {0, 0});
    mouseHeld_ = false;
    fingers_.clear();
}

} // namespace lr
