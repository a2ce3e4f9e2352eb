// Sliding a body past Box2D's public interface must leave Box2D exactly where SetTransform
// would: the same transform, sweep and proxy bounds, the same broad-phase tree, and so the
// same contacts on the same steps.
#include "host/box2d_internals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct BodyPlan {
    float x, y, angle; // where it starts (radians)
    float offsetX;     // of its box, so that its centre of mass is not its origin
    bool sensor, enabled;
};

// A world of bodies moved by code, beside a sensor they drive through.
struct TestWorld {
    std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, 0));
    std::vector<b2Body*> bodies;

    explicit TestWorld(const std::vector<BodyPlan>& plans) {
        b2BodyDef zone;
        zone.position.Set(0, 0);
        b2Body* z = world->CreateBody(&zone);
        b2PolygonShape zoneBox;
        zoneBox.SetAsBox(1, 0.5f);
        b2FixtureDef zf;
        zf.shape = &zoneBox;
        zf.isSensor = true;
        z->CreateFixture(&zf);
        for (const BodyPlan& s : plans)
            add(s);
    }

    void add(const BodyPlan& s) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.gravityScale = 0;
        bd.allowSleep = false;
        bd.position.Set(s.x, s.y);
        bd.angle = s.angle;
        bd.enabled = s.enabled;
        b2Body* b = world->CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(0.2f, 0.4f, b2Vec2(s.offsetX, 0), 0);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.isSensor = s.sensor;
        b->CreateFixture(&fd);
        bodies.push_back(b);
    }
};

void expectSame(b2Body& a, b2Body& b) {
    EXPECT_EQ(a.GetTransform().p.x, b.GetTransform().p.x);
    EXPECT_EQ(a.GetTransform().p.y, b.GetTransform().p.y);
    EXPECT_EQ(a.GetTransform().q.s, b.GetTransform().q.s);
    EXPECT_EQ(a.GetTransform().q.c, b.GetTransform().q.c);
    EXPECT_EQ(a.GetAngle(), b.GetAngle());
    EXPECT_EQ(a.GetWorldCenter().x, b.GetWorldCenter().x);
    EXPECT_EQ(a.GetWorldCenter().y, b.GetWorldCenter().y);
    const b2Fixture& fa = *a.GetFixtureList();
    const b2Fixture& fb = *b.GetFixtureList();
    ASSERT_EQ(lr::box2d::proxyCount(fa), lr::box2d::proxyCount(fb));
    if (lr::box2d::proxyCount(fa) == 0) return;
    const b2FixtureProxy& pa = lr::box2d::proxyOf(fa, 0);
    const b2FixtureProxy& pb = lr::box2d::proxyOf(fb, 0);
    EXPECT_EQ(pa.aabb.lowerBound.x, pb.aabb.lowerBound.x);
    EXPECT_EQ(pa.aabb.upperBound.y, pb.aabb.upperBound.y);
    const b2AABB& ta = lr::box2d::broadPhase(*a.GetWorld()).GetFatAABB(pa.proxyId);
    const b2AABB& tb = lr::box2d::broadPhase(*b.GetWorld()).GetFatAABB(pb.proxyId);
    EXPECT_EQ(ta.lowerBound.x, tb.lowerBound.x);
    EXPECT_EQ(ta.lowerBound.y, tb.lowerBound.y);
    EXPECT_EQ(ta.upperBound.x, tb.upperBound.x);
    EXPECT_EQ(ta.upperBound.y, tb.upperBound.y);
}

int touching(b2World& w) {
    int n = 0;
    for (b2Contact* c = w.GetContactList(); c; c = c->GetNext())
        n += c->IsTouching() ? 1 : 0;
    return n;
}

TEST(Box2dInternals, ASlidBodyIsWhereSetTransformPutsIt) {
    // Small steps that stay inside the tree's bounds, long ones that leave them, a turned body,
    // an offset box, a solid box, and a switched-off body (no proxies).
    const std::vector<BodyPlan> plans = {
        {-3, 0, 0, 0, true, true},      {3, 0.2f, 0.7f, 0, true, true},
        {0, -3, 0, 0.3f, false, true},  {0, 3, -1.1f, 0.3f, true, true},
        {-2, -2, 0.2f, 0, true, false},
    };
    const b2Vec2 steps[] = {{0.06f, 0}, {-0.06f, 0.01f}, {0, 0.06f}, {0, -0.06f}, {0.05f, 0.05f}};
    TestWorld byTransform(plans), bySlide(plans);
    int touches = 0;
    for (int frame = 0; frame < 120; ++frame) {
        for (size_t i = 0; i < plans.size(); ++i) {
            const b2Vec2 d = (frame % 40 == 39 ? 9.0f : 1.0f) * steps[i];
            b2Body& a = *byTransform.bodies[i];
            b2Body& b = *bySlide.bodies[i];
            a.SetTransform(a.GetPosition() + d, a.GetAngle());
            lr::box2d::slideBody(b, b.GetPosition() + d);
            expectSame(a, b);
        }
        byTransform.world->Step(0.02f, 8, 3);
        bySlide.world->Step(0.02f, 8, 3);
        ASSERT_EQ(byTransform.world->GetContactCount(), bySlide.world->GetContactCount())
            << "frame " << frame;
        ASSERT_EQ(touching(*byTransform.world), touching(*bySlide.world)) << "frame " << frame;
        touches += touching(*bySlide.world);
    }
    EXPECT_GT(touches, 0); // the bodies did drive through the zone
}

// Room made ahead in the broad phase must hand out the same tree nodes, so the same proxy ids,
// as Box2D's own growth: the ids order the pairs of a step, and so the contacts.
TEST(Box2dInternals, BroadPhaseRoomKeepsEveryProxyId) {
    std::vector<BodyPlan> plans;
    for (int i = 0; i < 6; ++i)
        plans.push_back({-2.5f + static_cast<float>(i), 0.5f, 0, 0, i % 2 == 0, true});
    TestWorld grown(plans), ready(plans);
    for (TestWorld* w : {&grown, &ready}) { // freed nodes go to the front of the free list
        w->world->DestroyBody(w->bodies[1]);
        w->world->DestroyBody(w->bodies[4]);
        w->bodies.erase(w->bodies.begin() + 4);
        w->bodies.erase(w->bodies.begin() + 1);
    }
    lr::box2d::makeBroadPhaseRoom(*ready.world, 200, 800);
    for (int frame = 0; frame < 60; ++frame) {
        for (TestWorld* w : {&grown, &ready}) {
            // more boxes than the tree first had room for, some leaving again
            w->add({-3.0f + 0.1f * static_cast<float>(frame), 3.0f, 0, 0, true, true});
            if (frame % 7 == 6) {
                w->world->DestroyBody(w->bodies[2]);
                w->bodies.erase(w->bodies.begin() + 2);
            }
            for (b2Body* b : w->bodies)
                b->SetTransform(b->GetPosition() + b2Vec2(0, -0.05f), 0);
            w->world->Step(0.02f, 8, 3);
        }
        ASSERT_EQ(grown.bodies.size(), ready.bodies.size());
        for (size_t i = 0; i < grown.bodies.size(); ++i)
            ASSERT_EQ(lr::box2d::proxyOf(*grown.bodies[i]->GetFixtureList(), 0).proxyId,
                      lr::box2d::proxyOf(*ready.bodies[i]->GetFixtureList(), 0).proxyId)
                << "frame " << frame << ", body " << i;
        ASSERT_EQ(grown.world->GetContactCount(), ready.world->GetContactCount());
        ASSERT_EQ(touching(*grown.world), touching(*ready.world)) << "frame " << frame;
    }
    EXPECT_GT(grown.world->GetContactCount(), 0);
}

} // namespace
