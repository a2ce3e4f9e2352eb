#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>

#include "app/game_driver.h"
#include "app/nonplayers.h"
#include "app/recording.h"
#include "core/level_score.h"
#include "core/tags.h"
#include "host/game.h"
#include "host/json_text.h"
#include "host/log.h"
#include "player/axis_movement.h"
#include "player/steering.h"

namespace lr {

namespace {

/// How the player's car is steered, found from the behaviours on it.
enum class Steering { Finger, Joystick, Axes, Halves, None };

const char* steeringName(Steering s, bool shooter) {
    switch (s) {
    case Steering::Finger:
        return shooter ? "finger+shots" : "finger";
    case Steering::Joystick:
        return shooter ? "joystick+shots" : "joystick";
    case Steering::Axes:
        return shooter ? "axes+shots" : "axes";
    case Steering::Halves:
        return shooter ? "halves+shots" : "halves";
    case Steering::None:
        break;
    }
    return "none";
}

constexpr float kWallInside = 2.45f; ///< inner edge of the patrollers' wall areas

/// Something on the road the autopilot cares about: where it is, how big, how it moves.
struct Thing {
    vec2 pos, half, vel;
    float cost; ///< what touching it costs (lethal things cost most); 0 for pickups
    bool pickup;
    bool shootable;
    bool bounces; ///< a wall patroller: turns back at the road's side walls
    /// Where it is after `t` seconds: straight on, folded back between the walls for patrollers.
    vec2 at(float t) const {
        vec2 q = pos + vel * t;
        if (!bounces) return q;
        const float lo = -kWallInside + half.x, hi = kWallInside - half.x, span = hi - lo;
        if (span <= 0) return q;
        float u = std::fmod(q.x - lo, 2 * span);
        if (u < 0) u += 2 * span;
        q.x = lo + (u <= span ? u : 2 * span - u);
        return q;
    }
};

constexpr float kLethal = 10000, kCone = 700, kLifeZone = 400, kPickup = 160;
constexpr float kStickGain = 2, kAxisDeadband = 0.06f;
constexpr float kHalvesGain = 4, kHalvesTop = 6, kHalvesBand = 0.45f;
constexpr int kHalvesSubsteps = 2;
constexpr float kHorizon = 2.2f, kPlanStep = 1.0f / 30.0f, kRoadHalf = 2.2f, kCandidateStep = 0.1f;
constexpr int kSteps = 66; ///< plan steps in the horizon
constexpr float kCoarseStep = 0.2f, kSwitchTimes[] = {0.35f, 0.75f};
/// Steps, besides the start of each leg, at which a last leg takes a new look at the pickups
/// it can still reach: its model car has closed in on its goal, so fewer of them are in reach.
constexpr int kLookAgain[] = {5, 16, 28, 34, 40, 46, 52, 58};
constexpr size_t kLooks = 3 + std::size(kLookAgain);

class Autopilot {
  public:
    explicit Autopilot(Game& game, bool exhaustive = false)
        : game_(game), exhaustive_(exhaustive) {}

    /// Looks at the scene and sets this frame's input.
    void beforeFrame() {
        if (!car_ && !findCar()) return;
        if (game_.time().timeScale != 1) return; // paused: the road stands still, nothing to decide
        perceive();
        float target = chooseTarget();
        if (!delayed_.empty()) { // a slower player acts on what it chose a moment ago
            std::swap(target, delayed_[delayAt_]);
            delayAt_ = (delayAt_ + 1) % delayed_.size();
        }
        steer(target);
        if (shooter_) fire();
    }

    /// The hands alone, for players who do not look at the road.
    void steerToward(float goal) {
        if (!car_ && !findCar()) return;
        if (game_.time().timeScale != 1) return;
        steer(goal);
    }
    void letGo() {
        Input& in = game_.input();
        if (first_) in.touchUp(0, lastTouch_[0]);
        if (second_) in.touchUp(1, lastTouch_[1]);
        if (pointer_) in.pointerRelease(lastPointer_);
        if (steering_ == Steering::Axes) in.setAxis("Horizontal", 0);
        if (keyHeld_) in.releaseKey("z");
        first_ = second_ = pointer_ = keyHeld_ = false;
    }
    float carX() {
        if (!car_ && !findCar()) return 0;
        return car_.position().x;
    }
    void setReactionDelay(double seconds, double dt) {
        const size_t n = dt > 0 ? size_t(std::lround(seconds / dt)) : 0;
        delayed_.assign(n, carX());
        delayAt_ = 0;
    }

    std::string controllerName() const { return steeringName(steering_, shooter_); }

  private:
    bool findCar() {
        for (uint32_t i = 0; i < game_.poolSize(); ++i) {
            const ObjectData& d = game_.dataAt(i);
            if (!d.alive || d.isTemplate || d.tag != tags::kBuzz) continue;
            car_ = game_.handle(i);
            break;
        }
        if (!car_) return false;
        if (auto* f = car_.get<swipe>()) {
            steering_ = Steering::Finger;
            speed_ = f->moveSpeed;
        } else if (auto* d = car_.get<DragFingerMove>()) {
            steering_ = Steering::Finger;
            speed_ = d->moveSpeed;
        } else if (auto* j = car_.get<Joystick>()) {
            steering_ = Steering::Joystick;
            speed_ = j->speed;
            pointA_ = j->pointA;
        } else if (auto* a = car_.get<joy>()) {
            steering_ = Steering::Axes;
            speed_ = a->speed;
        } else if (auto* m = car_.get<Movement>()) {
            steering_ = Steering::Halves;
            findPush(*m);
        }
        shooter_ = hasShooter(car_);
        overshoot_ = findOvershoot();
        findShrink();
        return true;
    }

    /// A held half adds moveSpeed·dt of force every frame; the physics world integrates each
    /// frame's force over one fixed step, so the speed gained per second is moveSpeed·step/mass
    /// whatever the frame time. The body's damping slows the car by damping·speed per second.
    void findPush(const Movement& m) {
        const ObjectData* d = m.character ? m.character.data() : nullptr;
        const float mass = d && d->body ? d->body->mass : 1;
        push_ = m.moveSpeed * game_.time().fixedStep / mass;
        damping_ = d && d->body ? d->body->linearDamping : 0;
    }

    bool hasShooter(SceneObject o) const {
        if (o.behaviour("CarControllershooting2")) return true;
        for (size_t i = 0; i < o.childCount(); ++i)
            if (hasShooter(o.child(i))) return true;
        return false;
    }

    // ---- what is on the road ----
    void perceive() {
        things_.clear();
        const float dt = game_.time().delta;
        if (seenPos_.size() < game_.poolSize()) {
            seenPos_.resize(game_.poolSize(), vec2(0));
            seenGen_.resize(game_.poolSize(), 0);
            seenFrame_.resize(game_.poolSize(), 0);
        }
        ++frame_;
        for (uint32_t i = 0; i < game_.poolSize(); ++i) {
            const ObjectData& d = game_.dataAt(i);
            if (!d.alive || d.isTemplate || d.ui || d.removing || !d.activeInHierarchy ||
                d.boxes.empty())
                continue;
            Thing t{};
            if (!classify(d, t)) continue;
            SceneObject o = game_.handle(i);
            if (!o.boxEnabled(0)) continue;
            // One walk up its parents for where it is, how it is turned and how big.
            vec3 p, scale;
            quat turn;
            worldTransform(game_, d, p, turn, scale);
            t.pos = vec2(p);
            t.half = halfExtents(scale, turn, d.boxes[0].size);
            const bool seen = seenGen_[i] == d.gen && seenFrame_[i] + 1 == frame_;
            t.vel = seen && dt > 0 ? (t.pos - seenPos_[i]) / dt : vec2(0, -roadSpeed_);
            seenPos_[i] = t.pos;
            seenGen_[i] = d.gen;
            seenFrame_[i] = frame_;
            if (seen && t.vel.y < -0.5f && !t.pickup)
                roadSpeed_ = std::max(roadSpeed_, -t.vel.y * 0.5f);
            things_.push_back(t);
        }
    }

    static bool classify(const ObjectData& d, Thing& t) {
        if (d.tag == tags::kEnemy || d.tag == tags::kRail) {
            t.cost = kLethal;
            t.shootable = d.tag == tags::kEnemy;
            for (auto& b : d.behaviours) {
                const std::string& n = b->type().name;
                if (n == "movingenemy" || n == "movingfish") t.bounces = true;
            }
            return true;
        }
        if (d.tag == tags::kEmtiaz) {
            t.pickup = true;
            return true;
        }
        if (d.tag == tags::kLeadernumber) {
            t.cost = kLifeZone;
            return true;
        }
        for (auto& b : d.behaviours)
            if (b->type().name == "enemy") {
                t.cost = kCone;
                return true;
            }
        return false;
    }

    static vec2 halfExtents(SceneObject o, vec2 size) {
        return halfExtents(o.lossyScale(), o.rotation(), size);
    }
    static vec2 halfExtents(vec3 s, const quat& turn, vec2 size) {
        const float w = std::abs(size.x * s.x) * 0.5f, h = std::abs(size.y * s.y) * 0.5f;
        const float a = glm::radians(angleZ(turn));
        const float c = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
        return {c * w + sn * h, sn * w + c * h};
    }

    // ---- where to go ----
    /// A plan: drive toward `first` for `switchAt` seconds, then toward `then`.
    struct Plan {
        float first, switchAt, then;
        int switchStep; ///< the first plan step that drives toward `then`
    };

    /// The two-leg plans that start toward the same goal, one run of plans per switch time:
    /// their first leg is driven once for all of them.
    struct Fork {
        float first;
        size_t begin[2], end[2]; ///< their places in plans_
        float leastThen[2];      ///< the smallest |then| among them, for the least bias
    };

    /// The model car part way through a plan: where it is, how fast, what it has cost so far
    /// and the next plan step.
    struct Leg {
        float x, v, cost;
        int k;
    };

    /// Picks the plan of least cost (the first of them in the candidates' order when several
    /// cost the same) and returns its first goal. Last frame's best plan is scored first: the
    /// road has barely moved, so its cost bounds most other plans from the start and they give
    /// up after a few steps, or before their first one.
    float chooseTarget() {
        const vec2 p = vec2(car_.position());
        const vec2 half = halfExtents(
            car_, car_.data()->boxes.empty() ? vec2(0.5f, 0.9f) : car_.data()->boxes[0].size);
        if (plans_.empty()) listPlans();
        const float vx = car_.body().velocity().x;
        if (steering_ == Steering::Halves) overshoot_ = halvesReach(vx);
        findCrossings(p, half);
        bestCost_ = std::numeric_limits<float>::max();
        bestIndex_ = plans_.size();
        const Leg start{p.x, vx, 0, 0};
        switch (steering_) {
        case Steering::Finger:
            search<Steering::Finger>(start);
            break;
        case Steering::Joystick:
            search<Steering::Joystick>(start);
            break;
        case Steering::Axes:
            search<Steering::Axes>(start);
            break;
        case Steering::Halves:
            search<Steering::Halves>(start);
            break;
        case Steering::None:
            search<Steering::None>(start);
            break;
        }
        lastBest_ = bestIndex_;
        lastTarget_ = bestIndex_ < plans_.size() ? plans_[bestIndex_].first : p.x;
        return lastTarget_;
    }

    /// The candidate plans, in the order their ties are settled: single goals on a fine grid,
    /// then two-leg plans on a coarse one.
    void listPlans() {
        auto switchStep = [](float at) {
            int n = 0;
            while (n < kSteps && float(n + 1) * kPlanStep <= at)
                ++n;
            return n;
        };
        for (float x = -kRoadHalf; x <= kRoadHalf + 1e-4f; x += kCandidateStep)
            plans_.push_back({x, kHorizon, x, switchStep(kHorizon)});
        singles_ = plans_.size();
        for (size_t s = 0; s < 2; ++s) {
            const float sw = kSwitchTimes[s];
            switchStep_[s] = switchStep(sw);
            size_t f = 0;
            for (float a = -kRoadHalf; a <= kRoadHalf + 1e-4f; a += kCoarseStep, ++f) {
                if (forks_.size() <= f) forks_.push_back({a, {}, {}, {}});
                Fork& fork = forks_[f];
                fork.begin[s] = plans_.size();
                fork.leastThen[s] = std::numeric_limits<float>::max();
                for (float b = -kRoadHalf; b <= kRoadHalf + 1e-4f; b += kCoarseStep)
                    if (std::abs(a - b) > 0.3f) {
                        plans_.push_back({a, sw, b, switchStep_[s]});
                        fork.leastThen[s] = std::min(fork.leastThen[s], std::abs(b));
                    }
                fork.end[s] = plans_.size();
            }
        }
        legStart_[1] = switchStep_[0];
        legStart_[2] = switchStep_[1];
        std::copy(std::begin(kLookAgain), std::end(kLookAgain), legStart_ + 3);
        std::sort(std::begin(legStart_), std::end(legStart_));
        lookAt_.assign(kSteps + 1, -1);
        for (size_t l = 0; l < kLooks; ++l)
            lookAt_[size_t(legStart_[l])] = int(l);
        nextLook_.assign(kSteps + 1, kSteps);
        for (int k = kSteps - 1; k >= 0; --k)
            nextLook_[size_t(k)] = lookAt_[size_t(k) + 1] >= 0 ? k + 1 : nextLook_[size_t(k) + 1];
        hits_.reserve(64);
    }

    float biasOf(float first, float then) const {
        return 2.0f * std::abs(first - lastTarget_) + 0.3f * std::abs(then);
    }

    /// The most a plan may cost and still be scored to the end. A plan's cost and the bounds
    /// on it are sums of the same values added in other orders, so they can differ in the last
    /// bits; a plan that ties with the best must still be scored to the end, since the earlier
    /// one in the candidates' order wins a tie.
    float bar() const {
        if (exhaustive_) return std::numeric_limits<float>::infinity();
        return bestCost_ + (0.01f + 1e-5f * std::abs(bestCost_));
    }

    /// Whether a plan that cannot cost less than `least` is out of the running.
    bool outOfReach(float least) const { return least > bar(); }

    void offer(float cost, size_t i) {
        if (cost < bestCost_ || (cost == bestCost_ && i < bestIndex_)) {
            bestCost_ = cost;
            bestIndex_ = i;
        }
    }

    template <Steering S> void search(const Leg& start) {
        const size_t warm = lastBest_;
        if (warm < plans_.size()) scoreWhole<S>(start, warm);
        for (size_t i = 0; i < singles_; ++i)
            if (i != warm) scoreWhole<S>(start, i);
        for (const Fork& f : forks_)
            scoreFork<S>(start, f, warm);
    }

    /// Scores plan i from the start on its own.
    template <Steering S> void scoreWhole(Leg leg, size_t i) {
        const Plan& plan = plans_[i];
        const float bias = biasOf(plan.first, plan.then);
        if (outOfReach(bias - pickupAfter_[0])) return;
        const float bound = bar() - bias;
        const bool single = plan.first == plan.then;
        float hazards = 0;
        if (single) {
            hazards =
                hazardsAhead<S>(leg.x, leg.v, plan.then, leg.k, bar() - bias + pickupAfter_[0]);
            if (outOfReach(bias + hazards - pickupAfter_[0])) return;
        }
        const float gain =
            single ? pickupsWithin<S>(leg.x, leg.v, plan.then, leg.k) : pickupAfter_[0];
        if (outOfReach(bias + hazards - gain)) return;
        forgetHitsFrom(0);
        if (drive<S>(leg, plan.switchStep, plan.first, bound, gain) &&
            drive<S>(leg, kSteps, plan.then, bound, gain))
            offer(leg.cost + bias, i);
    }

    /// Scores the plans of a fork: the first leg up to each switch time is driven once, bounded
    /// by the least bias among the plans still to part from it.
    template <Steering S> void scoreFork(const Leg& start, const Fork& f, size_t warm) {
        const float least[2] = {biasOf(f.first, f.leastThen[0]), biasOf(f.first, f.leastThen[1])};
        const float leastBias = std::min(least[0], least[1]);
        if (outOfReach(leastBias - pickupAfter_[0])) return;
        forgetHitsFrom(0);
        Leg leg = start;
        for (size_t s = 0; s < 2; ++s) {
            const float bias = s == 0 ? leastBias : least[1];
            if (!drive<S>(leg, switchStep_[s], f.first, bar() - bias, pickupAfter_[0])) return;
            const size_t shared = hits_.size();
            for (size_t i = f.begin[s]; i < f.end[s]; ++i) {
                if (i == warm) continue;
                const Plan& plan = plans_[i];
                const float planBias = biasOf(plan.first, plan.then);
                if (outOfReach(leg.cost - pickupAfter_[size_t(leg.k)] + planBias)) continue;
                const float ahead = pickupAfter_[size_t(leg.k)];
                const float hazards = hazardsAhead<S>(leg.x, leg.v, plan.then, leg.k,
                                                      bar() - planBias - leg.cost + ahead);
                if (outOfReach(leg.cost + hazards - ahead + planBias)) continue;
                const float gain = pickupsWithin<S>(leg.x, leg.v, plan.then, leg.k);
                if (outOfReach(leg.cost + hazards - gain + planBias)) continue;
                Leg rest = leg;
                if (drive<S>(rest, kSteps, plan.then, bar() - planBias, gain))
                    offer(rest.cost + planBias, i);
                forgetHitsFrom(shared);
            }
        }
    }

    /// Drives the model car from its plan step up to step `end` toward `goal`, adding what it
    /// touches (each thing once per plan). Returns false, giving up, once even the pickups
    /// still to come (at most `gain` of them) could not bring the plan's cost down to `bound`.
    template <Steering S> bool drive(Leg& leg, int end, float goal, float bound, float gain) {
        float x = leg.x, v = leg.v, cost = leg.cost;
        int k = leg.k;
        bool going = true;
        // A leg that drives toward one goal to the end of the plan stays between its car and
        // that goal (give or take its overshoot): only the pickups that cross that stretch from
        // now on can still count.
        const bool looks = end == kSteps && overshoot_ >= 0;
        const uint32_t* stepStart = stepStart_.data();
        const Crossing* crossings = crossings_.data();
        const float* pickupAfter = pickupAfter_.data();
        while (k < end) {
            // The steps up to the next look at what is still ahead.
            const int stop = looks ? std::min(end, nextLook_[size_t(k)]) : end;
            for (; k < stop; ++k) {
                const float from = x;
                advance<S>(x, v, goal, kPlanStep);
                // Checked halfway through the step: counting the whole way a fast finger-driven
                // car sweeps in a step makes it too timid to cross lanes at all.
                const float mid = 0.5f * (from + x);
                for (uint32_t c = stepStart[k]; c < stepStart[k + 1]; ++c) {
                    const Crossing& cr = crossings[c];
                    if (std::abs(cr.x - mid) > cr.reach || touched(cr.thing)) continue;
                    hit(cr.thing);
                    cost += cr.value;
                }
                if (cost - std::min(gain, pickupAfter[k + 1]) > bound) {
                    leg = {x, v, cost, k + 1};
                    return false;
                }
            }
            if (k == end) break;
            const float ahead = std::min(gain, pickupAfter[k]);
            const float hazards = hazardsAhead<S>(x, v, goal, k, bound - cost + ahead);
            if (cost + hazards - ahead > bound) {
                going = false;
                break;
            }
            gain = std::min(gain, pickupsWithin<S>(x, v, goal, k));
            if (cost + hazards - std::min(gain, pickupAfter[k]) > bound) {
                going = false;
                break;
            }
        }
        leg = {x, v, cost, k};
        return going;
    }

    bool touched(uint32_t thing) const { return hitMark_[thing] != 0; }
    void hit(uint32_t thing) {
        hits_.push_back(thing);
        hitMark_[thing] = 1;
    }
    /// Forgets the things touched after the first `n`: a plan parting from a shared leg.
    void forgetHitsFrom(size_t n) {
        for (size_t i = n; i < hits_.size(); ++i)
            hitMark_[hits_[i]] = 0;
        hits_.resize(n);
    }

    /// For every step of the planning horizon, the things level with the car at that moment
    /// (the car keeps its height, so only these can touch it) and where they are across.
    void findCrossings(vec2 p, vec2 half) {
        hitMark_.assign(things_.size(), 0);
        hits_.clear();
        levelWith_.resize(things_.size());
        stepStart_.assign(kSteps + 1, 0);
        for (size_t i = 0; i < things_.size(); ++i) {
            levelWith_[i] = stepsLevelWith(things_[i], p.y, half.y);
            for (int k = levelWith_[i].from; k <= levelWith_[i].to; ++k)
                ++stepStart_[size_t(k) + 1];
        }
        for (int k = 0; k < kSteps; ++k)
            stepStart_[size_t(k) + 1] += stepStart_[size_t(k)];
        crossings_.resize(stepStart_[kSteps]);
        fillAt_.assign(stepStart_.begin(), stepStart_.end());
        // Things in their order within each step, as the plans add up what they touch.
        for (size_t i = 0; i < things_.size(); ++i) {
            const Thing& th = things_[i];
            for (int k = levelWith_[i].from; k <= levelWith_[i].to; ++k) {
                const float t = float(k + 1) * kPlanStep;
                const vec2 q = th.at(t);
                const float mx = th.pickup ? -0.05f : (th.bounces ? 0.25f : 0.12f);
                const float value = th.pickup ? -kPickup * (1 - 0.4f * t / kHorizon)
                                              : th.cost * (1 + 2 * (kHorizon - t) / kHorizon);
                crossings_[fillAt_[size_t(k)]++] = {uint32_t(i), q.x, th.half.x + half.x + mx,
                                                    value};
            }
        }
        findPickupsAhead();
    }

    /// The steps at which a thing is level with the car (whose height is y, half its height
    /// `half`). A thing keeps its speed up the road, so its height only grows or only shrinks
    /// from step to step and these steps are one run: found from the step it passes the car,
    /// not by looking at every step.
    struct StepRun {
        int from, to; ///< empty when from > to
    };
    static StepRun stepsLevelWith(const Thing& th, float y, float half) {
        const float reach = th.half.y + half + (th.pickup ? 0 : (th.bounces ? 0.3f : 0.2f));
        auto off = [&](int k) { return th.pos.y + th.vel.y * (float(k + 1) * kPlanStep) - y; };
        auto level = [&](int k) { return !(std::abs(off(k)) > reach); };
        if (!(th.vel.y != 0) || !std::isfinite(th.vel.y) || !std::isfinite(th.pos.y) ||
            !std::isfinite(y) || !std::isfinite(reach)) {
            // Standing still up the road (or unknown): look at every step.
            StepRun run{kSteps, -1};
            for (int k = 0; k < kSteps; ++k)
                if (level(k)) run = {std::min(run.from, k), k};
            return run;
        }
        // The first step at or past the car's height, in the direction the thing moves.
        const float sign = th.vel.y > 0 ? 1.f : -1.f;
        int lo = 0, hi = kSteps;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (sign * off(mid) >= 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        // Nearest to the car is that step or the one before; the run, if any, holds it.
        int seed = -1;
        if (lo < kSteps && level(lo))
            seed = lo;
        else if (lo > 0 && level(lo - 1))
            seed = lo - 1;
        if (seed < 0) return {kSteps, -1};
        StepRun run{seed, seed};
        while (run.from > 0 && level(run.from - 1))
            --run.from;
        while (run.to + 1 < kSteps && level(run.to + 1))
            ++run.to;
        return run;
    }

    /// pickupAfter_[k]: the most the pickups could still take off a plan's cost from step k
    /// on. A pickup counts once per plan, and its value only shrinks with time, so each one
    /// adds its value at its first crossing from step k on. pickups_ holds, for each pickup
    /// and each step a last leg starts at, the stretch across the road where it can be touched
    /// from that step on and the most it is worth there.
    void findPickupsAhead() {
        pickupAfter_.assign(kSteps + 1, 0);
        pickupSeen_.assign(things_.size(), 0);
        pickupOf_.assign(things_.size(), -1);
        pickups_.clear();
        hazards_.clear();
        constexpr float kFar = std::numeric_limits<float>::max();
        float total = 0;
        for (int k = kSteps - 1; k >= 0; --k) {
            for (uint32_t c = stepStart_[size_t(k)]; c < stepStart_[size_t(k) + 1]; ++c) {
                const Crossing& cr = crossings_[c];
                if (cr.value >= 0) {
                    int& at = pickupOf_[cr.thing];
                    if (at == -1 && overshoot_ >= 0) { // its last crossing: the narrowest gap
                        at = -2;
                        hazards_.push_back(
                            {cr.thing, k, cr.x - cr.reach, cr.x + cr.reach, cr.value});
                    }
                    continue;
                }
                total += -cr.value - pickupSeen_[cr.thing];
                pickupSeen_[cr.thing] = -cr.value;
                int& at = pickupOf_[cr.thing];
                if (at < 0) {
                    at = int(pickups_.size());
                    PickupSpan& fresh = pickups_.emplace_back();
                    std::fill(std::begin(fresh.lo), std::end(fresh.lo), kFar);
                    std::fill(std::begin(fresh.hi), std::end(fresh.hi), -kFar);
                    std::fill(std::begin(fresh.value), std::end(fresh.value), 0.f);
                }
                PickupSpan& span = pickups_[size_t(at)];
                for (size_t l = 0; l < kLooks && k >= legStart_[l]; ++l) {
                    span.lo[l] = std::min(span.lo[l], cr.x - cr.reach);
                    span.hi[l] = std::max(span.hi[l], cr.x + cr.reach);
                    span.value[l] = -cr.value;
                }
            }
            pickupAfter_[size_t(k)] = total;
        }
    }

    /// Where the model car of a last leg that drives from x (at speed v) toward `goal` can be
    /// from now on: between the two, give or take its overshoot. The screen-half car gets past
    /// its goal by at most overshoot_, but behind where it starts only by what its speed away
    /// from the goal carries it, or as far as a turn near the goal and an overshoot from there.
    struct Stretch {
        float lo, hi;
    };
    template <Steering S> Stretch stretch(float x, float v, float goal) const {
        if constexpr (S == Steering::Halves) {
            const float toward = goal >= x ? 1.f : -1.f;
            const float back = std::max(halvesCoast(-toward * v), overshoot_ - std::abs(goal - x));
            if (goal >= x) return {x - back, goal + overshoot_};
            return {goal - overshoot_, x + back};
        }
        return {std::min(x, goal) - overshoot_, std::max(x, goal) + overshoot_};
    }

    /// The most the pickups can take off the cost of a last leg that drives from x toward
    /// `goal` from step k on. With one goal the model car stays between where it starts and
    /// the goal (give or take the overshoot of its steering), so only the pickups that cross
    /// that stretch can count.
    template <Steering S> float pickupsWithin(float x, float v, float goal, int k) const {
        const int look = lookAt_[size_t(k)];
        if (look < 0 || overshoot_ < 0 || !(pickupAfter_[size_t(k)] > 0))
            return pickupAfter_[size_t(k)];
        const size_t l = size_t(look);
        // The margin covers the rounding of the model's steps and of the reaches.
        const Stretch within = stretch<S>(x, v, goal);
        const float lo = within.lo - 1e-3f, hi = within.hi + 1e-3f;
        float total = 0;
        for (const PickupSpan& p : pickups_)
            if (p.hi[l] >= lo && p.lo[l] <= hi) total += p.value[l];
        return total;
    }

    /// The least the hazards ahead must add to the cost of a last leg that drives from x
    /// toward `goal` from step k on: those it has not touched yet and cannot miss, since
    /// wherever its car can be by their last step lies within their reach. Each adds what it
    /// costs on that step; touched sooner, it costs more.
    /// Stops adding once the sum passes `enough`: more would rule out nothing more.
    template <Steering S>
    float hazardsAhead(float x, float v, float goal, int k, float enough) const {
        if (overshoot_ < 0) return 0;
        const auto gapAfter = gapCurve<S>(std::abs(goal - x));
        const Stretch within = stretch<S>(x, v, goal);
        const float near = within.lo, far = within.hi;
        float total = 0;
        for (const HazardEnd& h : hazards_) {
            // The car closes in on its goal, so a hazard it cannot miss reaches the goal.
            if (goal < h.lo || goal > h.hi || h.step < k || touched(h.thing)) continue;
            const float g = gapAfter(h.step - k);
            // The margin covers the rounding of the model's steps and of the reaches.
            const float lo = std::max(near, goal - g) - 1e-3f, hi = std::min(far, goal + g) + 1e-3f;
            if (h.lo <= lo && hi <= h.hi) {
                total += h.value;
                if (total > enough) break;
            }
        }
        return total;
    }

    /// The most the model car can be off its goal n steps after it was `gap` away, driving
    /// toward it with one goal (a leg with an overshoot limit), as a function of n.
    template <Steering S> auto gapCurve(float gap) const {
        if constexpr (S == Steering::Finger) { // closes a share speed·step of the gap each step
            return [this, gap](int n) { return gap * shrink_[size_t(n)]; };
        } else if constexpr (S == Steering::Joystick) {
            // At most half the stick's speed while the knob is at its end, then a share of the
            // gap each step.
            constexpr float kFull = 0.5f / kStickGain;
            const float step = 0.5f * speed_ * kPlanStep;
            const int toFull = gap <= kFull ? 0 : int(std::ceil((gap - kFull) / step));
            const float from = std::min(gap, kFull);
            return [this, gap, step, toFull, from](int n) {
                return n < toFull ? gap - float(n) * step : from * shrink_[size_t(n - toFull)];
            };
        } else if constexpr (S == Steering::Axes) { // full speed until inside the dead band
            const float step = overshoot_;
            const bool still = gap < kAxisDeadband;
            return [gap, step, still](int n) {
                return still ? gap : std::min(gap, std::max(gap - float(n) * step, step));
            };
        } else if constexpr (S == Steering::Halves) {
            // It does not close in step by step: anywhere within its overshoot of the stretch.
            return [](int) { return std::numeric_limits<float>::infinity(); };
        } else {
            return [gap](int) { return gap; };
        }
    }

    /// shrink_[n]: the share of its gap to the goal a finger- or stick-driven model car still
    /// has after n steps.
    void findShrink() {
        double r = 1;
        if (steering_ == Steering::Finger) r = 1 - double(speed_) * kPlanStep;
        if (steering_ == Steering::Joystick) r = 1 - double(kStickGain) * speed_ * kPlanStep;
        r = std::clamp(r, 0.0, 1.0);
        double share = 1;
        for (float& s : shrink_) {
            s = float(share);
            share *= r;
        }
    }

    /// How far the screen-half model car can get beyond the stretch between where a leg starts
    /// and its goal, this frame; negative when nothing bounds it. The car starts every leg at
    /// its speed now; it pushes toward its goal only below the top speed less the band, and
    /// pushing the other way or coasting only slows it (or turns it round slower than one
    /// push), so no leg's car is ever faster than the largest of those. Moving away from its goal
    /// (past it, or starting the wrong way) at the band's speed or more, it always holds the half
    /// that brakes; below that it may coast. Each substep the speed away is thus at most max(band,
    /// speed - push)/(1 + damping), and the distance those speeds cover bounds every excursion
    /// past the goal. It turns away from its goal on its own only by braking near it, within
    /// (push - band)/gain of it, and then moves away slower than push - band.
    float halvesReach(float speed) const {
        const double sub = double(kPlanStep) / kHalvesSubsteps;
        const double a = double(push_) * sub, c = double(damping_) * sub, band = kHalvesBand;
        if (!(a > 0) || !(c > 0) || !(a <= kHalvesTop + band) || !std::isfinite(speed)) return -1;
        // Margins cover the rounding of the model's steps in single precision.
        const double top = std::max(kHalvesTop - band + a, a) / (1 + c);
        const double s = std::max(double(std::abs(speed)), top) * 1.001 + 1e-3;
        if (s > 100) return -1;
        // The substep that carries it past where it turns, then its way on.
        const double travel = halvesGoingOn(s, s);
        // A turn near the goal leaves it moving away at no more than push - band.
        const double turn = std::max(0.0, (a - band) / kHalvesGain);
        const float turned = float(turn) + halvesCoast(float(std::max(0.0, a - band) / (1 + c)));
        return std::max(float(travel * sub * 1.01 + 1e-3), turned + 1e-3f);
    }

    /// How far the screen-half model car can go on while moving away from its goal at `speed`
    /// (0 when it is not): each substep the speed away is at most max(band, speed -
    /// push)/(1 + damping), as in halvesReach.
    float halvesCoast(float speed) const {
        if (!(speed > 0)) return 0;
        const double sub = double(kPlanStep) / kHalvesSubsteps;
        return float(halvesGoingOn(double(speed) * 1.001 + 1e-3, 0) * sub * 1.01 + 1e-3);
    }

    /// `travel` plus the speeds, substep by substep, of a screen-half model car moving away
    /// from its goal at `s`, until it stops: braking at the band's speed or more, then coasting
    /// (the speed shrinks by 1 + damping each substep). Times a substep, how far it goes on.
    double halvesGoingOn(double s, double travel) const {
        const double sub = double(kPlanStep) / kHalvesSubsteps;
        const double a = double(push_) * sub, c = double(damping_) * sub, band = kHalvesBand;
        while (s >= band) {
            s = std::max(band, s - a) / (1 + c);
            travel += s;
        }
        return travel + s / c;
    }

    /// How far past its goal the model car can go on a leg with one goal; negative when
    /// there is no such limit (the screen-half car's limit depends on its speed: halvesReach).
    float findOvershoot() const {
        switch (steering_) {
        case Steering::Finger: // closes a share speed·step of the gap each step
            return speed_ * kPlanStep < 1 ? 0.f : -1.f;
        case Steering::Joystick: // closes at most 2·speed·step of the gap each step
            return kStickGain * speed_ * kPlanStep < 1 ? 0.f : -1.f;
        case Steering::Axes: // full speed until inside the dead band
            return std::abs(speed_) * kPlanStep;
        case Steering::Halves:
            return -1;
        case Steering::None:
            return 0;
        }
        return -1;
    }

    /// Moves the model car by `h` seconds driven toward x = `goal` the way steer() drives it.
    template <Steering S> void advance(float& x, float& v, float goal, float h) const {
        if constexpr (S ==
                      Steering::Finger) { // the car's speed is the finger's offset times moveSpeed
            v = speed_ * (goal - x);
        } else if constexpr (S == Steering::Joystick) { // the knob's offset, at most 0.5, times the
                                                        // stick's speed
            v = std::clamp(kStickGain * (goal - x), -0.5f, 0.5f) * speed_;
        } else if constexpr (S == Steering::Axes) { // any axis input is full speed
            v = std::abs(goal - x) < kAxisDeadband ? 0 : std::copysign(speed_, goal - x);
        } else if constexpr (S == Steering::Halves) {
            const float sub = h / kHalvesSubsteps;
            for (int i = 0; i < kHalvesSubsteps; ++i) {
                v = (v + float(halvesPush(goal - x, v)) * push_ * sub) / (1 + damping_ * sub);
                x += v * sub;
            }
            return;
        } else {
            v = 0;
        }
        x += v * h;
    }

    /// Which half to hold (+1 right, −1 left, 0 both): speed up toward a speed that shrinks
    /// near the goal, pushing the other way to brake.
    int halvesPush(float dx, float v) const {
        const float want = std::clamp(kHalvesGain * dx, -kHalvesTop, kHalvesTop);
        if (std::abs(want - v) < kHalvesBand) return 0;
        return want > v ? 1 : -1;
    }

    // ---- the player's hands ----
    void steer(float target) {
        Input& in = game_.input();
        const vec2 p = vec2(car_.position());
        switch (steering_) {
        case Steering::Finger: {
            const vec3 s = game_.worldToScreen({target, p.y, 0});
            touch(in, 0, {s.x, s.y});
            break;
        }
        case Steering::Joystick: {
            // The car moves along -d in its own axes: away from the pointer's side of the base
            // point, or toward it when the car is turned half round.
            const float along = (car_.rotation() * vec3(-1, 0, 0)).x < 0 ? -1.f : 1.f;
            const float d = std::clamp(along * (target - p.x) * kStickGain, -0.5f, 0.5f);
            const vec3 s = game_.worldToScreen({pointA_.x + d, p.y, 0});
            lastPointer_ = {s.x, s.y};
            if (!pointer_) {
                in.pointerPress({s.x, s.y});
                pointer_ = true;
            } else {
                in.pointerMove({s.x, s.y});
            }
            break;
        }
        case Steering::Axes: {
            const float dx = target - p.x;
            in.setAxis("Horizontal", std::abs(dx) < kAxisDeadband ? 0.f : (dx > 0 ? 1.f : -1.f));
            break;
        }
        case Steering::Halves:
            steerByHalves(in, halvesPush(target - p.x, car_.body().velocity().x));
            break;
        case Steering::None:
            break;
        }
    }

    /// One finger on the side to push toward; both halves held to coast.
    void steerByHalves(Input& in, int push) {
        const float w = game_.screenSize().x;
        if (push == 0) {
            touch(in, 0, {w * 0.25f, 100});
            touch(in, 1, {w * 0.75f, 100});
            return;
        }
        touch(in, 0, {push > 0 ? w * 0.75f : w * 0.25f, 100});
        if (second_) {
            in.touchUp(1, {w * 0.75f, 100});
            second_ = false;
        }
    }

    void touch(Input& in, int id, vec2 at) {
        lastTouch_[id == 0 ? 0 : 1] = at;
        bool& down = id == 0 ? first_ : second_;
        if (!down) {
            in.touchDown(id, at);
            down = true;
        } else {
            in.touchMove(id, at);
        }
    }

    /// Taps "z" when an enemy is ahead in the car's lane.
    void fire() {
        Input& in = game_.input();
        if (keyHeld_) {
            in.releaseKey("z");
            keyHeld_ = false;
        }
        if (cooldown_ > 0) {
            --cooldown_;
            return;
        }
        const vec2 p = vec2(car_.position());
        for (const Thing& t : things_)
            if (t.shootable && std::abs(t.pos.x - p.x) < t.half.x + 0.2f && t.pos.y > p.y + 0.8f &&
                t.pos.y < p.y + 6) {
                in.pressKey("z");
                keyHeld_ = true;
                cooldown_ = 12;
                return;
            }
    }

    Game& game_;
    bool exhaustive_; ///< every plan scored to the end: what the bounded search must match
    SceneObject car_;
    Steering steering_ = Steering::None;
    bool shooter_ = false;
    float speed_ = 4;
    float push_ = 0;    ///< speed a held half adds per second (the screen-half car)
    float damping_ = 0; ///< the screen-half car's body damping
    vec2 pointA_{0, 0};
    float roadSpeed_ = 3;
    float lastTarget_ = 0;
    bool first_ = false, second_ = false, pointer_ = false, keyHeld_ = false;
    vec2 lastTouch_[2] = {vec2(0), vec2(0)}, lastPointer_{0, 0}; ///< where a lift lets go
    int cooldown_ = 0;
    uint64_t frame_ = 0;
    std::vector<float> delayed_; ///< the targets chosen but not yet acted on, oldest at delayAt_
    size_t delayAt_ = 0;
    std::vector<Thing> things_;
    struct Crossing {
        uint32_t thing;
        float x, reach, value;
    };
    std::vector<Crossing> crossings_;
    std::vector<StepRun> levelWith_; ///< per thing: the steps it is level with the car
    std::vector<uint32_t> stepStart_;
    std::vector<uint32_t> fillAt_;   ///< per step: where its next crossing goes, while finding them
    std::vector<float> pickupAfter_; ///< per step: the most the pickups still to come are worth
    /// Where a pickup can be touched from one of the steps a last leg starts at on: across
    /// which stretch, and for how much at most.
    struct PickupSpan {
        float lo[kLooks], hi[kLooks], value[kLooks];
    };
    std::vector<PickupSpan> pickups_;
    std::vector<int> pickupOf_; ///< per thing: its place in pickups_, -1, or -2 for a hazard
    /// A hazard's last crossing in the horizon: the stretch of road it reaches then, and what
    /// touching it costs on that step.
    struct HazardEnd {
        uint32_t thing;
        int step;
        float lo, hi, value;
    };
    std::vector<HazardEnd> hazards_;
    float shrink_[kSteps + 1] = {};
    /// The steps a leg can look at the pickups again, in order: 0, the switch steps and
    /// kLookAgain; lookAt_ gives each step's place among them, or -1.
    int legStart_[kLooks] = {};
    std::vector<int> lookAt_;
    std::vector<int> nextLook_; ///< per step: the first look step after it, or kSteps
    float overshoot_ = -1;
    std::vector<float> pickupSeen_; ///< per thing, while finding pickupAfter_
    std::vector<uint32_t> hits_;    ///< the things the plan being scored has touched
    std::vector<uint8_t> hitMark_;  ///< per thing: whether it is in hits_
    std::vector<Plan> plans_;
    size_t singles_ = 0; ///< plans_ starts with this many single-goal plans
    std::vector<Fork> forks_;
    int switchStep_[2] = {};
    float bestCost_ = 0;
    size_t bestIndex_ = 0;
    size_t lastBest_ = std::numeric_limits<size_t>::max(); ///< last frame's best plan
    std::vector<vec2> seenPos_;
    std::vector<uint32_t> seenGen_;
    std::vector<uint64_t> seenFrame_;
};

/// A store delay longer than any level: the store is written once, when its game ends.
constexpr double kNoWriteUntilTheEnd = 86400;

/// The result the level's referee announced in the frame that ended last, if any: the run
/// ends on it. A frame that brings both keeps the later one.
struct Outcome {
    bool over = false, won = false;
    int stars = 0;
};
Outcome announcedOutcome(const Game& game) {
    Outcome o;
    for (const GameEvent& e : game.events().lastFrame()) {
        if (e.kind != GameEvent::Kind::Won && e.kind != GameEvent::Kind::GameOver) continue;
        o.over = true;
        o.won = e.kind == GameEvent::Kind::Won;
        o.stars = o.won ? e.value : 0;
    }
    return o;
}

} // namespace

UIManager* findReferee(Game& game) {
    for (uint32_t i = 0; i < game.poolSize(); ++i) {
        const ObjectData& d = game.dataAt(i);
        if (!d.alive || d.isTemplate) continue;
        if (auto* u = game.handle(i).get<UIManager>()) return u;
    }
    return nullptr;
}

struct LevelPilot::Impl : Autopilot {
    using Autopilot::Autopilot;
};
LevelPilot::LevelPilot(Game& game, bool exhaustive)
    : impl_(std::make_unique<Impl>(game, exhaustive)) {}
LevelPilot::~LevelPilot() = default;
void LevelPilot::beforeFrame() { impl_->beforeFrame(); }
void LevelPilot::steerToward(float goal) { impl_->steerToward(goal); }
void LevelPilot::letGo() { impl_->letGo(); }
float LevelPilot::carX() { return impl_->carX(); }
std::string LevelPilot::controllerName() const { return impl_->controllerName(); }
void LevelPilot::setReactionDelay(double seconds, double dt) {
    impl_->setReactionDelay(seconds, dt);
}

namespace {

/// The autopilot's side of each frame of `lanerush check --play`: its hands (or a non-player's)
/// before the frame, the level's result after it.
class PilotHooks : public FrameHooks {
  public:
    PilotHooks(Game& game, const AutopilotOptions& options, PlayResult& result)
        : game_(game), options_(options), result_(result), scene_(game.sceneName()),
          pilot(game, options.exhaustive) {
        if (options.reactionDelay > 0) pilot.setReactionDelay(options.reactionDelay, options.dt);
    }
    bool beforeFrame(uint64_t frame) override {
        if (options_.nonPlayer)
            options_.nonPlayer->beforeFrame(pilot, frame - 1, options_.dt);
        else if (!options_.idle)
            pilot.beforeFrame();
        return true;
    }
    bool afterFrame(uint64_t frame) override {
        result_.frames = frame;
        if (game_.sceneName() != scene_) return false; // a rule left the level
        if (!referee_) referee_ = findReferee(game_);
        if (!referee_) return false;
        const Outcome o = announcedOutcome(game_);
        if (!o.over) return true;
        result_.won = o.won;
        result_.stars = o.stars;
        return false;
    }

  private:
    Game& game_;
    const AutopilotOptions& options_;
    PlayResult& result_;
    const std::string scene_;
    UIManager* referee_ = nullptr;

  public:
    LevelPilot pilot;
};

} // namespace

PlayResult playLevel(const std::string& level, const std::vector<std::filesystem::path>& sceneDirs,
                     const AutopilotOptions& options) {
    PlayResult r;
    r.level = level;
    DriverOptions d;
    d.scene = level;
    d.seed = options.seed;
    d.sceneDirs = sceneDirs;
    d.memoryPrefs = true;
    d.sceneCache = options.sceneCache;
    // Nobody reads the throwaway store of a checked level while it plays: writing it only
    // when the game ends spares every run the disk work of each new high score (most of the
    // check's system time, and contention between the threads of the pool).
    d.storeDelay = kNoWriteUntilTheEnd;
    d.frameLimit = options.maxFrames; // a level still running then counts as lost
    auto driver = GameDriver::open(std::move(d), nullptr, nullptr, std::cerr);
    if (!driver) return r;
    Game& game = driver->game();
    PilotHooks hooks(game, options, r);
    driver->setHooks(&hooks);
    if (options.recorder) driver->record(options.recorder);
    if (options.maxFrames) driver->run(options.dt);
    driver->record(nullptr);
    driver->setHooks(nullptr);
    r.score = game.shared<UIManagerState>().score.get();
    r.controller = hooks.pilot.controllerName();
    return r;
}

int recordLevel(const std::string& level, const std::vector<std::filesystem::path>& sceneDirs,
                const std::string& file, std::ostream& out, std::ostream& err) {
    InputRecorder recorder;
    AutopilotOptions options;
    options.recorder = &recorder;
    PlayResult r = playLevel(level, sceneDirs, options);
    if (r.frames == 0) {
        err << "lanerush check: cannot load " << safeLine(quotedText(level)) << "\n";
        return 2;
    }
    std::ofstream f(file, std::ios::binary);
    f << recorder.text(r.frames, "the autopilot's run of " + level +
                                     ": replay with `lanerush run " + level + " --frames " +
                                     std::to_string(r.frames) + " --input FILE`");
    if (!f) {
        err << "lanerush check: cannot write " << safeLine(file) << "\n";
        return 2;
    }
    out << level << ": " << (r.won ? "won" : "lost") << ", score " << r.score << ", " << r.frames
        << " frames, recorded in " << file << "\n";
    return r.won ? 0 : 1;
}

} // namespace lr
