// The store file's text as a save writes it into buffers it keeps: byte for byte the JSON
// library's text of the same entries, whatever the entries were at the save before.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <sodium.h>

#include "host/prefs.h"
#include "host/store/encoding.h"
#include "host/store/sealing.h"
#include "host/store/store_file.h"
#include "tests/host/store/prefs_test_support.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using store::PlainRef;
using store::PlainValue;
using store::SealedRef;
using test::readWhole;

constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

struct Entries {
    const char* what;
    std::vector<std::pair<std::string, PlainValue>> plain;
    std::vector<std::pair<std::string, std::string>> secure; // slot and sealed text
};

// The library's text of `e`, as the store wrote it before it kept its buffers.
std::string libraryText(const Entries& e) {
    store::StoreImage image;
    image.plain = e.plain;
    image.secure = e.secure;
    return store::storeText(image);
}

std::string keptText(std::string& buffer, const Entries& e) {
    std::vector<PlainRef> plain;
    for (const auto& [name, value] : e.plain)
        plain.push_back({name, &value});
    std::vector<SealedRef> secure;
    for (const auto& [slot, blob] : e.secure)
        secure.push_back({slot, blob});
    // A save hands them over in the file's order, as the library sorts them.
    std::sort(plain.begin(), plain.end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::sort(secure.begin(), secure.end(), [](auto& a, auto& b) { return a.slot < b.slot; });
    store::writeStoreText(buffer, plain, secure);
    return buffer;
}

std::string allControlCharacters() {
    std::string s;
    for (int c = 0; c < 0x20; ++c)
        s += static_cast<char>(c);
    return s + "\x7f";
}

// Texts of 20 letters with `special` at each place in turn: the text is scanned eight bytes at
// a time, and a byte to escape (or one that is not ASCII) must be seen wherever it falls.
std::vector<std::pair<std::string, PlainValue>> specialAtEveryPlace(char special) {
    std::vector<std::pair<std::string, PlainValue>> out;
    for (size_t at = 0; at < 20; ++at) {
        std::string text(20, 'a' + static_cast<char>(at));
        text[at] = special;
        out.emplace_back("k" + std::to_string(100 + at), text);
    }
    return out;
}

std::vector<Entries> specialsAtEveryPlace() {
    std::vector<Entries> out;
    for (char c : {'\0', '\x1f', ' ', '"', '\\', '\x7f'})
        out.push_back({"a byte to escape at every place of a text", specialAtEveryPlace(c), {}});
    // A byte that is not ASCII sends the whole save to the library: one text a case, so that
    // each place is seen on its own.
    for (char c : {'\x80', '\xff'})
        for (auto& entry : specialAtEveryPlace(c))
            out.push_back({"a byte that is not ASCII at one place", {std::move(entry)}, {}});
    return out;
}

const std::vector<Entries>& cases() {
    static const std::vector<Entries> all = [] {
        std::vector<Entries> list = {
            {"a long store first, so that every later save reuses a larger buffer",
             {{"DEL12", 12},
              {"level10", std::string(300, 'x')},
              {"level8", "on"},
              {"music1on", INT32_MIN}},
             {{std::string(64, 'a'), std::string(200, 'B')}, {std::string(64, 'b'), "c2VhbGVk"}}},
            {"nothing at all", {}, {}},
            {"one plain entry", {{"DEL9", 9}}, {}},
            {"one protected entry", {}, {{std::string(64, 'f'), "AQ=="}}},
            {"the widest integers", {{"a", INT32_MAX}, {"b", INT32_MIN}, {"c", 0}, {"d", -1}}, {}},
            {"texts JSON must escape",
             {{"quote\"back\\slash", "\"\\/"},
              {"\t", allControlCharacters()},
              {std::string("nul\0key", 7), std::string("\0", 1)}},
             {{"slot \"quoted\"", "blob\\"}}},
            {"an empty name and an empty text", {{"", ""}}, {{"", ""}}},
            {"texts that are UTF-8", {{"caf\xc3\xa9", "\xe2\x82\xac"}}, {}},
            {"bytes that are no UTF-8, which JSON replaces",
             {{"bad\xff", "\xc3"}, {"ok", "\xed\xa0\x80 tail"}},
             {{"slot\x80", "\xfe"}}},
            {"a short store last", {{"i", 3}}, {{"0", "x"}}},
        };
        for (auto& e : specialsAtEveryPlace())
            list.insert(list.end() - 1, std::move(e));
        return list;
    }();
    return all;
}

TEST(StoreText, IsTheLibrarysTextByteForByteInAReusedBuffer) {
    std::string buffer;
    for (const auto& e : cases())
        EXPECT_EQ(keptText(buffer, e), libraryText(e)) << e.what;
    // And in the other order: a short text first, then the longer ones.
    for (auto it = cases().rbegin(); it != cases().rend(); ++it)
        EXPECT_EQ(keptText(buffer, *it), libraryText(*it)) << it->what;
}

TEST(StoreText, ASealInReusedTextsOpensAsItsOwnValueOnly) {
    ASSERT_GE(sodium_init(), 0);
    const auto keys = store::SealKeys::derive(SecretKey::random());
    store::SealBuffers buffers;
    store::Sealed sealed;
    const std::vector<std::pair<std::string, store::SecureValue>> values = {
        {"level8", std::string(500, 'o')}, {"Highscore", 1000}, {"score", 0.5f},
        {"level8", std::string("on")},     {"Highscore", 1001}, {"car", std::string()},
    };
    for (const auto& [name, value] : values) {
        // An entry keeps its slot from seal to seal; another name starts from no slot.
        if (sealed.slot != store::slotOf(keys, name)) sealed.slot.clear();
        store::sealInto(keys, name, value, sealed, buffers);
        EXPECT_EQ(sealed.slot, store::slotOf(keys, name)) << name;
        auto opened = store::unseal(keys, sealed.slot, sealed.blob);
        ASSERT_TRUE(opened) << name;
        EXPECT_EQ(opened->name, name);
        EXPECT_EQ(opened->value, value) << name;
    }
}

TEST(StoreText, SealedValuesAreInLibsodiumsBase64) {
    ASSERT_GE(sodium_init(), 0);
    store::Bytes bytes;
    bytes.reserve(100); // libsodium takes no null pointer, not even for no bytes
    std::string text;
    for (size_t size = 0; size <= 100; ++size) {
        bytes.resize(size);
        randombytes_buf(bytes.data(), bytes.size());
        std::string expected(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(expected.data(), expected.size(), bytes.data(), bytes.size(),
                          sodium_base64_VARIANT_ORIGINAL);
        expected.pop_back();
        store::toBase64Into(text, bytes.data(), bytes.size());
        EXPECT_EQ(text, expected) << size << " bytes";
        EXPECT_EQ(store::fromBase64(text), bytes) << size << " bytes";
    }
}

// Saves of a store through a table of changes: each file is the library's own text of what it
// holds, and reopens as exactly the values set, the shorter ones after longer ones included.
TEST(StoreText, EverySaveOfAChangingStoreIsCanonicalAndReopensAsSet) {
    test::StoreFolder dir;
    PrefsOptions o;
    o.dataDir = dir.path();
    o.keyHex = kKeyHex;
    o.writer = PrefsWriter::Pumped;
    o.throwaway = true; // no lock: the reopened store reads the same folder
    const fs::path file = dir.path() / "prefs.json";

    struct Change {
        const char* what;
        void (*apply)(PrefsStore&);
    };
    const std::vector<Change> changes = {
        {"first values",
         [](PrefsStore& s) {
             s.setSecureString("level8", std::string(400, 'L'));
             s.setPlainString("level9", std::string(300, 'P'));
             s.setSecureInt("Highscore", 123456);
             s.setPlainInt("DEL12", 12);
         }},
        {"shorter texts",
         [](PrefsStore& s) {
             s.setSecureString("level8", "on");
             s.setPlainString("level9", "on");
         }},
        {"a high score passed", [](PrefsStore& s) { s.setSecureInt("Highscore", 123457); }},
        {"a new key before the others",
         [](PrefsStore& s) {
             s.setSecureInt("DELgift", 10);
             s.setPlainInt("A", -5);
         }},
        {"another type", [](PrefsStore& s) { s.setSecureFloat("level8", 2.5f); }},
        {"everything erased", [](PrefsStore& s) { s.deleteAll(); }},
        {"one value again", [](PrefsStore& s) { s.setSecureString("car", "x"); }},
    };

    PrefsStore store(o, nullptr);
    for (const auto& change : changes) {
        change.apply(store);
        ASSERT_TRUE(store.flush()) << change.what;
        const std::string text = readWhole(file);
        const auto doc = nlohmann::json::parse(text);
        EXPECT_EQ(text, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")
            << change.what;
        PrefsStore reopened(o, nullptr);
        EXPECT_EQ(reopened.snapshot(), store.snapshot()) << change.what;
        reopened.close();
    }
}

} // namespace
} // namespace lr
