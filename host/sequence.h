#pragma once
// Timed sequences: C++20 coroutines that wait scaled seconds between their steps.
//
//   Sequence enemy::blinkSequence() {
//       co_await wait(xxx);  setColour(transparent);
//       co_await wait(xx);   setColour(white);
//   }
//
// A sequence is started with Behaviour::start(), runs at once up to its first wait, and is
// then resumed by the host at the fixed point of the frame once its wait has run out. It
// belongs to the object of the behaviour that started it and ends when that object goes.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

#include "host/recycler.h"

namespace lr {

class Sequence {
  public:
    struct promise_type {
        double resumeAt = 0; // scaled clock time at which the current wait ends
        // Frames of sequences that end are kept and reused: a rule that starts a sequence
        // for every spawned car costs no heap allocation once play has settled.
        static void* operator new(std::size_t bytes) { return recycler::take(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            recycler::give(frame, bytes);
        }
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    /// Gives up ownership of the coroutine frame (the host takes it).
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

/// The scaled clock is float frame times summed in double: a wait is over once the clock is
/// within this of its end (180 × 1/60 ≈ 3.0000001).
inline constexpr double kWaitEpsilon = 1e-6;

/// Whether the scaled clock, at `clock`, has reached time `at`: the one test of every timer of
/// the game (waits, scheduled calls, delayed removals).
inline constexpr bool clockReached(double at, double clock) noexcept {
    return at <= clock + kWaitEpsilon;
}

/// Awaitable returned by Behaviour::wait(): suspends until the scaled clock reaches `until`.
struct Wait {
    double until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().resumeAt = until; }
    void await_resume() const noexcept {}
};

} // namespace lr
