/*
 * Keeps one frame's touches, pointer, axes and keys as plain state that a frontend writes and
 * readers query. Each touch, pointer, axis or key change goes to the observer first, if one is
 * set, with the arguments as given; the rules here apply afterwards, so the observer also hears
 * calls that change nothing. Changes pile up during a frame, and endFrame must come after the
 * frame's readers because it wipes the one-frame flags.
 */
#include "host/input.h"

#include <algorithm>

namespace lr {

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Stationary:
        return "stationary";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Canceled:
        return "canceled";
    }
    return "?";
}

float Input::axis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    return 0;
}

bool Input::keyDown(std::string_view name) const {
    return std::find(keysDown_.begin(), keysDown_.end(), name) != keysDown_.end();
}
bool Input::keyHeld(std::string_view name) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), name) != keysHeld_.end();
}

void Input::touchDown(int id, vec2 pos) {
    if (observer_) observer_->touchDown(id, pos);
    for (auto& t : touches_)
        if (t.id == id) {
            t.position = pos;
            // An id already listed is taken over instead of listed twice, so a finger lifted and
            // put down again within one frame reads as Moved.
            t.phase = TouchPhase::Moved;
            return;
        }
    touches_.push_back({id, pos, TouchPhase::Began});
}
void Input::touchMove(int id, vec2 pos) {
    if (observer_) observer_->touchMove(id, pos);
    for (auto& t : touches_)
        if (t.id == id) {
            // Began outlasts moves in the same frame, otherwise a reader could miss that the touch
            // started.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            t.position = pos;
            return;
        }
    touches_.push_back({id, pos, TouchPhase::Began});
}
void Input::touchUp(int id, vec2 pos) {
    if (observer_) observer_->touchUp(id, pos);
    for (auto& t : touches_)
        if (t.id == id) {
            t.position = pos;
            t.phase = TouchPhase::Ended;
            return;
        }
}
void Input::touchCancel(int id) {
    if (observer_) observer_->touchCancel(id);
    for (auto& t : touches_)
        if (t.id == id) t.phase = TouchPhase::Canceled;
}
void Input::pointerPress(vec2 pos) {
    if (observer_) observer_->pointerPress(pos);
    pointer_ = pos;
    // A repeated press while held raises no second down flag. A fresh press and its release within
    // one frame leave both flags set and held false.
    if (!pointerHeld_) pointerDown_ = true;
    pointerHeld_ = true;
}
void Input::pointerMove(vec2 pos) {
    if (observer_) observer_->pointerMove(pos);
    pointer_ = pos;
}
void Input::pointerRelease(vec2 pos) {
    if (observer_) observer_->pointerRelease(pos);
    pointer_ = pos;
    if (pointerHeld_) pointerUp_ = true;
    pointerHeld_ = false;
}
void Input::setAxis(std::string_view name, float value) {
    if (observer_) observer_->setAxis(name, value);
    value = std::clamp(value, -1.0f, 1.0f);
    if (name == "Horizontal") horizontal_ = value;
    if (name == "Vertical") vertical_ = value;
}
void Input::pressKey(std::string_view name) {
    if (observer_) observer_->pressKey(name);
    if (!keyHeld(name)) {
        keysHeld_.emplace_back(name);
        keysDown_.emplace_back(name);
    }
}
void Input::releaseKey(std::string_view name) {
    if (observer_) observer_->releaseKey(name);
    // keysDown_ keeps the name until endFrame, so a key tapped within one frame still reads as
    // pressed.
    keysHeld_.erase(std::remove(keysHeld_.begin(), keysHeld_.end(), name), keysHeld_.end());
}
void Input::endFrame() {
    // Finished touches must go before the phases are reset below, or they would turn Stationary
    // and stay listed.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_)
        t.phase = TouchPhase::Stationary;
    pointerDown_ = pointerUp_ = false;
    keysDown_.clear();
}
void Input::clear() {
    // The observer is not told of this; it stays set, and the last pointer position is kept.
    touches_.clear();
    pointerDown_ = pointerHeld_ = pointerUp_ = false;
    horizontal_ = vertical_ = 0;
    keysDown_.clear();
    keysHeld_.clear();
}

} // namespace lr
