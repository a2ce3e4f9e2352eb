// Tests of the key types: a key exists in one place only (moving it leaves zeros behind, its
// end wipes it), and a key text given in the options is shared by their copies, not duplicated.
#include "host/store/secret_key.h"

#include "host/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace lr {
namespace {

static_assert(!std::is_copy_constructible_v<SecretKey>);
static_assert(!std::is_copy_assignable_v<SecretKey>);
static_assert(std::is_nothrow_move_constructible_v<SecretKey>);
static_assert(std::is_nothrow_move_assignable_v<SecretKey>);

bool allZero(const unsigned char* bytes, size_t size) {
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

SecretKey filled(unsigned char first) {
    SecretKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key.data()[i] = static_cast<unsigned char>(first + i);
    return key;
}

bool holds(const SecretKey& key, unsigned char first) {
    SecretKey expected = filled(first);
    return std::memcmp(key.data(), expected.data(), key.size()) == 0;
}

TEST(SecretKey, MovingLeavesZerosBehindAndTheBytesInTheTarget) {
    {
        SecretKey from = filled(7);
        SecretKey to(std::move(from));
        EXPECT_TRUE(allZero(from.data(), from.size())) << "move construction";
        EXPECT_TRUE(holds(to, 7)) << "move construction";
    }
    {
        SecretKey from = filled(7);
        SecretKey to = filled(100);
        to = std::move(from);
        EXPECT_TRUE(allZero(from.data(), from.size())) << "move assignment";
        EXPECT_TRUE(holds(to, 7)) << "move assignment";
    }
}

TEST(SecretKey, ItsEndWipesItsBytes) {
    // The key is made in storage the test owns, so that the bytes it leaves can be looked at.
    alignas(SecretKey) std::array<unsigned char, sizeof(SecretKey)> storage{};
    auto* key = std::construct_at(reinterpret_cast<SecretKey*>(storage.data()), filled(1));
    ASSERT_FALSE(allZero(key->data(), key->size()));
    std::destroy_at(key);
    EXPECT_TRUE(allZero(storage.data(), storage.size()));
}

TEST(SecretKey, RandomKeysDiffer) {
    SecretKey a = SecretKey::random();
    SecretKey b = SecretKey::random();
    EXPECT_FALSE(allZero(a.data(), a.size()));
    EXPECT_NE(std::memcmp(a.data(), b.data(), a.size()), 0);
}

TEST(KeyText, CopiesOfTheOptionsShareOneTextInsteadOfDuplicatingIt) {
    PrefsOptions a;
    a.keyHex = std::string(64, 'a');
    PrefsOptions b = a;
    ASSERT_TRUE(b.keyHex.has_value());
    EXPECT_EQ(b.keyHex.view().data(), a.keyHex.view().data());
    // Letting go in one copy leaves the others theirs; only the last one wipes it.
    forgetKeyText(a);
    EXPECT_FALSE(a.keyHex.has_value());
    EXPECT_EQ(b.keyHex.view(), std::string(64, 'a'));
}

TEST(KeyText, TakingATextWipesTheOneItCameIn) {
    std::string given(64, 'b');
    const char* where = given.data(); // a heap buffer: the text is longer than a short string
    KeyText key(std::move(given));
    EXPECT_EQ(key, std::optional<std::string>(std::string(64, 'b')));
    EXPECT_NE(key.view().data(), where);
    // The emptied text still owns its buffer: the digits are gone from it.
    EXPECT_TRUE(allZero(reinterpret_cast<const unsigned char*>(where), 64));
    EXPECT_TRUE(KeyText() == std::nullopt);
    EXPECT_FALSE(KeyText() == std::optional<std::string>(""));
}

} // namespace
} // namespace lr
