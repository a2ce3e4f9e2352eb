#pragma once
// The refill countdown (Timer15) and the prizes that shorten it (awards).
#include <cstdint>
#include <string>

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
        t.field("timerText", &Timer15::timerText).field("time", &Timer15::time);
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
        t.field("texts", &awards::texts)
            .field("aewards", &awards::aewards)
            .field("min", &awards::min)
            .field("time1", &awards::time1)
            .field("sn", &awards::sn)
            .field("time", &awards::time)
            .field("sec", &awards::sec);
    }
    void begin() override;
    void tick() override;

  private:
    bool grantPrize(int32_t stage);
    bool showNotice();
    void appendMinutes(std::string& text);
    Sequence hideNotice();

    std::string
        number_; // scratch for the minutes, so a notice rewritten every frame allocates nothing
};

} // namespace lr
