/*
 * Advances coroutines, repeating calls and delayed removals against the scaled clock. Sequences
 * and calls name their owner by slot index and generation, which the pool looks up before each
 * run, so their work stops once the owner is gone. Code run from here may add entries while a list
 * is being walked, so the loops over sequences and calls use no reference into the list after such
 * a call and erase nothing. An ended sequence is only blanked, and dropEnded() erases it at the
 * end of the frame.
 */
#include "host/timers.h"

#include <algorithm>

#include "host/object_pool.h"
#include "host/time.h"

namespace lr {

namespace {
constexpr int kMaxScheduledCallsPerFrame = 10000;
}

Timers::Timers(ObjectPool& pool, const Time& time) : pool_(pool), time_(time) {}

Timers::~Timers() { clear(); }

void Timers::start(SceneObject owner, Sequence s) {
    Sequence::Handle h = s.release();
    if (!h) return;
    h.resume(); // runs at once up to its first wait
    if (h.done()) {
        h.destroy();
        return;
    }
    sequences_.push_back({h, owner.index(), owner.generation()});
}

void Timers::scheduleRepeating(SceneObject owner, double delay, double period,
                               std::function<void()> fn) {
    if (period <= 0) period = 1e-3;
    scheduled_.push_back(
        {owner.index(), owner.generation(), time_.clock + delay, period, std::move(fn)});
}

void Timers::removeAfter(uint32_t index, double seconds) {
    ObjectData& d = pool_.at(index);
    const double at = time_.clock + seconds;
    // A later request never postpones a pending one.
    if (d.removeAt >= 0 && d.removeAt <= at) return;
    // A negative removeAt means nothing is pending. With a removal due at 12 and the clock at 10,
    // a request for 5 seconds (15) is ignored, while one for 1 second moves it to 11 without
    // listing the slot twice.
    if (d.removeAt < 0) delayed_.push_back(index);
    d.removeAt = at;
}

void Timers::runSequences() {
    // The count is taken first, so a sequence started by a resumed one waits for the next run.
    size_t n = sequences_.size();
    for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
        RunningSequence& s = sequences_[i];
        if (!s.h) continue;
        if (!pool_.data(s.owner, s.ownerGen)) continue; // owner gone: cleared at frame end
        if (!clockReached(s.h.promise().resumeAt, time_.clock)) continue;
        Sequence::Handle h = s.h;
        h.resume(); // may start new sequences (appended) or remove objects
        if (h.done()) {
            h.destroy();
            sequences_[i].h = {};
            sequenceEnded_ = true;
        }
    }
}

void Timers::runScheduled() {
    int calls = 0;
    size_t n = scheduled_.size();
    for (size_t i = 0; i < n && i < scheduled_.size(); ++i) {
        // With period 1, next 5 and the clock at 7.5, this calls for 5, 6 and 7 and leaves next at
        // 8. The budget is shared by the whole list, and calls beyond it stay due for the next
        // run.
        while (calls < kMaxScheduledCallsPerFrame) {
            Scheduled& s = scheduled_[i];
            if (!pool_.data(s.owner, s.ownerGen) || !s.fn) break;
            if (!clockReached(s.next, time_.clock)) break;
            s.next += s.period;
            auto fn = s.fn; // the call may add schedules and move the vector
            fn();
            ++calls;
        }
    }
}

void Timers::runDelayedRemovals() {
    for (size_t i = 0; i < delayed_.size();) {
        ObjectData& d = pool_.at(delayed_[i]);
        if (!d.alive || d.removeAt < 0) {
            // The last entry takes this place and i stays put, so that entry is checked next.
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
            continue;
        }
        if (clockReached(d.removeAt, time_.clock)) {
            d.removeAt = -1;
            pool_.requestRemoval(delayed_[i]);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
            continue;
        }
        ++i;
    }
}

void Timers::dropEnded(bool objectsRemoved) {
    // Sequences and schedules of removed objects end with them; ended sequences leave too.
    if (objectsRemoved || sequenceEnded_) {
        std::erase_if(sequences_, [this](RunningSequence& q) {
            if (q.h && pool_.data(q.owner, q.ownerGen)) return false;
            // The owner is gone but the coroutine is still suspended, so its frame is freed here.
            if (q.h) q.h.destroy();
            return true;
        });
        sequenceEnded_ = false;
    }
    if (objectsRemoved)
        std::erase_if(scheduled_,
                      [this](const Scheduled& q) { return !pool_.data(q.owner, q.ownerGen); });
}

// Delayed removals stay listed; forgetDelayedRemovals() drops those.
void Timers::clear() {
    for (auto& s : sequences_)
        if (s.h) s.h.destroy();
    sequences_.clear();
    scheduled_.clear();
}

void Timers::reserve(size_t sequences, size_t objects) {
    sequences_.reserve(sequences_.size() + sequences);
    delayed_.reserve(objects);
}

} // namespace lr
