// The level under construction: what its parts share (spawners, templates, the lanes' stagger).
#include "tools/scenegen_level.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "core/progress_keys.h"

namespace lr::gen {
namespace {

// The scales here are fixed local ones: sizedFor divides by them, and spawner adds the threshold
// to the timer.
constexpr std::array<SpawnerKind, 7> kKinds{{
    {"carspawner", "carsenemy", 17, 19, true, 0, 4},
    {"carspawnerbest", "carsenemy", 21, 25, true, 3, 4},
    {"carspawnerenemy", "carsenemy", 21, 25, true, 3, 2},
    {"carspawnergems", "carsenemy", 106.6667f, 106.6667f, false, 3, 4},
    {"streetinstantiat", "street", 1, 1, false, 0, 4},
    {"fireinstat", "fire", 66.66666f, 66.66666f, false, 0, 1},
    {"fireside", "fire", 1, 1, false, 0, 4},
}};

} // namespace

// Exact match only. An unknown name throws, which stops generation; the reference points into a
// constant table and stays valid.
const SpawnerKind& spawnerKind(const std::string& name) {
    for (auto& k : kKinds)
        if (name == k.name) return k;
    throw std::runtime_error("level table: no spawner named " + name);
}

float wholeFrames(float period) {
    // At least one frame, so a zero period still gives a positive countdown.
    const float frames = std::max(1.0f, std::round(period * kFrameRate));
    // For example, 0.5 s is 30 frames and gives 29.5 / 60, about 0.492 s.
    return (frames - 0.5f) / kFrameRate;
}

json sizedFor(const SpawnerKind& k, float spawnerScale, float w, float h, json c, int order) {
    // For carspawnerbest at 0.04 this is 0.84 by 1.0, so a car 0.55 wide and 1.0 long gets lx 1.19
    // and ly 0.55.
    const float sx = k.scaleX * spawnerScale, sy = k.scaleY * spawnerScale;
    // A quarter turn puts the copy's own x along the road.
    const float lx = k.quarterTurn ? h / sx : w / sx, ly = k.quarterTurn ? w / sy : h / sy;
    return {{"sprite", sprite(std::move(c), lx, ly, order)}, {"box", solidBox(lx, ly)}};
}

// Only a reference to the row is kept, so the row must outlive the level.
Level::Level(const LevelRow& r)
    : row(r), look(chapterLook(r.chapterName())), speed(r.number("speed")),
      length(r.number("length")), controller(r.text("controller")) {}

std::string Level::self() const { return keys::level(row.level()); }
bool Level::isLast() const { return row.level() >= keys::kLastLevel; }
std::string Level::next() const {
    return keys::level(isLast() ? keys::kLastLevel : row.level() + 1);
}

std::string Level::addTemplate(const std::string& name, json t) {
    // A name used again replaces the earlier template for every reference to it; addStrayStage
    // therefore checks before adding.
    templates[name] = std::move(t);
    return "@" + name;
}

json Level::spawner(const std::string& name, const SpawnerKind& k, float x, float every, json list,
                    float scale) const {
    json b = {{"type", k.name},
              {k.listField, std::move(list)},
              {"delayTimer", wholeFrames(every) + k.threshold}};
    // addStrayStage overwrites this through behaviours[0], so this behaviour must stay first.
    if (std::string(k.name) != "fireside") b["maxpos"] = row.number("gemBand");
    return {{"name", name},
            {"position", vec(x, kSpawnY)},
            {"scale", scale},
            {"behaviours", json::array({b})}};
}

// The distance traffic covers in slot / slots of a period: period 3, speed 4 and slot 1 of 4 give
// 3 units.
float Level::staggered(int slot) const { return period * speed * float(slot) / float(slots); }

} // namespace lr::gen
