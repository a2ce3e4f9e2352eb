#pragma once
// The level gates refillsd9 … refillsd52, the refill panel (openclosesd), the board part that
// removes claimed gates (shopping), the gift (refill_gift, refill_gift2) and reseter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/progress_keys.h"
#include "host/behaviour.h"
#include "host/game.h"
#include "refill/refill_state.h"

namespace lr {

inline constexpr int kGateCount = keys::kLastGatedLevel - keys::kFirstGatedLevel + 1;
/// Gate 16 shows its shut look at the end of its tick, and only while the wait still runs.
inline constexpr int kLateShutGate = 16;
/// Gate 17 names its claim and waiting objects `z` and `z_9`, and the board watches its key
/// on every frame.
inline constexpr int kOddNamesGate = 17;

/// "refillsd" followed by the level number: the gate's behaviour name and its state's name.
template <int Level> constexpr std::array<char, 12> gateName() {
    static_assert(Level > 0 && Level < 100);
    std::array<char, 12> s{};
    constexpr const char* stem = "refillsd";
    size_t i = 0;
    for (; stem[i] != '\0'; ++i)
        s[i] = stem[i];
    if (Level >= 10) s[i++] = static_cast<char>('0' + Level / 10);
    s[i] = static_cast<char>('0' + Level % 10);
    return s;
}

/// Class-wide flag of gate n (`refillsd12.l12`): the refill panel has been opened for this
/// gate and not closed since.
template <int Level> struct refillsdState {
    static constexpr std::array<char, 12> kName = gateName<Level>();
    static constexpr const char* stateName = kName.data();
    bool flag = false;
    static void describe(StateFields<refillsdState>& f) {
        // Appended rather than "l" + …: GCC 12 at -O3 wrongly warns (-Wrestrict) on the latter.
        std::string name = "l";
        name += std::to_string(Level);
        f.field(std::move(name), &refillsdState::flag);
    }
};

/// Calls `f.template operator()<n>()` for every gated level n = 9 … 52, in order.
template <class F> void forEachGate(F&& f) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f.template operator()<keys::kFirstGatedLevel + I>(), ...);
    }
    (std::make_integer_sequence<int, kGateCount>{});
}

/// What every gate does; the level number and its class-wide flag are the only differences.
class RefillGate : public Behaviour {
  public:
    SceneObject claim; ///< `z_n` (`z` in gate 17): shown once the wait has run out
    SceneObject
        waiting;      ///< `z_1` (`z_9` in gate 17): shown while the wait runs or the gate is shut
    SceneObject N;    ///< removed together with the gate when the level is claimed
    SceneObject main; ///< the refill panel

    void open() { openRequested = true; }
    void backrefil() { claimRequested = true; }
    /// Claims the level at once, whatever the countdown shows.
    void inapp();

    void begin() override;
    void tick() override;

  protected:
    explicit RefillGate(int level) : level_(level) {}
    virtual bool& flag() const = 0;
    template <class G> static void describeGate(TypeBuilder<G>& t, int level);

  private:
    bool showWaiting();
    bool openPanel();
    bool followCountdown();

    int level_;
    bool openRequested = false;
    bool claimRequested = false; // never cleared: a claim pressed early waits for the run-out
};

/// The gate of level n: `refillsd9` … `refillsd52`.
template <int Level> class refillsd final : public RefillGate {
  public:
    refillsd() : RefillGate(Level) {}
    static void describe(TypeBuilder<refillsd>& t) { describeGate(t, Level); }

  private:
    bool& flag() const override { return shared<refillsdState<Level>>().flag; }
};

template <class G> void RefillGate::describeGate(TypeBuilder<G>& t, int level) {
    const bool odd = level == kOddNamesGate;
    std::string about =
        "The refill gate of level <n>: shut until its refill panel is opened; then it waits while "
        "`Timer15.mins3` is above 0 and shows its claim object once the wait has run out; a claim "
        "stores \"DEL<n>\" = <n> and removes the gate and `N`, opening the level for good.";
    if (level == kLateShutGate)
        about +=
            " This gate shows its shut look at the end of its frame, and only while the wait runs.";
    if (odd) about += " This gate names its claim and waiting objects `z` and `z_9`.";
    t.about(about)
        .readsShared({"Timer15.mins3", "refillsd<n>.l<n>"})
        .writesShared({"refillsd<n>.l<n>", "openclosesd.sd"})
        .writesKeys({"DEL<n>"});
    t.template field<SceneObject>(odd ? "z" : "z_" + std::to_string(level), &G::claim,
                                  "claim object, shown once the wait has run out")
        .template field<SceneObject>(odd ? "z_9" : "z_1", &G::waiting,
                                     "waiting object, shown while the gate is shut or waiting")
        .template field<SceneObject>("N", &G::N,
                                     "removed together with the gate when the level is claimed")
        .template field<SceneObject>("main", &G::main, "the refill panel, shown by `open`")
        .op("open", &G::open, "open the refill panel for this gate at the next frame")
        .op("backrefil", &G::backrefil,
            "claim the level once the wait has run out (a press made early waits)")
        .op("inapp", &G::inapp, "claim the level at once");
}

/// Clears the flag of every gate: each returns to Shut on its next tick.
void shutAllGates(Game& game);

/// Shows and closes the refill panel; closing also holds the countdown and shuts every gate.
class openclosesd : public Behaviour {
  public:
    SceneObject main;

    void open() { openShown = true; }
    void close() { closeRequested = true; }
    static void describe(TypeBuilder<openclosesd>& t) {
        t.about("The refill panel's open and close buttons: closing hides the panel, holds the "
                "countdown at its stored length (`openclosesd.sd` = 1) and shuts every gate.")
            .writesShared({"openclosesd.sd"});
        t.field("main", &openclosesd::main, "the refill panel")
            .op("open", &openclosesd::open, "mark the panel as shown")
            .op("close", &openclosesd::close, "close the panel at the next frame");
    }
    void tick() override;

  private:
    bool closeRequested = false;
    bool openShown = false;
};

/// The gate part of the board: removes the lock pair of every claimed level when the board
/// starts, and watches level 17's key on every frame.
class shopping : public Behaviour {
  public:
    /// `LEV9` … `LEV52`: element n − 9 blocks the button of level n.
    std::array<SceneObject, kGateCount> LEV;
    /// `REFILBTTN9` … `REFILBTTN52`: element n − 9 is the refill button of level n.
    std::array<SceneObject, kGateCount> REFILBTTN;

    static void describe(TypeBuilder<shopping>& t);
    void begin() override;
    void tick() override;

  private:
    bool removePair(int level);
    std::string watchedKey_ = keys::gate(kOddNamesGate);
};

/// A gift bought with 400000 points of the current score, remembered in "DELgift" and "i".
class refill_gift : public Behaviour {
  public:
    static constexpr int32_t kPrice = 400000;
    static constexpr int32_t kUnlocked = 10; ///< "DELgift"
    enum : int32_t { kNotTaken = 0, kPriceDue = 1, kTaken = 3 };

    SceneObject loc;     ///< locked look
    SceneObject unloc;   ///< unlocked look
    SceneObject season3; ///< the gift's content
    int32_t i = kNotTaken;

    void openbtn() { openRequested = true; }
    static void describe(TypeBuilder<refill_gift>& t) {
        t.about(
             "A gift bought with 400000 points of the score the last level left: its button takes "
             "the price once and shows the unlocked look and the gift; the purchase is stored.")
            .readsShared({"UIManager.score"})
            .writesShared({"UIManager.score"})
            .readsKeys({"DELgift", "i"})
            .writesKeys({"DELgift", "i", "score"});
        t.field("loc", &refill_gift::loc, "locked look")
            .field("unloc", &refill_gift::unloc, "unlocked look")
            .field("season3", &refill_gift::season3, "the gift's content, shown once unlocked")
            .field("i", &refill_gift::i,
                   "0 not taken, 1 price due, 3 taken; read from \"i\" at the start")
            .op("openbtn", &refill_gift::openbtn,
                "buy the gift at the next frame (needs 400000 points)");
    }
    void begin() override;
    void tick() override;

  private:
    bool showLook(bool unlocked);
    bool handleOpen();
    void payPrice();

    bool openRequested = false;
};

/// A button that shows one object.
class refill_gift2 : public Behaviour {
  public:
    SceneObject N;

    void open() { openRequested = true; }
    static void describe(TypeBuilder<refill_gift2>& t) {
        t.about("A button that shows one object.");
        t.field("N", &refill_gift2::N, "the object shown")
            .op("open", &refill_gift2::open, "show `N` at the next frame");
    }
    void tick() override;

  private:
    bool openRequested = false;
};

/// reseter.ssl: while set, every reseter removes its own object.
struct reseterState {
    static constexpr const char* stateName = "reseter";
    bool ssl = false;
    static void describe(StateFields<reseterState>& f) { f.field("ssl", &reseterState::ssl); }
};

class reseter : public Behaviour {
  public:
    static void describe(TypeBuilder<reseter>& t) {
        t.about(
             "Removes its own object on every frame while `reseter.ssl` is set; clears the flag at "
             "its start (nothing else sets it).")
            .readsShared({"reseter.ssl"})
            .writesShared({"reseter.ssl"});
    }
    void begin() override { shared<reseterState>().ssl = false; }
    void tick() override;
};

} // namespace lr
