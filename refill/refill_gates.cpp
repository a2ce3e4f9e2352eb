/*
 * Handles the unlocking of gated levels and of one gift. Panel and gift buttons raise request
 * flags that a later tick serves. Opening the panel sets a gate's class-wide flag and lets the
 * countdown run; closing it clears the flags of all gates and holds the countdown. An open gate
 * compares `mins3` with 0 to choose its waiting or claim look. `shopping` reads stored level keys
 * to remove lock pairs, while the gift is paid from the shared score.
 */
#include "refill/refill_gates.h"

#include "core/level_score.h"
#include "host/prefs.h"
#include "refill/refill_common.h"

namespace lr {

using refill::setShown;

// ---- the gates ----

void RefillGate::begin() { flag() = false; }

// The shut look comes before the open request, so a gate opened in this tick goes straight on to
// `followCountdown`, which has the last word on its look.
void RefillGate::tick() {
    const bool lateShut = level_ == kLateShutGate;
    if (!lateShut && !flag() && !showWaiting()) return;
    if (openRequested && !openPanel()) return;
    if (flag() && !followCountdown()) return;
    if (lateShut && !flag() && shared<Timer15State>().mins3 > 0) showWaiting();
}

// `N` is optional: the key is stored and the gate removed before it is tested.
void RefillGate::inapp() {
    plainPrefs().setInt(keys::gate(level_), level_);
    remove(object());
    if (!N) return;
    remove(N);
}

bool RefillGate::showWaiting() { return setShown(waiting, true) && setShown(claim, false); }

// With `main` empty the request stays raised and the flag clear, so the next tick that gets here
// tries again.
bool RefillGate::openPanel() {
    shared<openclosesdState>().sd = 0;
    if (!setShown(main, true)) return false;
    flag() = true;
    openRequested = false;
    return true;
}

// A wait of exactly 0 counts as run out. A claim pressed earlier is served on the first tick that
// finds it so.
bool RefillGate::followCountdown() {
    if (shared<Timer15State>().mins3 > 0) return showWaiting();
    if (!setShown(waiting, false) || !setShown(claim, true)) return false;
    if (claimRequested) inapp();
    return true;
}

void shutAllGates(Game& game) {
    forEachGate([&]<int Level>() { game.shared<refillsdState<Level>>().flag = false; });
}

// ---- the refill panel ----

void openclosesd::tick() {
    if (openShown) {
        if (!setShown(main, true)) return;
        openShown = false;
    }
    // Serving close after open lets close win when both were requested before the same tick.
    if (closeRequested) {
        shared<openclosesdState>().sd = 1;
        shutAllGates(game());
        if (!setShown(main, false)) return;
        closeRequested = false;
    }
}

// ---- the board's gate part ----

void shopping::describe(TypeBuilder<shopping>& t) {
    // The pairs of levels 9 … 40 first, as the board always had them; then 41 … 52, so a
    // claimed level among these stays open across restarts too.
    t.about(
         "The gate part of the level board: at its start it removes the lock pair of every level "
         "9 to 52 already claimed (\"DEL<n>\" holds <n>), and it watches level 17's key on every "
         "frame.")
        .readsKeys({"DEL9 … DEL52"});
    // Each accessor captures its own `n` by value, so it stays valid after the loop; level 12 maps
    // to element 3.
    auto declare = [&](int first, int last) {
        for (int n = first; n <= last; ++n)
            t.fieldAt(
                refill::numbered("LEV", n),
                [n](shopping& s) -> SceneObject& { return s.LEV[n - keys::kFirstGatedLevel]; },
                "object that blocks the button of level N until it is claimed");
        for (int n = first; n <= last; ++n)
            t.fieldAt(
                refill::numbered("REFILBTTN", n),
                [n](shopping& s) -> SceneObject& {
                    return s.REFILBTTN[n - keys::kFirstGatedLevel];
                },
                "refill button of level N, removed once the level is claimed");
    };
    declare(keys::kFirstGatedLevel, 40);
    declare(41, keys::kLastGatedLevel);
}

void shopping::begin() {
    SecurePrefs prefs = securePrefs();
    // The key is tested first, so unclaimed levels are skipped, while a claimed one with an empty
    // field ends the whole pass.
    for (int n = keys::kFirstGatedLevel; n <= keys::kLastGatedLevel; ++n)
        if (prefs.getInt(keys::gate(n)) == n && !removePair(n)) return;
}

void shopping::tick() {
    if (securePrefs().getInt(watchedKey_) == kOddNamesGate) removePair(kOddNamesGate);
}

// An empty button field gives false after the blocking object has already been removed.
bool shopping::removePair(int level) {
    const size_t k = static_cast<size_t>(level - keys::kFirstGatedLevel);
    if (!LEV[k]) return false;
    remove(LEV[k]);
    if (!REFILBTTN[k]) return false;
    remove(REFILBTTN[k]);
    return true;
}

// ---- the gift ----

void refill_gift::begin() {
    openRequested = false;
    // The locked look is set first, so a stored value other than 10 can simply return.
    if (!setShown(unloc, false) || !setShown(loc, true) || !setShown(season3, false)) return;
    SecurePrefs prefs = securePrefs();
    i = prefs.getInt(keys::kGiftTaken);
    if (prefs.getInt(keys::kGift) != kUnlocked) return;
    if (!setShown(unloc, true) || !setShown(loc, false)) return;
    setShown(season3, true);
}

void refill_gift::tick() {
    if (openRequested) {
        if (!handleOpen()) return;
        openRequested = false;
    }
    // A purchase made above is paid in this same tick and leaves `i` at 3, which skips the locked
    // look below.
    if (i == kPriceDue) payPrice();
    if (i == kNotTaken) {
        if (!setShown(unloc, false) || !setShown(loc, true)) return;
        setShown(season3, false);
    }
}

bool refill_gift::handleOpen() {
    // A gift already taken keeps its unlocked look and is never paid for twice.
    if (i == kTaken)
        return setShown(unloc, true) && setShown(season3, true) && setShown(loc, false);
    // Exactly 400000 is enough. With less, showing the locked look also drops the request.
    if (shared<UIManagerState>().score.get() < kPrice)
        return setShown(unloc, false) && setShown(season3, false) && setShown(loc, true);
    i = kPriceDue;
    SecurePrefs prefs = securePrefs();
    // Stored as 3 while `i` is still 1, so a restart reads the gift as taken, not as price due.
    prefs.setInt(keys::kGiftTaken, kTaken);
    if (!setShown(unloc, true) || !setShown(season3, true) || !setShown(loc, false)) return false;
    prefs.setInt(keys::kGift, kUnlocked);
    return true;
}

// A score of 450000 becomes 50000 and is stored at once.
void refill_gift::payPrice() {
    UIManagerState& ui = shared<UIManagerState>();
    ui.score -= kPrice;
    securePrefs().setFloat(keys::kScore, static_cast<float>(ui.score.get()));
    i = kTaken;
}

void refill_gift2::tick() {
    if (!openRequested) return;
    if (!setShown(N, true)) return;
    openRequested = false;
}

void reseter::tick() {
    if (shared<reseterState>().ssl) remove(object());
}

} // namespace lr
