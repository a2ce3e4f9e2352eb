/*
 * Turns SDL events into changes of the game's input. handle() passes keys and axes on at once, but
 * converts mouse and finger positions to game pixels and puts them into pending_ in order of
 * arrival. apply() walks that queue once and carries over whatever would hide a phase of a touch.
 * The mouse and the fingers share one queue and one numbering, and a touch that goes down while
 * the pointer has no owner drives it until it lifts. setView() has to be current before events
 * come in, because positions are converted when queued, not when applied.
 */
#include "app/input_map.h"

#include <algorithm>
#include <cctype>

#include <SDL.h>

#include "host/game.h"

namespace lr {

namespace {
bool contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

std::string keyName(const SDL_Keysym& key) {
    std::string name = SDL_GetKeyName(key.sym);
    // Some keys have no name for their keycode; the name of the physical key stands in.
    if (name.empty()) name = SDL_GetScancodeName(key.scancode);
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined
    // behaviour.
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
        // SDL can also report a finger as a mouse; those copies are dropped here, since the finger
        // events already bring the same touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        mouseHeld_ = true;
        queue(Kind::Down, 0,
              fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        // With the button up there is no touch 0 to move, so a Hover moves only the pointer, and
        // only while no touch owns it.
        queue(mouseHeld_ ? Kind::Move : Kind::Hover, 0,
              fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return;
    case SDL_MOUSEBUTTONUP:
        // A lift with no held press is ignored, for instance when releaseAll() has already
        // cancelled touch 0 while the button was still down.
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
        if (e.key.repeat == 0) handleKey(e, e.type == SDL_KEYDOWN);
        return;
    default:
        return;
    }
}

void InputMapper::handleFinger(const SDL_Event& e) {
    // Finger positions are shares of the window: in a 540 by 960 window, (0.5, 0.25) becomes (270,
    // 240).
    vec2 at = fromWindow(e.tfinger.x * window_.x, e.tfinger.y * window_.y);
    int64_t sdlId = static_cast<int64_t>(e.tfinger.fingerId);
    // Only a finger going down may get a new number. Motion or a lift of an unknown finger, as
    // after releaseAll(), gives -1 and is dropped.
    int id = fingerId(sdlId, e.type == SDL_FINGERDOWN);
    if (id < 0) return;
    if (e.type == SDL_FINGERDOWN) queue(Kind::Down, id, at);
    if (e.type == SDL_FINGERMOTION) queue(Kind::Move, id, at);
    if (e.type == SDL_FINGERUP) {
        queue(Kind::Up, id, at);
        // The number is free again as soon as the lift is queued, so another finger may take it
        // before apply() runs; blockedThisFrame() then keeps the two touches in separate frames.
        std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == sdlId; });
    }
}

// Fingers get the smallest free touch number from 1 on; 0 is the mouse.
int InputMapper::fingerId(int64_t sdlId, bool make) {
    for (auto& f : fingers_)
        if (f.sdlId == sdlId) return f.id;
    if (!make) return -1;
    // With 1 and 3 taken, the search stops at 2.
    int id = 1;
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }))
        ++id;
    fingers_.push_back({sdlId, id});
    return id;
}

void InputMapper::handleKey(const SDL_Event& e, bool down) {
    SDL_Keycode k = e.key.keysym.sym;
    std::string name = keyName(e.key.keysym);
    Input& in = game_.input();
    if (down) {
        in.pressKey(name);
        if (std::find(keysHeld_.begin(), keysHeld_.end(), name) == keysHeld_.end())
            keysHeld_.push_back(name);
    } else {
        in.releaseKey(name);
        std::erase(keysHeld_, name);
    }
    switch (k) {
    case SDLK_LEFT:
        left_ = down;
        break;
    case SDLK_RIGHT:
        right_ = down;
        break;
    case SDLK_UP:
        up_ = down;
        break;
    case SDLK_DOWN:
        down_ = down;
        break;
    case SDLK_a:
        keyA_ = down;
        break;
    case SDLK_d:
        keyD_ = down;
        break;
    case SDLK_w:
        keyW_ = down;
        break;
    case SDLK_s:
        keyS_ = down;
        break;
    default:
        // Other keys have no part in the axes, so they skip updateAxes().
        return;
    }
    updateAxes();
}

void InputMapper::updateAxes() {
    // Opposite directions cancel out: left and D held together give 1 - 1 = 0. Arrows and letters
    // have separate flags, so letting go of one keeps the axis while its twin is held.
    auto axis = [](bool negative, bool positive) {
        return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
    };
    game_.input().setAxis("Horizontal", axis(left_ || keyA_, right_ || keyD_));
    game_.input().setAxis("Vertical", axis(down_ || keyS_, up_ || keyW_));
}

// A touch's lift waits when it went down in this frame, and a new touch of the same number
// waits when the old one lifted in this frame; later changes of that touch wait behind them.
bool InputMapper::blockedThisFrame(const Pending& p) const {
    if (contains(blocked_, p.id)) return true;
    if ((p.kind == Kind::Up || p.kind == Kind::Cancel) && contains(downNow_, p.id)) return true;
    return p.kind == Kind::Down && contains(upNow_, p.id);
}

// Example: Down, Move, Up and a new Down of touch 1 arrive together. The first call applies Down
// and Move and keeps the rest; the second applies Up and keeps the new Down; the third applies
// that.
void InputMapper::apply() {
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
    // The kept changes become the front of the queue, still in order, ahead of events that arrive
    // later.
    std::swap(pending_, keep_);
}

void InputMapper::applyOne(const Pending& p) {
    Input& in = game_.input();
    switch (p.kind) {
    case Kind::Down:
        in.touchDown(p.id, p.at);
        downNow_.push_back(p.id);
        if (pointerOwner_ < 0) {
            pointerOwner_ = p.id;
            in.pointerPress(p.at);
        }
        std::erase_if(presses_, [&](const Press& q) { return q.id == p.id; });
        // Remembers what lay under the touch at the start; pressButtonAfterTap() skips an empty
        // handle.
        presses_.push_back({p.id, buttonAt(game_, p.at)});
        return;
    case Kind::Move:
        in.touchMove(p.id, p.at);
        if (pointerOwner_ == p.id) in.pointerMove(p.at);
        return;
    case Kind::Hover:
        if (pointerOwner_ < 0) in.pointerMove(p.at);
        return;
    case Kind::Up:
    case Kind::Cancel:
        if (p.kind == Kind::Up)
            in.touchUp(p.id, p.at);
        else
            in.touchCancel(p.id);
        upNow_.push_back(p.id);
        if (pointerOwner_ == p.id) {
            pointerOwner_ = -1;
            // A Cancel is queued with a dummy position, so the pointer is released where it
            // stands.
            in.pointerRelease(p.kind == Kind::Up ? p.at : in.pointerPosition());
        }
        // Must come before the erase below, which forgets the button the touch went down on. A
        // cancelled touch presses nothing.
        if (p.kind == Kind::Up) pressButtonAfterTap(p.id, p.at);
        std::erase_if(presses_, [&](const Press& q) { return q.id == p.id; });
        return;
    }
}

// A button is pressed when a touch lifts over the button it went down on, as a click does.
void InputMapper::pressButtonAfterTap(int id, vec2 at) {
    for (const Press& q : presses_)
        if (q.id == id && q.button && buttonAt(game_, at) == q.button)
            game_.queueButtonPress(q.button);
}

void InputMapper::releaseAll() {
    Input& in = game_.input();
    for (auto& k : keysHeld_)
        in.releaseKey(k);
    keysHeld_.clear();
    left_ = right_ = up_ = down_ = keyA_ = keyD_ = keyW_ = keyS_ = false;
    updateAxes();
    // Touches are cancelled through the queue, behind their earlier changes, so they end at a
    // later apply(), whereas the keys above are released at once.
    if (mouseHeld_) queue(Kind::Cancel, 0, {0, 0});
    for (auto& f : fingers_)
        queue(Kind::Cancel, f.id, {0, 0});
    mouseHeld_ = false;
    fingers_.clear();
}

} // namespace lr
