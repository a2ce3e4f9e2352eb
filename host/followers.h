#pragma once
// Objects whose drawn position is tied to another's (a follow link): placed at the end of every
// frame, after the rules have moved their targets. Only the objects that carry a link are
// visited, so a scene without one pays nothing.
#include <vector>

#include "host/object.h"

namespace lr {

class Followers {
  public:
    /// `o` carries a follow link (a template's is kept for its copies but never placed).
    void add(SceneObject o) { list_.push_back(o); }
    /// World x and y of every follower become its link's offset + factor × the target's;
    /// followers that are gone leave the list.
    void place();
    void clear() { list_.clear(); }

  private:
    std::vector<SceneObject> list_;
};

} // namespace lr
