#pragma once
// Walking the objects that are active in the hierarchy, in scene order (depth first): what the
// drawing draws and the hit test looks at.
#include <cstdint>

#include "host/game.h"

namespace lr {

/// Calls f(index, data) for every object active in the hierarchy, in scene order (depth first).
template <class F> void walkActive(Game& game, uint32_t index, F& f) {
    ObjectData& d = game.dataAt(index);
    if (!d.alive || d.isTemplate || !d.activeInHierarchy) return;
    f(index, d);
    for (uint32_t c : d.children)
        walkActive(game, c, f);
}
template <class F> void forEachActive(Game& game, F&& f) {
    for (uint32_t r : game.roots())
        walkActive(game, r, f);
}

} // namespace lr
