// Tests of the preference stores: the game-facing behaviour (fallback, defaults, restarts),
// the file at rest (readable plain part, sealed protected part), damage handling, the key,
// and durability when the process is killed mid-write.
#include "host/prefs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace lr {
namespace {

// "f" and a number, appended: GCC 12 at -O3 wrongly warns (-Wrestrict) on "f" + std::to_string(i).
std::string floatKey(size_t i) {
    std::string key = "f";
    key += std::to_string(i);
    return key;
}

namespace fs = std::filesystem;

// Sixty-four hex digits for 32 bytes. The test of a raw key file builds the same bytes by counting
// from 0 to 31, so a change here must be made there too.
constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
// Differs from kKeyHex in its first byte alone, so the tests that use it also show that one
// changed byte of the key is enough to make entries fail.
constexpr const char* kOtherKeyHex =
    "ff0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// Owns one uniquely named folder for as long as it lives. Copying is deleted because two owners
// would both remove the same folder, the first of them while the other still uses it.
class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the chosen name over the six X characters in place, so the pattern has to
        // be a mutable string, and path_ is taken from it only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "lanerush-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The overload with an error code does not report a failed removal by throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Reads the bytes unchanged. A missing file gives an empty text rather than an error, which a JSON
// parse then rejects, so callers see absence as a parse failure.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Replaces the whole content. The parent folder must already exist, as the stream makes none; the
// file is closed on return, so a store opened next sees all of the text.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Lists the damaged store files that were set aside. They are matched by prefix because the store
// picks the rest of the name. The folder must exist, or the iterator throws.
std::vector<fs::path> asideFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("prefs.json.broken-")) out.push_back(e.path());
    return out;
}

// Gives each test its own data folder, key file and log. A store held by a local variable in a
// test body is destroyed before these members, so lines it logs while closing still find log_
// alive.
class PrefsTest : public ::testing::Test {
  protected:
    // Names the two places without making them, so a first open starts from nothing. The key sits
    // outside the data folder, and keyHex stays unset, which makes the store use the key file.
    PrefsOptions options() const {
        PrefsOptions o;
        o.dataDir = tmp_.path() / "data";
        o.keyFile = tmp_.path() / "config" / "lanerush" / "prefs.key";
        return o;
    }

    // Each line is copied into log_, since a string_view need not outlive the call. The log goes
    // on growing over several opens; a test that cares about one open clears it first.
    std::unique_ptr<PrefsStore> open(PrefsOptions o) {
        return std::make_unique<PrefsStore>(
            std::move(o), [this](std::string_view line) { log_.emplace_back(line); });
    }
    std::unique_ptr<PrefsStore> open() { return open(options()); }

    fs::path storeFile() const { return options().dataDir / "prefs.json"; }
    // Parses strictly and throws when the file is missing or incomplete, so call it only after a
    // flush or after the store has closed.
    nlohmann::json storeJson() const { return nlohmann::json::parse(readFile(storeFile())); }

    bool logged(std::string_view part) const {
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string logText() const {
        std::string out;
        for (const auto& line : log_)
            out += line + "\n";
        return out;
    }

    TempDir tmp_;
    std::vector<std::string> log_;
};

// ---- the stores as the rules use them -------------------------------------------------------

TEST_F(PrefsTest, SecureReadsFallBackToPlainEntriesOfTheSameType) {
    // Both views work on this one store: what goes in through plain is visible through secure. The
    // views turn an absent entry into 0 or an empty text, while the store's own getters return
    // nullopt, which is how the test tells absent from zero.
    auto store = open();
    PlainPrefs plain(*store);
    SecurePrefs secure(*store);
    plain.setInt("DEL12", 12);
    plain.setString("level8", "on");

    EXPECT_EQ(secure.getInt("DEL12"), 12);
    EXPECT_EQ(secure.getString("level8"), "on");
    // The fallback is by type: a plain text is not an int and the other way round.
    EXPECT_EQ(secure.getInt("level8"), 0);
    EXPECT_EQ(secure.getString("DEL12"), "");
    // A fallback read creates no protected entry.
    EXPECT_EQ(store->secureInt("DEL12"), std::nullopt);
    EXPECT_EQ(store->secureString("level8"), std::nullopt);
}

// One key may hold a plain and a protected value at the same time. With 10 plain and 99 protected,
// the secure view gives 99 and the plain view still gives 10, so neither write replaces the other.
TEST_F(PrefsTest, ProtectedEntryWinsAndBothKindsLiveSideBySide) {
    auto store = open();
    PlainPrefs plain(*store);
    SecurePrefs secure(*store);
    plain.setInt("best", 10);
    secure.setInt("best", 99);
    store->setPlainString("name", "plain");
    secure.setString("name", "guarded");

    EXPECT_EQ(secure.getInt("best"), 99);
    EXPECT_EQ(plain.getInt("best"), 10);
    EXPECT_EQ(secure.getString("name"), "guarded");
    EXPECT_EQ(store->plainString("name"), "plain");

    auto snap = store->snapshot();
    EXPECT_EQ(snap["plain"]["best"], 10);
    EXPECT_EQ(snap["secure"]["best"], 99);
    EXPECT_EQ(snap["plain"]["name"], "plain");
    EXPECT_EQ(snap["secure"]["name"], "guarded");

    // Still apart after a restart.
    store.reset();
    // The old store has to be gone before this call. Assigning over it would build the new store
    // first, which would read the file before the old one had written its pending changes.
    store = open();
    EXPECT_EQ(store->plainInt("best"), 10);
    EXPECT_EQ(store->secureInt("best"), 99);
    EXPECT_EQ(store->plainString("name"), "plain");
    EXPECT_EQ(store->secureString("name"), "guarded");
}

TEST_F(PrefsTest, AbsentEntriesReadAsDefaultsAndKeysAreExact) {
    auto store = open();
    PlainPrefs plain(*store);
    SecurePrefs secure(*store);
    EXPECT_EQ(plain.getInt("missing"), 0);
    EXPECT_EQ(secure.getInt("missing"), 0);
    EXPECT_EQ(secure.getString("missing"), "");
    EXPECT_EQ(store->secureFloat("missing"), std::nullopt);

    struct Case {
        const char* written;
        const char* asked;
    };
    // Pairs that a loose key comparison would mix up: letter case, a trailing space, an empty key
    // and a mere prefix.
    const Case cases[] = {
        {"On", "on"}, {"level8", "Level8"}, {"a", "a "}, {"x", ""}, {"stage1", "stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " vs " + c.asked);
        plain.setInt(c.written, 5);
        // The suffixes keep the entries apart. A text set under the bare key would replace the
        // integer just stored there, as both are plain. For "On" the keys are "On", "On-text" and
        // "On-guarded".
        plain.setString(std::string(c.written) + "-text", "yes");
        secure.setInt(std::string(c.written) + "-guarded", 6);
        EXPECT_EQ(plain.getInt(c.written), 5);
        EXPECT_EQ(plain.getInt(c.asked), 0);
        EXPECT_EQ(secure.getString(std::string(c.asked) + "-text"), "");
        EXPECT_EQ(secure.getInt(std::string(c.asked) + "-guarded"), 0);
    }
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheEntryOfThatKind) {
    auto store = open();
    store->setPlainString("k", "text");
    // A key has one entry per kind, whatever its type, so the integer takes the place of the text,
    // and a read with the old type finds nothing instead of a stale or converted value.
    store->setPlainInt("k", 3);
    EXPECT_EQ(store->plainInt("k"), 3);
    EXPECT_EQ(store->plainString("k"), std::nullopt);

    store->setSecureInt("s", 4);
    store->setSecureFloat("s", 2.5f);
    EXPECT_EQ(store->secureInt("s"), std::nullopt);
    EXPECT_EQ(store->secureFloat("s"), 2.5f);
    store->setSecureString("s", "now text");
    EXPECT_EQ(store->secureFloat("s"), std::nullopt);
    EXPECT_EQ(store->secureString("s"), "now text");
}

TEST_F(PrefsTest, DeleteAllErasesBothKindsForGood) {
    auto store = open();
    PlainPrefs plain(*store);
    SecurePrefs secure(*store);
    plain.setInt("DEL12", 12);
    plain.setString("level8", "on");
    secure.setInt("coins", 500);
    secure.setString("skin", "gold");
    secure.setFloat("speed", 1.5f);
    // Puts both kinds on disk before the erasure. Otherwise the later look at the file could pass
    // merely because the entries had never been written.
    store->flush();

    // Called on the plain view, yet it must clear the protected entries as well; the checks below
    // go through both views, the snapshot, the file and a reopened store.
    plain.deleteAll();
    EXPECT_EQ(plain.getInt("DEL12"), 0);
    EXPECT_EQ(secure.getInt("DEL12"), 0);
    EXPECT_EQ(secure.getString("level8"), "");
    EXPECT_EQ(secure.getInt("coins"), 0);
    EXPECT_EQ(secure.getString("skin"), "");
    EXPECT_EQ(store->secureFloat("speed"), std::nullopt);
    // Both sections remain as empty objects after the erasure, so readers of a snapshot can index
    // them without testing for their presence.
    EXPECT_EQ(store->snapshot(), (nlohmann::json{{"plain", nlohmann::json::object()},
                                                 {"secure", nlohmann::json::object()}}));

    store.reset();
    auto doc = storeJson();
    EXPECT_TRUE(doc["plain"].empty());
    EXPECT_TRUE(doc["secure"].empty());
    store = open();
    EXPECT_EQ(store->plainInt("DEL12"), std::nullopt);
    EXPECT_EQ(store->secureInt("coins"), std::nullopt);
}

TEST_F(PrefsTest, FloatsRoundTripBitForBit) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.5f,
                            -123456.789f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    auto store = open();
    for (size_t i = 0; i < std::size(values); ++i)
        SecurePrefs(*store).setFloat(floatKey(i), values[i]);
    // Pass 0 reads from the store that set the values. The reset and open at its end make pass 1
    // read what reached the file, so the same checks cover memory and disk.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < std::size(values); ++i) {
            SCOPED_TRACE("value " + std::to_string(i) + (pass ? " after restart" : ""));
            auto v = store->secureFloat(floatKey(i));
            ASSERT_TRUE(v.has_value());
            // Compares bits, because float equality would fail for NaN, which differs from itself,
            // and would let -0.0 come back as 0.0 unnoticed.
            EXPECT_EQ(std::bit_cast<uint32_t>(*v), std::bit_cast<uint32_t>(values[i]));
        }
        store.reset();
        store = open();
    }
}

TEST_F(PrefsTest, ValuesSurviveARestart) {
    const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    const std::string texts[] = {"", "on", "snow \xe2\x9d\x84 lane", std::string(10000, 'x')};
    // The length is given because the text holds a NUL: without it the string would end after "a".
    // The last byte is not valid UTF-8, which JSON text cannot carry, so this value is set as a
    // protected entry only.
    const std::string binary("a\0b\xff", 4); // protected texts keep any bytes

    {
        auto store = open();
        for (size_t i = 0; i < std::size(ints); ++i) {
            // Plain and protected entries share their names here on purpose, so a restart that
            // mixed up the two sections would show.
            store->setPlainInt("i" + std::to_string(i), ints[i]);
            store->setSecureInt("i" + std::to_string(i), ints[i]);
        }
        for (size_t i = 0; i < std::size(texts); ++i) {
            store->setPlainString("t" + std::to_string(i), texts[i]);
            store->setSecureString("t" + std::to_string(i), texts[i]);
        }
        store->setSecureString("binary", binary);
        // Thirteen bytes: "name", the NUL and the eight characters of "with nul". Reading "name"
        // after the restart must find nothing, which shows that the key is not cut at the NUL.
        store->setSecureInt(std::string("name\0with nul", 13), 77);
        // No flush: the destructor must write the pending changes.
    }
    auto store = open();
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(store->plainInt("i" + std::to_string(i)), ints[i]);
        EXPECT_EQ(store->secureInt("i" + std::to_string(i)), ints[i]);
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(store->plainString("t" + std::to_string(i)), texts[i]);
        EXPECT_EQ(store->secureString("t" + std::to_string(i)), texts[i]);
    }
    EXPECT_EQ(store->secureString("binary"), binary);
    EXPECT_EQ(store->secureInt(std::string("name\0with nul", 13)), 77);
    EXPECT_EQ(store->secureInt("name"), std::nullopt);
    EXPECT_TRUE(log_.empty()) << logText();
}

// ---- writing --------------------------------------------------------------------------------

/// Polls for a condition that the writer thread makes true; the bound only stops a hang.
bool eventually(const std::function<bool()>& done) {
    // At most 2000 waits of 10 ms, about 20 seconds. A condition that holds returns at once, so
    // only a failing test takes the full time; the last check after the loop covers the final
    // wait.
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A missing or half-readable file, a missing section and a value of the wrong type all end in a
// JSON exception and count as false. An absent key reads as -1, so do not ask for the value -1.
bool fileHasPlainInt(const fs::path& file, const char* key, int value) {
    try {
        auto doc = nlohmann::json::parse(readFile(file));
        return doc["plain"].value(key, -1) == value;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

TEST_F(PrefsTest, TheWriterWritesChangesOnItsOwn) {
    auto o = options();
    o.flushDelay = 0.02;
    auto store = open(o);
    store->setPlainInt("score", 1);
    EXPECT_TRUE(eventually([&] { return fileHasPlainInt(storeFile(), "score", 1); }));
    // A second change after the first has reached the disk shows that the writer goes on watching
    // and does not stop after one write.
    store->setPlainInt("score", 2);
    EXPECT_TRUE(eventually([&] { return fileHasPlainInt(storeFile(), "score", 2); }));
}

TEST_F(PrefsTest, FlushSoonWakesTheWriterWithoutWaitingForTheDelay) {
    auto o = options();
    o.flushDelay = 3600; // only flushSoon can make this write happen while the store is open
    auto store = open(o);
    store->setPlainInt("score", 7);
    store->flushSoon();
    EXPECT_TRUE(eventually([&] { return fileHasPlainInt(storeFile(), "score", 7); }));
}

TEST_F(PrefsTest, RewritingTheSameValuesWritesNothing) {
    auto o = options();
    o.flushDelay = 3600;
    auto store = open(o);
    auto setAll = [&](int32_t n, float f) {
        store->setPlainInt("lane", n);
        store->setPlainString("mode", "arcade");
        store->setSecureInt("coins", n);
        store->setSecureFloat("volume", f);
        store->setSecureString("skin", "gold");
    };
    // NaN is unequal to itself, so a store that compared floats with == would take every repeat
    // for a change and write again. With this value the test notices that.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    setAll(3, nan);
    store->flush();
    // With the file gone, any write at all would bring it back.
    fs::remove(storeFile());
    for (int frame = 0; frame < 10; ++frame) {
        setAll(3, nan);
        store->flush();
    }
    EXPECT_FALSE(fs::exists(storeFile()));

    // Going from 3 to 4 is a real change, so the file must return. Without this step the test
    // would also pass for a store that had stopped writing altogether.
    setAll(4, nan);
    store->flush();
    EXPECT_TRUE(fileHasPlainInt(storeFile(), "lane", 4));
}

TEST_F(PrefsTest, WriteFailuresAreLoggedAndRetried) {
    auto o = options();
    o.dataDir = tmp_.path() / "blocked" / "data";
    o.flushDelay = 3600;
    // A plain file in the middle of the path makes it impossible to create the data folder. The
    // store must still open and keep its values in memory while its writes fail.
    writeFile(tmp_.path() / "blocked", "a file where the folder should be");
    auto store = open(o);
    store->setPlainInt("score", 5);
    store->flush();
    EXPECT_TRUE(logged("retried")) << logText();
    EXPECT_EQ(store->plainInt("score"), 5);

    fs::remove(tmp_.path() / "blocked");
    // No value is set between the two flushes, so this one can only write the change left over
    // from the failed attempt; the change must therefore stay pending after a failure.
    store->flush();
    EXPECT_TRUE(logged("written again")) << logText();
    EXPECT_TRUE(fileHasPlainInt(o.dataDir / "prefs.json", "score", 5));
}

TEST_F(PrefsTest, LeftoverTemporaryFileIsIgnored) {
    {
        auto store = open();
        store->setPlainInt("score", 9);
    }
    // Stands for a write that was cut short: incomplete JSON with the score 1, where the real file
    // says 9. Opening must neither read it nor report it, and it is gone before any new change is
    // made.
    writeFile(options().dataDir / "prefs.json.tmp", "{\"plain\": {\"score\": 1");
    auto store = open();
    EXPECT_EQ(store->plainInt("score"), 9);
    EXPECT_FALSE(fs::exists(options().dataDir / "prefs.json.tmp"));
    EXPECT_TRUE(log_.empty()) << logText();
}

// ---- the file at rest -----------------------------------------------------------------------

TEST_F(PrefsTest, PlainEntriesAreReadableAndSortedProtectedOnesAreNot) {
    {
        auto store = open();
        store->setPlainInt("zebra", 1);
        store->setPlainString("apple", "red");
        store->setPlainInt("Mango", -4);
        store->setSecureString("SecretRoadName", "HiddenTreasureValue");
        store->setSecureInt("HighScoreGuarded", 424242);
    }
    const std::string text = readFile(storeFile());
    EXPECT_NE(text.find("\"apple\": \"red\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"zebra\": 1"), std::string::npos) << text;
    // Keys are ordered by byte value, so capitals precede small letters: "Mango", then "apple",
    // then "zebra".
    EXPECT_LT(text.find("\"Mango\""), text.find("\"apple\""));
    EXPECT_LT(text.find("\"apple\""), text.find("\"zebra\""));
    for (const char* hidden :
         {"SecretRoadName", "HiddenTreasureValue", "HighScoreGuarded", "424242", kKeyHex})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;

    auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["plain"], (nlohmann::json{{"zebra", 1}, {"apple", "red"}, {"Mango", -4}}));
    ASSERT_EQ(doc["secure"].size(), 2u);
    // A slot takes the place of the entry's name in the file. It is 64 small hex digits whatever
    // the length of the name, so neither the name nor its length can be read from it.
    for (const auto& [slot, blob] : doc["secure"].items()) {
        EXPECT_EQ(slot.size(), 64u);
        EXPECT_EQ(slot.find_first_not_of("0123456789abcdef"), std::string::npos) << slot;
        EXPECT_TRUE(blob.is_string());
    }
}

TEST_F(PrefsTest, ProtectedEntriesUseAFreshNonceAndKeepTheirSealWhileUnchanged) {
    auto store = open();
    store->setSecureInt("a", 1);
    store->setSecureInt("b", 1);
    store->flush();
    auto first = storeJson()["secure"];
    std::set<std::string> blobs;
    for (const auto& [slot, blob] : first.items())
        blobs.insert(blob.get<std::string>());
    EXPECT_EQ(blobs.size(), 2u) << "equal values under two keys must not seal alike";

    // A plain change rewrites the file but leaves sealed entries as they were.
    store->setPlainInt("p", 1);
    store->flush();
    // The whole section is compared, slots and sealed values alike. Sealing uses a fresh nonce, so
    // sealing every entry again at each write would already make this differ.
    EXPECT_EQ(storeJson()["secure"], first);

    // Setting a protected value back to what it was seals it anew.
    store->setSecureInt("a", 2);
    store->setSecureInt("a", 1);
    store->flush();
    auto second = storeJson()["secure"];
    // Both entries must still be there, so the difference checked next comes from a new seal and
    // not from a lost or added entry.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second, first);
}

TEST_F(PrefsTest, SnapshotHoldsDecryptedValuesAndNoKey) {
    auto o = options();
    o.keyHex = kKeyHex;
    auto store = open(o);
    store->setPlainInt("lane", 3);
    store->setPlainString("mode", "arcade");
    store->setSecureInt("coins", 500);
    // 0.25 has an exact binary form, so the float equals the double in the expected JSON. A value
    // such as 0.1f would differ once widened.
    store->setSecureFloat("volume", 0.25f);
    store->setSecureString("skin", "gold");
    auto snap = store->snapshot();
    EXPECT_EQ(snap, (nlohmann::json{
                        {"plain", {{"lane", 3}, {"mode", "arcade"}}},
                        {"secure", {{"coins", 500}, {"volume", 0.25}, {"skin", "gold"}}},
                    }));
    EXPECT_EQ(snap.dump().find(kKeyHex), std::string::npos);
}

// ---- damage and tampering -------------------------------------------------------------------

/// Location of one protected entry in the file's text: from the opening quote of its slot to
/// the closing quote of its sealed value.
struct EntrySpan {
    size_t begin = 0;
    // One past the closing quote, so the span is half open and the loop over it runs while at is
    // less than end.
    size_t end = 0;
};

EntrySpan findEntry(const std::string& text, const std::string& slot, const std::string& blob) {
    EntrySpan span;
    span.begin = text.find("\"" + slot + "\"");
    // Searching from the slot onward finds the value that belongs to it. The 2 added below counts
    // both quotes: a sealed value of 100 characters covers 102. An unknown slot leaves begin at
    // npos, which the caller asserts against.
    size_t blobAt = text.find("\"" + blob + "\"", span.begin);
    span.end = blobAt + blob.size() + 2;
    return span;
}

TEST_F(PrefsTest, EveryChangedByteOfAProtectedEntryIsDetected) {
    std::string slotA;
    {
        auto store = open();
        store->setSecureInt("A", 1234);
        store->flush();
        // Only one protected entry has been flushed so far, so the first slot in the file must be
        // the one for "A". Adding "B" earlier would make this a guess, since slots do not show
        // their names.
        slotA = storeJson()["secure"].begin().key();
        store->setSecureString("B", "bee");
        store->setPlainInt("P", 7);
    }
    const std::string original = readFile(storeFile());
    const std::string blobA = nlohmann::json::parse(original)["secure"][slotA];
    const EntrySpan span = findEntry(original, slotA, blobA);
    ASSERT_NE(span.begin, std::string::npos);
    ASSERT_GT(span.end, span.begin + 64);

    int flips = 0;
    for (size_t at = span.begin; at < span.end; ++at) {
        // 0x01 gives a neighbouring character ('0' becomes '1'), 0x20 swaps the case of a letter
        // ('a' becomes 'A'), and 0x80 leaves ASCII, which makes the file invalid UTF-8. Each pass
        // starts from a fresh copy, so one byte is wrong at a time.
        for (unsigned char mask : {0x01, 0x20, 0x80}) {
            SCOPED_TRACE("byte " + std::to_string(at - span.begin) + " xor " +
                         std::to_string(mask));
            std::string damaged = original;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            writeFile(storeFile(), damaged);
            log_.clear();
            std::unique_ptr<PrefsStore> store;
            ASSERT_NO_THROW(store = open());
            EXPECT_EQ(store->secureInt("A"), std::nullopt);
            EXPECT_FALSE(log_.empty());
            // Unless the damage broke the JSON itself, the other entries are untouched.
            if (asideFiles(options().dataDir).empty()) {
                // Only checked when no file was set aside. A changed quote, for instance, breaks
                // the JSON, and then the whole store starts empty and these two entries are absent
                // as well.
                EXPECT_EQ(store->secureString("B"), "bee");
                EXPECT_EQ(store->plainInt("P"), 7);
                EXPECT_TRUE(logged("failed its check")) << logText();
            }
            // Close the store before cleaning up, then remove the set-aside files; one left behind
            // would make the next pass believe that its own damage had broken the JSON.
            store.reset();
            for (const auto& f : asideFiles(options().dataDir))
                fs::remove(f);
            ++flips;
        }
    }
    // Three masks per byte, so more than 300 flips means the span was longer than 100 bytes. This
    // guards against a loop that passes because it covered next to nothing.
    EXPECT_GT(flips, 3 * 100);
}

TEST_F(PrefsTest, AnEntryMovedToAnotherSlotOrTypeIsRejected) {
    // Each entry is written on its own, so each new slot in the file is known to be its.
    auto newSlot = [&](const std::set<std::string>& known) {
        // Kept in a named variable because the loop refers into it; a temporary document would be
        // destroyed before the loop ran. When no slot is new the lambda returns an empty text,
        // which the assertions after the block catch.
        const auto doc = storeJson();
        for (const auto& [slot, blob] : doc["secure"].items())
            if (!known.contains(slot)) return slot;
        return std::string();
    };
    std::string slotA, slotB;
    {
        auto store = open();
        store->setSecureInt("A", 1);
        store->flush();
        slotA = newSlot({});
        store->setSecureInt("B", 2);
        store->flush();
        slotB = newSlot({slotA});
        // Left alone by every case below, so reading it back shows that a rejected entry does not
        // take its neighbours with it.
        store->setSecureString("T", "text");
    }
    ASSERT_FALSE(slotA.empty());
    ASSERT_FALSE(slotB.empty());
    const auto original = storeJson();
    struct Case {
        const char* label;
        std::function<void(nlohmann::json&)> edit;
        std::function<void(PrefsStore&)> check;
    };
    const Case cases[] = {
        {"B's sealed value copied over A's",
         [&](nlohmann::json& doc) { doc["secure"][slotA] = doc["secure"][slotB]; },
         [](PrefsStore& s) {
             // The value was sealed for B's slot, so it fails under A's although it is intact,
             // while the original in B's slot still opens.
             EXPECT_EQ(s.secureInt("A"), std::nullopt);
             EXPECT_EQ(s.secureInt("B"), 2);
         }},
        {"A's sealed value moved to a new slot",
         [&](nlohmann::json& doc) {
             std::string moved = slotA;
             // Swaps the first digit for another hex digit, so the new slot is still well formed
             // and the entry is refused because of where it is, not because of a malformed name.
             moved[0] = moved[0] == '0' ? '1' : '0';
             doc["secure"][moved] = doc["secure"][slotA];
             doc["secure"].erase(slotA);
         },
         [](PrefsStore& s) {
             EXPECT_EQ(s.secureInt("A"), std::nullopt);
             EXPECT_EQ(s.secureInt("B"), 2);
         }},
        {"A relabelled as a float",
         [&](nlohmann::json& doc) {
             std::string text = doc["secure"][slotA];
             std::vector<unsigned char> bin(text.size());
             // Base64 text is longer than the bytes it stands for, so a buffer as long as the text
             // is large enough; size receives the real length.
             size_t size = 0;
             ASSERT_EQ(sodium_base642bin(bin.data(), bin.size(), text.data(), text.size(), nullptr,
                                         &size, nullptr, sodium_base64_VARIANT_ORIGINAL),
                       0);
             // The second byte of a sealed value is its type letter, 'i' for an integer. Only this
             // byte changes, so the refusal shows that the check covers the label as well as the
             // content.
             ASSERT_EQ(bin[1], 'i');
             bin[1] = 'f';
             std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
             sodium_bin2base64(out.data(), out.size(), bin.data(), size,
                               sodium_base64_VARIANT_ORIGINAL);
             // The length given by sodium_base64_encoded_len includes a closing NUL, which must
             // not end up in the JSON text.
             out.pop_back();
             doc["secure"][slotA] = out;
         },
         [](PrefsStore& s) {
             // Refused under the new type and the old one alike: the changed label matches neither
             // what was sealed nor what secureInt looks for.
             EXPECT_EQ(s.secureFloat("A"), std::nullopt);
             EXPECT_EQ(s.secureInt("A"), std::nullopt);
             EXPECT_EQ(s.secureInt("B"), 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto doc = original;
        c.edit(doc);
        // An ASSERT inside an edit leaves only that lambda, with the document unchanged. This line
        // then stops the test instead of letting it go on with an undamaged file.
        ASSERT_NE(doc, original);
        writeFile(storeFile(), doc.dump(2));
        log_.clear();
        auto store = open();
        c.check(*store);
        EXPECT_EQ(store->secureString("T"), "text");
        EXPECT_TRUE(logged("failed")) << logText();
        EXPECT_TRUE(asideFiles(options().dataDir).empty());
    }
}

TEST_F(PrefsTest, AFailedEntryIsNamedOnceItsKeyIsAskedForButNeverItsValue) {
    {
        auto store = open();
        store->setSecureString("unlocks", "ValueNotForTheLog");
    }
    auto doc = storeJson();
    auto& blob = doc["secure"].begin().value();
    std::string text = blob;
    // Replaces one character in the middle with another base64 letter and makes sure it differs.
    // The text still decodes, so the failure comes from the check of the seal.
    text[text.size() / 2] = text[text.size() / 2] == 'A' ? 'B' : 'A';
    blob = text;
    writeFile(storeFile(), doc.dump());

    auto store = open();
    EXPECT_TRUE(logged("a protected entry failed its check")) << logText();
    // At opening the store has only the slot to go by, so it can report that something failed but
    // not which name. The name appears once a caller asks for that key; asking for a key without
    // an entry logs nothing.
    EXPECT_FALSE(logged("\"unlocks\""));
    SecurePrefs secure(*store);
    EXPECT_EQ(secure.getString("other"), "");
    EXPECT_FALSE(logged("\"other\""));
    EXPECT_EQ(secure.getString("unlocks"), "");
    EXPECT_TRUE(logged("\"unlocks\" failed its check")) << logText();
    // Remembers the log length so that the repeated read can be shown to add no line; a game may
    // ask for the same key every frame.
    size_t lines = log_.size();
    EXPECT_EQ(secure.getString("unlocks"), "");
    EXPECT_EQ(log_.size(), lines) << "reported once";
    EXPECT_FALSE(logged("ValueNotForTheLog"));
}

TEST_F(PrefsTest, EntriesMadeWithAnotherKeyReadAsAbsentAndAreNotDestroyed) {
    auto right = options();
    right.keyHex = kKeyHex;
    auto wrong = options();
    wrong.keyHex = kOtherKeyHex;
    {
        auto store = open(right);
        store->setPlainInt("lane", 2);
        store->setSecureInt("coins", 300);
        store->setSecureString("skin", "gold");
    }
    {
        auto store = open(wrong);
        // Both entries are counted in one line at opening, and the plain part stays readable
        // because it does not depend on the key.
        EXPECT_TRUE(logged("2 protected entries failed their check")) << logText();
        EXPECT_EQ(store->plainInt("lane"), 2);
        EXPECT_EQ(store->secureInt("coins"), std::nullopt);
        EXPECT_EQ(store->secureString("skin"), std::nullopt);
        store->setPlainInt("lane", 3); // forces a write while the entries cannot be read
        store->setSecureInt("other", 1);
    }
    log_.clear();
    auto store = open(right);
    EXPECT_EQ(store->plainInt("lane"), 3);
    // The store opened with the other key rewrote the file, so it must have carried the sealed
    // values it could not open over unchanged. The entry it added itself is now the single one
    // that fails here.
    EXPECT_EQ(store->secureInt("coins"), 300);
    EXPECT_EQ(store->secureString("skin"), "gold");
    EXPECT_EQ(store->secureInt("other"), std::nullopt);
    EXPECT_TRUE(logged("a protected entry failed its check")) << logText();
}

TEST_F(PrefsTest, AnUnreadableStoreFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::string valid;
    {
        auto store = open();
        store->setPlainInt("lane", 2);
        store->setSecureInt("coins", 300);
    }
    valid = readFile(storeFile());

    // Some cases are not JSON, some have the wrong shape and one carries a format number the store
    // does not accept. The cut at the last brace drops that brace too, so the document never
    // closes.
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x7f\x45\x4c\x46 not a prefs file at all"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"cut after the last brace", valid.substr(0, valid.rfind('}'))},
        {"empty", ""},
        {"not an object", "[1, 2, 3]"},
        {"plain not an object", "{\"plain\": 5, \"secure\": {}}"},
        {"a newer format", "{\"format\": 99, \"plain\": {}, \"secure\": {}}"},
        {"invalid UTF-8", "{\"plain\": {\"a\": \"\xff\"}}"},
    };
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        // Clears what the previous case left, so the count of exactly one set-aside file below
        // belongs to this case.
        for (const auto& f : asideFiles(options().dataDir))
            fs::remove(f);
        writeFile(storeFile(), content);
        log_.clear();
        {
            std::unique_ptr<PrefsStore> store;
            ASSERT_NO_THROW(store = open());
            EXPECT_EQ(store->plainInt("lane"), std::nullopt);
            EXPECT_EQ(store->secureInt("coins"), std::nullopt);
            EXPECT_TRUE(logged("kept as")) << logText();
            store->setPlainInt("fresh", 1);
        }
        auto aside = asideFiles(options().dataDir);
        ASSERT_EQ(aside.size(), 1u);
        // The damaged content must be kept byte for byte, even though the store has since written
        // a new file under the usual name.
        EXPECT_EQ(readFile(aside[0]), content);
        EXPECT_TRUE(fileHasPlainInt(storeFile(), "fresh", 1));
        EXPECT_TRUE(logged(aside[0].filename().string())) << logText();
    }
}

TEST_F(PrefsTest, AStoreFileWithMissingSectionsOrOddPlainValuesStillOpens) {
    fs::create_directories(options().dataDir);
    // Neither "format" nor "secure" is present, and 5000000000 is above the int32 maximum of
    // 2147483647. Values that do not fit are skipped one by one and named in the log, while the
    // rest of the file stays in use.
    writeFile(storeFile(), R"({"plain": {"lane": 4, "half": 1.5, "flag": true,
                                          "huge": 5000000000, "name": "Ann"}})");
    auto store = open();
    EXPECT_EQ(store->plainInt("lane"), 4);
    EXPECT_EQ(store->plainString("name"), "Ann");
    EXPECT_EQ(store->plainInt("half"), std::nullopt);
    EXPECT_EQ(store->plainInt("huge"), std::nullopt);
    EXPECT_TRUE(logged("\"half\"")) << logText();
    EXPECT_TRUE(asideFiles(options().dataDir).empty());
}

// ---- the key --------------------------------------------------------------------------------

TEST_F(PrefsTest, TheKeyFileIsMadePrivateAtFirstStartAndReused) {
    auto o = options();
    {
        auto store = open(o);
        store->setSecureInt("coins", 12);
    }
    struct stat st {};
    ASSERT_EQ(::stat(o.keyFile.c_str(), &st), 0);
    // The file must be readable and writable by its owner and by nobody else. For the folder below
    // only the group and other bits are tested, so the owner's bits are left open.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(o.keyFile.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the key folder is made private";
    const std::string key = readFile(o.keyFile);
    // The 64 digits and one more character after them; the digits alone are what keyHex takes
    // further down.
    ASSERT_EQ(key.size(), 65u);
    EXPECT_EQ(key.substr(0, 64).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(readFile(storeFile()).find(key.substr(0, 64)), std::string::npos);

    auto store = open(o);
    EXPECT_EQ(store->secureInt("coins"), 12);
    EXPECT_EQ(readFile(o.keyFile), key);

    // The same key given as a setting opens the same entries.
    auto viaSetting = options();
    viaSetting.keyHex = key.substr(0, 64);
    // With no key file named, the setting is the only source of the key, so reading the entry
    // proves that the digits in the file are the key in use.
    viaSetting.keyFile.clear();
    store.reset();
    store = open(viaSetting);
    EXPECT_EQ(store->secureInt("coins"), 12);
}

TEST_F(PrefsTest, TwoInstallsMakeDifferentKeys) {
    TempDir other;
    auto a = options();
    auto b = options();
    b.keyFile = other.path() / "prefs.key";
    // Opening and closing without storing anything is enough to make the key file. The two stores
    // share a data folder, so the first is closed before the second opens.
    open(a).reset();
    open(b).reset();
    EXPECT_NE(readFile(a.keyFile), readFile(b.keyFile));
}

TEST_F(PrefsTest, AGivenKeyIsUsedAndNoKeyFileIsMade) {
    auto o = options();
    o.keyHex = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    {
        auto store = open(o);
        store->setSecureInt("coins", 5);
    }
    EXPECT_FALSE(fs::exists(o.keyFile));
    o.keyHex = kKeyHex; // the same key in lower case
    auto store = open(o);
    EXPECT_EQ(store->secureInt("coins"), 5);
}

TEST_F(PrefsTest, ABadKeySettingIsRejectedWithoutEchoingIt) {
    const std::string good = kKeyHex;
    // Each text breaks the rule in one way: too short, too long, a wrong character, or a space or
    // newline where a digit belongs. The "0x" case still has 64 characters, so only its x gives it
    // away.
    const std::string cases[] = {
        "",
        good.substr(0, 63),
        good + "0",
        "g" + good.substr(1),
        " " + good.substr(1),
        good.substr(0, 63) + "\n",
        "0x" + good.substr(2),
        good.substr(0, 32),
    };
    for (const auto& hex : cases) {
        SCOPED_TRACE("\"" + hex + "\"");
        auto o = options();
        o.keyHex = hex;
        try {
            PrefsStore store(o, nullptr);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("64 hex digits"), std::string::npos) << what;
            // A short text could turn up in the message by chance, and an empty one is found in
            // any string, so the echo is checked only for settings longer than 8 characters.
            if (hex.size() > 8) {
                EXPECT_EQ(what.find(hex), std::string::npos) << what;
            }
        }
        // A bad setting must not lead to a newly made key, since entries would then be sealed with
        // a key the user did not choose.
        EXPECT_FALSE(fs::exists(o.keyFile));
    }
}

TEST_F(PrefsTest, AKeyFileThatHoldsNoKeyIsAnErrorAndIsLeftAlone) {
    auto o = options();
    fs::create_directories(o.keyFile.parent_path());
    // None of these is 64 hex digits or 32 raw bytes: the third has the right length but the wrong
    // characters, the last is one byte too long.
    const std::string cases[] = {"", "short", std::string(64, 'z'), std::string(33, 'k')};
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        writeFile(o.keyFile, content);
        EXPECT_THROW(PrefsStore(o, nullptr), std::runtime_error);
        // The content stays as it was. Putting a new key in its place would leave every entry
        // sealed with the old one unreadable.
        EXPECT_EQ(readFile(o.keyFile), content);
    }
}

TEST_F(PrefsTest, AKeyFileOfRawBytesIsAccepted) {
    auto o = options();
    fs::create_directories(o.keyFile.parent_path());
    std::string raw(32, '\0');
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(i);
    writeFile(o.keyFile, raw);
    {
        auto store = open(o);
        store->setSecureInt("coins", 8);
    }
    auto viaSetting = options();
    viaSetting.keyHex = kKeyHex; // the same 32 bytes
    auto store = open(viaSetting);
    EXPECT_EQ(store->secureInt("coins"), 8);
}

// ---- defaults from the environment ----------------------------------------------------------

/// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
  public:
    // Saves and clears each listed variable, so a test starts without the settings of whoever runs
    // it. The value is copied because later changes to the environment may invalidate the pointer
    // from getenv, and unset is kept apart from empty.
    EnvGuard() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    // Covers every variable the tests below set. One that a test sets but this list lacks would
    // neither be cleared before nor restored after.
    static constexpr const char* kNames[] = {"LANERUSH_DATA_DIR", "XDG_DATA_HOME",
                                             "XDG_CONFIG_HOME", "HOME", "LANERUSH_PREFS_KEY"};

  private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(PrefsEnvironment, DefaultFoldersFollowTheSettings) {
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, const char*>> env;
        const char* dataDir;
        const char* keyFile;
    };
    const Case cases[] = {
        {"home only",
         {{"HOME", "/home/ann"}},
         "/home/ann/.local/share/lanerush",
         "/home/ann/.config/lanerush/prefs.key"},
        {"xdg folders",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/xd"}, {"XDG_CONFIG_HOME", "/xc"}},
         "/xd/lanerush",
         "/xc/lanerush/prefs.key"},
        {"data folder setting wins",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/xd"}, {"LANERUSH_DATA_DIR", "/games/lr"}},
         "/games/lr",
         "/home/ann/.config/lanerush/prefs.key"},
        {"relative xdg folders are ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", "rel"}},
         "/home/ann/.local/share/lanerush",
         "/home/ann/.config/lanerush/prefs.key"},
        {"empty settings are ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}, {"LANERUSH_DATA_DIR", ""}},
         "/home/ann/.local/share/lanerush",
         "/home/ann/.config/lanerush/prefs.key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Made inside the loop so that every case begins with all the variables unset and the last
        // case's settings do not leak into the next.
        EnvGuard guard;
        for (const auto& [name, value] : c.env)
            ::setenv(name, value, 1);
        EXPECT_EQ(defaultDataDir(), fs::path(c.dataDir));
        EXPECT_EQ(defaultKeyFile(), fs::path(c.keyFile));
        auto o = prefsOptionsFromEnvironment();
        EXPECT_EQ(o.dataDir, fs::path(c.dataDir));
        EXPECT_EQ(o.keyFile, fs::path(c.keyFile));
        EXPECT_FALSE(o.keyHex.has_value());
    }
}

TEST(PrefsEnvironment, OptionsTakeTheKeySettingAndAnOverridingFolder) {
    EnvGuard guard;
    ::setenv("HOME", "/home/ann", 1);
    ::setenv("LANERUSH_DATA_DIR", "/games/lr", 1);
    ::setenv("LANERUSH_PREFS_KEY", kKeyHex, 1);
    auto o = prefsOptionsFromEnvironment("/tmp/elsewhere");
    // The folder passed as an argument wins over LANERUSH_DATA_DIR; the call without an argument
    // at the end shows that the variable itself was in force.
    EXPECT_EQ(o.dataDir, fs::path("/tmp/elsewhere"));
    EXPECT_EQ(o.keyHex, std::optional<std::string>(kKeyHex));
    EXPECT_DOUBLE_EQ(o.flushDelay, 0.1);
    EXPECT_EQ(prefsOptionsFromEnvironment().dataDir, fs::path("/games/lr"));
}

// ---- durability under kill -9 ---------------------------------------------------------------

/// The child side of the crash test: counts up from the stored value, making each number
/// durable with flush() and reporting it through `fd`. Never returns.
[[noreturn]] void runCountingChild(const PrefsOptions& options, int fd) {
    try {
        PrefsStore store(options, nullptr);
        // Goes on from the number a killed predecessor left on disk, so the count rises over the
        // whole test and a value that went back can be noticed.
        int32_t n = store.plainInt("counter").value_or(0);
        if (!store.plainString("filler-199")) {
            // Enough entries that a write takes a while and kills land inside it.
            for (int i = 0; i < 200; ++i) {
                store.setPlainString("filler-" + std::to_string(i), std::string(40, 'p'));
                store.setSecureString("guarded-" + std::to_string(i), std::string(40, 's'));
            }
        }
        for (int i = 0; i < 1000000; ++i) {
            ++n;
            // Plain first, then protected, then text: any complete file has
            // plain - 1 <= text <= protected <= plain.
            store.setPlainInt("counter", n);
            store.setSecureInt("counter", n);
            store.setSecureString("counter-text", std::to_string(n));
            store.flush();
            // Sent only after flush() has returned, so each number the parent reads was already
            // written. The child leaves through _exit so that it does not run the exit handlers or
            // flush the stream buffers it inherited from the test program.
            if (::write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
        }
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(0);
}

/// Reads one reported number; false at end of stream. Waits at most `waitMs` (a hang guard).
bool readReport(int fd, int32_t& out, int waitMs) {
    unsigned char buf[sizeof(int32_t)];
    size_t got = 0;
    // A read may deliver fewer than four bytes, so the pieces are gathered until the number is
    // whole. A timeout, an error or the end of the stream returns false and leaves out untouched.
    while (got < sizeof buf) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    std::memcpy(&out, buf, sizeof out);
    return true;
}

TEST_F(PrefsTest, AKillAtAnyMomentLeavesACompleteStoreWithEveryDurableValue) {
    auto o = options();
    o.flushDelay = 0.001; // the writer thread writes too, racing with flush()
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    const auto start = std::chrono::steady_clock::now();
    int32_t lastSeen = 0;
    for (int kill = 0; kill < 300; ++kill) {
        // A bound on the test's length, not a check.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(12)) break;
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        // The parent has to close its copy of the write end after the fork. Otherwise the pipe
        // would stay open when the child dies and the drain loop would wait for its timeout, not
        // see the end of the stream.
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runCountingChild(o, fds[1]);
        }
        ::close(fds[1]);

        // Let the child make a few numbers durable (none at all some of the time), then kill
        // it at a random moment.
        const int wanted = kill % 10 == 5 ? 0 : 1 + static_cast<int>(rng() % 3);
        int32_t lastReported = 0;
        bool childAlive = true;
        for (int i = 0; i < wanted && childAlive; ++i)
            childAlive = readReport(fds[0], lastReported, 30000);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Numbers sent between the awaited reports and the kill are still in the pipe. Reading to
        // its end gives the last one that was flushed, which is the strictest lower bound for the
        // check below.
        for (int32_t n = 0; readReport(fds[0], n, 30000);)
            lastReported = n;
        ::close(fds[0]);
        ASSERT_TRUE(childAlive) << "the child stopped reporting";
        // An exit status of 3 means the child caught an exception, and 4 that it could not report.
        // Either would make the round pointless, as no write was interrupted.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended by itself with " << status;

        log_.clear();
        std::unique_ptr<PrefsStore> store;
        ASSERT_NO_THROW(store = open(o));
        EXPECT_TRUE(log_.empty()) << logText();
        const int32_t plain = store->plainInt("counter").value_or(0);
        const int32_t guarded = store->secureInt("counter").value_or(0);
        const int32_t text = std::stoi(store->secureString("counter-text").value_or("0"));
        // The stored number may be higher than the last report, since a write can finish just
        // before the kill prevents the report, but it must not be lower.
        EXPECT_GE(plain, lastReported);
        EXPECT_GE(plain, lastSeen);
        EXPECT_LE(guarded, plain);
        EXPECT_LE(text, guarded);
        // If the kill follows a write made between the first and second setter for 8, the file
        // holds plain 8, protected 7 and text 7: 7 is at least 8 - 1, and no entry runs ahead of
        // the one set before it.
        EXPECT_GE(text, plain - 1);
        if (store->plainString("filler-199")) {
            EXPECT_EQ(store->plainString("filler-0"), std::string(40, 'p'));
            EXPECT_EQ(store->secureString("guarded-199"), std::string(40, 's'));
        }
        lastSeen = plain;
        // Closed before the next fork: the new child opens the same folder, and a fork copies only
        // the calling thread, so a running writer thread would be missing in the child.
        store.reset();
        if (HasFatalFailure() || HasFailure()) break;
    }
    // At least one number must have survived; with every counter at zero the comparisons above
    // would hold without testing anything.
    EXPECT_GE(lastSeen, 1);
}

} // namespace
} // namespace lr

namespace lr {
namespace {

TEST_F(PrefsTest, ALinkPlantedAtTheTemporaryFileIsReplacedNotWrittenThrough) {
    auto store = open();
    fs::path victim = tmp_.path() / "victim.txt";
    writeFile(victim, "precious");
    // Planted after the store has opened, because opening clears a leftover temporary file and
    // would take the link away before the write under test.
    fs::create_symlink(victim, options().dataDir / "prefs.json.tmp");
    store->setSecureInt("Highscore", 5);
    store->flush();
    EXPECT_EQ(readFile(victim), "precious");
    // symlink_status looks at the entry itself and does not follow it, so a store file that had
    // become a link to the victim would be caught here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(storeFile())));
    EXPECT_EQ(storeJson()["secure"].size(), 1u);
    EXPECT_FALSE(logged("cannot")) << logText();
}

TEST_F(PrefsTest, ProtectedEntriesThatAreNotTextsAreDroppedAtTheNextWrite) {
    // What no key can ever open is not kept: a deeply nested value would otherwise be copied
    // and pretty-printed at every write.
    std::string nested = std::string(200, '[') + std::string(200, ']');
    fs::create_directories(options().dataDir);
    // Slot "00" holds arrays nested 200 deep and "11" an object, neither of them a text. Slot "22"
    // holds a text that is no valid seal, so it fails its check but stays in the file.
    writeFile(storeFile(), R"({"format": 1, "plain": {}, "secure": {"00": )" + nested +
                               R"(, "11": {"a": {"b": 1}}, "22": "AWnotasealbutatext"}})");
    auto store = open();
    EXPECT_TRUE(logged("2 protected entries are not even a text; dropped")) << logText();
    // All three count as failed, including the two already reported as dropped, so the two log
    // lines overlap and do not add up to five.
    EXPECT_TRUE(logged("3 protected entries failed their check")) << logText();
    store->setPlainInt("music1on", 1);
    store->flush();
    auto doc = storeJson();
    EXPECT_EQ(doc["secure"].size(), 1u);
    EXPECT_EQ(doc["secure"]["22"], "AWnotasealbutatext"); // a text may open with another key
    // The nested value alone is 400 brackets, and indenting it at every level would take it far
    // past this limit, so a small file confirms that it was not copied.
    EXPECT_LT(readFile(storeFile()).size(), 512u);
    EXPECT_TRUE(asideFiles(options().dataDir).empty());
}

} // namespace
} // namespace lr
