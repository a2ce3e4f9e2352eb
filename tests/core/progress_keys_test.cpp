// The plain fallback of SecurePrefs as a started game has it: kept for the keys the game
// writes plainly, never for the keys it only writes protected, and never past a protected
// entry that failed its check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <variant>

#include "app/setup.h"
#include "core/progress_keys.h"
#include "host/dump.h"
#include "host/game.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

// Used both by the games and by the probe store in seal, which finds an entry's slot only because
// both stores work with the same key.
constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// Gives each test a data directory of its own. The tests lay out prefs.json there with seal and
// addPlain, then start a game on it and read keys back through the game's stores.
class ProgressKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
        // writable buffer, and pattern holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "lanerush-keys-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error_code form keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Starts a game on whatever prefs.json holds at that moment, so files must be laid out first.
    // The caller owns the game and can end it before editing the file.
    std::unique_ptr<Game> start() {
        GameOptions o;
        o.prefs.dataDir = dir_;
        o.prefs.keyHex = kKeyHex;
        o.sceneDirs = {std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes"};
        return std::make_unique<Game>(gameRegistry(), o);
    }
    nlohmann::json store() {
        std::ifstream in(dir_ / "prefs.json");
        return nlohmann::json::parse(in);
    }
    void writeStore(const nlohmann::json& doc) {
        // The stream is a temporary, closed at the end of the statement, so the next reader finds
        // the whole document on disk.
        std::ofstream(dir_ / "prefs.json") << doc.dump(2);
    }

    /// Writes protected entries through a game, then damages the ones listed in `damaged`.
    void seal(const std::map<std::string, std::string>& texts,
              const std::map<std::string, int>& ints, const std::set<std::string>& damaged) {
        {
            // This game lives only in the inner block: it has flushed its entries and is gone
            // before the file is read and edited below.
            auto g = start();
            for (auto& [k, v] : texts)
                g->securePrefs().setString(k, v);
            for (auto& [k, v] : ints)
                g->securePrefs().setInt(k, v);
            g->prefs().flush();
        }
        // The slot of each key to damage, found by writing it alone into another store.
        nlohmann::json doc = store();
        // Entries under "secure" are filed under a slot name and not under the key's own text. A
        // store holding just this key has a single entry, and its slot is the one to look up in
        // the real document; the value 0 written there plays no part.
        for (const std::string& key : damaged) {
            fs::path other = dir_ / "probe";
            // Made and removed again for each key, so that begin() below cannot land on the entry
            // of an earlier one.
            fs::create_directories(other);
            std::string slot;
            {
                PrefsOptions po;
                po.dataDir = other;
                po.keyHex = kKeyHex;
                PrefsStore probe(po, nullptr);
                probe.setSecureInt(key, 0);
                probe.flush();
                std::ifstream in(other / "prefs.json");
                slot = nlohmann::json::parse(in)["secure"].begin().key();
            }
            fs::remove_all(other);
            std::string& blob = doc["secure"][slot].get_ref<std::string&>();
            // Changes one character in the middle to a different one ('A' becomes 'B', anything
            // else 'A'), so the blob keeps its length but no longer passes its check.
            blob[blob.size() / 2] = blob[blob.size() / 2] == 'A' ? 'B' : 'A';
        }
        writeStore(doc);
    }
    nlohmann::json store_or_empty() {
        return fs::exists(dir_ / "prefs.json") ? store() : nlohmann::json::object();
    }
    // Merges plain entries into the document on disk and keeps the protected ones. The format
    // number and an empty "secure" object are filled in for the case where no store was written
    // yet.
    void addPlain(const nlohmann::json& plain) {
        nlohmann::json doc = store_or_empty();
        doc["format"] = 1;
        for (auto& [k, v] : plain.items())
            doc["plain"][k] = v;
        if (!doc.contains("secure")) doc["secure"] = nlohmann::json::object();
        writeStore(doc);
    }

    fs::path dir_;
};

// The type held by reads chooses between getInt and getString, and the type of plain decides what
// kind of protected entry is sealed beside it.
struct FallbackCase {
    const char* what;
    std::string key;
    nlohmann::json plain;       // the plain entry under the key
    std::string protectedState; // "none", "valid" or "damaged"
    std::variant<int, std::string> reads;
};

TEST_F(ProgressKeys, PlainEntriesStandInOnlyForKeysTheGameWritesPlainly) {
    // With no protected entry, DEL12 and level8 are read from the plain store, while the high
    // score, prize stage, car and gift read 0. A damaged protected entry gives the default, 0 or
    // "", even for level3 and DEL20, whose plain entry would otherwise count.
    const std::vector<FallbackCase> cases = {
        {"a gate claimed through the plain store", "DEL12", 12, "none", 12},
        {"a level unlocked by the D key", "level8", "on", "none", std::string("on")},
        {"a forged high score", keys::kHighscore, 999999, "none", 0},
        {"a forged prize stage", keys::kAwards, 60000, "none", 0},
        {"a forged car", keys::kCar, 5, "none", 0},
        {"a forged gift", keys::kGift, 10, "none", 0},
        {"a forged high score beside a damaged one", keys::kHighscore, 999999, "damaged", 0},
        {"a plain level key beside a damaged protected one", "level3", "on", "damaged",
         std::string()},
        {"a plain gate beside a damaged protected one", "DEL20", 20, "damaged", 0},
        {"a protected level key wins over a plain one", "level4", "on", "valid", std::string("no")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.protectedState != "none") {
            std::map<std::string, std::string> texts;
            std::map<std::string, int> ints;
            // The sealed value differs from both the plain one and the default ("no" against "on",
            // 7 against 20), so the value read tells which entry it came from.
            if (c.plain.is_string())
                texts[c.key] = "no";
            else
                ints[c.key] = 7;
            seal(texts, ints,
                 c.protectedState == "damaged" ? std::set<std::string>{c.key}
                                               : std::set<std::string>{});
        }
        // Comes after seal, whose document it extends, and before start, which has to find both
        // kinds of entry on disk.
        addPlain({{c.key, c.plain}});
        auto g = start();
        if (auto* i = std::get_if<int>(&c.reads)) {
            EXPECT_EQ(g->securePrefs().getInt(c.key), *i);
        } else {
            EXPECT_EQ(g->securePrefs().getString(c.key), std::get<std::string>(c.reads));
        }
        // The plain entry itself is left as it was.
        if (c.plain.is_number()) {
            EXPECT_EQ(g->plainPrefs().getInt(c.key), c.plain.get<int>());
        }
    }
}

// If the plain 999999 were taken as the best so far, a score of 5000 would not pass it and nothing
// would be stored.
TEST_F(ProgressKeys, AForgedPlainHighScoreDoesNotStopALevelFromKeepingItsBest) {
    addPlain({{keys::kHighscore, 999999}});
    auto g = start();
    std::string err;
    ASSERT_TRUE(g->loadScene("level7", &err)) << err;
    // One frame first, so that begin has set the score to 0 before 5000 is put in; the other way
    // round it would be wiped.
    g->frame(1.0 / 60);
    // The score is reached the way an input script's "set" reaches it.
    ASSERT_TRUE(setSharedField(*g, "UIManager.score", 5000, &err)) << err;
    for (int i = 0; i < 3; ++i)
        g->frame(1.0 / 60);
    g->prefs().flush();
    EXPECT_EQ(g->prefs().secureInt(keys::kHighscore), 5000);
}

} // namespace
} // namespace lr
