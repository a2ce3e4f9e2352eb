// The lifecycle's one rule for `enabled` and `disabled`, followed through every way a behaviour
// gains or loses its life: loaded, added at run time, copied, switched, its object made
// inactive, moved under an inactive parent, removed, or its scene replaced.
#include <gtest/gtest.h>

#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// Shared state that the hooks write to and the test reads. The last step reads a disabled hook
// from it after another scene has loaded, so the log has to outlast the scene whose behaviours
// wrote it.
struct LiveLog {
    static constexpr const char* stateName = "LiveLog";
    std::vector<std::string> events;
    int mismatches = 0; // an enabled after an enabled, or a disabled after a disabled
    static void describe(StateFields<LiveLog>& f) { f.field("mismatches", &LiveLog::mismatches); }
};

// live_ starts false, so a first enabled is in order and a disabled before it would count as a
// mismatch.
class Liver : public Behaviour {
  public:
    std::string label = "x";
    static void describe(TypeBuilder<Liver>& t) { t.field("label", &Liver::label); }
    void created() override { shared<LiveLog>().events.push_back(label + ":created"); }
    void enabled() override { flip(true); }
    void disabled() override { flip(false); }
    // The old state is compared before it is overwritten: from false, flip(true) passes, and a
    // second flip(true) adds one mismatch. The event is written either way, so the order can still
    // be read.
    void flip(bool on) {
        LiveLog& log = shared<LiveLog>();
        if (on == live_) ++log.mismatches;
        live_ = on;
        log.events.push_back(label + (on ? ":enabled" : ":disabled"));
    }
    bool live_ = false;
};

// Built on the first call and kept for the life of the program, so the pointer the fixture hands
// to its base stays valid.
const Registry& liveRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.add<Liver>("Liver");
        reg.addState<LiveLog>();
        return reg;
    }();
    return r;
}

class LifecycleTest : public test::GameFixture {
  protected:
    LifecycleTest() : GameFixture(&liveRegistry()) {}
    // Returns what was logged since the last call. A moved-from vector has no promised content, so
    // clear() makes sure the next call starts from nothing.
    std::vector<std::string> take() {
        auto e = std::move(game().shared<LiveLog>().events);
        game().shared<LiveLog>().events.clear();
        return e;
    }
    int mismatches() { return game().shared<LiveLog>().mismatches; }
};

TEST_F(LifecycleTest, EnabledAndDisabledAlternateThroughEveryPath) {
    load(json{{"name", "t"},
              {"objects",
               {{{"name", "A"}, {"behaviours", {{{"type", "Liver"}, {"label", "a"}}}}},
                {{"name", "Off"},
                 {"behaviours", {{{"type", "Liver"}, {"label", "off"}, {"enabled", false}}}}},
                {{"name", "Shelf"}, {"active", false}}}},
              {"templates", {{"Car", {{"behaviours", {{{"type", "Liver"}, {"label", "car"}}}}}}}}});
    EXPECT_EQ(take(), (std::vector<std::string>{"a:created", "a:enabled", "off:created"}))
        << "a template's behaviour is never live; a disabled one is created, not enabled";

    SceneObject a = obj("A");
    // No label is given here, so the added behaviour logs under the default "x".
    Behaviour* added = game().addBehaviour(a, "Liver");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"x:created", "x:enabled"}));

    obj("Off").behaviourAt(0)->setEnabled(true);
    obj("Off").behaviourAt(0)->setEnabled(true); // again: nothing changes
    EXPECT_EQ(take(), std::vector<std::string>{"off:enabled"});

    // Shelf is inactive, so both behaviours of A stop, in the order they were added.
    a.setParent(obj("Shelf"));
    EXPECT_EQ(take(), (std::vector<std::string>{"a:disabled", "x:disabled"}));
    added->setEnabled(false); // off while inactive: no hook now, and none on reactivation
    a.setParent({});
    EXPECT_EQ(take(), std::vector<std::string>{"a:enabled"});

    SceneObject car = game().spawn(game().find("@Car"), {0, 0, 0}, quat(1, 0, 0, 0));
    EXPECT_EQ(take(), (std::vector<std::string>{"car:created", "car:enabled"}));
    car.setActive(false);
    game().remove(car);
    run();
    EXPECT_EQ(take(), std::vector<std::string>{"car:disabled"})
        << "an inactive object's behaviours are not disabled again when it goes";

    // The added behaviour was switched off earlier and is not live, so "a" alone is told.
    game().remove(a);
    run();
    EXPECT_EQ(take(), std::vector<std::string>{"a:disabled"});

    // Off's behaviour, switched on above, is the last one still live. take() empties the events
    // but not the mismatch count, so the final check covers the whole test.
    load(json{{"name", "next"}, {"objects", json::array()}});
    EXPECT_EQ(take(), std::vector<std::string>{"off:disabled"});
    EXPECT_EQ(mismatches(), 0);
}

} // namespace
} // namespace lr
