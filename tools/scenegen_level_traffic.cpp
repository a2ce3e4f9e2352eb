// What comes down the road in every level: the lanes of traffic (with the crossing of the
// rail chapter) and the gems to pick up.
#include <array>
#include <stdexcept>
#include <string>

#include "core/tags.h"
#include "tools/scenegen_level.h"

namespace lr::gen {
namespace {

/// The tags of the rail lanes' plates: while a plate is in the crossing, its lane's spawner
/// waits. The crossing knows three lanes.
constexpr std::array<const char*, 3> kLaneTags{tags::kInsattiatecar1, tags::kInsattiatecar2,
                                               tags::kInsattiatecar3};

class Traffic {
  public:
    explicit Traffic(Level& level) : level_(level) {}

    /// Traffic lanes share one period; each lane's spawner sits a little higher than the one
    /// before it in the lane order, so the lanes' cars come down staggered and a way through
    /// stays open (a patrol row, when the level has one, takes the last place in the order).
    void addTraffic() {
        const json& tr = level_.row.raw("traffic");
        const SpawnerKind& k = spawnerKind(tr["spawner"].get<std::string>());
        const bool rails = tr.value("rails", false);
        const int lanes = level_.row.whole(tr["lanes"]);
        level_.period = level_.row.spread(tr["period"]);
        level_.slots = lanes + (level_.row.has("patrol") ? 1 : 0);
        const json& laneX = level_.row.raw("lanes");
        // The lane order and the crossing know so many lanes; more would name lanes, plates
        // and stagger places that are not there.
        const std::string where = "level table: level " + std::to_string(level_.row.level());
        if (lanes < 1 || lanes > 4)
            throw std::runtime_error(where + ": traffic takes 1 to 4 lanes, not " +
                                     std::to_string(lanes));
        if (rails && lanes > int(kLaneTags.size()))
            throw std::runtime_error(where + ": a rail level has at most 3 lanes");
        if (!rails && (!laneX.is_array() || laneX.size() < 4 || !laneX[3].is_number()))
            throw std::runtime_error(where + ": \"lanes\" needs the x of 4 lanes");
        // Fewer lanes use the middle ones first; rail levels keep three evenly spread lanes.
        static const std::array<std::array<int, 4>, 5> order{
            {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}, {0, 1, 3, 0}, {0, 1, 2, 3}}};
        static const std::array<int, 4> slotOf{0, 2, 1, 3};
        for (int i = 0; i < lanes; ++i) {
            const int lane = rails ? i : order[size_t(lanes)][size_t(i)];
            const float x = rails ? -1.6f + 1.6f * float(i) : laneX[size_t(lane)].get<float>();
            level_.laneXs.push_back(x);
            json list = json::array();
            for (int t = 0; t < 4; ++t) {
                const bool gem = std::string(k.name) == "carspawnerbest" && t == 3;
                const std::string name =
                    gem ? std::string("Gem_") + k.name
                        : "Car" + std::to_string(i + 1) + char('A' + t) + "_" + k.name;
                if (!level_.templates.contains(name))
                    level_.templates[name] =
                        gem ? gemTemplate(level_, k, kSpawnerScale)
                            : carTemplate(k, trafficPicture(i, t), i + 1, rails);
                list.push_back("@" + name);
            }
            json s = level_.spawner("Traffic" + std::to_string(i + 1), k, x, level_.period, list);
            s["position"] = vec(x, kSpawnY + level_.staggered(lanes == 4 ? slotOf[size_t(i)] : i));
            level_.objects.push_back(s);
        }
        if (rails) addRailZone();
    }

    void addGems() {
        const json& g = level_.row.raw("gems");
        const std::string type = g["spawner"].get<std::string>();
        if (type == "instantiatstar") {
            json star = {
                {"tag", tags::kEmtiaz},
                {"sprite", withPicture(sprite(colour(1, 1, 1), kGemSize, kGemSize, 4), "star")},
                {"body", movingBody(0.05f, 5)},
                {"box", solidBox(kGemSize, kGemSize)},
                {"behaviours",
                 json::array({{{"type", "Moveritems"}, {"s", -stepFor(level_.speed, 1)}}})}};
            const std::string ref = level_.addTemplate("Star", star);
            for (float x : {-1.1f, 1.1f})
                level_.objects.push_back(
                    {{"name", x < 0 ? "StarsLeft" : "StarsRight"},
                     {"position", vec(x, kSpawnY)},
                     {"behaviours", json::array({{{"type", "instantiatstar"},
                                                  {"z", ref},
                                                  {"l", 0.2f},
                                                  {"p", level_.row.whole(g["faces"])},
                                                  {"zx", 0},
                                                  {"zy", g.value("height", 3)}}})}});
            return;
        }
        const SpawnerKind& k = spawnerKind(type);
        // Four templates alike but for the colour of the gem.
        json list = json::array();
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "Gem_" + type + (i > 1 ? std::to_string(i) : "");
            list.push_back(level_.addTemplate(name, gemTemplate(level_, k, kSpawnerScale, i)));
        }
        level_.objects.push_back(
            level_.spawner("Gems", k, 0, level_.row.spread(g["period"]), list));
    }

  private:
    json carTemplate(const SpawnerKind& k, const std::string& picture, int lane, bool rails) {
        json t = sizedFor(k, kSpawnerScale, kCarWidth, kCarLength, colour(1, 1, 1), 3);
        t["sprite"]["picture"] = picture;
        t["tag"] = tags::kEnemy;
        t["body"] = movingBody(50, 5);
        const float step = -stepFor(level_.speed, kSpawnerScale);
        json behaviours = json::array();
        if (rails) {
            behaviours.push_back({{"type", "Moveritemsenemy"}, {"s", 0}});
            behaviours.push_back(
                {{"type", "destroyinrail2"}, {"ss", step}, {"car", "."}, {"s1", "./Smoke"}});
            t["children"] = json::array(
                {{{"name", "Smoke"},
                  {"active", false},
                  {"sprite", withPicture(sprite(colour(1, 1, 1, 0.9f), 0.6f, 0.6f, 4), "smoke")}},
                 {{"name", "Plate"},
                  {"tag", kLaneTags[size_t(lane - 1)]},
                  {"body", movingBody(0.01f)},
                  {"box", triggerBox(0.2f, 0.2f)}}});
        } else {
            behaviours.push_back({{"type", "Moveritems"}, {"s", step}});
        }
        behaviours.push_back({{"type", "enemy"},
                              {"buzz", "Player"},
                              {"xxx", 0.1f},
                              {"xx", 0.1f},
                              {"xxxx", 0.1f},
                              {"xxxxx", 0.1f},
                              {"xxxxxx", 0.1f},
                              {"xxxxxxx", 0.1f},
                              {"xxxxxxxxx", 0.1f},
                              {"xxxxxxxxxx", 0.1f}});
        t["behaviours"] = behaviours;
        return t;
    }

    /// The crossing at the top of the road: while a new car is still in it, its lane's
    /// spawner waits.
    void addRailZone() {
        level_.objects.push_back({{"name", "Crossing"},
                                  {"position", vec(0, kSpawnY - 0.6f)},
                                  {"box", triggerBox(5, 1.0f)},
                                  {"behaviours", json::array({{{"type", "rail"},
                                                               {"insattiatecar1", "Traffic1"},
                                                               {"insattiatecar2", "Traffic2"},
                                                               {"insattiatecar3", "Traffic3"}}})}});
    }

    Level& level_;
};

} // namespace

json gemTemplate(const Level& level, const SpawnerKind& k, float spawnerScale, int look) {
    json t = sizedFor(k, spawnerScale, kGemSize, kGemSize, colour(1, 1, 1), 4);
    // Cut the same on all sides, so a quarter turn does not show.
    t["sprite"]["picture"] = "gem" + std::to_string(look);
    t["tag"] = tags::kEmtiaz;
    t["body"] = movingBody(0.05f, 5);
    json behaviours =
        json::array({{{"type", "Moveritems"}, {"s", -stepFor(level.speed, spawnerScale)}}});
    if (level.row.has("railBlocks")) {
        // A gem that a rail barrier runs over is gone.
        t["boxes"] = json::array({t["box"], {{"size", t["box"]["size"]}, {"trigger", true}}});
        t.erase("box");
        behaviours.push_back({{"type", "destroyinrail"}});
    }
    t["behaviours"] = behaviours;
    return t;
}

void addTraffic(Level& level) {
    Traffic traffic(level);
    traffic.addTraffic();
    traffic.addGems();
}

} // namespace lr::gen
