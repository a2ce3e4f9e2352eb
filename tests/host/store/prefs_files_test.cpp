// What the store does with whatever sits at the names of its files and folders: links, pipes,
// folders, devices and huge files at prefs.json or prefs.key, folders it may not write, and a
// second game on the same data folder. Never a hang, never a file followed or read without
// bound, never another game's progress overwritten.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "host/prefs.h"
#include "tests/host/store/prefs_test_support.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::readWhole;
using test::writeWhole;

// Shared by the tests so that a later store can read the entries an earlier one sealed; it is
// passed as keyHex or written into the key file.
constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// Looks only at the names directly in the folder, whatever kind of entry they are, and does not
// follow links. A missing folder throws.
size_t countStartingWith(const fs::path& folder, const std::string& prefix) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().starts_with(prefix) ? 1 : 0;
    return n;
}

// Gives each test its own folder and log. Data and key live in separate subfolders, so a test can
// block one without the other. Stores made through open() all write to log_, which is why tests
// with several cases clear its lines before each one.
class StoreFiles : public ::testing::Test {
  protected:
    fs::path data() const { return dir_.path() / "data"; }
    fs::path keyFile() const { return dir_.path() / "config" / "lanerush" / "prefs.key"; }
    // With givenKey false, keyHex stays empty and the store has to read the key file or make it.
    PrefsOptions options(bool givenKey = true) const {
        PrefsOptions o;
        o.dataDir = data();
        o.keyFile = keyFile();
        if (givenKey) o.keyHex = kKeyHex;
        o.flushDelay = 3600; // only flush() and close() write
        return o;
    }
    // Tests hold the result in a local variable, so a store closes before log_ and dir_ are
    // destroyed.
    std::unique_ptr<PrefsStore> open(PrefsOptions o) {
        return std::make_unique<PrefsStore>(std::move(o), log_.fn());
    }
    /// A store file holding one plain entry, as the store writes it.
    void plantStore(const fs::path& where, int32_t value) {
        fs::create_directories(where.parent_path());
        // For value 7 this writes {"format": 1, "plain": {"kept": 7}, "secure": {}}.
        writeWhole(where, R"({"format": 1, "plain": {"kept": )" + std::to_string(value) +
                              R"(}, "secure": {}})");
    }
    // The superuser passes file mode checks, so cases that rely on a forbidden read or write prove
    // nothing there and are left out.
    static bool privileged() { return ::geteuid() == 0; }

    test::StoreFolder dir_;
    test::StoreLog log_;
};

// Each case plants something at prefs.json, opens a store on it, then checks the single log line,
// the entry moved aside and the fresh file that takes its place.
TEST_F(StoreFiles, WhatIsNotAStoreFileIsMovedAsideWithOneLineAndNeverFollowedOrRead) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&, const fs::path&)> plant; // (prefs.json, scratch)
        const char* reason;
    };
    const Case cases[] = {
        {"a link to a good store file",
         [this](const fs::path& at, const fs::path& scratch) {
             // The target is a valid store file on purpose: if the link were followed,
             // plainInt("kept") below would give 7 instead of nothing.
             plantStore(scratch / "elsewhere.json", 7);
             fs::create_symlink(scratch / "elsewhere.json", at);
         },
         "it is a symbolic link, not a file"},
        {"a link to /dev/zero",
         [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); },
         "it is a symbolic link, not a file"},
        {"a named pipe nobody writes to",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "it is a named pipe, not a file"},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         "it is a folder, not a file"},
        {"a sparse file of 3 GB",
         [](const fs::path& at, const fs::path&) {
             // ftruncate sets the length to 3 * 2^30 bytes without writing data, so the file takes
             // almost no disk space but would be very costly to read whole.
             int fd = ::open(at.c_str(), O_WRONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
             ::close(fd);
         },
         "it is larger than 1 MB"},
        {"a file one byte over 1 MB",
         [](const fs::path& at, const fs::path&) {
             // 1048577 bytes, the smallest size that is over the limit.
             writeWhole(at, std::string((1 << 20) + 1, ' '));
         },
         "it is larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data());
        fs::remove_all(dir_.path() / "scratch");
        fs::create_directories(data());
        fs::create_directories(dir_.path() / "scratch");
        log_.lines.clear();
        c.plant(data() / "prefs.json", dir_.path() / "scratch");
        // A failed ASSERT inside a plant function leaves only that function, so the test has to
        // stop here itself.
        if (HasFatalFailure()) return;
        {
            // The inner scope closes this store before the folder is examined and opened again
            // below.
            auto store = open(options());
            ASSERT_EQ(log_.lines.size(), 1u) << log_.text();
            EXPECT_TRUE(log_.has(std::string("could not be read (") + c.reason + ")"))
                << log_.text();
            EXPECT_TRUE(log_.has("it was kept as")) << log_.text();
            EXPECT_EQ(store->plainInt("kept"), std::nullopt);
            // The bad entry costs only its own contents: the store still owns the folder and saves
            // to it.
            EXPECT_FALSE(store->memoryOnly());
            store->setPlainInt("fresh", 1);
            EXPECT_TRUE(store->flush());
        }
        // Renaming works alike for a link, a pipe, a folder or a file, so one entry with this
        // prefix is expected in every case.
        EXPECT_EQ(countStartingWith(data(), "prefs.json.broken-"), 1u);
        // symlink_status does not follow links, so a link still standing at prefs.json would fail
        // this check even if it led to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data() / "prefs.json")));
        // What a link pointed to is left as it was.
        if (fs::exists(dir_.path() / "scratch" / "elsewhere.json")) {
            EXPECT_NE(readWhole(dir_.path() / "scratch" / "elsewhere.json").find("\"kept\": 7"),
                      std::string::npos);
        }
        auto reopened = open(options());
        EXPECT_EQ(reopened->plainInt("fresh"), 1);
    }
}

// Unlike a bad prefs.json, a bad key file is not moved aside: opening throws, and the message
// names the path and what was found there.
TEST_F(StoreFiles, AKeyFileThatIsNotAFileIsOneClearErrorAndIsLeftAsItIs) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        const char* says;
    };
    const Case cases[] = {
        {"a link to a good key",
         [this](const fs::path& at) {
             writeWhole(dir_.path() / "elsewhere.key", std::string(kKeyHex) + "\n");
             fs::create_symlink(dir_.path() / "elsewhere.key", at);
         },
         "is a symbolic link, not a file"},
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "is a symbolic link, not a file"},
        {"a named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "is a named pipe, not a file"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "is a folder"},
        {"a huge file", [](const fs::path& at) { writeWhole(at, std::string(100000, 'a')); },
         "is too large to hold a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all also clears the folder case, and removes a link itself rather than its
        // target.
        fs::remove_all(keyFile());
        fs::create_directories(keyFile().parent_path());
        c.plant(keyFile());
        if (HasFatalFailure()) return;
        // Taken without following links, so the comparison after the attempt shows that the
        // planted entry was not replaced by another kind.
        const auto before = fs::symlink_status(keyFile()).type();
        try {
            // No key is given, which makes the store turn to the key file. Only std::runtime_error
            // is caught; another exception type fails the test.
            open(options(false));
            ADD_FAILURE() << "the store opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(keyFile().string()), std::string::npos);
        }
        EXPECT_EQ(fs::symlink_status(keyFile()).type(), before);
    }
}

TEST_F(StoreFiles, AnUnreadableKeyFileSaysWhy) {
    if (privileged()) GTEST_SKIP() << "file modes do not stop the superuser";
    fs::create_directories(keyFile().parent_path());
    writeWhole(keyFile(), std::string(kKeyHex) + "\n");
    // The content is a valid key, so the file mode is the only reason left for the store to refuse
    // it.
    fs::permissions(keyFile(), fs::perms::none);
    try {
        open(options(false));
        ADD_FAILURE() << "the store opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read the key file " + keyFile().string() +
                                             ": Permission denied"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(StoreFiles, AKeyFileOthersCanReadIsWarnedAboutOnce) {
    struct Case {
        fs::perms mode;
        bool warned;
    };
    // The modes are 0600, 0440 and 0404: a read bit for either the group or others is enough for
    // the warning. The trace prints them in decimal, so 0440 shows as 288.
    const Case cases[] = {{fs::perms::owner_read | fs::perms::owner_write, false},
                          {fs::perms::owner_read | fs::perms::group_read, true},
                          {fs::perms::owner_read | fs::perms::others_read, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        fs::create_directories(keyFile().parent_path());
        writeWhole(keyFile(), std::string(kKeyHex) + "\n");
        fs::permissions(keyFile(), c.mode);
        log_.lines.clear();
        auto store = open(options(false));
        EXPECT_EQ(log_.has("can be read by other users"), c.warned) << log_.text();
        // With a private key file the log may hold one unrelated line at most; with a readable
        // one, the warning has to be the only line.
        EXPECT_LE(log_.lines.size(), 1u) << log_.text();
        EXPECT_FALSE(store->memoryOnly());
        // Closes the store before its key file goes, and frees the data folder for the next case.
        store.reset();
        fs::remove(keyFile());
    }
}

// Covers two kinds of obstacle. Where the key file cannot be made, nothing will be saved in this
// run; where a key is given but the data folder is blocked, saving is tried again later. In both,
// the store opens and works from memory.
TEST_F(StoreFiles, AFolderTheGameMayNotWritePlaysFromMemoryWithOneWarning) {
    struct Case {
        const char* what;
        const char* blocked; // below the test's folder: made read-only, or a file put there
        bool readOnly;       // else a file stands where a folder should be
        const char* dataDir; // below the test's folder
        bool givenKey;       // else the key file is to be made at this first start
        const char* warning; // what the one line of the log ends with
    };
    const char* never = "the game plays from memory and keeps none of its changes";
    const char* later = "the game plays from memory, and its changes are saved only if the "
                        "folder can be written later (retried every second)";
    const Case cases[] = {
        {"a read-only config folder at first start", "config", true, "data", false, never},
        {"a file where the config folder should be", "config", false, "data", false, never},
        {"a read-only data folder", "data", true, "data", true, later},
        {"a read-only folder above the data folder", "share", true, "share/lanerush", true, later},
        {"a file where the data folder's parent should be", "share", false, "share/lanerush", true,
         later},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Skips just this case, not the whole test, so the cases with a file in the way still run
        // for the superuser.
        if (c.readOnly && privileged()) continue; // file modes do not stop the superuser
        // A fresh folder for each case keeps one obstacle from affecting the next. It is declared
        // before the store, so the store closes first.
        test::StoreFolder dir;
        PrefsOptions o;
        o.dataDir = dir.path() / c.dataDir;
        o.keyFile = dir.path() / "config" / "lanerush" / "prefs.key";
        if (c.givenKey) o.keyHex = kKeyHex;
        if (c.readOnly) {
            fs::create_directories(dir.path() / c.blocked);
            // Mode 0500: the folder can be listed and entered, but nothing can be created in it.
            fs::permissions(dir.path() / c.blocked, fs::perms::owner_read | fs::perms::owner_exec);
        } else {
            writeWhole(dir.path() / c.blocked, "in the way");
        }
        log_.lines.clear();
        std::unique_ptr<PrefsStore> store;
        // A key file that cannot be made is no error, whereas a key file of the wrong kind makes
        // opening throw.
        ASSERT_NO_THROW(store = open(o));
        EXPECT_TRUE(store->memoryOnly());
        ASSERT_EQ(log_.lines.size(), 1u) << log_.text();
        EXPECT_TRUE(log_.lines[0].ends_with(c.warning)) << log_.text();
        store->setSecureInt("Highscore", 12);
        EXPECT_EQ(store->secureInt("Highscore"), 12);
        store->flush();
        // close() gives true although nothing reached the disk, because the warning had already
        // said so; neither it nor flush() adds a second line.
        EXPECT_TRUE(store->close()); // nothing that was promised is lost
        EXPECT_EQ(log_.lines.size(), 1u) << log_.text();
        // These also hold where a plain file stands in the path, since exists() reports such a
        // path as not found instead of throwing.
        EXPECT_FALSE(fs::exists(o.dataDir / "prefs.json"));
        EXPECT_FALSE(fs::exists(o.keyFile));
    }
}

// The same store object goes from memory to disk: the value set while the folder was blocked is
// still pending and is written once flush() succeeds.
TEST_F(StoreFiles, AFolderThatBecomesWritableIsTakenAndWrittenThen) {
    auto o = options();
    o.dataDir = dir_.path() / "share" / "lanerush";
    writeWhole(dir_.path() / "share", "in the way");
    auto store = open(o);
    store->setPlainInt("music1on", 1);
    // False while a file stands where the parent folder should be; the change stays in memory.
    EXPECT_FALSE(store->flush());
    fs::remove(dir_.path() / "share");
    // flush() tries the folder again by itself, creating share/lanerush on the way, so no
    // reopening is needed.
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->memoryOnly());
    EXPECT_TRUE(log_.has("is written again")) << log_.text();
    EXPECT_NE(readWhole(o.dataDir / "prefs.json").find("\"music1on\": 1"), std::string::npos);
    // It holds the folder now: a second store on it keeps to memory.
    test::StoreLog second;
    // Opened while the first store is still alive, and with its own log so that the two stores'
    // lines do not mix.
    PrefsStore other(o, second.fn());
    EXPECT_TRUE(other.memoryOnly());
    EXPECT_TRUE(second.has("another game")) << second.text();
}

// The first store owns the folder. The second may read the saved progress but must leave the files
// alone, including a temporary file that could belong to a write in progress.
TEST_F(StoreFiles, ASecondStoreOnAFolderPlaysFromMemoryAndNeverWritesOverTheFirst) {
    auto first = open(options());
    first->setSecureInt("Highscore", 500);
    ASSERT_TRUE(first->flush());
    writeWhole(data() / "prefs.json.tmp-Abc123", "{\"half\": "); // as if the first were writing

    auto second = open(options());
    EXPECT_TRUE(second->memoryOnly());
    // Both stores log here, so one line also means that the first store opened silently.
    ASSERT_EQ(log_.lines.size(), 1u) << log_.text();
    // Both stores live in this process, so the number reported is its own; the folder's ownership
    // has to hold between two stores of one process as well.
    EXPECT_TRUE(log_.has("another game (process " + std::to_string(::getpid()) +
                         ") is using the data folder " + data().string()))
        << log_.text();
    EXPECT_EQ(second->secureInt("Highscore"), 500); // it starts from the saved progress
    EXPECT_TRUE(fs::exists(data() / "prefs.json.tmp-Abc123")) << "the second removed a write";
    second->setSecureInt("Highscore", 100);
    // Closing reports success even though the 100 is dropped; the third store below still finds
    // 500.
    EXPECT_TRUE(second->close());

    // Written after the second store has closed, to show that its closing did not disturb the
    // owner's file or its right to write.
    first->setPlainInt("music1on", 1);
    EXPECT_TRUE(first->close());
    first.reset();
    second.reset();
    // The folder is free again: the next store owns it, and clears the leftover.
    auto third = open(options());
    EXPECT_FALSE(third->memoryOnly());
    EXPECT_EQ(third->secureInt("Highscore"), 500);
    EXPECT_EQ(third->plainInt("music1on"), 1);
    // Only a store that owns the folder clears leftovers: the second one, playing from memory,
    // left this file in place.
    EXPECT_EQ(countStartingWith(data(), "prefs.json.tmp"), 0u);
}

// Writes go through temporary files with names of their own, so the fixed name prefs.json.tmp has
// no special meaning to a running store.
TEST_F(StoreFiles, WritesLeaveNoTemporaryFileAndNameTheirOwn) {
    auto store = open(options());
    for (int i = 0; i < 3; ++i) {
        store->setPlainInt("n", i);
        ASSERT_TRUE(store->flush());
        // Checked after each flush, so a leftover from one write cannot be hidden by the next.
        EXPECT_EQ(countStartingWith(data(), "prefs.json.tmp"), 0u);
    }
    // A name planted where a shared temporary file used to be is neither used nor removed
    // while the game runs.
    writeWhole(data() / "prefs.json.tmp", "planted");
    store->setPlainInt("n", 9);
    ASSERT_TRUE(store->flush());
    // Unchanged content shows that the write did not pass through this name, and its presence
    // shows that it was not cleaned up.
    EXPECT_EQ(readWhole(data() / "prefs.json.tmp"), "planted");
    EXPECT_NE(readWhole(data() / "prefs.json").find("\"n\": 9"), std::string::npos);
}

} // namespace
} // namespace lr
