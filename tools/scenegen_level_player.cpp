// The player's car: its body, its controller from the level table, the explosion, smoke,
// engine and exhaust, the shooter's gun or the turret, and the garage's six models on it.
#include <stdexcept>
#include <string>

#include "core/tags.h"
#include "tools/scenegen_level.h"

namespace lr::gen {
namespace {

class Player {
  public:
    explicit Player(Level& level) : level_(level) {}

    void add() {
        json behaviours = json::array({{{"type", "emtiaz"},
                                        {"car", "."},
                                        {"bomb", "Player/Bomb"},
                                        {"bomb2", "Player/Bomb2"},
                                        {"fade", "HUD/Fade"},
                                        {"turn", 360},
                                        {"s", 0},
                                        {"sec", 1}}});
        json children = json::array();
        // The explosion shows at a crash, and its bang plays then.
        children.push_back(
            {{"name", "Bomb"},
             {"position", vec(0, 0.2f)},
             {"sprite", withPicture(sprite(colour(1, 1, 1), 0.8f, 0.8f, 6), "explosion")},
             {"sound", {{"clip", "crash"}, {"volume", 1}}}});
        children.push_back(
            {{"name", "Bomb2"},
             {"position", vec(0, -0.2f)},
             {"sprite", withPicture(sprite(colour(1, 1, 1), 0.5f, 0.5f, 7), "smoke")}});
        // The engine hums for the whole level, held still while a panel stops the game and
        // going on with it (the listener volume is the sound switch). It is not the object a
        // steering car switches off with its steering: that is the glow behind the car.
        children.push_back(
            {{"name", "Engine"},
             {"sound",
              {{"clip", "engine"}, {"loop", true}, {"volume", 0.35f}, {"followsPlay", true}}}});
        json exhaust = {
            {"name", "Exhaust"},
            {"position", vec(0, -0.6f)},
            {"sprite", withPicture(sprite(colour(1, 1, 1), 0.25f, 0.25f, 4), "exhaust")}};
        if (level_.row.effect("larzesh"))
            exhaust["behaviours"] = json::array({{{"type", "larzesh"}}});
        children.push_back(exhaust);
        float damping = 0;
        const std::string c = level_.controller;
        if (c == "swipe" || c == "shooter")
            behaviours.push_back({{"type", "swipe"},
                                  {"moveSpeed", 10},
                                  {"menus", true},
                                  {"audio", "Player/Exhaust"}});
        else if (c == "DragFingerMove")
            behaviours.push_back({{"type", "DragFingerMove"}, {"moveSpeed", 10}, {"z", 4}});
        else if (c == "joy")
            behaviours.push_back({{"type", "joy"}, {"speed", 4.5f}});
        else if (c == "Movement") {
            // A heavy car pushed by screen halves: about 40 units/s² and 6.7 units/s at most.
            behaviours.push_back({{"type", "Movement"}, {"moveSpeed", 2.4e6f}, {"character", "."}});
            damping = 6;
        } else if (c == "Joystick") {
            behaviours.push_back(addJoystick());
        } else
            throw std::runtime_error("level table: unknown controller " + c);
        if (c == "shooter") addGun(children);
        if (level_.row.flag("turret")) addTurret(children);
        addGarage(children);
        const bool turned = c == "Joystick";
        if (turned) turnBack(children);
        if (level_.row.flag("roadside")) addRoadsideTrees(level_);
        // The car's own sprite is hidden: it only tints the garage model shown on it, so the
        // crash grey and the blink of a hit still show on whichever car was chosen.
        json hull = sprite(colour(1, 1, 1), kCarWidth - 0.05f, kCarLength - 0.1f, 5);
        hull["visible"] = false;
        level_.objects.push_back({{"name", "Player"},
                                  {"tag", tags::kBuzz},
                                  {"position", vec(level_.row.number("start"), kPlayerY)},
                                  {"rotation", turned ? 180 : 0},
                                  {"sprite", hull},
                                  {"body",
                                   {{"type", "dynamic"},
                                    {"gravityScale", 0},
                                    {"mass", 1000},
                                    {"linearDamping", damping},
                                    {"fixedRotation", true}}},
                                  {"box", solidBox(kCarWidth - 0.05f, kCarLength - 0.1f)},
                                  {"behaviours", behaviours},
                                  {"children", children}});
    }

  private:
    // The stick moves the car along -d in the car's own axes, d being the lean from the base
    // point pointA toward the finger. The car is turned half round, so -d in its own axes is +d
    // on the road: the car goes the way the stick leans. pointA lies on the row the rule reads
    // the finger's height from (the camera's own y taken as a screen row: the bottom edge), so
    // the stick only ever leans sideways, and its x is the ring's, so a finger right of the
    // ring steers right. The rule puts its knob at -(pointA + d), mirrored through the world's
    // centre; that pin is never seen, and the knob that shows follows it mirrored back, inside
    // the ring at the bottom where the thumb rests.
    static constexpr float kStickX = 0, kStickY = -4.05f, kStickRing = 1.2f;
    json addJoystick() {
        level_.objects.push_back({{"name", "JoystickRing"},
                                  {"position", vec(kStickX, kStickY)},
                                  {"sprite",
                                   {{"colour", colour(1, 1, 1, 0.8f)},
                                    {"picture", "joystick_ring"},
                                    {"size", vec(kStickRing, kStickRing)},
                                    {"order", 8}}}});
        // At rest (before the first touch, and after a release) the pin sits at its parent,
        // the mirror image of the ring's centre.
        level_.objects.push_back({{"name", "JoystickRest"},
                                  {"position", vec(-kStickX, -kStickY)},
                                  {"children", json::array({{{"name", "Pin"},
                                                             {"sprite",
                                                              {{"colour", colour(1, 1, 1, 0)},
                                                               {"size", vec(0.1f, 0.1f)},
                                                               {"order", 8},
                                                               {"visible", false}}}}})}});
        level_.objects.push_back({{"name", "JoystickKnob"},
                                  {"position", vec(kStickX, kStickY)},
                                  {"follow",
                                   {{"target", "JoystickRest/Pin"},
                                    {"factor", vec(-1, 0)},
                                    {"offset", vec(0, kStickY)}}},
                                  {"sprite",
                                   {{"colour", colour(1, 1, 1, 0.9f)},
                                    {"picture", "joystick_knob"},
                                    {"size", vec(0.55f, 0.55f)},
                                    {"order", 9}}}});
        return {{"type", "Joystick"},
                {"player", "."},
                {"speed", 9},
                {"pointA", vec(kStickX, -5)},
                {"circle", "JoystickRest/Pin"},
                {"outerCircle", "JoystickRing"}};
    }

    /// The children of a car turned half round, turned back so that they show and sit as on
    /// any other car.
    static void turnBack(json& children) {
        for (json& ch : children) {
            const json p = ch.value("position", vec(0, 0));
            ch["position"] = vec(-p[0].get<float>(), -p[1].get<float>());
            ch["rotation"] = ch.value("rotation", 0.0f) + 180;
        }
    }

    /// A shot flies up the road and takes any enemy car it meets off the road.
    json shotTemplate(float parentScale, float upSign) {
        return {
            {"tag", tags::kShot},
            {"sprite", withPicture(sprite(colour(1, 1, 1), 1, 1, 6), "shot")},
            {"sound", {{"clip", "shot"}, {"volume", 0.7f}}},
            {"body", movingBody(0.05f)},
            {"box", solidBox(1, 1)},
            {"behaviours",
             json::array({{{"type", "Moverplanets"}, {"s", upSign * stepFor(12, parentScale)}},
                          {{"type", "destr"}},
                          {{"type", "leaderboard"}, {"before", nullptr}, {"after", nullptr}}})}};
    }

    void addGun(json& children) {
        // Turned a quarter so the shooter's own x axis points up the road; a shot is made 6.3
        // units along it at local scale 3, that is 0.63 above the gun and 0.3 wide.
        children.push_back(
            {{"name", "Gun"},
             {"position", vec(0, 0.3f)},
             {"rotation", 90},
             {"scale", 0.1f},
             {"behaviours", json::array({{{"type", "CarControllershooting2"}, {"z", "@Shot"}}})}});
        level_.templates["Shot"] = shotTemplate(0.1f, 1);
    }

    void addTurret(json& children) {
        // Turned against the road so its (-1, 0.6) shot place lies ahead and to the right.
        children.push_back(
            {{"name", "Turret"},
             {"position", vec(0, 0.3f)},
             {"rotation", -90},
             {"scale", 0.5f},
             {"sprite", withPicture(sprite(colour(1, 1, 1), 0.3f, 0.3f, 6), "turret")},
             {"behaviours",
              json::array({{{"type", "holdppp2"}, {"z", "@TurretShot"}, {"Timer", 4}}})}});
        json shot = shotTemplate(0.5f, -1);
        shot["sprite"]["size"] = vec(0.6f, 0.6f);
        shot["box"] = solidBox(0.6f, 0.6f);
        level_.templates["TurretShot"] = shot;
    }

    /// The six car models of the garage on the player's car: the chosen one shows, and the
    /// choice sets the speed of the roadside (Moveritems2).
    void addGarage(json& children) {
        json cars = {{"type", "Selectcars"}};
        json buttons = json::array();
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i + 1);
            children.push_back({{"name", "Skin" + n},
                                {"active", i == 0},
                                {"sprite", withPicture(sprite(colour(1, 1, 1), kCarWidth - 0.05f,
                                                              kCarLength - 0.1f, 5),
                                                       "car" + n)}});
            cars["car" + n] = "Player/Skin" + n;
            buttons.push_back({{"name", "Badge" + n}, {"active", i == 0}});
            cars["btn" + n] = "Garage/Badge" + n;
        }
        level_.objects.push_back(
            {{"name", "Garage"}, {"behaviours", json::array({cars})}, {"children", buttons}});
    }

    Level& level_;
};

} // namespace

void addPlayer(Level& level) { Player(level).add(); }

} // namespace lr::gen
