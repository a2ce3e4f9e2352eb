/*
 * Two fixed event lists swap roles each frame: one collects announcements while readers see the
 * other.
 */
#include "host/game_events.h"

#include <algorithm>

#include "host/behaviour.h"
#include "host/game.h"

namespace lr {

void GameEvents::announce(GameEvent::Kind kind, SceneObject subject, SceneObject other,
                          int32_t value) {
    const size_t collecting = 1 - published_;
    // Checked before the write, so the index stays below kCapacity and the earliest events win.
    if (count_[collecting] == kCapacity) {
        ++dropped_;
        return;
    }
    frames_[collecting][count_[collecting]++] = {kind, subject, other, value};
}

bool GameEvents::happened(GameEvent::Kind kind) const {
    auto events = lastFrame();
    return std::any_of(events.begin(), events.end(),
                       [kind](const GameEvent& e) { return e.kind == kind; });
}

void GameEvents::endFrame() {
    published_ = 1 - published_;
    // Must follow the flip: when published_ goes from 0 to 1, list 0 starts collecting, its old
    // entries overwritten in place.
    count_[1 - published_] = 0;
}

void Behaviour::announce(GameEvent::Kind kind, SceneObject other, int32_t value) const {
    game_->events().announce(kind, self_, other, value);
}

} // namespace lr
