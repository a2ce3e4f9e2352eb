#include "world/movers.h"

#include "core/level_score.h"
#include "host/game.h"
#include "world/world_state.h"

namespace lr {

namespace {
constexpr double kMoverLifetime = 5;           // seconds after the first moving frame
constexpr int32_t kMoverBuzzPenalty = 60;      // points per touch of the player
constexpr float kRoadAcceleration = 0.000001f; // growth of the shared step per frame
constexpr vec3 kFacingRight{3.225807f, 0.6024097f, 0};
constexpr vec3 kFacingLeft{-3.225807f, 0.6024097f, 0};
} // namespace

void StepMover::stepLocal(vec3 delta) {
    SceneObject o = object();
    o.setLocalPosition(o.localPosition() + delta);
}

void Mover::tick() {
    if (!steps()) return;
    stepLocal({0, s, 0});
    // Asked again every moving frame; a pending removal is never postponed, so the object
    // goes 5 s after the first one.
    remove(object(), kMoverLifetime);
}

void Mover::hitBegin(SceneObject other) {
    if (other.tag() != tags::kBuzz) return;
    shared<UIManagerState>().score -= kMoverBuzzPenalty;
    announce(GameEvent::Kind::Hit, other, kMoverBuzzPenalty);
}

void Moveritems2::tick() {
    Moveritems2State& road = shared<Moveritems2State>();
    ss = road.s;
    if (!steps()) return;
    road.s -= kRoadAcceleration;
    stepLocal({0, road.s, 0});
}

template <class Name> void WallPatroller<Name>::tick() {
    SceneObject o = object();
    vec3 p = o.position();
    o.setPosition({p.x + z * deltaTime(), p.y, p.z});
}

template <class Name> void WallPatroller<Name>::zoneEnter(SceneObject other) {
    if (other.tag() == tags::kDivarerast) {
        object().setLocalScale(kFacingRight);
        z = -z;
    }
    if (other.tag() == tags::kDivarechap) {
        z = -z;
        object().setLocalScale(kFacingLeft);
    }
}

template class WallPatroller<MovingenemyName>;
template class WallPatroller<MovingfishName>;

} // namespace lr
