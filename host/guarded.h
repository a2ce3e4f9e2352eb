#pragma once
// Guarded values: score, lives and high score kept masked in memory with a per-run key and a
// check word, so that a value changed behind the rules' back (a memory editor) is noticed.
#include <cstdint>
#include <functional>

namespace lr {

/// An int32 stored XOR-masked with a key plus a check word. get() verifies the pair; on a
/// mismatch the last legitimate value is restored and `onTamper` is told.
class GuardedInt {
  public:
    GuardedInt() { set(0); }
    explicit GuardedInt(uint32_t key, int32_t value = 0) : key_(key | 1u) { set(value); }

    void rekey(uint32_t key) {
        int32_t v = get();
        key_ = key | 1u;
        set(v);
    }
    int32_t get() const {
        uint32_t v = masked_ ^ key_;
        if (check_ != checkOf(v)) {
            // Undo the poke: the shadow holds the last value set through set().
            v = shadow_ ^ shadowKey();
            masked_ = v ^ key_;
            check_ = checkOf(v);
            ++tamperCount_;
            if (onTamper_) onTamper_();
        }
        return static_cast<int32_t>(v);
    }
    void set(int32_t value) {
        uint32_t v = static_cast<uint32_t>(value);
        masked_ = v ^ key_;
        check_ = checkOf(v);
        shadow_ = v ^ shadowKey();
    }
    void add(int32_t delta) {
        set(static_cast<int32_t>(static_cast<uint32_t>(get()) + static_cast<uint32_t>(delta)));
    }
    operator int32_t() const { return get(); }
    GuardedInt& operator=(int32_t v) {
        set(v);
        return *this;
    }
    GuardedInt& operator+=(int32_t d) {
        add(d);
        return *this;
    }
    GuardedInt& operator-=(int32_t d) {
        add(-d);
        return *this;
    }

    void setTamperHandler(std::function<void()> f) { onTamper_ = std::move(f); }
    int tamperCount() const { return tamperCount_; }
    /// Test hook: writes the raw masked word as a memory editor would.
    void pokeRawForTest(uint32_t raw) { masked_ = raw; }

  private:
    uint32_t shadowKey() const { return (key_ * 2654435761u) ^ 0x3c6ef372u; }
    uint32_t checkOf(uint32_t v) const { return (v * 0x9E3779B1u) ^ (key_ >> 3) ^ 0xA5A5A5A5u; }
    uint32_t key_ = 0x5bd1e995u;
    mutable uint32_t masked_ = 0;
    mutable uint32_t check_ = 0;
    uint32_t shadow_ = 0;
    mutable int tamperCount_ = 0;
    std::function<void()> onTamper_;
};

} // namespace lr
