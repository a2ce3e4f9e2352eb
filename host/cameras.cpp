/*
 * Picks the main camera by scanning the pool and remembers it by index and generation until
 * changed() is called or the remembered object is gone. The two conversions undo each other for
 * the same camera and screen, and ignore the camera's rotation.
 */
#include "host/cameras.h"

#include "host/object_pool.h"

namespace lr {

SceneObject Cameras::main() const {
    // Looked up again only after a camera came, went, or was switched on or off.
    if (known_) {
        // Known with no index means the last scan found no camera, so it is not repeated on every
        // call.
        if (index_ == UINT32_MAX) return {};
        if (pool_.data(index_, gen_)) return pool_.handle(index_, gen_);
    }
    SceneObject any, found;
    for (size_t i = 0; i < pool_.size() && !found; ++i) {
        const ObjectData& d = pool_.at(static_cast<uint32_t>(i));
        if (!d.alive || d.isTemplate || !d.camera) continue;
        if (d.activeInHierarchy)
            found = pool_.handle(static_cast<uint32_t>(i));
        else if (!any)
            any = pool_.handle(static_cast<uint32_t>(i));
    }
    if (!found) found = any;
    known_ = true;
    index_ = found ? found.index() : UINT32_MAX;
    gen_ = found ? found.generation() : 0;
    return found;
}

vec3 Cameras::worldToScreen(vec3 w, SceneObject cam, vec2 scr) {
    if (!cam || !cam.camera()) return {w.x, w.y, w.z};
    vec3 cp = cam.position();
    // size is half the view's height in world units: size 5 on a 720-pixel-high screen gives 72
    // pixels per unit.
    float ppu = scr.y / (2.0f * cam.camera()->size); // pixels per world unit
    return {(w.x - cp.x) * ppu + scr.x / 2.0f, (w.y - cp.y) * ppu + scr.y / 2.0f, w.z - cp.z};
}

vec3 Cameras::screenToWorld(vec3 s, SceneObject cam, vec2 scr) {
    if (!cam) return s;
    vec3 cp = cam.position();
    float upp = (2.0f * cam.camera()->size) / scr.y; // world units per pixel
    return {cp.x + (s.x - scr.x / 2.0f) * upp, cp.y + (s.y - scr.y / 2.0f) * upp, cp.z + s.z};
}

} // namespace lr
