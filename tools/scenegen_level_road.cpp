// The road: the camera over it, the road picture with its walls and kerbs and the chapter's
// effects, the trees and street pieces that pass beside it, the clean-up area below the view
// and the end line that comes down it.
#include <string>

#include "core/tags.h"
#include "tools/scenegen_level.h"

namespace lr::gen {
namespace {

class Road {
  public:
    explicit Road(Level& level) : level_(level) {}

    void addCamera() {
        level_.objects.push_back(
            {{"name", "Main Camera"},
             {"position", vec3(0, 0, -10)},
             {"camera",
              {{"size", 5},
               {"background",
                colour(level_.look.ground[0], level_.look.ground[1], level_.look.ground[2], 1)}}},
             {"behaviours", json::array({{{"type", "CameraShake"}, {"shakeAmount", 0.25f}},
                                         {{"type", "CameraMovement"}, {"player", "Player"}}})}});
    }

    void addRoad() {
        json road = {{"name", "Road"},
                     {"position", vec3(0, 0, 0.5f)},
                     {"sprite", sprite(colour(1, 1, 1), 5, 12, -5)}};
        road["sprite"]["picture"] = level_.look.road;
        road["behaviours"] = json::array({{{"type", "enemy7"}}});
        if (level_.row.effect("trackmove"))
            road["behaviours"].push_back({{"type", "trackmove"}, {"speed", -0.25f * level_.speed}});
        level_.objects.push_back(road);
        // The stick carries the car by its position, and a wall pushes back only once the car
        // has sunk a little into it: its walls stand 0.05 further in, so a car held against
        // one stops within the finger steering's road edge of ±2.48.
        const float wallX = level_.controller == "Joystick" ? kWallX - 0.05f : kWallX;
        for (int side : {-1, 1}) {
            const bool left = side < 0;
            level_.objects.push_back({{"name", left ? "WallLeft" : "WallRight"},
                                      {"tag", left ? tags::kLeft : tags::kRight},
                                      {"position", vec(wallX * float(side), 0)},
                                      {"box", solidBox(0.5f, 20)}});
            json edge = {{"name", left ? "EdgeLeft" : "EdgeRight"},
                         {"position", vec(2.55f * float(side), 0)},
                         {"sprite", withPicture(sprite(colour(1, 1, 1), 0.08f, 12, -4), "kerb")}};
            if (level_.row.effect("sidecolorsp"))
                edge["behaviours"] = json::array(
                    {{{"type", "sidecolorsp"},
                      {"m_colors", json::array({colour(1, 1, 1), colour(1, 0.2f, 0.2f),
                                                colour(1, 1, 1), colour(0.2f, 0.4f, 1)})},
                      {"Index", left ? 0 : 2},
                      {"speed", 0.5f}}});
            level_.objects.push_back(edge);
        }
        if (level_.row.effect("parallax")) addParallax();
        if (level_.row.effect("rotaratecs"))
            level_.objects.push_back(
                {{"name", "Windmill"},
                 {"position", vec(2.65f, 4.2f)},
                 {"sprite", withPicture(sprite(colour(1, 1, 1), 0.25f, 0.9f, 3), "windmill")},
                 {"behaviours", json::array({{{"type", "rotaratecs"}, {"turn", 120}}})}});
    }

    /// Trees by the road, carried by the road's shared step.
    void addRoadsideTrees() {
        for (int i = 0; i < 10; ++i) {
            const float y = 2.0f + 4.0f * float(i);
            level_.objects.push_back({{"name", "Tree" + std::to_string(i + 1)},
                                      {"position", vec(i % 2 ? 2.72f : -2.72f, y)},
                                      {"sprite", withPicture(sprite(colour(1, 1, 1), 0.6f, 0.6f, 2),
                                                             i % 4 < 2 ? "street1" : "street4")},
                                      {"behaviours", json::array({{{"type", "Moveritems2"}}})}});
        }
    }

    void addCleanup() {
        level_.objects.push_back({{"name", "Cleanup"},
                                  {"position", vec(0, kCleanupY)},
                                  {"boxes", json::array({solidBox(9, 1), triggerBox(9, 1)})},
                                  {"behaviours", json::array({{{"type", "destroy3"}}})}});
    }

    void addEndLine() {
        const float y = kPlayerY + level_.speed * level_.length + 0.5f;
        level_.objects.push_back(
            {{"name", "EndLine"},
             {"tag", tags::kEnd},
             {"position", vec(0, y)},
             {"sprite", withPicture(sprite(colour(1, 1, 1), 5, 0.3f, -3), "finish")},
             {"body", movingBody(1)},
             {"box", triggerBox(5, 0.3f)},
             {"behaviours",
              json::array({{{"type", "Moveritems"}, {"s", -level_.speed / kFrameRate}}})}});
    }

    void addStreet() {
        const SpawnerKind& k = spawnerKind("streetinstantiat");
        const float step = -stepFor(level_.speed, kSpawnerScale);
        json piece = {{"tag", tags::kStreet},
                      {"body", movingBody(0.01f)},
                      {"box", triggerBox(2.5f, 15)},
                      {"behaviours", json::array({{{"type", "Moveritems"}, {"s", step}}})}};
        json checkpoint = {
            {"tag", tags::kSa7},
            {"sprite", withPicture(sprite(colour(1, 1, 1), 125, 4, -2), "checkpoint")},
            {"body", movingBody(0.01f)},
            {"box", triggerBox(125, 4)},
            {"behaviours", json::array({{{"type", "Mover"}, {"s", step}, {"l", 0}}})}};
        json list = json::array();
        int n = 0;
        for (auto& name : level_.row.raw("street")) {
            if (name == "checkpoint") {
                list.push_back(level_.addTemplate("Checkpoint", checkpoint));
                continue;
            }
            ++n;
            list.push_back(
                level_.addTemplate("Roadside" + std::to_string(n), roadsidePiece(piece, n)));
        }
        level_.objects.push_back(
            level_.spawner("Street", k, 0, level_.row.number("streetPeriod"), list));
    }

  private:
    void addParallax() {
        // Two hills pictures scroll behind the road and take turns restarting at the top.
        const float scale = 0.1f, h = 1.2f, span = 90 * h; // a picture is 90 × h units high
        json pics = json::array();
        for (int i = 0; i < 2; ++i)
            pics.push_back({{"name", "Pic" + std::to_string(i + 1)},
                            {"position", vec(0, span * float(i))},
                            {"scale", vec3(57, 90, 0)},
                            {"sprite", withPicture(sprite(colour(1, 1, 1), 1, h, -10), "hills")}});
        level_.objects.push_back(
            {{"name", "Hills"},
             {"position", vec3(0, 0, 1)},
             {"scale", scale},
             {"behaviours", json::array({{{"type", "parallax"},
                                          {"pic1", "Hills/Pic1"},
                                          {"pic2", "Hills/Pic2"},
                                          {"s", -stepFor(level_.speed * 0.5f, scale)},
                                          {"avalie", span},
                                          {"distanceY", -span}}})},
             {"children", pics}});
    }

    /// A street piece passes beside the road, half over the kerb: the piece's own box stays in
    /// the middle where the clean-up area meets it, its picture is a child on one side.
    json roadsidePiece(json piece, int n) const {
        const float side = n % 2 ? -1.0f : 1.0f, size = 0.7f / kSpawnerScale;
        const char* picture = level_.look.roadside[size_t(n / 2 % 2)];
        piece["children"] = json::array(
            {{{"name", "Side"},
              {"position", vec(side * 2.78f / kSpawnerScale, 0)},
              {"rotation", side < 0 ? 0 : 180},
              {"sprite", withPicture(sprite(colour(1, 1, 1), size, size, -1), picture)}}});
        return piece;
    }

    Level& level_;
};

} // namespace

void addRoad(Level& level) {
    Road road(level);
    road.addCamera();
    road.addRoad();
}
void addRoadsideTrees(Level& level) { Road(level).addRoadsideTrees(); }
void addCleanupAndEnd(Level& level) {
    Road road(level);
    road.addCleanup();
    road.addEndLine();
}
void addStreet(Level& level) { Road(level).addStreet(); }

} // namespace lr::gen
