// What a store costs the disk: a durable store makes its key file and fsyncs every write (the
// file and its folder); a throwaway store (a headless run's, a memoryPrefs game's) keeps its
// key in memory and writes without a single fsync, and still seals its protected entries.
// This program counts every fsync and fdatasync it makes: the two are defined here and pass
// each call on to the C library. While a test asks for it, they and mkdir, link and rename
// are also written down in order, to check what a power loss could leave behind.
#include <dlfcn.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/setup.h"
#include "host/game.h"
#include "host/prefs.h"

namespace {
std::atomic<int> syncCalls{0};

/// One step that changes what is on disk: "mkdir", "fsync", "link" or "rename", and the path
/// it names (for an fsync, what the descriptor is open on; for a link or rename, the new name).
struct DiskStep {
    std::string call;
    std::string path;
};
std::atomic<bool> recording{false};
std::mutex stepsLock;
std::vector<DiskStep> steps;

void note(const char* call, std::string path) {
    if (!recording.load()) return;
    std::lock_guard lk(stepsLock);
    steps.push_back({call, std::move(path)});
}

std::string pathOfDescriptor(int fd) {
    char buf[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

template <class Fn> Fn next(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int fsync(int fd) {
    syncCalls.fetch_add(1);
    if (recording.load()) note("fsync", pathOfDescriptor(fd));
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}
extern "C" int mkdir(const char* path, mode_t mode) {
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    int r = real(path, mode);
    if (r == 0) note("mkdir", path);
    return r;
}
extern "C" int link(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("link");
    int r = real(from, to);
    if (r == 0) note("link", to);
    return r;
}
extern "C" int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    int r = real(from, to);
    if (r == 0) note("rename", to);
    return r;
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
        {false, {"config/prefs.key", "data/prefs.json", "data/prefs.lock"}, true},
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

TEST_F(PrefsSync, AFirstStartIsDurableUnderStrictOrderingBeforeItsFirstSaveIsAcknowledged) {
    // Under strict POSIX ordering a new folder entry, a new link or a rename reaches the disk
    // only with an fsync of the folder that holds it. So at the moment a save is acknowledged
    // every folder the store made, the key file's entry and the store file's entry must each
    // have been followed by an fsync of their parent. Folders several levels deep are made.
    PrefsOptions o;
    o.dataDir = dir_ / "home" / "share" / "lanerush";
    o.keyFile = dir_ / "home" / "config" / "lanerush" / "prefs.key";
    {
        std::lock_guard lk(stepsLock);
        steps.clear();
    }
    recording = true;
    PrefsStore store(o, nullptr);
    store.setSecureInt("Highscore", 10);
    ASSERT_TRUE(store.flush());
    recording = false;
    std::vector<DiskStep> seen;
    {
        std::lock_guard lk(stepsLock);
        seen = steps;
    }
    // Every entry made since the last fsync of its folder; none may be left at the end.
    std::vector<std::string> undurable;
    std::string order;
    for (const DiskStep& s : seen) {
        order += s.call + " " + s.path + "\n";
        const std::string parent = fs::path(s.path).parent_path().string();
        if (s.call == "fsync") {
            std::erase_if(undurable, [&](const std::string& p) {
                return fs::path(p).parent_path().string() == s.path;
            });
        } else {
            // Nothing is made inside a folder whose own entry might still vanish.
            for (const std::string& p : undurable)
                EXPECT_NE(p, parent) << s.call << " inside a folder not yet durable\n" << order;
            if (s.path.find(".tmp-") == std::string::npos) undurable.push_back(s.path);
        }
    }
    EXPECT_TRUE(undurable.empty()) << "not durable when the save was acknowledged: "
                                   << (undurable.empty() ? "" : undurable.front()) << "\n"
                                   << order;
    for (const char* made :
         {"/home", "/home/share", "/home/share/lanerush", "/home/config", "/home/config/lanerush"})
        EXPECT_NE(order.find("mkdir " + (dir_.string() + made) + "\n"), std::string::npos) << order;
    EXPECT_NE(order.find("link " + o.keyFile.string() + "\n"), std::string::npos) << order;
    EXPECT_NE(order.find("rename " + (o.dataDir / "prefs.json").string() + "\n"), std::string::npos)
        << order;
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
