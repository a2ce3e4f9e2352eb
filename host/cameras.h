#pragma once
// The scene's cameras: which one is the main camera, and the mapping between world points and
// screen pixels it gives.
#include <cstdint>

#include "host/object.h"

namespace lr {

class ObjectPool;

class Cameras {
  public:
    explicit Cameras(const ObjectPool& pool) : pool_(pool) {}

    /// A camera came, went, or was switched on or off: the main camera is looked up again.
    void changed() { known_ = false; }
    /// The first active camera in scene order; else the first camera at all; else empty.
    SceneObject main() const;
    /// World point to screen pixels of a `screen`-sized view (origin bottom-left, y up; z is
    /// the depth from the camera) seen by `camera`; the point itself without a camera.
    static vec3 worldToScreen(vec3 world, SceneObject camera, vec2 screen);
    /// Screen pixels (z: depth from the camera) to a world point, seen by `camera`.
    static vec3 screenToWorld(vec3 screenPoint, SceneObject camera, vec2 screen);

  private:
    const ObjectPool& pool_;
    mutable uint32_t index_ = UINT32_MAX; // the main camera, found again when not known
    mutable uint32_t gen_ = 0;
    mutable bool known_ = false;
};

} // namespace lr
