/*
 * Fills keys from libsodium's random generator, and makes a move a copy of the bytes followed by a
 * wipe of the source.
 */
#include "host/store/secret_key.h"

#include <sodium.h>

#include <cstring>

namespace lr {

SecretKey SecretKey::random() {
    SecretKey key;
    randombytes_buf(key.data(), key.size());
    return key;
}

SecretKey::SecretKey(SecretKey&& other) noexcept {
    std::memcpy(bytes_.data(), other.bytes_.data(), kBytes);
    other.wipe();
}

SecretKey& SecretKey::operator=(SecretKey&& other) noexcept {
    // Without this check, moving a key onto itself would wipe its only copy.
    if (this != &other) {
        std::memcpy(bytes_.data(), other.bytes_.data(), kBytes);
        other.wipe();
    }
    return *this;
}

SecretKey::~SecretKey() { wipe(); }

void SecretKey::wipe() noexcept { sodium_memzero(bytes_.data(), bytes_.size()); }

} // namespace lr
