/*
 * Drops dead followers first, so the loop can dereference each one's data; a follower whose target
 * is gone stays listed and keeps its position.
 */
#include "host/followers.h"

namespace lr {

void Followers::place() {
    std::erase_if(list_, [](SceneObject f) { return !f.valid(); });
    for (SceneObject self : list_) {
        const ObjectData& d = *self.data();
        if (d.isTemplate || !d.follow) continue;
        SceneObject target(self.game(), d.follow->resolvedIndex, d.follow->resolvedGen);
        if (!target.valid()) continue;
        // With offset 1, factor 0.5 and target x 10, x becomes 6.
        const vec2 at = d.follow->offset + d.follow->factor * vec2(target.position());
        self.setPosition({at.x, at.y, self.position().z});
    }
}

} // namespace lr
