// What a store costs the disk: a durable store makes its key file and fsyncs every write (the
// file and its folder); a throwaway store (a headless run's, a memoryPrefs game's) keeps its
// key in memory and writes without a single fsync, and still seals its protected entries.
// This program counts every fsync and fdatasync it makes: the two are defined here and pass
// each call on to the C library.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

#include "app/setup.h"
#include "host/game.h"
#include "host/prefs.h"

namespace {
std::atomic<int> syncCalls{0};

template <class Fn> Fn next(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int fsync(int fd) {
    syncCalls.fetch_add(1);
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}
extern "C" int fdatasync(int fd) {
    syncCalls.fetch_add(1);
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

namespace lr {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (!e.is_directory()) names.insert(fs::relative(e.path(), folder).string());
    return names;
}

class PrefsSync : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lanerush-sync-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(PrefsSync, OnlyADurableStoreMakesAKeyFileAndFsyncsItsWrites) {
    struct Case {
        bool throwaway;
        std::set<std::string> files; // what the store leaves in its folders
        bool fsyncs;
    };
    const Case cases[] = {
        {false, {"config/prefs.key", "data/prefs.json"}, true},
        {true, {"data/prefs.json"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwaway ? "throwaway store" : "durable store");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        PrefsOptions o;
        o.dataDir = dir_ / "data";
        o.keyFile = dir_ / "config" / "prefs.key";
        o.throwaway = c.throwaway;
        const int before = syncCalls.load();
        {
            PrefsStore store(o, nullptr);
            store.setSecureInt("Highscore", 4242);
            store.setPlainInt("DEL12", 12);
            store.flush();
            EXPECT_EQ(filesIn(dir_), c.files);
            // The protected entry is sealed in the file all the same, and reads back.
            const std::string text = readFile(o.dataDir / "prefs.json");
            EXPECT_NE(text.find("\"DEL12\": 12"), std::string::npos) << text;
            EXPECT_EQ(text.find("Highscore"), std::string::npos) << text;
            EXPECT_EQ(text.find("4242"), std::string::npos) << text;
            EXPECT_EQ(store.secureInt("Highscore"), 4242);
            store.setPlainInt("DEL12", 13);
        } // the last change is written as the store closes
        const int syncs = syncCalls.load() - before;
        if (c.fsyncs) // the key file and its folder, then each write's file and folder
            EXPECT_GE(syncs, 6);
        else
            EXPECT_EQ(syncs, 0);
        EXPECT_NE(readFile(o.dataDir / "prefs.json").find("\"DEL12\": 13"), std::string::npos);
    }
}

TEST_F(PrefsSync, AThrowawayStoreGivenAKeyUsesIt) {
    // LANERUSH_PREFS_KEY with a throwaway folder: the given key seals, as it would on disk.
    const std::string key = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
    PrefsOptions o;
    o.dataDir = dir_ / "a";
    o.keyHex = key;
    o.throwaway = true;
    {
        PrefsStore store(o, nullptr);
        store.setSecureInt("Highscore", 77);
    }
    fs::create_directories(dir_ / "b");
    fs::copy_file(dir_ / "a" / "prefs.json", dir_ / "b" / "prefs.json");
    PrefsOptions durable;
    durable.dataDir = dir_ / "b";
    durable.keyHex = key;
    PrefsStore reopened(durable, nullptr);
    EXPECT_EQ(reopened.secureInt("Highscore"), 77);
}

TEST_F(PrefsSync, AGameWithThrowawayStoresWritesNoKeyAndNoFsyncAndLeavesNothing) {
    GameOptions o;
    o.memoryPrefs = true;
    o.sceneDirs = defaultSceneDirs();
    const int before = syncCalls.load();
    fs::path folder;
    {
        Game game(gameRegistry(), o);
        folder = game.prefs().file().parent_path();
        std::string why;
        ASSERT_TRUE(game.loadScene("level1", &why)) << why;
        for (int i = 0; i < 30; ++i)
            game.frame(1.0 / 60);
        game.prefs().setSecureInt("Highscore", 5);
        game.prefs().flush();
        EXPECT_EQ(filesIn(folder), std::set<std::string>{"prefs.json"});
        EXPECT_EQ(game.prefs().secureInt("Highscore"), 5);
    }
    EXPECT_EQ(syncCalls.load() - before, 0);
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
} // namespace lr
