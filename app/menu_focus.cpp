/*
 * Keeps a focus on one of the scene's buttons, moves it by direction and presses the focused
 * button. move() and press() go through shown(), which keeps the focus while it is reachable and
 * otherwise collects the candidates anew and takes mainButton(). All of it stands aside while
 * LevelWatch reports a level in play. The first move or press only makes the focus visible.
 */
#include "app/menu_focus.h"

#include <cmath>

#include "app/screen.h"
#include "host/game.h"

namespace lr {

namespace {
// Across the direction a step counts double: the button straight ahead beats one that is a
// little nearer but off to the side.
constexpr float kAcrossWeight = 2;

// The canvas has y pointing up, so Up is +1.
vec2 unit(MenuFocus::Direction d) {
    switch (d) {
    case MenuFocus::Direction::Left:
        return {-1, 0};
    case MenuFocus::Direction::Right:
        return {1, 0};
    case MenuFocus::Direction::Up:
        return {0, 1};
    case MenuFocus::Direction::Down:
        return {0, -1};
    }
    return {0, 0};
}

float area(SceneObject b) {
    const ObjectData* d = b.data();
    vec3 s = b.lossyScale();
    // The image's size goes before the label's; a button with neither has area 0 and loses to any
    // with a visible size.
    vec2 size = d->image ? d->image->size : d->label ? d->label->size : vec2(0, 0);
    return std::abs(size.x * s.x * size.y * s.y);
}
} // namespace

bool MenuFocus::active() { return !level_.inPlay(game_); }

vec2 MenuFocus::centre(SceneObject b) const { return vec2(b.position()); }

bool MenuFocus::reachable(SceneObject b) const {
    const ObjectData* d = b.data();
    if (!d || d->isTemplate || !d->activeInHierarchy || !d->button || !d->button->interactable)
        return false;
    if (d->button->bindings.empty() && d->button->listeners.empty()) return false; // a backdrop
    vec2 c = centre(b);
    // The canvas has its origin in the middle, so half its size is the edge.
    if (std::abs(c.x) > kCanvasSize.x / 2 || std::abs(c.y) > kCanvasSize.y / 2) return false;
    // The hit test must find this very button at its centre; one covered there by another button
    // cannot take the focus.
    return buttonAt(game_, canvasToScreen(c, game_.screenSize())) == b;
}

void MenuFocus::collect() {
    candidates_.clear();
    for (uint32_t i = 0; i < game_.poolSize(); ++i) {
        const ObjectData& d = game_.dataAt(i);
        if (!d.alive || !d.button || !d.activeInHierarchy) continue;
        SceneObject b = game_.handle(i);
        if (reachable(b)) candidates_.push_back(b);
    }
}

// Picks the largest candidate; among equal areas the higher one wins, then the one further left.
// Relies on a fresh collect().
SceneObject MenuFocus::mainButton() const {
    SceneObject best;
    for (SceneObject b : candidates_) {
        if (!best) {
            best = b;
            continue;
        }
        const float a = area(b), bestArea = area(best);
        const vec2 c = centre(b), bc = centre(best);
        if (a > bestArea || (a == bestArea && (c.y > bc.y || (c.y == bc.y && c.x < bc.x))))
            best = b;
    }
    return best;
}

SceneObject MenuFocus::shown() {
    if (!visible_ || !active()) return {};
    if (!reachable(focus_)) {
        collect();
        focus_ = mainButton();
    }
    return focus_;
}

void MenuFocus::move(Direction d) {
    if (!active()) return;
    if (!visible_) {
        visible_ = true;
        shown();
        return;
    }
    if (!shown()) return;
    // shown() collects only when the focus was lost, so the list may be stale here.
    collect();
    const vec2 from = centre(focus_), way = unit(d);
    SceneObject best;
    float bestScore = 0;
    for (SceneObject b : candidates_) {
        const vec2 step = centre(b) - from;
        const float along = step.x * way.x + step.y * way.y;
        // Also leaves out the focused button itself, whose step is 0.
        if (along < 1) continue; // not that way
        const float across = std::abs(step.x * way.y - step.y * way.x);
        // A button 100 straight ahead scores 100; one 60 ahead and 30 aside scores 60 + 2 * 30 =
        // 120 and loses, though it is nearer.
        const float score = along + kAcrossWeight * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    // With nothing that way the focus stays put; it does not wrap round.
    if (best) focus_ = best;
}

// Returns true only when a button press was queued.
bool MenuFocus::press() {
    if (!active()) return false;
    if (!visible_) {
        visible_ = true;
        shown();
        return false;
    }
    SceneObject b = shown();
    if (!b) return false;
    game_.queueButtonPress(b);
    return true;
}

} // namespace lr
