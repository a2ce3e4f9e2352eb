#include "refill/timer15.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/level_score.h"
#include "core/progress_keys.h"
#include "host/format.h"
#include "host/game.h"
#include "host/prefs.h"
#include "refill/refill_common.h"
#include "refill/refill_state.h"

namespace lr {

namespace {

constexpr const char* kStartLabel = " 20:00";
constexpr const char* kRunOutLabel = " 00 :00";

/// "MM:SS": whole minutes (floored) and the remaining seconds made whole by truncation, each
/// with at least two digits, written into the label's own string.
void writeClock(std::string& out, float seconds) {
    long long minutes = static_cast<long long>(std::floor(seconds / 60.0f));
    long long rest = static_cast<long long>(std::trunc(std::fmod(seconds, 60.0f)));
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, rest);
    out.assign(buf, static_cast<size_t>(n));
}

/// One prize or notice window of the score, in the order the rules are tested.
struct ScoreWindow {
    int32_t low, high; // inclusive
    int32_t firesAt;   // the stored "awards" stage the rule waits for
    bool prize;
    int32_t nextStage; // "awards" after a prize
};

constexpr ScoreWindow kWindows[] = {
    {15001, 17999, 0, true, 15000},
    {18001, 19999, 15000, false, 15000},
    {30001, 31999, 15000, true, 30000},
    {32001, 34999, 30000, false, 30000},
    {45001, 47999, 30000, true, 45000},
    {48001, 49999, 45000, false, 45000},
    {60001, 61999, 45000, true, 60000},
    {62001, 64999, 60000, false, 60000},
    {90001, 92999, 60000, true, awards::kFifthStage},
    {93001, 94999, awards::kFifthStage, false, awards::kFifthStage},
};

constexpr int32_t kPrizeSeconds = 120;

/// The stored refill length. An absent "time" (after the progress was erased) or one of 0 s or
/// less reads as the full wait: otherwise a prize would be taken off nothing and a gate claimed
/// after an erase would need no wait at all.
int32_t storedRefillLength(const SecurePrefs& prefs) {
    const int32_t stored = prefs.getInt(keys::kTime);
    return stored > 0 ? stored : keys::kRefillSeconds;
}
constexpr int32_t kLastScoreBeforePrizes = 14999;

} // namespace

// ---- Timer15 ----

void Timer15::begin() {
    SecurePrefs prefs = securePrefs();
    if (prefs.getInt(keys::kAwards) == 0) prefs.setInt(keys::kTime, keys::kRefillSeconds);
    time = storedLength();
    startCountdown();
}

void Timer15::startCountdown() {
    Label* label = timerText.label();
    if (!label) return;
    time = storedLength();
    label->text = kStartLabel;
    game().scheduleRepeating(*this, 0.0, kTickPeriod, [this] { countdownTick(); });
}

void Timer15::countdownTick() {
    shared<Timer15State>().mins3 = time;
    if (Label* label = timerText.label()) {
        time -= deltaTime();
        writeClock(label->text, time);
    }
    if (!(time > 0)) {
        time = 0;
        Label* label = timerText.label();
        if (!label) return;
        label->text = kRunOutLabel;
    }
    if (shared<openclosesdState>().sd == 1) time = storedLength();
}

float Timer15::storedLength() const {
    return static_cast<float>(storedRefillLength(securePrefs()));
}

// ---- awards ----

void awards::begin() {
    if (!refill::setShown(sn, false)) return;
    time = storedRefillLength(securePrefs());
    aewards = "Your Prize -120s : ";
    time1 = "  Refill Time ";
    min = " Min";
    // Room for what a held notice needs while the level plays: the longest notice text, and
    // the waits of `sec` seconds of frames at up to 120 frames a second (a slowed clock makes
    // more frames per second of game time and grows the ring).
    if (Label* label = texts.label()) label->text.reserve(aewards.size() + time1.size() + 24);
    hideAt_.reserve(static_cast<size_t>(std::ceil(std::max(sec, 0.0f) * 120.0f)) + 2);
}

void awards::tick() {
    const int32_t score = shared<UIManagerState>().score.get();
    SecurePrefs prefs = securePrefs();
    time = storedRefillLength(prefs);
    // A negative score matches none of the rules.
    if (score >= 0 && score <= kLastScoreBeforePrizes && prefs.getInt(keys::kAwards) == 0) {
        time = keys::kRefillSeconds;
        prefs.setInt(keys::kTime, keys::kRefillSeconds);
    }
    for (const ScoreWindow& w : kWindows) {
        if (score < w.low || score > w.high || prefs.getInt(keys::kAwards) != w.firesAt) continue;
        if (!(w.prize ? grantPrize(w.nextStage) : showNotice())) return;
    }
}

bool awards::grantPrize(int32_t stage) {
    if (!refill::setShown(sn, true)) return false;
    time -= kPrizeSeconds;
    Label* label = texts.label();
    if (!label) return false;
    label->text.assign(aewards);
    label->text += time1;
    appendMinutes(label->text);
    SecurePrefs prefs = securePrefs();
    prefs.setInt(keys::kAwards, stage);
    prefs.setInt(keys::kTime, time);
    startHideNotice();
    return true;
}

bool awards::showNotice() {
    if (!refill::setShown(sn, true)) return false;
    Label* label = texts.label();
    if (!label) return false;
    label->text.assign(time1);
    appendMinutes(label->text);
    startHideNotice();
    return true;
}

void awards::appendMinutes(std::string& text) {
    formatInt(time / 60, number_); // integer division, toward zero
    text += number_;
    text += min;
}

// A notice window that holds starts a hiding wait on every frame. Each wait is kept as the
// time it ends, and one sequence runs them all in order: on the frame each one ends it hides
// the notice, as a sequence of its own would, so a window held for longer than `sec` costs
// no sequence (and no memory) per frame. A wait that ends with the last one kept (frames of a
// stopped clock) is that one: hiding twice on the same frame hides once. A wait that would end
// before the last one kept (only if `sec` were made shorter on the way) runs as a sequence of
// its own.
void awards::startHideNotice() {
    const Wait w = wait(sec);
    if (!hideAt_.empty() && w.until < hideAt_.back()) {
        start(hideNotice());
        return;
    }
    if (!hideAt_.empty() && w.until == hideAt_.back()) return;
    const bool idle = hideAt_.empty();
    hideAt_.push(w.until);
    if (idle) start(hideNotices());
}

Sequence awards::hideNotices() {
    while (!hideAt_.empty()) {
        co_await Wait{hideAt_.front()};
        const double now = game().time().clock;
        while (!hideAt_.empty() && clockReached(hideAt_.front(), now)) {
            hideAt_.pop();
            sn.setActive(false);
        }
    }
}

Sequence awards::hideNotice() {
    co_await wait(sec);
    sn.setActive(false);
}

void awards::WaitEnds::reserve(size_t n) {
    if (n > ring_.size()) {
        std::vector<double> bigger(n);
        for (size_t i = 0; i < count_; ++i)
            bigger[i] = ring_[(head_ + i) % ring_.size()];
        ring_.swap(bigger);
        head_ = 0;
    }
}

void awards::WaitEnds::push(double end) {
    if (count_ == ring_.size()) reserve(std::max<size_t>(16, 2 * ring_.size()));
    ring_[(head_ + count_) % ring_.size()] = end;
    ++count_;
}

} // namespace lr
