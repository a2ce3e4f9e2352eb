// What the level table adds to a chapter's road besides the traffic: burning patches or
// bumps, patrols, bullets, drifting cones, rail barriers and oil beside the car.
#include <array>
#include <string>
#include <utility>

#include "core/tags.h"
#include "tools/scenegen_level.h"

namespace lr::gen {
namespace {

class Hazards {
  public:
    explicit Hazards(Level& level) : level_(level) {}

    void add() {
        const LevelRow& row = level_.row;
        if (row.has("fire")) addFire();
        if (row.has("patrol")) addPatrol();
        if (row.has("bullets")) addBullets();
        if (row.has("drifters")) addDrifters();
        if (row.has("railBlocks")) addRailBlocks();
        if (row.flag("sidezones")) addSideZones();
    }

  private:
    /// Burning patches (a life each) or bumps (a shake) anywhere across the road.
    void addFire() {
        const json& f = level_.row.raw("fire");
        const std::string tag = f["tag"].get<std::string>();
        const bool life = tag == tags::kLeadernumber;
        const SpawnerKind& k = spawnerKind("fireinstat");
        const float w = 0.9f / (k.scaleX * kFireScale), h = 0.45f / (k.scaleY * kFireScale);
        json patch = {
            {"tag", tag},
            {"sprite", withPicture(sprite(colour(1, 1, 1), w, h, 1), life ? "fire" : "bump")},
            {"body", movingBody(0.01f)},
            {"box", triggerBox(w, h)},
            // The copy is scaled 66.7 by the spawner; its step is in the spawner's units.
            {"behaviours",
             json::array(
                 {{{"type", "Mover"}, {"s", -stepFor(level_.speed, kFireScale)}, {"l", 0}}})}};
        const std::string ref = level_.addTemplate(life ? "Fire" : "Bump", patch);
        json s = level_.spawner(life ? "Fires" : "Bumps", k, 0, level_.row.spread(f["period"]),
                                json::array({ref}), kFireScale);
        level_.objects.push_back(s);
    }

    /// Rows in which a walker patrols between the two wall areas while the row comes down.
    void addPatrol() {
        const json& p = level_.row.raw("patrol");
        const std::string walker = p["walker"].get<std::string>();
        const float speed = level_.row.spread(p["speed"]);
        const std::array<std::pair<float, float>, 4> starts{
            {{-1.6f, 1}, {1.6f, -1}, {-0.4f, -1}, {0.6f, 1}}};
        json list = json::array();
        for (size_t i = 0; i < starts.size(); ++i) {
            json w = {
                {"name", "Walker"},
                {"tag", tags::kEnemy},
                {"position", vec(starts[i].first, 0)},
                {"scale", vec3(3.225807f * starts[i].second, 0.6024097f, 0)},
                {"sprite", withPicture(sprite(colour(1, 1, 1), 0.25f, 1.0f, 3), "rider")},
                {"body", movingBody(50, 5)},
                {"box", solidBox(0.25f, 1.0f)},
                {"behaviours",
                 json::array(
                     {{{"type", walker}, {"z", speed * starts[i].second}},
                      {{"type", "enemy"}, {"buzz", "Player"}, {"xxx", 0.1f}, {"xx", 0.1f}}})}};
            // The row rides the road all the way past the car (a Mover would take it off the
            // road after 5 s, before it arrives); the clean-up area takes it as a street piece.
            json row = {{"tag", tags::kStreet},
                        {"body", movingBody(0.01f)},
                        {"box", triggerBox(5, 0.2f)},
                        {"behaviours",
                         json::array({{{"type", "Moveritems"}, {"s", -stepFor(level_.speed, 1)}}})},
                        {"children", json::array({w})}};
            list.push_back(level_.addTemplate("PatrolRow" + std::to_string(i + 1), row));
        }
        json patrols =
            level_.spawner("Patrols", spawnerKind("fireside"), 0, level_.period, list, 1);
        patrols["position"] = vec(0, kSpawnY + level_.staggered(level_.slots - 1));
        level_.objects.push_back(patrols);
        for (int side : {-1, 1})
            level_.objects.push_back({{"name", side < 0 ? "PatrolWallLeft" : "PatrolWallRight"},
                                      {"tag", side < 0 ? tags::kDivarechap : tags::kDivarerast},
                                      {"position", vec(2.5f * float(side), 0)},
                                      {"box", triggerBox(0.1f, 20)}});
    }

    /// Guns above the road that fire bullets down at random moments.
    void addBullets() {
        const json& b = level_.row.raw("bullets");
        const float scale = 0.5f;
        json bullet = {{"tag", tags::kEnemy},
                       {"sprite", withPicture(sprite(colour(1, 1, 1), 2, 1, 5), "bullet")},
                       {"body", movingBody(1, 5)},
                       {"box", solidBox(2, 1)},
                       {"behaviours", json::array({{{"type", "Mover"},
                                                    {"s", -stepFor(b.value("speed", 5.0f), scale)},
                                                    {"l", 0}}})}};
        const std::string ref = level_.addTemplate("Bullet", bullet);
        int i = 0;
        for (auto& x : b["emitters"])
            level_.objects.push_back(
                {{"name", "BulletGun" + std::to_string(++i)},
                 {"position", vec(x.get<float>() - 0.25f, 6.0f)},
                 {"scale", scale},
                 {"behaviours", json::array({{{"type", "instantiatbullet"},
                                              {"z", ref},
                                              {"l", 0.3f},
                                              {"p", level_.row.whole(b["faces"])}}})}});
    }

    /// Cones that drift sideways while they come down: touching one costs points.
    void addDrifters() {
        const json& d = level_.row.raw("drifters");
        json list = json::array();
        const std::array<std::pair<float, float>, 4> starts{
            {{-2.0f, 1}, {2.0f, -1}, {-1.0f, 1}, {1.0f, -1}}};
        for (size_t i = 0; i < starts.size(); ++i) {
            json cone = {
                {"name", "Cone"},
                {"position", vec(starts[i].first, 0)},
                {"sprite", withPicture(sprite(colour(1, 1, 1), 0.4f, 0.4f, 3), "cone")},
                {"body", movingBody(1, 5)},
                {"box", solidBox(0.4f, 0.4f)},
                {"behaviours",
                 json::array(
                     {{{"type", "Moverplanets"}, {"s", starts[i].second * 0.6f / kFrameRate}},
                      {{"type", "enemy"}, {"buzz", "Player"}, {"xxx", 0.1f}, {"xx", 0.1f}}})}};
            json row = {
                {"behaviours",
                 json::array({{{"type", "Mover"}, {"s", -stepFor(level_.speed, 1)}, {"l", 0}}})},
                {"children", json::array({cone})}};
            list.push_back(level_.addTemplate("ConeRow" + std::to_string(i + 1), row));
        }
        json s = level_.spawner("Cones", spawnerKind("fireside"), 0, level_.row.spread(d["period"]),
                                list, 1);
        s["position"] = vec(0, kSpawnY + 0.5f);
        level_.objects.push_back(s);
    }

    /// Barriers tagged "rail" that come down faster than the traffic: a crash ends the level,
    /// and a car they catch is thrown off the road.
    void addRailBlocks() {
        const json& r = level_.row.raw("railBlocks");
        const SpawnerKind& k = spawnerKind("carspawnerenemy");
        json block = sizedFor(k, kSpawnerScale, 1.3f, 0.3f, colour(1, 1, 1), 3);
        block["sprite"]["picture"] = "barrier";
        block["tag"] = tags::kRail;
        block["body"] = movingBody(200, 5);
        block["behaviours"] = json::array(
            {{{"type", "Moveritemsenemy"}, {"s", -stepFor(level_.speed * 1.25f, kSpawnerScale)}}});
        const std::string rail = level_.addTemplate("RailBlock", block);
        const std::string gem =
            level_.addTemplate("Gem_carspawnerenemy", gemTemplate(level_, k, kSpawnerScale));
        int i = 0;
        for (auto& x : r["lanes"]) {
            ++i;
            const float period = level_.row.spread(r["period"]) * (i == 1 ? 1.0f : 1.3f);
            level_.objects.push_back(level_.spawner("RailBlocks" + std::to_string(i), k,
                                                    x.get<float>(), period,
                                                    json::array({rail, gem})));
        }
    }

    /// Oil on both road edges beside the car, switched at random: driving into it costs a life.
    void addSideZones() {
        for (int side : {-1, 1})
            level_.objects.push_back(
                {{"name", side < 0 ? "OilLeft" : "OilRight"},
                 {"tag", tags::kLeadernumber},
                 {"active", false},
                 {"position", vec(2.15f * float(side), kPlayerY)},
                 {"sprite", withPicture(sprite(colour(1, 1, 1), 0.6f, 1.6f, -1), "oil")},
                 {"box", triggerBox(0.6f, 1.6f)}});
        level_.objects.push_back({{"name", "OilSwitch"},
                                  {"behaviours", json::array({{{"type", "hold66"},
                                                               {"swipe", "OilLeft"},
                                                               {"TouchMe", "OilRight"},
                                                               {"Timer", 6}}})}});
    }

    Level& level_;
};

} // namespace

void addHazards(Level& level) { Hazards(level).add(); }

} // namespace lr::gen
