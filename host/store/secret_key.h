#pragma once
// The store's secret key, and the keys derived from it, as values that exist in one place only:
// a key cannot be copied, moving it leaves zeros where it was, and it is wiped when it goes, so
// no stack frame or freed block the game leaves behind still holds a key.
//
// The bytes live inside the value (no allocation). They are not locked into memory: a value
// that moves cannot own its pages, and Linux counts no locks per page, so unlocking one key
// would unlock its neighbours.
#include <array>
#include <cstddef>

namespace lr {

class SecretKey {
  public:
    static constexpr size_t kBytes = 32;

    /// All zeros until filled.
    SecretKey() = default;
    /// Fresh random bytes.
    static SecretKey random();

    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    /// Takes the bytes of `other` and wipes them there.
    SecretKey(SecretKey&& other) noexcept;
    SecretKey& operator=(SecretKey&& other) noexcept;
    ~SecretKey();

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    static constexpr size_t size() { return kBytes; }
    /// Sets every byte to zero (with a write the compiler may not drop).
    void wipe() noexcept;

  private:
    std::array<unsigned char, kBytes> bytes_{};
};

} // namespace lr
