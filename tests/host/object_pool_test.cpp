// The object pool on its own: slots, generations and removals in batches, with a departure
// callback that records what goes. The game is only the owner the handles name.
#include <gtest/gtest.h>

#include "host/object_pool.h"
#include "test_support.h"

namespace lr {
namespace {

class ObjectPoolTest : public test::GameFixture {
  protected:
    // Notes the name while the object's data can still be read, then passes the slot on. onGoing_
    // is tested first because calling an empty std::function throws.
    ObjectPool pool_{game(), [this](uint32_t i, ObjectData& d) {
                         gone_.push_back(d.name);
                         if (onGoing_) onGoing_(i);
                     }};
    std::vector<std::string> gone_;
    std::function<void(uint32_t)> onGoing_;

    // Links an object both ways, as the pool's lists expect: the child names its parent, and the
    // parent's list, or the root list when the parent is UINT32_MAX, names the child. A parent
    // must already have been made.
    uint32_t make(const std::string& name, uint32_t parent = UINT32_MAX) {
        const uint32_t i = pool_.take();
        pool_.at(i).name = name;
        pool_.at(i).parent = parent;
        if (parent == UINT32_MAX)
            pool_.roots().push_back(i);
        else
            pool_.at(parent).children.push_back(i);
        return i;
    }
};

TEST_F(ObjectPoolTest, ARemovedSlotComesBackOnlyAfterTheListsAreTidiedAndWithANewGeneration) {
    const uint32_t a = make("A");
    // Slot and generation together act as a handle, kept here to be tried after the object is
    // gone.
    const uint32_t gen = pool_.at(a).gen;
    pool_.destroyTree(a);
    EXPECT_EQ(pool_.data(a, gen), nullptr);
    EXPECT_EQ(pool_.roots(), std::vector<uint32_t>{a}) << "the root list is tidied later";
    const uint32_t b = make("B");
    EXPECT_NE(b, a) << "a slot still named by a list must not be handed out";
    pool_.tidy();
    EXPECT_EQ(pool_.roots(), std::vector<uint32_t>{b});
    // tidy() has dropped A from the root list, so its slot may be used again, now under another
    // generation.
    const uint32_t c = make("C");
    EXPECT_EQ(c, a);
    EXPECT_NE(pool_.at(c).gen, gen);
    EXPECT_EQ(pool_.data(a, gen), nullptr) << "an old handle stays empty in the reused slot";
}

TEST_F(ObjectPoolTest, ATreeGoesChildrenFirstAndItsParentsListIsTidied) {
    const uint32_t root = make("Root");
    const uint32_t mid = make("Mid", root);
    make("Leaf", mid);
    const uint32_t other = make("Other", root);
    // Takes Leaf along with Mid, while Root and Other stay, hence the live count of 2.
    pool_.destroyTree(mid);
    pool_.tidy();
    EXPECT_EQ(gone_, (std::vector<std::string>{"Leaf", "Mid"}));
    EXPECT_EQ(pool_.at(root).children, std::vector<uint32_t>{other});
    EXPECT_EQ(pool_.liveCount(), 2u);
}

TEST_F(ObjectPoolTest, RemovalsAskedForWhileABatchGoesWaitForTheNextBatch) {
    const uint32_t a = make("A");
    const uint32_t b = make("B");
    pool_.requestRemoval(a);
    pool_.requestRemoval(a); // asked twice, removed once
    // Asks for B while A is being destroyed, in the middle of the loop over the current batch.
    onGoing_ = [&](uint32_t i) {
        if (i == a) pool_.requestRemoval(b);
    };
    std::vector<std::vector<uint32_t>> batches;
    while (pool_.removalsPending()) {
        const std::vector<uint32_t>& batch = pool_.nextBatch();
        // Stored as a copy, since nextBatch() returns a reference and the record has to survive
        // later calls.
        batches.push_back(batch);
        for (uint32_t i : batch)
            pool_.destroyTree(i);
        pool_.tidy();
    }
    // B must not slip into the batch that is still being worked through; it gets one of its own.
    EXPECT_EQ(batches, (std::vector<std::vector<uint32_t>>{{a}, {b}}));
    EXPECT_TRUE(pool_.roots().empty());
    // Reading the mark also clears it, so the second call finds nothing.
    EXPECT_TRUE(pool_.takeRemovedMark());
    EXPECT_FALSE(pool_.takeRemovedMark());
}

} // namespace
} // namespace lr
