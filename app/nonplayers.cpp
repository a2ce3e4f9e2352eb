/*
 * Steers a level by the clock and the car's own x, whatever is on the road. A factory sets the
 * kind and its numbers; beforeFrame then runs once per game frame, gives the pilot a target x or
 * lets go, and keeps its progress in the object. That progress is never reset, so each run needs a
 * fresh copy.
 */
#include "app/nonplayers.h"

#include <cmath>
#include <cstdio>

#include "app/autopilot.h"

namespace lr {

namespace {
constexpr float kParkedWithin = 0.06f; ///< close enough to the parking place
constexpr int kSettleFrames = 10;      ///< frames the car stays that close before hands off
constexpr double kLongestMove = 3.0;   ///< a car stopped short by a wall gives up after this
constexpr float kRoadEdge = 2.5f;      ///< the car's x at either wall
} // namespace

NonPlayer NonPlayer::idle() { return NonPlayer(); }

NonPlayer NonPlayer::parker(float x) {
    NonPlayer p;
    p.kind_ = Kind::Parker;
    p.x_ = x;
    return p;
}

NonPlayer NonPlayer::pattern(float reach, float hold, float rest) {
    NonPlayer p;
    p.kind_ = Kind::Pattern;
    p.reach_ = reach;
    p.hold_ = hold;
    p.rest_ = rest;
    return p;
}

void NonPlayer::beforeFrame(LevelPilot& hands, uint64_t frame, double dt) {
    const double t = double(frame) * dt;
    switch (kind_) {
    case Kind::Idle:
        return;
    case Kind::Parker:
        if (parked_) return;
        // The count starts over whenever the car is outside the band, so a car that only sweeps
        // past x_ does not count as parked.
        settled_ = std::abs(hands.carX() - x_) < kParkedWithin ? settled_ + 1 : 0;
        if (settled_ >= kSettleFrames || t > kLongestMove) {
            hands.letGo();
            parked_ = true;
            return;
        }
        hands.steerToward(x_);
        return;
    case Kind::Pattern: {
        if (!started_) {
            startX_ = hands.carX();
            started_ = true;
        }
        // With hold 0.5 and rest 0.2 a cycle lasts 1.4 s: left until 0.5, hands off until 0.7,
        // right until 1.2, hands off until 1.4.
        const double cycle = 2.0 * double(hold_ + rest_);
        const double inCycle = std::fmod(t, cycle);
        const bool right = inCycle >= double(hold_ + rest_);
        const double inSwipe = right ? inCycle - double(hold_ + rest_) : inCycle;
        if (inSwipe >= double(hold_)) {
            hands.letGo();
            return;
        }
        const float goal =
            reach_ > 0 ? startX_ + (right ? reach_ : -reach_) : (right ? kRoadEdge : -kRoadEdge);
        hands.steerToward(goal);
        return;
    }
    }
}

std::string NonPlayer::name() const {
    char text[48];
    switch (kind_) {
    case Kind::Idle:
        // playLevels finds the idle run by this exact text.
        return "idle";
    case Kind::Parker:
        std::snprintf(text, sizeof text, "parked at x=%.2f", double(x_));
        return text;
    case Kind::Pattern:
        if (reach_ <= 0) return "swipes wall to wall";
        std::snprintf(text, sizeof text, "swipes +-%.2g", double(reach_));
        return text;
    }
    return "";
}

std::vector<float> parkingGrid() {
    std::vector<float> xs;
    // Gives 21 places from -2.5 to 2.5; multiplying whole steps by 0.25 keeps each x exact.
    for (int i = -10; i <= 10; ++i)
        xs.push_back(0.25f * float(i));
    return xs;
}

} // namespace lr
