/*
 * Carries out the operations of the object and body handles, along with the transform arithmetic
 * they need. A handle call first looks its object up through the game, and falls back to a neutral
 * result when the lookup yields nothing. World placement is not stored: reads compose it from the
 * parents' local transforms, and world setters convert back to local values, then bump the
 * object's transform version. Activation and re-parenting are passed to the game, and velocity,
 * forces and box switches to its physics world.
 */
#include "host/object.h"

#include <cmath>

#include "host/behaviour.h"
#include "host/game.h"

namespace lr {

quat rotationZ(float degrees) { return glm::angleAxis(glm::radians(degrees), vec3(0, 0, 1)); }

// Turns the x axis by `q` and measures where it lands in the xy plane, so whole turns are lost: a
// 270 degree rotation carries it to (0, -1, 0) and reads as -90.
float angleZ(const quat& q) {
    vec3 x = q * vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
}

// Needs `d.parent` to be a real index. worldTransform calls back here for a parent that has its
// own parent, so the recursion climbs until a top-level object. Scale applies first, then
// rotation, then translation: under a parent at (10, 0, 0), turned 90 degrees and scaled by 2, a
// local (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), and ends at (10, 2, 0).
void composeWorldTransform(const Game& g, const ObjectData& d, vec3& pos, quat& rot, vec3& scale) {
    vec3 pp, ps;
    quat pr;
    worldTransform(g, g.dataAt(d.parent), pp, pr, ps);
    pos = pp + pr * (ps * d.localPosition);
    rot = pr * d.localRotation;
    scale = ps * d.localScale;
}

namespace {
// name() and tag() return references, so an empty handle needs a string that outlives the call.
const std::string kEmpty;

// Divides by a scale component, keeping `fallback` where the scale is 0.
vec3 unscale(vec3 v, vec3 s, vec3 fallback) {
    vec3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = s[i] != 0 ? v[i] / s[i] : fallback[i];
    return r;
}
} // namespace

// Looked up anew on each call by index and generation, which is how a handle notices that its
// object has gone. A default handle has no game and stops here.
ObjectData* SceneObject::data() const { return game_ ? game_->data(index_, gen_) : nullptr; }
bool SceneObject::valid() const { return data() != nullptr; }

const std::string& SceneObject::name() const {
    auto* d = data();
    return d ? d->name : kEmpty;
}
const std::string& SceneObject::tag() const {
    auto* d = data();
    return d ? d->tag : kEmpty;
}
void SceneObject::setTag(std::string_view tag) {
    if (auto* d = data()) d->tag = tag;
}
std::string SceneObject::path() const {
    auto* d = data();
    if (!d) return {};
    std::string p = d->name;
    for (SceneObject q = parent(); q; q = q.parent())
        p = q.name() + "/" + p;
    if (d->isTemplate) {
        // Template trees are named from their root with a leading "@".
        p = "@" + p;
    }
    return p;
}

bool SceneObject::activeSelf() const {
    auto* d = data();
    return d && d->activeSelf;
}
bool SceneObject::activeInHierarchy() const {
    auto* d = data();
    // False from the moment removal is requested, although valid() still holds and the stored flag
    // may still be set.
    return d && d->activeInHierarchy && !d->removing;
}
void SceneObject::setActive(bool active) {
    if (valid()) game_->setActive(*this, active);
}

SceneObject SceneObject::parent() const {
    auto* d = data();
    if (!d || d->parent == UINT32_MAX) return {};
    return game_->handle(d->parent);
}
void SceneObject::setParent(SceneObject parent, bool keepWorld) {
    if (valid()) game_->setParent(*this, parent, keepWorld);
}
size_t SceneObject::childCount() const {
    auto* d = data();
    return d ? d->children.size() : 0;
}
SceneObject SceneObject::child(size_t i) const {
    auto* d = data();
    if (!d || i >= d->children.size()) return {};
    return game_->handle(d->children[i]);
}
// Empty parts and "." are skipped, so "A//B" equals "A/B", and an empty path gives the object
// itself. A step that fails leaves `cur` empty, which ends the loop and is the result.
SceneObject SceneObject::find(std::string_view rel) const {
    SceneObject cur = *this;
    while (cur && !rel.empty()) {
        size_t slash = rel.find('/');
        std::string_view part = rel.substr(0, slash);
        rel = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur.parent();
            continue;
        }
        SceneObject next;
        for (size_t i = 0; i < cur.childCount(); ++i) {
            SceneObject c = cur.child(i);
            // The first child of that name wins and there is no going back: with two children "A",
            // a "B" under the second one is not found.
            if (c.name() == part) {
                next = c;
                break;
            }
        }
        cur = next;
    }
    return cur;
}

// Marks this object only. Its children's world placement changes too, but their versions stay as
// they were.
#define LR_TOUCH(d) ++(d)->transformVersion

vec3 SceneObject::localPosition() const {
    auto* d = data();
    return d ? d->localPosition : vec3(0);
}
void SceneObject::setLocalPosition(vec3 p) {
    if (auto* d = data()) {
        d->localPosition = p;
        LR_TOUCH(d);
    }
}
quat SceneObject::localRotation() const {
    auto* d = data();
    return d ? d->localRotation : quat(1, 0, 0, 0);
}
void SceneObject::setLocalRotation(quat q) {
    if (auto* d = data()) {
        d->localRotation = q;
        LR_TOUCH(d);
    }
}
vec3 SceneObject::localScale() const {
    auto* d = data();
    return d ? d->localScale : vec3(1);
}
void SceneObject::setLocalScale(vec3 s) {
    if (auto* d = data()) {
        d->localScale = s;
        LR_TOUCH(d);
    }
}
vec3 SceneObject::position() const {
    auto* d = data();
    if (!d) return vec3(0);
    vec3 p, s;
    quat r;
    worldTransform(*game_, *d, p, r, s);
    return p;
}
void SceneObject::setPosition(vec3 p) {
    auto* d = data();
    if (!d) return;
    if (d->parent == UINT32_MAX) {
        d->localPosition = p;
    } else {
        vec3 pp, ps;
        quat pr;
        worldTransform(*game_, game_->dataAt(d->parent), pp, pr, ps);
        // Undoes the parent's translation, rotation and scale in that order. If that leaves (4, 3,
        // 0) under a parent scale of (2, 0, 1), local x becomes 2 and z 0, while y keeps its old
        // value, since no local y could move the object along a flattened axis.
        d->localPosition = unscale(glm::inverse(pr) * (p - pp), ps, d->localPosition);
    }
    LR_TOUCH(d);
}
quat SceneObject::rotation() const {
    auto* d = data();
    if (!d) return quat(1, 0, 0, 0);
    vec3 p, s;
    quat r;
    worldTransform(*game_, *d, p, r, s);
    return r;
}
void SceneObject::setRotation(quat q) {
    auto* d = data();
    if (!d) return;
    if (d->parent == UINT32_MAX) {
        d->localRotation = q;
    } else {
        vec3 pp, ps;
        quat pr;
        worldTransform(*game_, game_->dataAt(d->parent), pp, pr, ps);
        // World rotation is parent times local, so the inverse goes on the left: a world angle of
        // 90 under a parent at 30 gives a local 60.
        d->localRotation = glm::inverse(pr) * q;
    }
    LR_TOUCH(d);
}
vec3 SceneObject::lossyScale() const {
    auto* d = data();
    if (!d) return vec3(1);
    vec3 p, s;
    quat r;
    worldTransform(*game_, *d, p, r, s);
    return s;
}
void SceneObject::translateLocalAxes(vec3 delta) {
    if (!valid()) return;
    // Uses the world rotation and goes through setPosition, so it also holds under a turned
    // parent. On an object turned 90 degrees, a delta of (0, 2, 0) moves it by (-2, 0, 0) in the
    // world.
    setPosition(position() + rotation() * delta);
}
void SceneObject::rotateZ(float degrees) {
    auto* d = data();
    if (!d) return;
    // The new turn is multiplied on the right to act about the object's own z axis; on the left it
    // would act about the parent's.
    d->localRotation = d->localRotation * rotationZ(degrees);
    LR_TOUCH(d);
}

Sprite* SceneObject::sprite() const {
    auto* d = data();
    // Points into the object's own data. Unlike the handle, a kept pointer cannot tell that the
    // object or component has gone.
    return d && d->sprite ? &*d->sprite : nullptr;
}
Label* SceneObject::label() const {
    auto* d = data();
    return d && d->label ? &*d->label : nullptr;
}
Image* SceneObject::image() const {
    auto* d = data();
    return d && d->image ? &*d->image : nullptr;
}
Button* SceneObject::button() const {
    auto* d = data();
    return d && d->button ? &*d->button : nullptr;
}
Camera* SceneObject::camera() const {
    auto* d = data();
    return d && d->camera ? &*d->camera : nullptr;
}
Sound* SceneObject::sound() const {
    auto* d = data();
    return d && d->sound ? &*d->sound : nullptr;
}

// The first match in the list is returned; the object keeps ownership.
Behaviour* SceneObject::behaviour(std::string_view typeName) const {
    auto* d = data();
    if (!d) return nullptr;
    for (auto& b : d->behaviours)
        if (b->type().name == typeName) return b.get();
    return nullptr;
}
size_t SceneObject::behaviourCount() const {
    auto* d = data();
    return d ? d->behaviours.size() : 0;
}
Behaviour* SceneObject::behaviourAt(size_t i) const {
    auto* d = data();
    return d && i < d->behaviours.size() ? d->behaviours[i].get() : nullptr;
}

Body SceneObject::body() const {
    auto* d = data();
    if (!d || !game_->physics().hasBody(index_)) return Body();
    return Body(*this);
}
size_t SceneObject::boxCount() const {
    auto* d = data();
    return d ? d->boxes.size() : 0;
}
void SceneObject::setBoxEnabled(bool enabled, int index) {
    auto* d = data();
    if (!d) return;
    for (size_t i = 0; i < d->boxes.size(); ++i) {
        // Any negative index selects every box, and one past the end selects none. The flag is
        // stored for boxEnabled() and also passed to physics, so the two must change together.
        if (index >= 0 && static_cast<size_t>(index) != i) continue;
        d->boxes[i].enabled = enabled;
        game_->physics().setBoxEnabled(index_, static_cast<int>(i), enabled);
    }
}
bool SceneObject::boxEnabled(int index) const {
    auto* d = data();
    // A negative index does not mean every box here; it gives false.
    if (!d || index < 0 || static_cast<size_t>(index) >= d->boxes.size()) return false;
    return d->boxes[static_cast<size_t>(index)].enabled;
}

// The handle is checked first: it guarantees a game to ask, and hasBody gets only the index,
// without the generation.
bool Body::valid() const { return obj_.valid() && obj_.game()->physics().hasBody(obj_.index()); }
vec2 Body::velocity() const {
    return valid() ? obj_.game()->physics().velocity(obj_.index()) : vec2(0);
}
void Body::setVelocity(vec2 v) {
    if (valid()) obj_.game()->physics().setVelocity(obj_.index(), v);
}
void Body::addForce(vec2 f) {
    if (valid()) obj_.game()->physics().addForce(obj_.index(), f);
}
void Body::movePosition(vec2 t) {
    if (valid()) obj_.game()->physics().movePosition(obj_.index(), t);
}

} // namespace lr
