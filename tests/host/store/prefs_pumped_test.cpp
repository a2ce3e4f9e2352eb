// The store without a writer thread: its changes reach the disk only when the game's frame loop
// pumps it (after the same delay the thread waits), when it is flushed and when it closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/setup.h"
#include "host/game.h"
#include "host/prefs.h"
#include "tests/host/store/prefs_test_support.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::readWhole;

constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

size_t threadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

/// The plain integer `key` of the store file, or -1 when the file or the entry is missing.
int plainOnDisk(const fs::path& file, const char* key) {
    if (!fs::exists(file)) return -1;
    auto doc = nlohmann::json::parse(readWhole(file), nullptr, false);
    if (!doc.is_object() || !doc.contains("plain")) return -1;
    return doc["plain"].value(key, -1);
}

class PumpedStore : public ::testing::Test {
  protected:
    PrefsOptions options(PrefsWriter writer = PrefsWriter::Pumped) const {
        PrefsOptions o;
        o.dataDir = dir_.path() / "data";
        o.keyHex = kKeyHex;
        o.writer = writer;
        return o;
    }
    fs::path file() const { return dir_.path() / "data" / "prefs.json"; }

    test::StoreFolder dir_;
    test::StoreLog log_;
};

TEST_F(PumpedStore, StartsNoThreadWhereTheThreadedStoreStartsOne) {
    const size_t before = threadCount();
    {
        PrefsStore pumped(options(), log_.fn());
        EXPECT_EQ(threadCount(), before);
    }
    PrefsStore threaded(options(PrefsWriter::Thread), log_.fn());
    EXPECT_EQ(threadCount(), before + 1);
}

TEST_F(PumpedStore, WritesWhenPumpedOnceTheDelayHasPassedSinceItSawTheChange) {
    auto o = options();
    o.flushDelay = 0.1;
    PrefsStore store(o, log_.fn());
    store.setPlainInt("music1on", 1);
    struct Step {
        double now;
        int onDisk; // what the file holds after the pump
    };
    // The delay runs from the first pump that sees the change (0.5), in the pump's seconds.
    const Step steps[] = {{0.5, -1}, {0.55, -1}, {0.599, -1}, {0.6, 1}, {0.7, 1}};
    for (const Step& s : steps) {
        store.pump(s.now);
        EXPECT_EQ(plainOnDisk(file(), "music1on"), s.onDisk) << "at " << s.now;
    }
    // Changes of several frames go into one write.
    store.setPlainInt("music1on", 0);
    store.pump(1.0);
    store.setPlainInt("DEL12", 12);
    store.pump(1.05);
    EXPECT_EQ(plainOnDisk(file(), "music1on"), 1);
    store.pump(1.1);
    EXPECT_EQ(plainOnDisk(file(), "music1on"), 0);
    EXPECT_EQ(plainOnDisk(file(), "DEL12"), 12);
    EXPECT_TRUE(log_.lines.empty()) << log_.text();
}

TEST_F(PumpedStore, FlushSoonWritesAtTheNextPumpAndFlushAndCloseWriteAtOnce) {
    auto o = options();
    o.flushDelay = 3600;
    {
        PrefsStore store(o, log_.fn());
        store.setPlainInt("a", 1);
        store.pump(0);
        store.pump(10);
        EXPECT_EQ(plainOnDisk(file(), "a"), -1);
        store.flushSoon();
        EXPECT_EQ(plainOnDisk(file(), "a"), -1); // no thread to do it meanwhile
        store.pump(10);
        EXPECT_EQ(plainOnDisk(file(), "a"), 1);

        store.setPlainInt("a", 2);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(plainOnDisk(file(), "a"), 2);

        store.setPlainInt("a", 3);
        EXPECT_TRUE(store.close());
        EXPECT_EQ(plainOnDisk(file(), "a"), 3);
        store.setPlainInt("a", 4); // after close, the destructor writes what changed since
    }
    EXPECT_EQ(plainOnDisk(file(), "a"), 4);
    PrefsStore reopened(o, log_.fn());
    EXPECT_EQ(reopened.plainInt("a"), 4);
}

TEST_F(PumpedStore, AFailedWriteIsRetriedASecondOfPumpsLater) {
    auto o = options();
    o.flushDelay = 0;
    PrefsStore store(o, log_.fn());
    // A file where the data folder should be: every write fails until it goes.
    fs::remove_all(o.dataDir);
    test::writeWhole(o.dataDir, "not a folder");
    store.setPlainInt("a", 7);
    store.pump(5);
    EXPECT_TRUE(log_.has("retried")) << log_.text();
    fs::remove(o.dataDir);
    store.pump(5.5);
    EXPECT_EQ(plainOnDisk(file(), "a"), -1) << "retried before the second was up";
    store.pump(6);
    EXPECT_EQ(plainOnDisk(file(), "a"), 7);
    EXPECT_TRUE(log_.has("is written again")) << log_.text();
}

TEST(PumpedGame, AThrowawayGameWritesItsChangesFromItsFrameLoopOnGameTime) {
    GameOptions o;
    o.memoryPrefs = true;
    o.sceneDirs = defaultSceneDirs();
    o.prefs.flushDelay = 0.125; // 8 frames of 1/64 s, with no rounding on the way
    const size_t before = threadCount();
    Game game(gameRegistry(), o);
    EXPECT_EQ(threadCount(), before) << "the throwaway store started a writer thread";
    std::string why;
    ASSERT_TRUE(game.loadScene("level1", &why)) << why;
    // What the level stores as it starts is written first.
    for (int i = 0; i < 20; ++i)
        game.frame(1.0 / 64);
    game.prefs().setPlainInt("music1on", 1);
    const fs::path file = game.prefs().file();
    // Seen at the end of the next frame, written 8 frames of game time after that one.
    int framesUntilWritten = 0;
    while (plainOnDisk(file, "music1on") != 1 && framesUntilWritten < 100) {
        game.frame(1.0 / 64);
        ++framesUntilWritten;
    }
    EXPECT_EQ(framesUntilWritten, 9);
}

} // namespace
} // namespace lr
