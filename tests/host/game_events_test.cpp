// The game's list of what happened, on its own: when an announcement becomes readable, how
// long it stays, what happens past its room, and that its handles never dangle.
#include <gtest/gtest.h>

#include "host/game_events.h"
#include "test_support.h"

namespace lr {
namespace {

using Kind = GameEvent::Kind;

class Events : public test::GameFixture {
  protected:
    size_t count(Kind kind) {
        size_t n = 0;
        for (const GameEvent& e : game().events().lastFrame())
            n += e.kind == kind;
        return n;
    }
};

// Announced between two frames, an event belongs to the next frame: it is published at that
// frame's end, read after it, and gone at the end of the frame after.
TEST_F(Events, AnAnnouncementIsReadAfterTheNextFrameAndOnlyThen) {
    load({{"name", "events"}, {"objects", nlohmann::json::array({{{"name", "Thing"}}})}});
    run(1);
    game().events().announce(Kind::Shot, obj("Thing"), {}, 7);
    EXPECT_EQ(count(Kind::Shot), 0u) << "before the frame";
    run(1);
    ASSERT_EQ(game().events().lastFrame().size(), 1u);
    const GameEvent& e = game().events().lastFrame()[0];
    EXPECT_EQ(e.kind, Kind::Shot);
    EXPECT_EQ(e.subject, obj("Thing"));
    EXPECT_EQ(e.value, 7);
    EXPECT_TRUE(game().events().happened(Kind::Shot));
    EXPECT_FALSE(game().events().happened(Kind::Pickup));
    run(1);
    EXPECT_TRUE(game().events().lastFrame().empty()) << "a frame later";
}

// A frame that announces more than the room keeps the first ones in order and counts the rest;
// the next frame has the whole room again.
TEST_F(Events, BeyondItsRoomAFrameDropsAndCounts) {
    load({{"name", "events"}, {"objects", nlohmann::json::array()}});
    const int32_t n = static_cast<int32_t>(GameEvents::kCapacity) + 5;
    for (int32_t i = 0; i < n; ++i)
        game().events().announce(Kind::Hit, {}, {}, i);
    run(1);
    auto events = game().events().lastFrame();
    ASSERT_EQ(events.size(), GameEvents::kCapacity);
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].value, static_cast<int32_t>(i));
    EXPECT_EQ(game().events().dropped(), 5u);
    game().events().announce(Kind::Pickup);
    run(1);
    EXPECT_EQ(count(Kind::Pickup), 1u);
    EXPECT_EQ(game().events().dropped(), 5u);
}

// An event outlives the objects it names: once they are removed, its handles read as empty.
TEST_F(Events, TheHandlesOfAnEventReadAsEmptyOnceTheirObjectsGo) {
    load({{"name", "events"}, {"objects", nlohmann::json::array({{{"name", "Thing"}}})}});
    SceneObject thing = obj("Thing");
    game().events().announce(Kind::Crash, thing, thing);
    game().remove(thing);
    run(1);
    ASSERT_EQ(count(Kind::Crash), 1u);
    EXPECT_FALSE(game().events().lastFrame()[0].subject);
    EXPECT_FALSE(game().events().lastFrame()[0].other);
}

} // namespace
} // namespace lr
