#include "world/contact_rules.h"

#include <string>

#include "core/level_score.h"
#include "host/format.h"
#include "host/game.h"
#include "player/camera_state.h"
#include "world/movers.h"
#include "world/spawners.h"

namespace lr {

namespace {
constexpr Colour kCrashedGrey{0.37f, 0.37f, 0.37f, 1};
constexpr Colour kTransparent{0, 0, 0, 0};
constexpr Colour kWhite{1, 1, 1, 1};
constexpr int32_t kPickupScore = 1000;
constexpr double kPickupRemoval = 0.01; // seconds
constexpr int32_t kEnemyPenalty = 100;
constexpr float kShakeSeconds = 3;
constexpr float kCrashed = 2;        // emtiaz.s once the car has crashed into an enemy
constexpr double kRailRemoval = 1;   // seconds
constexpr float kThrownBack = -15;   // step of a car hit by a rail, per frame
constexpr double kDestrLifetime = 2; // seconds
constexpr double kGoLifetime = 4;    // seconds
constexpr int32_t kResultEnd = LevelResult::kEndReached;
constexpr int32_t kResultLost = LevelResult::kLost;

// An empty field ends the hook at the step that needs it: these helpers say whether the step
// could be done, so a rule reads `if (!show(bomb)) return;`.
bool show(SceneObject o, bool on = true) {
    if (!o) return false;
    o.setActive(on);
    return true;
}
bool setSpriteColour(SceneObject o, Colour c) {
    Sprite* sp = o.sprite();
    if (!sp) return false;
    sp->colour = c;
    return true;
}
} // namespace

// ---------------------------------------------------------------- emtiaz

void emtiaz::begin() {
    if (!show(fade, false) || !show(bomb, false)) return;
    show(bomb2, false);
}

void emtiaz::tick() {
    if (s == kCrashed) car.rotateZ(turn * deltaTime());
}

void emtiaz::hitBegin(SceneObject other) {
    const std::string& tag = other.tag();
    if (tag == tags::kEnemy && !crashIntoEnemy(other)) return;
    if (tag == tags::kRail && !crashIntoRail(other)) return;
    if (tag == tags::kEmtiaz) {
        shared<UIManagerState>().score += kPickupScore;
        announce(GameEvent::Kind::Pickup, other, kPickupScore);
        remove(other, kPickupRemoval);
    }
}

bool emtiaz::crashIntoEnemy(SceneObject other) {
    s = kCrashed;
    announce(GameEvent::Kind::Crash, other);
    start(crashSequence());
    if (!show(bomb) || !show(bomb2)) return false;
    return setSpriteColour(car, kCrashedGrey);
}

bool emtiaz::crashIntoRail(SceneObject other) {
    announce(GameEvent::Kind::Crash, other);
    if (!show(bomb) || !show(bomb2) || !setSpriteColour(car, kCrashedGrey)) return false;
    setResult(kResultLost);
    return true;
}

void emtiaz::zoneEnter(SceneObject other) {
    const std::string& tag = other.tag();
    if (tag == tags::kLeadernumber) {
        l = true;
        UIManagerState& ui = shared<UIManagerState>();
        ui.leadernumber -= 1;
        l = false;
        announce(GameEvent::Kind::LifeLost, {}, ui.leadernumber);
    }
    if (tag == tags::kEnd) setResult(kResultEnd);
    if (tag == tags::kShake) startShake();
}

void emtiaz::setResult(int32_t sa) {
    l = true;
    shared<UIManagerState>().sa = sa;
    l = false;
}

bool emtiaz::startShake() {
    shared<CameraShakeState>().shakeDuration = kShakeSeconds;
    if (!show(fade)) return false;
    start(fadeSequence());
    return true;
}

// Each enemy contact runs its own; earlier ones are not cancelled.
Sequence emtiaz::crashSequence() {
    co_await wait(sec);
    setResult(kResultLost);
}

// Each shake zone runs its own: the first to end hides the fade, whatever the others do.
Sequence emtiaz::fadeSequence() {
    co_await wait(sec);
    show(fade, false);
}

// ---------------------------------------------------------------- enemy

void enemy::hitBegin(SceneObject other) {
    if (other.tag() != tags::kBuzz) {
        restoreBuzz(-1);
        return;
    }
    if (!buzz) return;
    buzz.setBoxEnabled(false, buzzBox(other));
    l = true;
    shared<UIManagerState>().score -= kEnemyPenalty;
    l = false;
    announce(GameEvent::Kind::Hit, other, kEnemyPenalty);
    start(blinkSequence());
}

void enemy::hitEnd(SceneObject other) {
    if (other.tag() == tags::kBuzz) restoreBuzz(buzzBox(other));
}

// When buzz itself is the object touched, only its box that touched is switched; otherwise
// (buzz is another object, or the hook was not called by a contact) every box of buzz.
int enemy::buzzBox(SceneObject other) const { return other == buzz ? otherBox() : -1; }

bool enemy::restoreBuzz(int box) {
    if (!buzz) return false;
    buzz.setBoxEnabled(true, box);
    buzz.setActive(true);
    return true;
}

bool enemy::setBuzzColour(Colour c) { return setSpriteColour(buzz, c); }

// Alternates transparent and white after each delay; a second touch runs a second one
// alongside. Ends early once buzz has no sprite to colour.
Sequence enemy::blinkSequence() {
    static constexpr float enemy::*kDelays[] = {
        &enemy::xxx,    &enemy::xx,      &enemy::xxxx,      &enemy::xxxxx,
        &enemy::xxxxxx, &enemy::xxxxxxx, &enemy::xxxxxxxxx, &enemy::xxxxxxxxxx};
    for (size_t i = 0; i < std::size(kDelays); ++i) {
        co_await wait(this->*kDelays[i]);
        if (!setBuzzColour(i % 2 == 0 ? kTransparent : kWhite)) co_return;
    }
}

// ---------------------------------------------------------------- clean-up and utilities

void destroy3::hitBegin(SceneObject other) {
    const std::string& tag = other.tag();
    if (tag == tags::kEnemy || tag == tags::kEmtiaz) remove(other);
    if (tag == tags::kRail) remove(other, kRailRemoval);
}

void destroy3::zoneEnter(SceneObject other) {
    if (other.tag() == tags::kStreet) remove(other);
}

void destroyinrail::zoneEnter(SceneObject other) {
    if (other.tag() == tags::kRail) remove(object());
}

void destroyinrail2::begin() { setCarStep(ss); }

void destroyinrail2::hitBegin(SceneObject other) {
    if (other.tag() != tags::kRail) return;
    if (!setSpriteColour(car, kCrashedGrey) || !show(s1)) return;
    setCarStep(kThrownBack);
}

bool destroyinrail2::setCarStep(float step) {
    auto* mover = car.get<Moveritemsenemy>();
    if (!mover) return false;
    mover->s = step;
    return true;
}

// Asked every frame; a pending removal is never postponed.
void destr::tick() { remove(object(), kDestrLifetime); }

namespace {
// Which tag pauses which car spawner field of a rail area.
struct RailLane {
    const char* tag;
    SceneObject rail::*spawner;
};
constexpr RailLane kRailLanes[] = {{tags::kInsattiatecar1, &rail::insattiatecar1},
                                   {tags::kInsattiatecar2, &rail::insattiatecar2},
                                   {tags::kInsattiatecar3, &rail::insattiatecar3}};
} // namespace

void rail::zoneEnter(SceneObject other) { switchSpawner(other, false); }
void rail::zoneExit(SceneObject other) { switchSpawner(other, true); }

void rail::switchSpawner(SceneObject other, bool on) {
    for (const RailLane& lane : kRailLanes) {
        if (other.tag() != lane.tag) continue;
        if (auto* spawner = (this->*lane.spawner).get<carspawner>()) spawner->setEnabled(on);
    }
}

void go::tick() {
    sss = 1 - sss;
    own = object().label();
    Label* target = s.label();
    if (!own || !target) return;
    target->colour = Colour(own->colour.r, own->colour.g, own->colour.b, sss);
    remove(object(), kGoLifetime);
}

void leaderboard::begin() {
    s = random().range(1, 6);
    if (Label* text = before.label()) text->text = formatInt(s);
}

void leaderboard::hitBegin(SceneObject other) {
    if (other.tag() == tags::kEnemy) remove(other);
}

} // namespace lr
