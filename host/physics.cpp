// The physics world over Box2D. This is the only file of the game that includes Box2D; what
// it needs of Box2D's private members is in host/box2d_internals.h.
//
// Each object with a body or boxes owns one b2Body, kept in a dense list of records (the
// object's physicsSlot indexes it). Every fixed step:
//  1. each body follows its object: enabled while the object is active and not being removed;
//     moved (SetTransform) when the object's world position or z angle differs from what the
//     body was last synced to; its boxes are resized when the world scale changed; pending
//     forces and moves are applied;
//  2. the world steps;
//  3. each moving body that the step moved carries its object along (the object's z is kept);
//  4. the contacts that began or ended during the step are handed to the game.
//
// Decisions worth knowing:
//  - A body moved by SetTransform has its boxes moved in Box2D's broad-phase tree with no
//    displacement, and the tree keeps only 0.1 units of margin around a box, so a car moving
//    0.05-0.1 units a step would be taken out of the tree and put back every step or two.
//    Instead, when a move would make SetTransform do that, the box is put in the tree first
//    with bounds reaching about 0.5 units ahead of it along its motion and hardly behind it,
//    the most that Box2D's own check still accepts; SetTransform then leaves the tree alone
//    until the box has driven through that reach (about 4 times fewer re-inserts). Both moves
//    happen before the step, which looks for new pairs first, so every contact is still
//    reported on the step its overlap begins and nothing is pushed (no velocity is set).
//    Larger bounds make Box2D create its contact objects earlier, which can change the order
//    of the events of one step and the order in which the solver treats the contacts of a
//    pile of solid bodies; the events are delivered in Box2D's order, as before.
//  - Bodies never sleep. A body moved only by setting its transform has zero velocity, and a
//    sleeping body stops updating its contacts, so it would stop reporting overlaps.
//  - addForce is a continuous force (ApplyForceToCenter, integrated over the step, not an
//    impulse). Forces added since the last step are applied on the next step and then cleared,
//    like Box2D's own force accumulator: a behaviour that pushes steadily adds its force in
//    every physicsTick. A force added in tick() (after the frame's steps) acts on the next
//    step, in a later frame; the forces of frames that ran no step add up until one does.
//  - movePosition sets the velocity to (target - position) / dt for one step, so the body
//    sweeps there through the solver and stops at whatever it hits; the velocity it had
//    before is restored after the step. Box2D limits a step's travel to b2_maxTranslation
//    (2 units), so a farther target is approached by that much.
//  - Box shapes are resized in place when the scale changes, so a scaling object keeps its
//    ongoing contacts instead of ending and beginning them again.
//  - A box switched off stays in Box2D's collision: its contacts are still followed, but none
//    that begins while it is off is reported (it is kept in a list of silent contacts) and
//    PreSolve turns the solid response of its contacts off. An ongoing contact of a box turned
//    off is therefore reported as ended only when the boxes really separate; a silent contact
//    whose boxes are both on again after a step is reported as begun then.
//  - The contacts of an object that is being removed end when its body leaves the world:
//    at the next step if the frame still runs one (the body is disabled with its object),
//    else at the end of the frame, just before the object is destroyed (objectLeaving). Both
//    objects still exist when those ends are handed over. A body destroyed outright (scene
//    load) reports nothing. Deactivating an object reports the exits of its ongoing contacts.
#include "host/physics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/behaviour.h"
#include "host/box2d_internals.h"
#include "host/game.h"
#include "host/object.h"

namespace lr {

namespace {

static_assert(sizeof(b2FixtureUserData::pointer) >= sizeof(uint64_t),
              "fixture user data packs two 32-bit ids");

// Box half extents never shrink below this: Box2D cannot compute the mass of an empty box.
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;
constexpr uint16_t kAllCategories = 0xFFFF;

// A box's user data: its object's index, its place in the object's box list, and whether a
// behaviour of the object listens to zone hooks (read by the contact filter for every pair of
// bounds that begins to overlap, so it is kept on the box itself).
constexpr uint32_t kListensZones = 0x80000000u;
uint64_t packFixture(uint32_t object, uint32_t box) {
    return (static_cast<uint64_t>(object) << 32) | box;
}
// How far the broad-phase bounds of a box moving along `dir` (a component of a direction whose
// larger component is ±1) reach below the box on that axis: Box2D's own b2_aabbExtension on an
// axis it does not move along, more ahead of it (up to kAhead), less behind it (down to
// kBehind). Box2D re-inserts a proxy whose bounds reach more than 5 × b2_aabbExtension from
// the box, so kAhead stays a little within that; kBehind keeps the box inside its bounds
// whatever the rounding.
constexpr float kAhead = 5 * b2_aabbExtension - 0.01f;
constexpr float kBehind = 0.01f;
float lowerReach(float dir) {
    const float along = std::abs(dir);
    return dir < 0 ? b2_aabbExtension + (kAhead - b2_aabbExtension) * along
                   : b2_aabbExtension - (b2_aabbExtension - kBehind) * along;
}

uint32_t fixtureObject(b2Fixture* f) {
    return static_cast<uint32_t>(static_cast<uint64_t>(f->GetUserData().pointer) >> 32);
}
uint32_t fixtureBox(b2Fixture* f) {
    return static_cast<uint32_t>(static_cast<uint64_t>(f->GetUserData().pointer)) & ~kListensZones;
}
bool fixtureListensZones(b2Fixture* f) {
    return (static_cast<uint64_t>(f->GetUserData().pointer) & kListensZones) != 0;
}

b2BodyType toBox2d(BodyType t) {
    switch (t) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

bool listensZones(const ObjectData& d) {
    for (const auto& b : d.behaviours)
        if (b->type().listensZones) return true;
    return false;
}

} // namespace

struct Physics::Impl final : b2ContactListener, b2ContactFilter {
    struct Record {
        b2Body* body = nullptr;
        uint32_t object = 0;
        std::vector<b2Fixture*> fixtures; // one per BoxDesc, same order
        std::vector<uint8_t> boxOn;       // whether each box takes part in contacts
        // What the object looked like when the body last matched it.
        vec2 syncedPos{0, 0};
        quat syncedRot{1, 0, 0, 0};
        float syncedAngle = 0; // degrees, angleZ(syncedRot)
        vec2 syncedScale{1, 1};
        // Where the body was right after that sync, to see whether a step moved it.
        b2Vec2 bodyPos{0, 0};
        float bodyAngle = 0;        // radians
        uint64_t syncedVersion = 0; // the object's transformVersion when the body last matched it
        vec2 force{0, 0};
        bool hasForce = false;
        vec2 moveTarget{0, 0};
        bool hasMove = false;
        b2Vec2 velocityBeforeMove{0, 0};
        // The object's number of behaviours when its boxes were last told whether one of them
        // listens to zone hooks (behaviours join an object one by one and all leave with it,
        // after its body).
        size_t behavioursSeen = SIZE_MAX;
    };

    explicit Impl(Game& g) : game(g) {}

    Game& game;
    std::unique_ptr<b2World> world;
    std::vector<Record> records;
    std::vector<int32_t> slotOf;              // object index -> record index, -1 without a body
    std::vector<Record> spareRecords;         // of destroyed bodies: their lists serve new ones
    std::vector<ContactEvent>* out = nullptr; // set only while step() runs
    std::vector<b2Contact*> silent; // touching contacts not reported as begun (a box was off)
    double lastStepSeconds = 0;
    bool timeSteps = false; // reading the clock twice a step is for measurements only

    Record* find(uint32_t object) {
        if (object >= slotOf.size() || slotOf[object] < 0) return nullptr;
        return &records[static_cast<size_t>(slotOf[object])];
    }
    const Record* find(uint32_t object) const {
        if (object >= slotOf.size() || slotOf[object] < 0) return nullptr;
        return &records[static_cast<size_t>(slotOf[object])];
    }

    // The shape of box `box` for the world scale `scale`: its size follows the absolute scale,
    // its offset the signed one (a mirrored object has a mirrored box).
    static b2PolygonShape boxShape(const BoxDesc& box, vec2 scale) {
        const vec2 half = glm::abs(box.size) * glm::abs(scale) * 0.5f;
        const vec2 centre = box.offset * scale;
        b2PolygonShape shape;
        shape.SetAsBox(std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent),
                       b2Vec2(centre.x, centre.y), 0.0f);
        return shape;
    }

    // The density that makes the boxes at `scale` weigh BodyDesc::mass whatever their size.
    static float boxDensity(const ObjectData& d, vec2 scale) {
        if (!d.body || d.body->mass <= 0) return 0;
        float area = 0;
        for (const BoxDesc& box : d.boxes) {
            const vec2 s = glm::abs(box.size) * glm::abs(scale);
            area += std::max(s.x, 2 * kMinHalfExtent) * std::max(s.y, 2 * kMinHalfExtent);
        }
        return area > 0 ? d.body->mass / area : 0;
    }

    // Resizes the boxes in place for a new world scale.
    [[gnu::noinline]] void reshape(Record& r, const ObjectData& d, vec2 scale) {
        const float density = boxDensity(d, scale);
        for (size_t i = 0; i < r.fixtures.size() && i < d.boxes.size(); ++i) {
            *static_cast<b2PolygonShape*>(r.fixtures[i]->GetShape()) = boxShape(d.boxes[i], scale);
            r.fixtures[i]->SetDensity(density);
        }
        r.body->ResetMassData();
        r.syncedScale = scale;
    }

    void createBody(uint32_t index) {
        ObjectData& d = game.dataAt(index);
        vec3 pos, scale;
        quat rot;
        worldTransform(game, d, pos, rot, scale);
        const float angle = angleZ(rot);

        b2BodyDef def;
        def.type = d.body ? toBox2d(d.body->type) : b2_staticBody;
        def.position.Set(pos.x, pos.y);
        def.angle = glm::radians(angle);
        if (d.body) {
            def.gravityScale = d.body->gravityScale;
            def.linearDamping = d.body->linearDamping;
            def.fixedRotation = d.body->fixedRotation;
        }
        def.allowSleep = false;
        def.awake = true;
        def.enabled = d.activeInHierarchy && !d.removing;

        Record r;
        r.object = index;
        r.body = world->CreateBody(&def);
        if (!spareRecords.empty()) { // a spawned copy reuses a removed body's lists
            r.fixtures = std::move(spareRecords.back().fixtures);
            r.boxOn = std::move(spareRecords.back().boxOn);
            spareRecords.pop_back();
            r.fixtures.clear();
            r.boxOn.clear();
        }
        r.fixtures.reserve(d.boxes.size());
        const float density = boxDensity(d, vec2(scale));
        for (size_t i = 0; i < d.boxes.size(); ++i) {
            const BoxDesc& box = d.boxes[i];
            const b2PolygonShape shape = boxShape(box, vec2(scale));
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = density;
            fd.friction = 0;
            fd.restitution = 0;
            fd.isSensor = box.trigger;
            fd.userData.pointer = packFixture(index, static_cast<uint32_t>(i));
            fd.filter.maskBits = kAllCategories;
            r.fixtures.push_back(r.body->CreateFixture(&fd));
            r.boxOn.push_back(box.enabled ? 1 : 0);
        }
        r.syncedScale = vec2(scale);
        r.syncedPos = vec2(pos);
        r.syncedRot = rot;
        r.syncedAngle = angle;
        r.bodyPos = r.body->GetPosition();
        r.bodyAngle = r.body->GetAngle();
        r.syncedVersion = d.transformVersion;

        if (slotOf.size() <= index) slotOf.resize(index + 1, -1);
        slotOf[index] = static_cast<int32_t>(records.size());
        d.physicsSlot = slotOf[index];
        records.push_back(std::move(r));
    }

    void destroyBody(uint32_t index) {
        if (index >= slotOf.size() || slotOf[index] < 0) return;
        const size_t slot = static_cast<size_t>(slotOf[index]);
        // Contacts ending here are not recorded: `out` is only set while stepping, and
        // bodies are never destroyed from inside a step.
        world->DestroyBody(records[slot].body);
        spareRecords.push_back(std::move(records[slot]));
        slotOf[index] = -1;
        game.dataAt(index).physicsSlot = -1;
        if (slot + 1 != records.size()) {
            records[slot] = std::move(records.back());
            const uint32_t moved = records[slot].object;
            slotOf[moved] = static_cast<int32_t>(slot);
            game.dataAt(moved).physicsSlot = static_cast<int32_t>(slot);
        }
        records.pop_back();
    }

    // Before a body is moved by `motion` (and to `xf`) by SetTransform: a box whose new bounds
    // would make SetTransform take its proxy out of the broad-phase tree and put it back (the
    // bounds in the tree no longer hold the box, or reach more than Box2D allows around it) is
    // put there now, once, with tree bounds that reach ahead of the box along `motion` and
    // hardly at all behind it. SetTransform then finds the box held and leaves the tree alone
    // for the next steps, until the box has driven through that reach. The move is made before
    // the step, like SetTransform's own, so the step still looks for new pairs first and
    // reports a contact on the step its overlap begins. Only an enabled body has proxies.
    //
    // A body that only slides (`turned` false: same angle, same boxes) finds its new boxes by
    // moving the ones its proxies hold from the last synchronisation; those hold the box where
    // the body is now (swept over the last step if the solver moved it, so never smaller), and
    // a bound a rounding off only makes SetTransform re-insert that proxy itself.
    [[gnu::always_inline]] void leadProxies(Record& r, const b2Transform& xf, b2Vec2 motion,
                                            bool turned) {
        if (!r.body->IsEnabled()) return;
        const float reach = std::max(std::abs(motion.x), std::abs(motion.y));
        if (reach <= 0) return;                  // not moved: SetTransform's own bounds are as good
        const b2Vec2 dir = (1 / reach) * motion; // the larger component is ±1
        b2BroadPhase& bp = box2d::broadPhase(*world);
        for (b2Fixture* f : r.fixtures) {
            const b2Shape* shape = f->GetShape();
            for (int32 child = 0; child < box2d::proxyCount(*f); ++child) {
                const b2FixtureProxy& p = box2d::proxyOf(*f, child);
                b2AABB box;
                if (turned) {
                    shape->ComputeAABB(&box, xf, child);
                } else {
                    box.lowerBound = p.aabb.lowerBound + motion;
                    box.upperBound = p.aabb.upperBound + motion;
                }
                if (!box2d::treeMoves(bp.GetFatAABB(p.proxyId), box)) continue;
                // MoveProxy adds b2_aabbExtension all round to the bounds it is given.
                b2AABB given;
                given.lowerBound.x = box.lowerBound.x - lowerReach(dir.x) + b2_aabbExtension;
                given.lowerBound.y = box.lowerBound.y - lowerReach(dir.y) + b2_aabbExtension;
                given.upperBound.x = box.upperBound.x + lowerReach(-dir.x) - b2_aabbExtension;
                given.upperBound.y = box.upperBound.y + lowerReach(-dir.y) - b2_aabbExtension;
                bp.MoveProxy(p.proxyId, given, b2Vec2_zero);
            }
        }
    }

    // Moves and resizes the body to match its object's world transform.
    [[gnu::always_inline]] void followObject(Record& r, const ObjectData& d) {
        vec3 pos, scale;
        quat rot;
        worldTransform(game, d, pos, rot, scale);
        bool reshaped = false;
        if (scale.x != r.syncedScale.x || scale.y != r.syncedScale.y) {
            reshape(r, d, vec2(scale));
            reshaped = true;
        }
        // The angle is worked out again only when the rotation changed (atan2 is not free).
        const float angle = rot == r.syncedRot ? r.syncedAngle : angleZ(rot);
        r.syncedRot = rot;
        if (pos.x != r.syncedPos.x || pos.y != r.syncedPos.y || angle != r.syncedAngle) {
            const b2Vec2 to(pos.x, pos.y);
            const float radians = glm::radians(angle);
            const bool turned = reshaped || angle != r.syncedAngle;
            leadProxies(r, b2Transform(to, turned ? b2Rot(radians) : r.body->GetTransform().q),
                        b2Vec2(pos.x - r.syncedPos.x, pos.y - r.syncedPos.y), turned);
            // A body that keeps its angle only slides: its rotation is not worked out again.
            if (!turned && radians == r.body->GetAngle())
                box2d::slideBody(*r.body, to);
            else
                r.body->SetTransform(to, radians);
            r.syncedPos = vec2(pos);
            r.syncedAngle = angle;
            r.bodyPos = r.body->GetPosition();
            r.bodyAngle = r.body->GetAngle();
        } else if (reshaped) {
            // Puts the resized boxes in the broad phase.
            r.body->SetTransform(r.body->GetPosition(), r.body->GetAngle());
        }
    }

    [[gnu::noinline]] void markZoneListening(Record& r, const ObjectData& d) {
        r.behavioursSeen = d.behaviours.size();
        const uint64_t flag = listensZones(d) ? kListensZones : 0;
        for (b2Fixture* f : r.fixtures) {
            auto& u = f->GetUserData().pointer; // 64 bits wide, also on wasm32
            using Bits = std::remove_reference_t<decltype(u)>;
            u = static_cast<Bits>((static_cast<uint64_t>(u) & ~uint64_t{kListensZones}) | flag);
        }
    }

    // A body whose object is inactive or being removed leaves the world's contacts.
    [[gnu::noinline]] void switchOff(Record& r) {
        if (r.body->IsEnabled()) {
            // Its contacts end here and are reported, also for an object being removed.
            r.body->SetEnabled(false);
        }
        r.hasForce = false;
        r.force = vec2(0);
        r.hasMove = false;
    }

    // Step phase 1 for one body: follow the object. This and phase 3 run for every body on
    // every step, most of them with nothing or only a slide to do, so both are worked out in
    // the step's own loops (inlined, the rare cases kept out of line).
    [[gnu::always_inline]] void syncToObject(Record& r, float dt) {
        const ObjectData& d = game.dataAt(r.object);
        const bool enabled = d.alive && d.activeInHierarchy && !d.removing;
        if (!enabled) return switchOff(r);
        // Pairs begin only inside the step, so the boxes know before it whether their object
        // listens to zone hooks; the behaviours are walked only when one joined the object.
        if (d.behaviours.size() != r.behavioursSeen) markZoneListening(r, d);
        // Only a body whose object moved is looked at: an object at the top of the scene whose
        // transform has not changed since the body last matched it is skipped (most bodies of
        // a level stand still or are moved by physics). A child is composed every time, since
        // its parents may have moved.
        if (d.parent != UINT32_MAX || d.transformVersion != r.syncedVersion) followObject(r, d);
        r.syncedVersion = d.transformVersion;
        if (!r.body->IsEnabled()) r.body->SetEnabled(true);
        if (!r.body->IsAwake()) r.body->SetAwake(true);
        if (r.hasForce) r.body->ApplyForceToCenter(b2Vec2(r.force.x, r.force.y), true);
        if (r.hasMove && dt > 0) {
            r.velocityBeforeMove = r.body->GetLinearVelocity();
            const b2Vec2 p = r.body->GetPosition();
            r.body->SetLinearVelocity(
                b2Vec2((r.moveTarget.x - p.x) / dt, (r.moveTarget.y - p.y) / dt));
        }
    }

    // Step phase 3 for one body: the object follows what the step did to its body.
    [[gnu::always_inline]] void syncFromBody(Record& r) {
        if (r.hasMove) {
            r.body->SetLinearVelocity(r.velocityBeforeMove);
            r.hasMove = false;
        }
        r.hasForce = false;
        r.force = vec2(0);
        if (!r.body->IsEnabled() || r.body->GetType() == b2_staticBody) return;
        const b2Vec2 p = r.body->GetPosition();
        const float a = r.body->GetAngle();
        if (p == r.bodyPos && a == r.bodyAngle) return;
        carryObject(r, p, a);
    }

    // The object of a body that the step moved or turned goes where its body is.
    [[gnu::noinline]] void carryObject(Record& r, b2Vec2 p, float a) {
        SceneObject o = game.handle(r.object);
        ObjectData& d = game.dataAt(r.object);
        vec3 pos, scale;
        quat rot;
        worldTransform(game, d, pos, rot, scale);
        o.setPosition(vec3(p.x, p.y, pos.z));
        if (a != r.bodyAngle) o.setRotation(rotationZ(glm::degrees(a)));
        r.bodyPos = p;
        r.bodyAngle = a;
        // Read back what the object now says, so the next step sees no change of its own.
        worldTransform(game, d, pos, rot, scale);
        r.syncedPos = vec2(pos);
        r.syncedRot = rot;
        r.syncedAngle = angleZ(rot);
        r.syncedVersion = d.transformVersion;
    }

    bool boxOn(b2Fixture* f) const {
        const Record* r = find(fixtureObject(f));
        const uint32_t box = fixtureBox(f);
        return r && box < r->boxOn.size() && r->boxOn[box] != 0;
    }
    bool bothOn(b2Contact* c) const { return boxOn(c->GetFixtureA()) && boxOn(c->GetFixtureB()); }

    // After a step: silent contacts whose boxes are both on now begin.
    void beginWoken() {
        size_t kept = 0;
        for (size_t i = 0; i < silent.size(); ++i) {
            b2Contact* c = silent[i];
            if (bothOn(c))
                record(c, true);
            else
                silent[kept++] = c;
        }
        silent.resize(kept);
    }

    void record(b2Contact* c, bool begins) {
        if (!out) return;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        const bool zone = fa->IsSensor() || fb->IsSensor();
        ContactEvent e;
        if (zone)
            e.kind = begins ? ContactEvent::ZoneEnter : ContactEvent::ZoneExit;
        else
            e.kind = begins ? ContactEvent::HitBegin : ContactEvent::HitEnd;
        e.a = fixtureObject(fa);
        e.b = fixtureObject(fb);
        e.aBox = fixtureBox(fa);
        e.bBox = fixtureBox(fb);
        e.aGen = game.dataAt(e.a).gen;
        e.bGen = game.dataAt(e.b).gen;
        out->push_back(e);
    }

    // b2ContactListener: only records; behaviours are called by the game after the step.
    // Box2D calls EndContact for every touching contact it destroys, so a silent contact
    // always leaves the list here (also when a body is destroyed outside a step).
    void BeginContact(b2Contact* c) override {
        if (bothOn(c))
            record(c, true);
        else
            silent.push_back(c);
    }
    void EndContact(b2Contact* c) override {
        const auto it = std::find(silent.begin(), silent.end(), c);
        if (it != silent.end()) {
            silent.erase(it);
            return;
        }
        record(c, false);
    }
    // A box that is off pushes nothing and is pushed by nothing.
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        if (!bothOn(c)) c->SetEnabled(false);
    }

    // b2ContactFilter: asked when two boxes' bounds begin to overlap.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const uint32_t a = fixtureObject(fa), b = fixtureObject(fb);
        if (a == b) return false;
        if (fa->IsSensor() || fb->IsSensor())
            return fixtureListensZones(fa) || fixtureListensZones(fb);
        return true;
    }
};

Physics::Physics(Game& game) : impl_(std::make_unique<Impl>(game)) { reset(); }

Physics::~Physics() = default;

void Physics::reset(vec2 gravity) {
    Impl& m = *impl_;
    for (const auto& r : m.records)
        if (r.object < m.game.poolSize()) m.game.dataAt(r.object).physicsSlot = -1;
    m.records.clear();
    m.silent.clear(); // the old world goes without calling its listener
    std::fill(m.slotOf.begin(), m.slotOf.end(), -1);
    m.world = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
    m.world->SetContactListener(&m);
    m.world->SetContactFilter(&m);
    m.lastStepSeconds = 0;
}

void Physics::makeRoom(size_t bodies, size_t boxes, size_t boxesPerBody) {
    Impl& m = *impl_;
    m.records.reserve(m.records.size() + bodies);
    if (m.slotOf.size() < m.game.poolSize()) m.slotOf.resize(m.game.poolSize(), -1);
    m.silent.reserve(m.silent.size() + boxes);
    for (Impl::Record& r : m.spareRecords) {
        r.fixtures.reserve(boxesPerBody);
        r.boxOn.reserve(boxesPerBody);
    }
    while (m.spareRecords.size() < bodies) {
        Impl::Record r;
        r.fixtures.reserve(boxesPerBody);
        r.boxOn.reserve(boxesPerBody);
        m.spareRecords.push_back(std::move(r));
    }
    // Box2D keeps the blocks it frees for its next bodies, boxes and contacts: taking as many
    // as the copies will need and giving them back leaves them ready (each box of a copy is
    // given room for two contacts). No body is made, so the world itself is unchanged.
    b2BlockAllocator& blocks = box2d::blockAllocator(*m.world);
    const std::pair<int32, size_t> wanted[] = {
        {static_cast<int32>(sizeof(b2Body)), bodies},
        {static_cast<int32>(sizeof(b2Fixture)), boxes},
        {static_cast<int32>(sizeof(b2PolygonShape)), boxes},
        {static_cast<int32>(sizeof(b2FixtureProxy)), boxes},
        {static_cast<int32>(sizeof(b2Contact)), 2 * boxes},
    };
    std::vector<void*> taken;
    for (const auto& [bytes, count] : wanted) {
        taken.clear();
        for (size_t i = 0; i < count; ++i)
            taken.push_back(blocks.Allocate(bytes));
        for (void* p : taken)
            blocks.Free(p, bytes);
    }
    // The broad phase's tree, moved boxes and new pairs get room for the boxes there are and
    // those of the copies (a step finds at most a few new pairs a box).
    const int32 proxies = box2d::broadPhase(*m.world).GetProxyCount() + static_cast<int32>(boxes);
    box2d::makeBroadPhaseRoom(*m.world, proxies, 4 * proxies);
}

void Physics::objectCreated(uint32_t objectIndex) {
    Impl& m = *impl_;
    if (objectIndex >= m.game.poolSize()) return;
    const ObjectData& d = m.game.dataAt(objectIndex);
    if (!d.alive || d.isTemplate || (!d.body && d.boxes.empty())) return;
    m.destroyBody(objectIndex); // a second call rebuilds the body from the current data
    m.createBody(objectIndex);
}

void Physics::objectDestroyed(uint32_t objectIndex) { impl_->destroyBody(objectIndex); }

void Physics::objectLeaving(uint32_t objectIndex, std::vector<ContactEvent>& events) {
    Impl& m = *impl_;
    Impl::Record* r = m.find(objectIndex);
    if (!r || !r->body->IsEnabled()) return;
    m.out = &events;
    r->body->SetEnabled(false);
    m.out = nullptr;
    r->hasForce = false;
    r->force = vec2(0);
    r->hasMove = false;
}

void Physics::step(float dt, std::vector<ContactEvent>& events) {
    Impl& m = *impl_;
    // Contacts that end in phase 1 (a body disabled with its object) are reported too.
    m.out = &events;
    for (auto& r : m.records)
        m.syncToObject(r, dt);

    if (m.timeSteps) {
        const auto start = std::chrono::steady_clock::now();
        m.world->Step(dt, 8, 3);
        const auto end = std::chrono::steady_clock::now();
        m.lastStepSeconds = std::chrono::duration<double>(end - start).count();
    } else {
        m.world->Step(dt, 8, 3);
    }

    for (auto& r : m.records)
        m.syncFromBody(r);
    m.beginWoken();
    m.out = nullptr;
}

bool Physics::hasBody(uint32_t objectIndex) const { return impl_->find(objectIndex) != nullptr; }

vec2 Physics::velocity(uint32_t objectIndex) const {
    const auto* r = impl_->find(objectIndex);
    if (!r) return vec2(0);
    const b2Vec2 v = r->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Physics::setVelocity(uint32_t objectIndex, vec2 v) {
    if (auto* r = impl_->find(objectIndex)) r->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

void Physics::addForce(uint32_t objectIndex, vec2 f) {
    if (auto* r = impl_->find(objectIndex)) {
        r->force += f;
        r->hasForce = true;
    }
}

void Physics::movePosition(uint32_t objectIndex, vec2 target) {
    if (auto* r = impl_->find(objectIndex)) {
        r->moveTarget = target;
        r->hasMove = true;
    }
}

void Physics::setBoxEnabled(uint32_t objectIndex, int boxIndex, bool enabled) {
    auto* r = impl_->find(objectIndex);
    if (!r || boxIndex < 0 || static_cast<size_t>(boxIndex) >= r->boxOn.size()) return;
    // Read by the contact listener from the next step on; Box2D's own contacts stay.
    r->boxOn[static_cast<size_t>(boxIndex)] = enabled ? 1 : 0;
}

size_t Physics::bodyCount() const { return impl_->records.size(); }

double Physics::lastBox2dStepSeconds() const { return impl_->lastStepSeconds; }

void Physics::setStepTiming(bool on) {
    impl_->timeSteps = on;
    impl_->lastStepSeconds = 0;
}

} // namespace lr
