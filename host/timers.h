#pragma once
// The game's timers, all on the scaled clock: timed sequences, scheduled calls and delayed
// removals. Each belongs to an object and ends when that object goes; each is due once
// clockReached(at, clock) holds, and they run at one fixed point of the frame, in that order.
#include <cstdint>
#include <functional>
#include <vector>

#include "host/object.h"
#include "host/sequence.h"

namespace lr {

class ObjectPool;
struct Time;

class Timers {
  public:
    /// Timers read `time`'s scaled clock; a due removal goes to `pool`'s next batch.
    Timers(ObjectPool& pool, const Time& time);
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    /// Runs `s` at once up to its first wait, then keeps it, owned by `owner`, until it ends.
    void start(SceneObject owner, Sequence s);
    /// Calls `fn` every `period` scaled seconds, the first call `delay` seconds from now.
    /// A long frame makes up every call that fell due, in order (at most 10000 per frame).
    void scheduleRepeating(SceneObject owner, double delay, double period,
                           std::function<void()> fn);
    /// Removes the live object in slot `index` (and its children) `seconds` from now; a
    /// pending delayed removal is never postponed.
    void removeAfter(uint32_t index, double seconds);

    /// Resumes the sequences whose wait has run out.
    void runSequences();
    /// Makes the scheduled calls that are due.
    void runScheduled();
    /// Hands the removals that are due to the pool's next batch.
    void runDelayedRemovals();
    /// End of frame: sequences that ended and, when objects were removed, the timers of
    /// removed objects leave.
    void dropEnded(bool objectsRemoved);
    /// Every sequence and scheduled call ends (the scene goes; before its objects do).
    void clear();
    /// Every pending delayed removal is forgotten (the scene has gone).
    void forgetDelayedRemovals() { delayed_.clear(); }

    size_t runningSequenceCount() const { return sequences_.size(); }
    /// Room for `sequences` more sequences and delayed removals of `objects` objects.
    void reserve(size_t sequences, size_t objects);

  private:
    struct RunningSequence {
        Sequence::Handle h;
        uint32_t owner, ownerGen;
    };
    struct Scheduled {
        uint32_t owner, ownerGen;
        double next, period;
        std::function<void()> fn;
    };
    ObjectPool& pool_;
    const Time& time_;
    std::vector<RunningSequence> sequences_;
    std::vector<Scheduled> scheduled_;
    std::vector<uint32_t> delayed_; // objects with a pending delayed removal
    bool sequenceEnded_ = false;
};

} // namespace lr
