// The pressure that rises through a level: rows of barriers with a gap (gates) and cars that
// come down anywhere across the road (strays), in stages from the level table.
//
// Gates and strays keep to the traffic's beat: their spawners count whole multiples of the
// traffic period and sit half a place of the lane stagger above a lane's spawner (gates
// and strays each in a place of their own), so they always come down between two rows of
// traffic, never level with a car or with each other. A kind comes in stages: the spawner
// of a later stage sits whole periods higher up the road, so it starts later, and its
// copies fall into the beats the earlier stages leave free, so every stage adds to them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/tags.h"
#include "tools/scenegen_level.h"

namespace lr::gen {
namespace {

constexpr float kBarrierDepth = 0.35f;
constexpr float kStrayBand = 2.45f; // strays reach the edge strips: the car parks at ±2.5 at most

class Pressure {
  public:
    explicit Pressure(Level& level) : level_(level) {}

    void add() {
        if (level_.row.has("gates")) addStages(level_.row.raw("gates"), &Pressure::addGateStage);
        if (level_.row.has("strays")) addStages(level_.row.raw("strays"), &Pressure::addStrayStage);
    }

  private:
    /// How high the spawner of stage `stage` (from 0) of a kind that spawns every `every`
    /// traffic periods, in stagger place `slot` + ½, sits so that its first copy reaches the
    /// car about `arrive` seconds into the level.
    float stageY(int every, int stage, int slot, float arrive) const {
        const float y0 =
            kSpawnY + level_.period * level_.speed * (float(slot) + 0.5f) / float(level_.slots);
        const float first = float(every) * level_.period + (y0 - kPlayerY) / level_.speed;
        int later = std::max(0, int(std::lround((arrive - first) / level_.period)));
        while (later % every != stage % every)
            ++later;
        return y0 + float(later) * level_.period * level_.speed;
    }

    /// The four places of a gate's gap: between two lanes of traffic (a gap on a lane would
    /// be shut by the lane's next car), or beside the outer lanes where the road is wide.
    std::array<float, 4> gapPlaces() const {
        std::vector<float> lanes = level_.laneXs;
        std::sort(lanes.begin(), lanes.end());
        std::vector<float> places;
        if (!lanes.empty() && lanes.front() > -1.2f) places.push_back(lanes.front() - 1.0f);
        for (size_t i = 1; i < lanes.size(); ++i)
            places.push_back(0.5f * (lanes[i - 1] + lanes[i]));
        if (!lanes.empty() && lanes.back() < 1.2f) places.push_back(lanes.back() + 1.0f);
        if (places.empty()) places.push_back(0);
        std::array<float, 4> four{};
        for (size_t i = 0; i < four.size(); ++i)
            four[i] = places[i % places.size()];
        return four;
    }

    /// Each stage of a kind that spawns every `every` traffic periods, as many as fit in them.
    template <class AddStage> void addStages(const json& kind, AddStage addStage) {
        const int every = std::max(1, level_.row.whole(kind["every"]));
        int stage = 0;
        for (const json& values : kind["stages"])
            if (stage < every) (this->*addStage)(values, every, stage++);
    }

    /// Rows of barriers from wall to wall but for one gap, at one of four places picked at
    /// random for every row: the edge strips are always closed, the way through moves.
    void addGateStage(const json& g, int every, int stage) {
        const float gap = level_.row.spread(g["gap"]);
        const float inner = kWallX - 0.25f - 0.02f; // just clear of the walls' inner faces
        json list = json::array();
        for (float centre : gapPlaces()) {
            json bars = json::array();
            const float spans[2][2] = {{-inner, centre - gap * 0.5f}, {centre + gap * 0.5f, inner}};
            for (const auto& sp : spans) {
                const float w = sp[1] - sp[0];
                bars.push_back(
                    {{"name", sp[0] < centre ? "BarrierLeft" : "BarrierRight"},
                     {"tag", tags::kEnemy},
                     {"position", vec(0.5f * (sp[0] + sp[1]), 0)},
                     {"body", movingBody(50, 5)},
                     {"box", solidBox(w, kBarrierDepth)},
                     {"children", json::array({{{"name", "Look"},
                                                {"rotation", 90},
                                                {"sprite", withPicture(sprite(colour(1, 1, 1),
                                                                              kBarrierDepth, w, 3),
                                                                       "barrier")}}})}});
            }
            // The row rides the road; the clean-up area takes it off as a street piece.
            json row = {{"tag", tags::kStreet},
                        {"body", movingBody(0.01f)},
                        {"box", triggerBox(5, 0.2f)},
                        {"behaviours",
                         json::array({{{"type", "Moveritems"}, {"s", -stepFor(level_.speed, 1)}}})},
                        {"children", bars}};
            char name[32];
            std::snprintf(name, sizeof name, "Gate%d_%+.2f", stage + 1, double(centre));
            list.push_back(level_.addTemplate(name, row));
        }
        json s = level_.spawner("Gates" + std::to_string(stage + 1), spawnerKind("fireside"), 0,
                                float(every) * level_.period, list, 1);
        s["position"] =
            vec(0, stageY(every, stage, 0, level_.row.spread(g["from"]) * level_.length));
        level_.objects.push_back(s);
    }

    /// Cars that come down anywhere across the road, edges and gaps between lanes included.
    void addStrayStage(const json& st, int every, int stage) {
        const SpawnerKind& k = spawnerKind("carspawnergems");
        const float scale = k.scaleX * kSpawnerScale;
        json list = json::array();
        for (int t = 0; t < 4; ++t) {
            const std::string name = "Stray" + std::string(1, char('A' + t));
            if (level_.templates.contains(name)) {
                list.push_back("@" + name);
                continue;
            }
            // The spawner does not turn its copies: the car's picture is a child turned a
            // quarter so that it points down the road like the lanes' cars.
            json look = {{"name", "Look"},
                         {"rotation", 90},
                         {"sprite", withPicture(sprite(colour(1, 1, 1), kCarLength / scale,
                                                       kCarWidth / scale, 3),
                                                "enemy" + std::to_string(t % 6 + 1))}};
            json car = {
                {"tag", tags::kEnemy},
                {"body", movingBody(50, 5)},
                {"box", solidBox(kCarWidth / scale, kCarLength / scale)},
                {"behaviours",
                 json::array(
                     {{{"type", "Moveritems"}, {"s", -stepFor(level_.speed, kSpawnerScale)}},
                      {{"type", "enemy"}, {"buzz", "Player"}, {"xxx", 0.1f}, {"xx", 0.1f}}})},
                {"children", json::array({look})}};
            list.push_back(level_.addTemplate(name, car));
        }
        json s = level_.spawner("Strays" + std::to_string(stage + 1), k, 0,
                                float(every) * level_.period, list);
        s["behaviours"][0]["maxpos"] = kStrayBand;
        s["position"] =
            vec(0, stageY(every, stage, 1, level_.row.spread(st["from"]) * level_.length));
        level_.objects.push_back(s);
    }

    Level& level_;
};

} // namespace

void addPressure(Level& level) { Pressure(level).add(); }

} // namespace lr::gen
