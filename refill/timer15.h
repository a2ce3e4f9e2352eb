#pragma once
// The refill countdown (Timer15) and the prizes that shorten it (awards).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/behaviour.h"

namespace lr {

/// Counts the refill wait down from the stored length in "time", shows it as minutes and
/// seconds, and publishes the seconds still to wait in Timer15.mins3 for the level gates.
/// The progress of the wait is never stored: it starts over at every begin, and it is held
/// at the stored length while the refill panel is closed (openclosesd.sd is 1).
class Timer15 : public Behaviour {
  public:
    /// How often countdownTick runs, in seconds of scaled time.
    static constexpr double kTickPeriod = 0.01667;

    SceneObject timerText;
    /// Seconds still to wait.
    float time = 2700;

    static void describe(TypeBuilder<Timer15>& t) {
        t.about(
             "The refill countdown: from the stored length (2700 s less 120 s per prize) it counts "
             "down in `timerText` as minutes and seconds and publishes the seconds left in "
             "`Timer15.mins3`; while the refill panel is closed it holds at the stored length.")
            .readsShared({"openclosesd.sd"})
            .writesShared({"Timer15.mins3"})
            .readsKeys({"time", "awards"})
            .writesKeys({"time"});
        t.field("timerText", &Timer15::timerText,
                "label of the countdown; without it nothing counts")
            .field("time", &Timer15::time,
                   "seconds still to wait; set from the stored length at the start", "seconds");
    }
    void begin() override;

  private:
    void startCountdown();
    void countdownTick();
    float storedLength() const;
};

/// Watches the level score and, each time it passes through the next prize window, takes
/// 120 s off the stored refill length and shows a notice; the notice windows after each
/// prize show the remaining length without a prize.
class awards : public Behaviour {
  public:
    /// The prize stage stored in "awards" after the fifth prize (the first four are 15000,
    /// 30000, 45000 and 60000).
    static constexpr int32_t kFifthStage = 90000;

    SceneObject texts;
    std::string aewards;
    std::string min;
    std::string time1;
    SceneObject sn;
    /// Working copy of the stored "time".
    int32_t time = 2700;
    /// How long a notice stays up, in seconds of game time.
    float sec = 3;

    static void describe(TypeBuilder<awards>& t) {
        t.about(
             "Prizes for scoring: each time the score passes through the next prize window "
             "(15001-17999, 30001-31999, 45001-47999, 60001-61999, 90001-92999) it takes 120 s off "
             "the stored refill length and shows a notice for `sec` seconds; the window after each "
             "prize shows the remaining length.")
            .readsShared({"UIManager.score"})
            .readsKeys({"time", "awards"})
            .writesKeys({"time", "awards"});
        t.field("texts", &awards::texts, "label of the notice text")
            .field("aewards", &awards::aewards, "first words of a prize notice; set at the start")
            .field("min", &awards::min, "suffix after the minutes; set at the start")
            .field("time1", &awards::time1,
                   "first words of a remaining-time notice; set at the start")
            .field("sn", &awards::sn, "the notice object, shown while a notice is up")
            .field("time", &awards::time, "working copy of the stored length", "seconds")
            .field("sec", &awards::sec, "how long a notice stays up", "seconds");
    }
    void begin() override;
    void tick() override;

  private:
    /// The ends of the hiding waits still running, earliest first, in a ring that keeps its
    /// room. A copy of the behaviour starts with none: the waits belong to the object that
    /// started them.
    class WaitEnds {
      public:
        WaitEnds() = default;
        WaitEnds(const WaitEnds&) {}
        WaitEnds& operator=(const WaitEnds&) {
            count_ = 0;
            return *this;
        }
        void reserve(size_t n);
        bool empty() const { return count_ == 0; }
        double front() const { return ring_[head_]; }
        double back() const { return ring_[(head_ + count_ - 1) % ring_.size()]; }
        void push(double end);
        void pop() {
            head_ = (head_ + 1) % ring_.size();
            --count_;
        }

      private:
        std::vector<double> ring_;
        size_t head_ = 0, count_ = 0;
    };

    bool grantPrize(int32_t stage);
    bool showNotice();
    void appendMinutes(std::string& text);
    void startHideNotice();
    Sequence hideNotice();
    Sequence hideNotices();

    WaitEnds hideAt_;

    std::string
        number_; // scratch for the minutes, so a notice rewritten every frame allocates nothing
};

} // namespace lr
