#pragma once
// The few places where the physics layer reaches past Box2D's public interface, all in one
// header, so that a new Box2D release breaks the build here instead of changing behaviour.
// Included only by host/physics.cpp.
//
// What is reached, and why:
//  - a fixture's broad-phase proxies (their bounds and tree ids), to lead a moving box's
//    bounds ahead of it before SetTransform would re-insert it every step or two;
//  - the world's broad phase, to move those proxies, and its block allocator, to make room
//    for the bodies of a scene at its load;
//  - placing a body that only slides, the way b2Body::SetTransform does but without working
//    out again the rotation it already has (a sine and a cosine) and the second, identical,
//    box of each proxy (SetTransform sweeps from the new transform to itself).
// Everything here follows Box2D 2.4.1's own code line by line; the checks below stop the build
// on another version.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

// The version comes from Box2D's own package version file (CMake's find_package), the layout
// checks from its headers: b2_api.h and the fixture's restitution threshold are new in 2.4.1.
#if !defined(LANERUSH_BOX2D_VERSION)
#error "LANERUSH_BOX2D_VERSION is set by CMakeLists.txt from Box2D's package version"
#endif
static_assert(LANERUSH_BOX2D_VERSION == 20401,
              "host/box2d_internals.h follows Box2D 2.4.1; check it against the new release");
#if !__has_include(<box2d/b2_api.h>)
#error "Box2D 2.4.1 headers expected"
#endif
static_assert(
    requires(b2FixtureDef d) { d.restitutionThreshold; }, "Box2D 2.4.1 headers expected");

namespace lr::box2d {

namespace detail {

// Names a private member by its pointer: access is not checked in the arguments of an
// explicit instantiation, and the friend function hands the pointer out.
template <class Tag, typename Tag::type Pointer> struct Reach {
    friend constexpr typename Tag::type member(Tag) { return Pointer; }
};

// Names member number `Id` (of type `T`) of `Owner`; Reach defines the function that hands
// out its pointer. The number only tells apart members of the same type and class.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-template-friend" // defined, once per tag, by Reach
#endif
template <class Owner, class T, int Id> struct Member {
    using type = T Owner::*;
    friend constexpr type member(Member);
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using BodyTransform = Member<b2Body, b2Transform, 0>;
using BodySweep = Member<b2Body, b2Sweep, 1>;
using BodyWorld = Member<b2Body, b2World*, 2>;
using WorldNewContacts = Member<b2World, bool, 3>;
using FixtureProxies = Member<b2Fixture, b2FixtureProxy*, 4>;
using FixtureProxyCount = Member<b2Fixture, int32, 5>;
using BroadPhaseTree = Member<b2BroadPhase, b2DynamicTree, 6>;
using BroadPhaseMoves = Member<b2BroadPhase, int32*, 7>;
using BroadPhasePairs = Member<b2BroadPhase, b2Pair*, 8>;
using MoveCapacity = Member<b2BroadPhase, int32, 9>;
using MoveCount = Member<b2BroadPhase, int32, 10>;
using PairCapacity = Member<b2BroadPhase, int32, 11>;
using PairCount = Member<b2BroadPhase, int32, 12>;
using TreeNodes = Member<b2DynamicTree, b2TreeNode*, 13>;
using TreeCapacity = Member<b2DynamicTree, int32, 14>;
using TreeFreeList = Member<b2DynamicTree, int32, 15>;

template struct Reach<BodyTransform, &b2Body::m_xf>;
template struct Reach<BodySweep, &b2Body::m_sweep>;
template struct Reach<BodyWorld, &b2Body::m_world>;
template struct Reach<WorldNewContacts, &b2World::m_newContacts>;
template struct Reach<FixtureProxies, &b2Fixture::m_proxies>;
template struct Reach<FixtureProxyCount, &b2Fixture::m_proxyCount>;
template struct Reach<BroadPhaseTree, &b2BroadPhase::m_tree>;
template struct Reach<BroadPhaseMoves, &b2BroadPhase::m_moveBuffer>;
template struct Reach<BroadPhasePairs, &b2BroadPhase::m_pairBuffer>;
template struct Reach<MoveCapacity, &b2BroadPhase::m_moveCapacity>;
template struct Reach<MoveCount, &b2BroadPhase::m_moveCount>;
template struct Reach<PairCapacity, &b2BroadPhase::m_pairCapacity>;
template struct Reach<PairCount, &b2BroadPhase::m_pairCount>;
template struct Reach<TreeNodes, &b2DynamicTree::m_nodes>;
template struct Reach<TreeCapacity, &b2DynamicTree::m_nodeCapacity>;
template struct Reach<TreeFreeList, &b2DynamicTree::m_freeList>;

} // namespace detail

/// The broad-phase proxy of a fixture's child shape (an enabled body's fixture has one per
/// child; a disabled one has none).
inline const b2FixtureProxy& proxyOf(const b2Fixture& f, int32 child) {
    return (f.*member(detail::FixtureProxies{}))[child];
}
inline int32 proxyCount(const b2Fixture& f) { return f.*member(detail::FixtureProxyCount{}); }

/// The world's broad phase, which Box2D hands out only read-only.
inline b2BroadPhase& broadPhase(b2World& world) {
    return const_cast<b2ContactManager&>(world.GetContactManager()).m_broadPhase;
}

/// The world's block allocator, which keeps the blocks it frees for its next bodies, boxes
/// and contacts (a scene load fills it so that the first copies allocate nothing).
inline b2BlockAllocator& blockAllocator(b2World& world) {
    return *world.GetContactManager().m_allocator;
}

/// Whether b2DynamicTree::MoveProxy, called with no displacement (as SetTransform calls it),
/// takes the proxy with tree bounds `tree` out of the tree for the box `box`: the tree bounds no
/// longer hold the box, or are more than the box grown by 5 × b2_aabbExtension. Worked out the
/// way Box2D does it.
inline bool treeMoves(const b2AABB& tree, const b2AABB& box) {
    if (!tree.Contains(box)) return true;
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB huge;
    huge.lowerBound = box.lowerBound - r;
    huge.upperBound = box.upperBound + r;
    huge.lowerBound = huge.lowerBound - 4.0f * r;
    huge.upperBound = huge.upperBound + 4.0f * r;
    return !huge.Contains(tree);
}

/// The bounds of child `child` of `shape` at `xf`: b2PolygonShape::ComputeAABB written out (the
/// same operations in the same order, so the same bits), other shapes through Box2D.
inline void boundsOf(const b2Shape& shape, const b2Transform& xf, int32 child, b2AABB& out) {
    if (shape.GetType() != b2Shape::e_polygon) {
        shape.ComputeAABB(&out, xf, child);
        return;
    }
    const b2PolygonShape& poly = static_cast<const b2PolygonShape&>(shape);
    b2Vec2 lower = b2Mul(xf, poly.m_vertices[0]);
    b2Vec2 upper = lower;
    for (int32 i = 1; i < poly.m_count; ++i) {
        const b2Vec2 v = b2Mul(xf, poly.m_vertices[i]);
        lower = b2Min(lower, v);
        upper = b2Max(upper, v);
    }
    const b2Vec2 r(poly.m_radius, poly.m_radius);
    out.lowerBound = lower - r;
    out.upperBound = upper + r;
}

/// Puts `body` at `position` without turning it, exactly as
/// `body.SetTransform(position, body.GetAngle())` does: the same transform, sweep and proxy
/// bounds, the same broad-phase moves, and the world told to look for new pairs. The body's
/// rotation is kept as it is (SetTransform works it out again from the same angle), each
/// proxy's box is computed once (SetTransform computes it twice, for a sweep from the new
/// transform to itself, and moves the proxy by their difference, which is zero), and the tree
/// is asked to move a proxy only when it would (most moves stay inside its bounds).
inline void slideBody(b2Body& body, const b2Vec2& position) {
    b2World& world = *(body.*member(detail::BodyWorld{}));
    if (world.IsLocked()) return;
    b2Transform& xf = body.*member(detail::BodyTransform{});
    b2Sweep& sweep = body.*member(detail::BodySweep{});
    xf.p = position;
    sweep.c = b2Mul(xf, sweep.localCenter);
    sweep.c0 = sweep.c;
    sweep.a0 = sweep.a;
    b2BroadPhase& bp = broadPhase(world);
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureProxy* proxies = f->*member(detail::FixtureProxies{});
        const int32 n = f->*member(detail::FixtureProxyCount{});
        const b2Shape* shape = f->GetShape();
        for (int32 i = 0; i < n; ++i) {
            b2FixtureProxy& p = proxies[i];
            boundsOf(*shape, xf, p.childIndex, p.aabb);
            if (treeMoves(bp.GetFatAABB(p.proxyId), p.aabb))
                bp.MoveProxy(p.proxyId, p.aabb, b2Vec2_zero);
        }
    }
    world.*member(detail::WorldNewContacts{}) = true;
}

/// A buffer of `count` used items out of `capacity`, moved into a new one of `wanted` items
/// when it is smaller, the way Box2D grows it itself (b2Alloc, copy, b2Free).
template <class T> void growBuffer(T*& buffer, int32& capacity, int32 count, int32 wanted) {
    if (capacity >= wanted) return;
    T* old = buffer;
    buffer = static_cast<T*>(b2Alloc(wanted * static_cast<int32>(sizeof(T))));
    std::memcpy(buffer, old, static_cast<size_t>(count) * sizeof(T));
    b2Free(old);
    capacity = wanted;
}

/// Makes the broad phase's own buffers ready for `proxies` boxes at once, so that a step that
/// reaches a new high of boxes, moves or pairs finds its room made: the tree's node pool (two
/// nodes a box), the buffer of moved boxes and the buffer of new pairs (`pairs`). Box2D grows
/// each itself when it is full; doing it ahead changes nothing it computes. New tree nodes
/// join the end of the free list in the order Box2D's own growth would hand them out (the
/// next unused index first), so every box gets the same tree node, and so the same proxy id,
/// as it would have got.
inline void makeBroadPhaseRoom(b2World& world, int32 proxies, int32 pairs) {
    b2BroadPhase& bp = broadPhase(world);
    int32* moves = bp.*member(detail::BroadPhaseMoves{});
    growBuffer(moves, bp.*member(detail::MoveCapacity{}), bp.*member(detail::MoveCount{}), proxies);
    bp.*member(detail::BroadPhaseMoves{}) = moves;
    b2Pair* found = bp.*member(detail::BroadPhasePairs{});
    growBuffer(found, bp.*member(detail::PairCapacity{}), bp.*member(detail::PairCount{}), pairs);
    bp.*member(detail::BroadPhasePairs{}) = found;

    b2DynamicTree& tree = bp.*member(detail::BroadPhaseTree{});
    b2TreeNode*& nodes = tree.*member(detail::TreeNodes{});
    int32& capacity = tree.*member(detail::TreeCapacity{});
    int32& freeList = tree.*member(detail::TreeFreeList{});
    const int32 wanted = 2 * proxies;
    if (capacity >= wanted) return;
    const int32 old = capacity;
    growBuffer(nodes, capacity, old, wanted); // free nodes keep their links too
    for (int32 i = old; i < wanted; ++i) {
        nodes[i].next = i + 1 < wanted ? i + 1 : b2_nullNode;
        nodes[i].height = -1;
    }
    if (freeList == b2_nullNode) {
        freeList = old;
        return;
    }
    int32 last = freeList;
    while (nodes[last].next != b2_nullNode)
        last = nodes[last].next;
    nodes[last].next = old;
}

} // namespace lr::box2d
