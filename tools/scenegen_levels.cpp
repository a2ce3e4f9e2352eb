// The 105 level scenes, built from the level table (tools/level_table.json).
//
// Every level is the same road: a portrait view of an orthographic camera of size 5 at
// (0, 0, -10), a road from x = -2.5 to 2.5 between walls tagged "left" and "right", the
// player's car near the bottom, spawners just above the top of the view and a clean-up area
// just below its bottom. The table decides which controller the car has, what comes down the
// road, how fast and how often, and how long the road is.
//
// Spawned copies get the fixed local scales of their spawner (for example (21, 25, 0) and a
// quarter turn for carspawnerbest), so spawners are small objects (scale 0.04) and each
// template is sized for the spawner that copies it. Step movers move by a local step per
// frame in their parent's units, so every step is worked out from a world speed.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scenegen.h"
#include "tools/scenegen_looks.h"

namespace lr::gen {
namespace {

using nlohmann::json;

constexpr float kPlayerY = -3.0f;
constexpr float kSpawnY = 6.5f;
constexpr float kCleanupY = -7.0f;
constexpr float kWallX = 3.0f; // centre of the side walls; their inner faces are at ±2.75
constexpr float kSpawnerScale = 0.04f;
constexpr float kFireScale = 0.015f;
constexpr float kFrameRate = 60.0f; // step movers move per frame; the levels are tuned at 60
constexpr float kCarWidth = 0.55f, kCarLength = 1.0f, kGemSize = 0.4f;
constexpr float kBarrierDepth = 0.35f;
constexpr float kStrayBand = 2.45f; // strays reach the edge strips: the car parks at ±2.5 at most

/// The fixed local scale a spawner gives its copies, and whether it turns them a quarter.
struct SpawnerKind {
    const char* name;
    const char* listField;
    float scaleX, scaleY;
    bool quarterTurn;
    float threshold; // the countdown spawns at or below this
    int templates;   // the size of its random index range
};
constexpr std::array<SpawnerKind, 7> kKinds{{
    {"carspawner", "carsenemy", 17, 19, true, 0, 4},
    {"carspawnerbest", "carsenemy", 21, 25, true, 3, 4},
    {"carspawnerenemy", "carsenemy", 21, 25, true, 3, 2},
    {"carspawnergems", "carsenemy", 106.6667f, 106.6667f, false, 3, 4},
    {"streetinstantiat", "street", 1, 1, false, 0, 4},
    {"fireinstat", "fire", 66.66666f, 66.66666f, false, 0, 1},
    {"fireside", "fire", 1, 1, false, 0, 4},
}};

const SpawnerKind& kind(const std::string& name) {
    for (auto& k : kKinds)
        if (name == k.name) return k;
    throw std::runtime_error("level table: no spawner named " + name);
}

// ---- the level row: a chapter's values for one level ----

/// One level's values: the chapter row with its [first, last] pairs spread over the chapter,
/// the table's defaults under it and the level's overrides over it.
class LevelRow {
  public:
    LevelRow(const json& table, const json& chapter, int level) : chapter_(chapter), level_(level) {
        defaults_ = table.value("defaults", json::object());
        auto range = chapter["levels"];
        first_ = range[0].get<int>();
        last_ = range[1].get<int>();
        const json& o = table.value("overrides", json::object());
        overrides_ = o.value(std::to_string(level), json::object());
    }
    int level() const { return level_; }
    std::string chapterName() const { return chapter_.value("name", std::string()); }
    /// Position of the level inside its chapter, 0 for the first and 1 for the last.
    float progress() const {
        return last_ == first_ ? 0.f : float(level_ - first_) / float(last_ - first_);
    }
    bool has(const char* key) const { return overrides_.contains(key) || chapter_.contains(key); }
    const json& raw(const char* key) const {
        if (overrides_.contains(key)) return overrides_[key];
        if (chapter_.contains(key)) return chapter_[key];
        if (defaults_.contains(key)) return defaults_[key];
        static const json none;
        return none;
    }
    float number(const char* key) const { return spread(raw(key)); }
    /// A number or a [first, last] pair, spread over the chapter.
    float spread(const json& v) const {
        if (v.is_array() && v.size() == 2 && v[0].is_number())
            return v[0].get<float>() + (v[1].get<float>() - v[0].get<float>()) * progress();
        return v.is_number() ? v.get<float>() : 0.f;
    }
    int whole(const json& v) const { return static_cast<int>(std::lround(spread(v))); }
    std::string text(const char* key) const {
        const json& v = raw(key);
        if (v.is_array())
            return v[static_cast<size_t>(level_ - first_) % v.size()].get<std::string>();
        return v.is_string() ? v.get<std::string>() : std::string();
    }
    bool flag(const char* key) const { return raw(key).is_boolean() && raw(key).get<bool>(); }
    bool effect(const char* name) const {
        for (auto& e : raw("effects"))
            if (e == name) return true;
        return false;
    }

  private:
    const json& chapter_;
    json defaults_, overrides_;
    int level_, first_ = 0, last_ = 0;
};

// ---- small builders ----

json colour(float r, float g, float b, float a = 1) { return json::array({r, g, b, a}); }
json vec(float x, float y) { return json::array({x, y}); }
json vec3(float x, float y, float z) { return json::array({x, y, z}); }

json sprite(json c, float w, float h, int order) {
    return {{"colour", std::move(c)}, {"size", vec(w, h)}, {"order", order}};
}
/// The same sprite drawn with a picture from art/ (tinted by its colour).
json withPicture(json sprite, const std::string& picture) {
    sprite["picture"] = picture;
    return sprite;
}
json movingBody(float mass, float damping = 0) {
    return {{"type", "dynamic"}, {"gravityScale", 0}, {"mass", mass}, {"linearDamping", damping}};
}
json solidBox(float w, float h) { return {{"size", vec(w, h)}}; }
json triggerBox(float w, float h) { return {{"size", vec(w, h)}, {"trigger", true}}; }
json label(const std::string& text, float x, float y, float size = 48) {
    return {{"position", vec(x, y)}, {"label", {{"text", text}, {"fontSize", size}}}};
}
json named(const std::string& name, json o) {
    o["name"] = name;
    return o;
}
/// The text colour for a label on a button picture of colour `c`.
json readableOn(const json& c) {
    auto ink = inkOn(c[0].get<float>() * kButtonShade, c[1].get<float>() * kButtonShade,
                     c[2].get<float>() * kButtonShade);
    return colour(ink[0], ink[1], ink[2], ink[3]);
}
json button(const std::string& text, float x, float y, json onPress) {
    json b = label(text, x, y, 56);
    b["image"] = {
        {"colour", colour(0.16f, 0.38f, 0.82f, 1)}, {"size", vec(360, 140)}, {"picture", "button"}};
    b["label"]["colour"] = readableOn(b["image"]["colour"]);
    b["button"] = {{"onPress", std::move(onPress)}};
    return b;
}
json binding(const std::string& target, const std::string& type, const std::string& op) {
    return {{"target", target}, {"behaviour", type}, {"op", op}};
}
/// A countdown that runs out on the frame `period` seconds (rounded to whole frames) after it
/// starts: half a frame short of them, so spawners of periods that are multiples of one
/// another stay in step for the whole level.
float wholeFrames(float period) {
    const float frames = std::max(1.0f, std::round(period * kFrameRate));
    return (frames - 0.5f) / kFrameRate;
}

/// The step per frame, in a parent's units, that moves at `speed` world units per second.
float stepFor(float speed, float parentScale) { return speed / (kFrameRate * parentScale); }

/// Template object sized so that a copy made by spawner kind `k` (held by a spawner of scale
/// `spawnerScale`) is `w` wide and `h` long in the world.
json sizedFor(const SpawnerKind& k, float spawnerScale, float w, float h, json c, int order) {
    const float sx = k.scaleX * spawnerScale, sy = k.scaleY * spawnerScale;
    // A quarter turn puts the copy's own x along the road.
    const float lx = k.quarterTurn ? h / sx : w / sx, ly = k.quarterTurn ? w / sy : h / sy;
    return {{"sprite", sprite(std::move(c), lx, ly, order)}, {"box", solidBox(lx, ly)}};
}

// ---- the level under construction ----

class LevelBuilder {
  public:
    explicit LevelBuilder(const LevelRow& row) : row_(row), look_(chapterLook(row.chapterName())) {
        speed_ = row.number("speed");
        length_ = row.number("length");
        controller_ = row.text("controller");
    }

    json build() {
        addHud();
        addCamera();
        addRoad();
        addPlayer();
        addCleanup();
        addEndLine();
        addTraffic();
        addGems();
        addStreet();
        addOptional();
        json scene = {{"name", levelName(row_.level())},
                      {"comment", "Level " + std::to_string(row_.level()) +
                                      ": written by scenegen from tools/level_table.json"},
                      {"objects", objects_},
                      {"templates", templates_}};
        return scene;
    }

  private:
    static std::string levelName(int n) { return "level" + std::to_string(n); }
    std::string nextLevelName() const {
        return levelName(row_.level() < 105 ? row_.level() + 1 : 105);
    }

    // -- HUD, result panels, pause panel --
    //
    // The canvas is 1080 × 1920 with its origin at the centre, so one layout fits 540 × 960
    // and 1080 × 1920 alike. The HUD row at the top holds four labelled numbers and the pause
    // button at the right; nothing sits under another control. The result panels come last:
    // each is a full-screen backdrop that takes every touch, drawn over the HUD, so once a
    // result shows no HUD control can be reached behind it.
    struct HudColumn {
        const char* name;
        const char* caption;
        float x;
    };
    static constexpr float kHudCaptionY = 915, kHudValueY = 855;
    static constexpr std::array<HudColumn, 4> kHudColumns{{{"Lives", "HEARTS", -420},
                                                           {"Score", "SCORE", -175},
                                                           {"Best", "BEST", 60},
                                                           {"Distance", "DISTANCE", 265}}};
    static constexpr float kPauseX = 455, kPauseY = 870, kPauseSize = 140;
    // The rules line sits under the HUD row; the controls hint on the bottom edge, under the
    // on-screen controls that thumbs use.
    static constexpr float kRulesY = 772, kHintY = -930;
    static constexpr float kSteerX = 390, kSteerY = -745, kSteerSize = 230;

    static json hudLabel(const std::string& text, float x, float y, float size, float w) {
        json l = label(text, x, y, size);
        l["label"]["size"] = vec(w, size * 1.3f);
        return l;
    }
    static void addHudRow(json& children) {
        children.push_back(named(
            "TopBar", {{"position", vec(0, 862)},
                       {"image", {{"colour", colour(0, 0, 0, 0.35f)}, {"size", vec(1080, 196)}}}}));
        for (const HudColumn& c : kHudColumns) {
            children.push_back(named(std::string(c.name) + "Caption",
                                     hudLabel(c.caption, c.x, kHudCaptionY, 28, 220)));
            // A distance such as "0.8000001Km" is long: a smaller size keeps it on one line,
            // clear of the pause button.
            const bool distance = std::string_view(c.name) == "Distance";
            children.push_back(named(
                c.name, hudLabel("", c.x, kHudValueY, distance ? 32 : 48, distance ? 240 : 220)));
        }
        // The lives are hearts, not cars: a crash ends the round whatever the count, and the
        // rules line under the row says what takes a heart.
        children.push_back({{"name", "LivesIcon"},
                            {"position", vec(-510, kHudValueY)},
                            {"image", {{"picture", "heart"}, {"size", vec(48, 48)}}}});
    }

    void addHud() {
        const std::string self = levelName(row_.level());
        json children = json::array();
        addHudRow(children);
        children.push_back(named(
            "Fade", {{"image", {{"colour", colour(1, 1, 1, 0.35f)}, {"size", vec(1080, 1920)}}}}));
        if (row_.flag("awards")) addPrizeNotice(children);
        if (row_.effect("go")) {
            json go = named("Go", label("GO!", 0, 300, 120));
            go["behaviours"] = json::array({{{"type", "go"}, {"s", "."}}});
            children.push_back(go);
        }
        if (controller_ == "shooter") addFireButton(children);
        children.push_back(named("Rules", hudLabel(rulesLine(), 0, kRulesY, 28, 1040)));
        if (controller_ == "joy") addSteerButtons(children);
        children.push_back(named("Hint", hudLabel(controlsHint(), 0, kHintY, 32, 1000)));
        children.push_back(soundState());
        addPause(children);
        const bool last = row_.level() >= 105;
        children.push_back(resultPanel("Winner", "You win!", self, last ? "" : nextLevelName()));
        children.push_back(resultPanel("GameOver", "Game over", self, ""));
        json ui = {{"type", "UIManager"},
                   {"heart", row_.whole(row_.raw("heart"))},
                   {"leadernumber_text", "HUD/Lives"},
                   {"leadernumber2_text", "HUD/GameOver/Lives"},
                   {"leadernumber3_text", "HUD/Winner/Lives"},
                   {"score_text", "HUD/Score"},
                   {"score_text2", "HUD/Winner/Score"},
                   {"score_text_over", "HUD/GameOver/Score"},
                   {"Highscore_text", "HUD/Best"},
                   {"Highscore_over", "HUD/GameOver/Best"},
                   {"Highscore_text_7", "HUD/Winner/Best"},
                   {"gameover", "HUD/GameOver"},
                   {"winner", "HUD/Winner"},
                   {"nextlevel", nextLevelName()},
                   {"thislevel", self},
                   {"Km", "Km"},
                   {"Mega", "k"},
                   {"zzz", 0},
                   {"score_textzzzz", "HUD/Distance"},
                   {"delayTimer", row_.number("distanceStep")},
                   {"star1", "HUD/Winner/Star1"},
                   {"star2", "HUD/Winner/Star2"},
                   {"star3", "HUD/Winner/Star3"}};
        json behaviours = json::array({ui});
        if (row_.flag("awards"))
            behaviours.push_back({{"type", "awards"},
                                  {"texts", "HUD/Prize/Text"},
                                  {"aewards", "Prize! "},
                                  {"min", " min"},
                                  {"time1", "Refill wait: "},
                                  {"sn", "HUD/Prize"},
                                  {"time", 2700},
                                  {"sec", 3}});
        objects_.push_back(
            {{"name", "HUD"}, {"ui", true}, {"behaviours", behaviours}, {"children", children}});
        objects_.push_back({{"name", "LevelsController"},
                            {"behaviours", json::array({{{"type", "levels_controller"},
                                                         {"nextlevel", nextLevelName()}}})}});
    }

    /// What ends the round and what takes a heart in this level, as the line under the HUD row
    /// says it: the hearts are a count, never tries.
    std::string rulesLine() const {
        std::vector<std::string> costs;
        if (row_.has("fire") && row_.raw("fire").value("tag", std::string()) == "leadernumber")
            costs.push_back("fire");
        if (row_.flag("sidezones")) costs.push_back("oil");
        costs.push_back("points below 0");
        // "Fire, oil or points below 0": a list a player reads at a glance.
        std::string list;
        for (size_t i = 0; i < costs.size(); ++i) {
            if (i > 0) list += i + 1 == costs.size() ? " or " : ", ";
            list += costs[i];
        }
        list[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(list[0])));
        return "A crash ends the run. " + list + " cost a heart";
    }

    /// The on-screen left and right controls of the axis car: each holds "Horizontal" while a
    /// thumb stays on it, as an arrow key does, and never steers otherwise.
    static void addSteerButtons(json& children) {
        for (int side : {-1, 1}) {
            json b = {
                {"position", vec(kSteerX * float(side), kSteerY)},
                {"rotation", side < 0 ? 0 : 180},
                {"image",
                 {{"colour", colour(1, 1, 1, 0.85f)},
                  {"size", vec(kSteerSize, kSteerSize)},
                  {"picture", "steer_arrow"}}},
                {"button",
                 {{"onPress", json::array()}, {"axis", "Horizontal"}, {"axisValue", float(side)}}}};
            children.push_back(named(side < 0 ? "SteerLeft" : "SteerRight", b));
        }
    }

    /// What steers the car in this level, as the bottom line of the HUD says it.
    std::string controlsHint() const {
        const std::string& c = controller_;
        if (c == "swipe") return "Drag left and right to steer";
        if (c == "shooter") return "Drag to steer - FIRE (or Z, gamepad A) shoots";
        if (c == "DragFingerMove") return "Drag the car where you want it";
        if (c == "Joystick") return "Hold and slide sideways: the car goes where the stick leans";
        if (c == "joy") return "Hold an arrow button, an arrow key, the d-pad or left stick";
        return "Hold the left or right half of the screen";
    }
    /// The sound switch's stored state, read when the level starts, so a level opened
    /// directly is as loud (or as mute) as the menu left it. Its button picture is never seen.
    static json soundState() {
        return {{"name", "SoundState"},
                {"image", {{"colour", colour(1, 1, 1, 0)}, {"size", vec(1, 1)}}},
                {"behaviours", json::array({{{"type", "Uimanagerquorvel"},
                                             {"musicbtn1", "HUD/SoundState"},
                                             {"music1", "sound_on"},
                                             {"music2", "sound_off"}}})}};
    }

    /// A full-screen dim layer that is also a button without bindings: every touch on it is
    /// taken by the panel, none reaches the road or the HUD below.
    static json backdrop(const std::string& name, float alpha) {
        return {{"name", name},
                {"active", false},
                {"image", {{"colour", colour(0, 0, 0, alpha)}, {"size", vec(1080, 1920)}}},
                {"button", {{"onPress", json::array()}}}};
    }
    static json card(float w, float h) {
        return named("Card", {{"image",
                               {{"colour", colour(0.1f, 0.12f, 0.2f, 1)},
                                {"size", vec(w, h)},
                                {"picture", "panel"}}}});
    }
    static json panelButton(const std::string& text, float x, float y, json onPress,
                            float w = 300) {
        json b = button(text, x, y, std::move(onPress));
        b["image"]["size"] = vec(w, 130);
        return b;
    }

    /// The win panel (with its stars and Next when `next` names a level) or the game-over
    /// panel: a title, the score line, lives and best, Retry and Menu. The result holds time
    /// at 0 while it shows (`timescalestop`), so nothing moves or scores behind it.
    static json resultPanel(const std::string& name, const std::string& title,
                            const std::string& self, const std::string& next) {
        const bool win = name == "Winner";
        const std::string here = "HUD/" + name;
        json c = json::array();
        c.push_back(card(900, 1300));
        c.push_back(named("Title", label(title, 0, 500, 96)));
        c.push_back(named("ScoreCaption", label("SCORE", 0, 390, 34)));
        c.push_back(named("Score", label("", 0, 320, 80)));
        if (win)
            for (int i = 1; i <= 3; ++i) {
                c.push_back({{"name", "StarSlot" + std::to_string(i)},
                             {"position", vec(-260.f + 260.f * float(i - 1), 120)},
                             {"image", {{"picture", "star_off"}, {"size", vec(180, 180)}}}});
                c.push_back({{"name", "Star" + std::to_string(i)},
                             {"active", false},
                             {"position", vec(-260.f + 260.f * float(i - 1), 120)},
                             {"image", {{"picture", "star_on"}, {"size", vec(180, 180)}}},
                             {"sound", {{"clip", "star"}, {"volume", 0.8f}}}});
            }
        c.push_back(named("LivesCaption", label("HEARTS", -200, -60, 34)));
        c.push_back(named("Lives", label("", -200, -120, 56)));
        c.push_back(named("BestCaption", label("BEST", 200, -60, 34)));
        c.push_back(named("Best", label("", 200, -120, 56)));
        const json retry = json::array({binding(here, "mainorrestlevel", "resetlevel_1_100000")});
        const json menu = json::array({binding(here, "mainorrestlevel", "mainnnlevel2")});
        if (!next.empty()) {
            // Next loads the following level: a restart of a flow whose level is that one.
            c.push_back({{"name", "NextLevel"},
                         {"behaviours",
                          json::array({{{"type", "mainorrestlevel"}, {"thislevel", next}}})}});
            c.push_back(named(
                "Next", panelButton("Next", 0, -300,
                                    json::array({binding(here + "/NextLevel", "mainorrestlevel",
                                                         "resetlevel_1_100000")}),
                                    600)));
        }
        const float y = next.empty() ? -330 : -470;
        c.push_back(named("Restart", panelButton("Retry", -170, y, retry)));
        c.push_back(named("Menu", panelButton("Menu", 170, y, menu)));
        json panel = backdrop(name, 0.6f);
        panel["behaviours"] = json::array(
            {{{"type", "mainorrestlevel"}, {"thislevel", self}}, {{"type", "timescalestop"}}});
        panel["sound"] = {{"clip", win ? "win" : "lose"}, {"volume", 0.9f}};
        panel["children"] = c;
        return panel;
    }

    /// The fire button of the shooter car, at the bottom right where a thumb rests.
    void addFireButton(json& children) const {
        json fire = button("FIRE", 360, -730,
                           json::array({binding("Player/Gun", "CarControllershooting2", "play")}));
        fire["image"] = {
            {"colour", colour(1, 1, 1, 0.9f)}, {"size", vec(260, 260)}, {"picture", "fire_button"}};
        children.push_back(named("FireButton", fire));
    }

    void addPause(json& children) {
        const std::string type = row_.text("pause");
        const std::string self = levelName(row_.level());
        const std::string control = "HUD/PauseControl";
        json onPause = json::array({binding(control, type, "pause")});
        json onPlay = json::array({binding(control, type, "play")});
        // The finger steering and the axis car stop steering while the panel is up.
        if (controller_ == "swipe" || controller_ == "shooter" || controller_ == "joy") {
            const std::string steer = controller_ == "joy" ? "joy" : "swipe";
            onPause.push_back(binding("Player", steer, "pause2"));
            onPlay.push_back(binding("Player", steer, "pause"));
        }
        json pauseButton = button("II", kPauseX, kPauseY, onPause);
        pauseButton["image"]["size"] = vec(kPauseSize, kPauseSize);
        pauseButton["button"]["key"] = "escape"; // Escape, back or start pauses
        children.push_back(named("PauseButton", pauseButton));
        json playButton = button(">", kPauseX, kPauseY, onPlay);
        playButton["image"]["size"] = vec(kPauseSize, kPauseSize);
        children.push_back(named("PlayButton", playButton));
        // The panel covers the screen; Resume takes the same keys that paused.
        json resume = panelButton("Resume", 0, 80, onPlay, 600);
        resume["button"]["key"] = "escape";
        json panel = backdrop("PausePanel", 0.55f);
        panel["behaviours"] = json::array({{{"type", "mainorrestlevel"}, {"thislevel", self}}});
        panel["children"] = json::array(
            {card(800, 900), named("Title", label("Paused", 0, 300, 90)), named("Resume", resume),
             named("Restart", panelButton("Restart", 0, -90,
                                          json::array({binding("HUD/PausePanel", "mainorrestlevel",
                                                               "resetlevel_1_100000")}),
                                          600)),
             named("Menu", panelButton("Menu", 0, -260,
                                       json::array({binding("HUD/PausePanel", "mainorrestlevel",
                                                            "mainnnlevel2")}),
                                       600))});
        children.push_back(panel);
        json pc = {{"type", type},
                   {"pausebtn", "HUD/PauseButton"},
                   {"Playbtn", "HUD/PlayButton"},
                   {"panel", "HUD/PausePanel"}};
        if (type == "menu3") {
            children.push_back({{"name", "PauseTexts"},
                                {"active", false},
                                {"position", vec(0, 200)},
                                {"label", {{"text", "The road waits for you"}, {"fontSize", 44}}}});
            pc = {{"type", type},
                  {"pausebtn", "HUD/PauseButton"},
                  {"Playbtn", "HUD/PlayButton"},
                  {"texts", "HUD/PauseTexts"},
                  {"panel", "HUD/PausePanel"}};
        }
        children.push_back({{"name", "PauseControl"}, {"behaviours", json::array({pc})}});
    }

    static void addPrizeNotice(json& children) {
        children.push_back({{"name", "Prize"},
                            {"active", false},
                            {"position", vec(0, 600)},
                            {"image",
                             {{"colour", colour(0.1f, 0.5f, 0.2f, 0.9f)},
                              {"size", vec(900, 140)},
                              {"picture", "panel"}}},
                            {"children", json::array({named("Text", label("", 0, 0, 44))})}});
    }

    // -- camera, road, walls, effects --
    void addCamera() {
        objects_.push_back(
            {{"name", "Main Camera"},
             {"position", vec3(0, 0, -10)},
             {"camera",
              {{"size", 5},
               {"background", colour(look_.ground[0], look_.ground[1], look_.ground[2], 1)}}},
             {"behaviours", json::array({{{"type", "CameraShake"}, {"shakeAmount", 0.25f}},
                                         {{"type", "CameraMovement"}, {"player", "Player"}}})}});
    }

    void addRoad() {
        json road = {{"name", "Road"},
                     {"position", vec3(0, 0, 0.5f)},
                     {"sprite", sprite(colour(1, 1, 1), 5, 12, -5)}};
        road["sprite"]["picture"] = look_.road;
        road["behaviours"] = json::array({{{"type", "enemy7"}}});
        if (row_.effect("trackmove"))
            road["behaviours"].push_back({{"type", "trackmove"}, {"speed", -0.25f * speed_}});
        objects_.push_back(road);
        // The stick carries the car by its position, and a wall pushes back only once the car
        // has sunk a little into it: its walls stand 0.05 further in, so a car held against
        // one stops within the finger steering's road edge of ±2.48.
        const float wallX = controller_ == "Joystick" ? kWallX - 0.05f : kWallX;
        for (int side : {-1, 1}) {
            const bool left = side < 0;
            objects_.push_back({{"name", left ? "WallLeft" : "WallRight"},
                                {"tag", left ? "left" : "right"},
                                {"position", vec(wallX * float(side), 0)},
                                {"box", solidBox(0.5f, 20)}});
            json edge = {{"name", left ? "EdgeLeft" : "EdgeRight"},
                         {"position", vec(2.55f * float(side), 0)},
                         {"sprite", withPicture(sprite(colour(1, 1, 1), 0.08f, 12, -4), "kerb")}};
            if (row_.effect("sidecolorsp"))
                edge["behaviours"] = json::array(
                    {{{"type", "sidecolorsp"},
                      {"m_colors", json::array({colour(1, 1, 1), colour(1, 0.2f, 0.2f),
                                                colour(1, 1, 1), colour(0.2f, 0.4f, 1)})},
                      {"Index", left ? 0 : 2},
                      {"speed", 0.5f}}});
            objects_.push_back(edge);
        }
        if (row_.effect("parallax")) addParallax();
        if (row_.effect("rotaratecs"))
            objects_.push_back(
                {{"name", "Windmill"},
                 {"position", vec(2.65f, 4.2f)},
                 {"sprite", withPicture(sprite(colour(1, 1, 1), 0.25f, 0.9f, 3), "windmill")},
                 {"behaviours", json::array({{{"type", "rotaratecs"}, {"turn", 120}}})}});
    }

    void addParallax() {
        // Two hills pictures scroll behind the road and take turns restarting at the top.
        const float scale = 0.1f, h = 1.2f, span = 90 * h; // a picture is 90 × h units high
        json pics = json::array();
        for (int i = 0; i < 2; ++i)
            pics.push_back({{"name", "Pic" + std::to_string(i + 1)},
                            {"position", vec(0, span * float(i))},
                            {"scale", vec3(57, 90, 0)},
                            {"sprite", withPicture(sprite(colour(1, 1, 1), 1, h, -10), "hills")}});
        objects_.push_back({{"name", "Hills"},
                            {"position", vec3(0, 0, 1)},
                            {"scale", scale},
                            {"behaviours", json::array({{{"type", "parallax"},
                                                         {"pic1", "Hills/Pic1"},
                                                         {"pic2", "Hills/Pic2"},
                                                         {"s", -stepFor(speed_ * 0.5f, scale)},
                                                         {"avalie", span},
                                                         {"distanceY", -span}}})},
                            {"children", pics}});
    }

    // -- the player's car and its controller --
    void addPlayer() {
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
        if (row_.effect("larzesh")) exhaust["behaviours"] = json::array({{{"type", "larzesh"}}});
        children.push_back(exhaust);
        float damping = 0;
        const std::string c = controller_;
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
        if (row_.flag("turret")) addTurret(children);
        addGarage(children);
        const bool turned = c == "Joystick";
        if (turned) turnBack(children);
        if (row_.flag("roadside")) addRoadsideTrees();
        // The car's own sprite is hidden: it only tints the garage model shown on it, so the
        // crash grey and the blink of a hit still show on whichever car was chosen.
        json hull = sprite(colour(1, 1, 1), kCarWidth - 0.05f, kCarLength - 0.1f, 5);
        hull["visible"] = false;
        objects_.push_back({{"name", "Player"},
                            {"tag", "Buzz"},
                            {"position", vec(row_.number("start"), kPlayerY)},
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
        objects_.push_back({{"name", "JoystickRing"},
                            {"position", vec(kStickX, kStickY)},
                            {"sprite",
                             {{"colour", colour(1, 1, 1, 0.8f)},
                              {"picture", "joystick_ring"},
                              {"size", vec(kStickRing, kStickRing)},
                              {"order", 8}}}});
        // At rest (before the first touch, and after a release) the pin sits at its parent,
        // the mirror image of the ring's centre.
        objects_.push_back({{"name", "JoystickRest"},
                            {"position", vec(-kStickX, -kStickY)},
                            {"children", json::array({{{"name", "Pin"},
                                                       {"sprite",
                                                        {{"colour", colour(1, 1, 1, 0)},
                                                         {"size", vec(0.1f, 0.1f)},
                                                         {"order", 8},
                                                         {"visible", false}}}}})}});
        objects_.push_back({{"name", "JoystickKnob"},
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
            {"tag", "shot"},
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
        templates_["Shot"] = shotTemplate(0.1f, 1);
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
        templates_["TurretShot"] = shot;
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
        objects_.push_back(
            {{"name", "Garage"}, {"behaviours", json::array({cars})}, {"children", buttons}});
    }

    /// Trees by the road, carried by the road's shared step.
    void addRoadsideTrees() {
        for (int i = 0; i < 10; ++i) {
            const float y = 2.0f + 4.0f * float(i);
            objects_.push_back({{"name", "Tree" + std::to_string(i + 1)},
                                {"position", vec(i % 2 ? 2.72f : -2.72f, y)},
                                {"sprite", withPicture(sprite(colour(1, 1, 1), 0.6f, 0.6f, 2),
                                                       i % 4 < 2 ? "street1" : "street4")},
                                {"behaviours", json::array({{{"type", "Moveritems2"}}})}});
        }
    }

    // -- clean-up, end line --
    void addCleanup() {
        objects_.push_back({{"name", "Cleanup"},
                            {"position", vec(0, kCleanupY)},
                            {"boxes", json::array({solidBox(9, 1), triggerBox(9, 1)})},
                            {"behaviours", json::array({{{"type", "destroy3"}}})}});
    }

    void addEndLine() {
        const float y = kPlayerY + speed_ * length_ + 0.5f;
        objects_.push_back(
            {{"name", "EndLine"},
             {"tag", "End"},
             {"position", vec(0, y)},
             {"sprite", withPicture(sprite(colour(1, 1, 1), 5, 0.3f, -3), "finish")},
             {"body", movingBody(1)},
             {"box", triggerBox(5, 0.3f)},
             {"behaviours", json::array({{{"type", "Moveritems"}, {"s", -speed_ / kFrameRate}}})}});
    }

    // -- what comes down the road --
    json carTemplate(const SpawnerKind& k, const std::string& picture, int lane, bool rails) {
        json t = sizedFor(k, kSpawnerScale, kCarWidth, kCarLength, colour(1, 1, 1), 3);
        t["sprite"]["picture"] = picture;
        t["tag"] = "enemy";
        t["body"] = movingBody(50, 5);
        const float step = -stepFor(speed_, kSpawnerScale);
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
                  {"tag", "insattiatecar" + std::to_string(lane)},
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

    json gemTemplate(const SpawnerKind& k, float spawnerScale, int look = 1) {
        json t = sizedFor(k, spawnerScale, kGemSize, kGemSize, colour(1, 1, 1), 4);
        // Cut the same on all sides, so a quarter turn does not show.
        t["sprite"]["picture"] = "gem" + std::to_string(look);
        t["tag"] = "emtiaz";
        t["body"] = movingBody(0.05f, 5);
        json behaviours =
            json::array({{{"type", "Moveritems"}, {"s", -stepFor(speed_, spawnerScale)}}});
        if (row_.has("railBlocks")) {
            // A gem that a rail barrier runs over is gone.
            t["boxes"] = json::array({t["box"], {{"size", t["box"]["size"]}, {"trigger", true}}});
            t.erase("box");
            behaviours.push_back({{"type", "destroyinrail"}});
        }
        t["behaviours"] = behaviours;
        return t;
    }

    std::string addTemplate(const std::string& name, json t) {
        templates_[name] = std::move(t);
        return "@" + name;
    }

    json spawner(const std::string& name, const SpawnerKind& k, float x, float period, json list,
                 float scale = kSpawnerScale) {
        json b = {{"type", k.name},
                  {k.listField, std::move(list)},
                  {"delayTimer", wholeFrames(period) + k.threshold}};
        if (std::string(k.name) != "fireside") b["maxpos"] = row_.number("gemBand");
        return {{"name", name},
                {"position", vec(x, kSpawnY)},
                {"scale", scale},
                {"behaviours", json::array({b})}};
    }

    /// Traffic lanes share one period; each lane's spawner sits a little higher than the one
    /// before it in the lane order, so the lanes' cars come down staggered and a way through
    /// stays open (a patrol row, when the level has one, takes the last place in the order).
    void addTraffic() {
        const json& tr = row_.raw("traffic");
        const SpawnerKind& k = kind(tr["spawner"].get<std::string>());
        const bool rails = tr.value("rails", false);
        const int lanes = row_.whole(tr["lanes"]);
        period_ = row_.spread(tr["period"]);
        slots_ = lanes + (row_.has("patrol") ? 1 : 0);
        const json& laneX = row_.raw("lanes");
        // Fewer lanes use the middle ones first; rail levels keep three evenly spread lanes.
        static const std::array<std::array<int, 4>, 5> order{
            {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}, {0, 1, 3, 0}, {0, 1, 2, 3}}};
        static const std::array<int, 4> slotOf{0, 2, 1, 3};
        for (int i = 0; i < lanes; ++i) {
            const int lane = rails ? i : order[size_t(lanes)][size_t(i)];
            const float x = rails ? -1.6f + 1.6f * float(i) : laneX[size_t(lane)].get<float>();
            laneXs_.push_back(x);
            json list = json::array();
            for (int t = 0; t < 4; ++t) {
                const bool gem = std::string(k.name) == "carspawnerbest" && t == 3;
                const std::string name =
                    gem ? std::string("Gem_") + k.name
                        : "Car" + std::to_string(i + 1) + char('A' + t) + "_" + k.name;
                if (!templates_.contains(name))
                    templates_[name] = gem ? gemTemplate(k, kSpawnerScale)
                                           : carTemplate(k, trafficPicture(i, t), i + 1, rails);
                list.push_back("@" + name);
            }
            json s = spawner("Traffic" + std::to_string(i + 1), k, x, period_, list);
            s["position"] = vec(x, kSpawnY + staggered(lanes == 4 ? slotOf[size_t(i)] : i));
            objects_.push_back(s);
        }
        if (rails) addRailZone();
    }

    /// How much higher than the first lane a spawner in place `slot` of the lane order sits.
    float staggered(int slot) const { return period_ * speed_ * float(slot) / float(slots_); }

    void addGems() {
        const json& g = row_.raw("gems");
        const std::string type = g["spawner"].get<std::string>();
        if (type == "instantiatstar") {
            json star = {
                {"tag", "emtiaz"},
                {"sprite", withPicture(sprite(colour(1, 1, 1), kGemSize, kGemSize, 4), "star")},
                {"body", movingBody(0.05f, 5)},
                {"box", solidBox(kGemSize, kGemSize)},
                {"behaviours",
                 json::array({{{"type", "Moveritems"}, {"s", -stepFor(speed_, 1)}}})}};
            const std::string ref = addTemplate("Star", star);
            for (float x : {-1.1f, 1.1f})
                objects_.push_back({{"name", x < 0 ? "StarsLeft" : "StarsRight"},
                                    {"position", vec(x, kSpawnY)},
                                    {"behaviours", json::array({{{"type", "instantiatstar"},
                                                                 {"z", ref},
                                                                 {"l", 0.2f},
                                                                 {"p", row_.whole(g["faces"])},
                                                                 {"zx", 0},
                                                                 {"zy", g.value("height", 3)}}})}});
            return;
        }
        const SpawnerKind& k = kind(type);
        // Four templates alike but for the colour of the gem.
        json list = json::array();
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "Gem_" + type + (i > 1 ? std::to_string(i) : "");
            list.push_back(addTemplate(name, gemTemplate(k, kSpawnerScale, i)));
        }
        objects_.push_back(spawner("Gems", k, 0, row_.spread(g["period"]), list));
    }

    void addStreet() {
        const SpawnerKind& k = kind("streetinstantiat");
        const float step = -stepFor(speed_, kSpawnerScale);
        json piece = {{"tag", "street"},
                      {"body", movingBody(0.01f)},
                      {"box", triggerBox(2.5f, 15)},
                      {"behaviours", json::array({{{"type", "Moveritems"}, {"s", step}}})}};
        json checkpoint = {
            {"tag", "sa7"},
            {"sprite", withPicture(sprite(colour(1, 1, 1), 125, 4, -2), "checkpoint")},
            {"body", movingBody(0.01f)},
            {"box", triggerBox(125, 4)},
            {"behaviours", json::array({{{"type", "Mover"}, {"s", step}, {"l", 0}}})}};
        json list = json::array();
        int n = 0;
        for (auto& name : row_.raw("street")) {
            if (name == "checkpoint") {
                list.push_back(addTemplate("Checkpoint", checkpoint));
                continue;
            }
            ++n;
            list.push_back(addTemplate("Roadside" + std::to_string(n), roadsidePiece(piece, n)));
        }
        objects_.push_back(spawner("Street", k, 0, row_.number("streetPeriod"), list));
    }

    /// A street piece passes beside the road, half over the kerb: the piece's own box stays in
    /// the middle where the clean-up area meets it, its picture is a child on one side.
    json roadsidePiece(json piece, int n) const {
        const float side = n % 2 ? -1.0f : 1.0f, size = 0.7f / kSpawnerScale;
        const char* picture = look_.roadside[size_t(n / 2 % 2)];
        piece["children"] = json::array(
            {{{"name", "Side"},
              {"position", vec(side * 2.78f / kSpawnerScale, 0)},
              {"rotation", side < 0 ? 0 : 180},
              {"sprite", withPicture(sprite(colour(1, 1, 1), size, size, -1), picture)}}});
        return piece;
    }

    void addOptional() {
        addPressure();
        if (row_.has("fire")) addFire();
        if (row_.has("patrol")) addPatrol();
        if (row_.has("bullets")) addBullets();
        if (row_.has("drifters")) addDrifters();
        if (row_.has("railBlocks")) addRailBlocks();
        if (row_.flag("sidezones")) addSideZones();
    }

    // -- pressure that rises through the level --
    //
    // Gates and strays keep to the traffic's beat: their spawners count whole multiples of the
    // traffic period and sit half a place of the lane stagger above a lane's spawner (gates
    // and strays each in a place of their own), so they always come down between two rows of
    // traffic, never level with a car or with each other. A kind comes in stages: the spawner
    // of a later stage sits whole periods higher up the road, so it starts later, and its
    // copies fall into the beats the earlier stages leave free, so every stage adds to them.

    /// How high the spawner of stage `stage` (from 0) of a kind that spawns every `every`
    /// traffic periods, in stagger place `slot` + ½, sits so that its first copy reaches the
    /// car about `arrive` seconds into the level.
    float stageY(int every, int stage, int slot, float arrive) const {
        const float y0 = kSpawnY + period_ * speed_ * (float(slot) + 0.5f) / float(slots_);
        const float first = float(every) * period_ + (y0 - kPlayerY) / speed_;
        int later = std::max(0, int(std::lround((arrive - first) / period_)));
        while (later % every != stage % every)
            ++later;
        return y0 + float(later) * period_ * speed_;
    }

    void addPressure() {
        if (row_.has("gates")) addGates(row_.raw("gates"));
        if (row_.has("strays")) addStrays(row_.raw("strays"));
    }

    /// The four places of a gate's gap: between two lanes of traffic (a gap on a lane would
    /// be shut by the lane's next car), or beside the outer lanes where the road is wide.
    std::array<float, 4> gapPlaces() const {
        std::vector<float> lanes = laneXs_;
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

    /// Rows of barriers from wall to wall but for one gap, at one of four places picked at
    /// random for every row: the edge strips are always closed, the way through moves.
    void addGates(const json& gates) {
        const int every = std::max(1, row_.whole(gates["every"]));
        int stage = 0;
        for (const json& g : gates["stages"])
            if (stage < every) addGateStage(g, every, stage++);
    }
    void addGateStage(const json& g, int every, int stage) {
        const float gap = row_.spread(g["gap"]);
        const float inner = kWallX - 0.25f - 0.02f; // just clear of the walls' inner faces
        json list = json::array();
        for (float centre : gapPlaces()) {
            json bars = json::array();
            const float spans[2][2] = {{-inner, centre - gap * 0.5f}, {centre + gap * 0.5f, inner}};
            for (const auto& sp : spans) {
                const float w = sp[1] - sp[0];
                bars.push_back(
                    {{"name", sp[0] < centre ? "BarrierLeft" : "BarrierRight"},
                     {"tag", "enemy"},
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
            json row = {
                {"tag", "street"},
                {"body", movingBody(0.01f)},
                {"box", triggerBox(5, 0.2f)},
                {"behaviours", json::array({{{"type", "Moveritems"}, {"s", -stepFor(speed_, 1)}}})},
                {"children", bars}};
            char name[32];
            std::snprintf(name, sizeof name, "Gate%d_%+.2f", stage + 1, double(centre));
            list.push_back(addTemplate(name, row));
        }
        json s = spawner("Gates" + std::to_string(stage + 1), kind("fireside"), 0,
                         float(every) * period_, list, 1);
        s["position"] = vec(0, stageY(every, stage, 0, row_.spread(g["from"]) * length_));
        objects_.push_back(s);
    }

    /// Cars that come down anywhere across the road, edges and gaps between lanes included.
    void addStrays(const json& strays) {
        const int every = std::max(1, row_.whole(strays["every"]));
        int stage = 0;
        for (const json& st : strays["stages"])
            if (stage < every) addStrayStage(st, every, stage++);
    }
    void addStrayStage(const json& st, int every, int stage) {
        const SpawnerKind& k = kind("carspawnergems");
        const float scale = k.scaleX * kSpawnerScale;
        json list = json::array();
        for (int t = 0; t < 4; ++t) {
            const std::string name = "Stray" + std::string(1, char('A' + t));
            if (templates_.contains(name)) {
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
                {"tag", "enemy"},
                {"body", movingBody(50, 5)},
                {"box", solidBox(kCarWidth / scale, kCarLength / scale)},
                {"behaviours",
                 json::array(
                     {{{"type", "Moveritems"}, {"s", -stepFor(speed_, kSpawnerScale)}},
                      {{"type", "enemy"}, {"buzz", "Player"}, {"xxx", 0.1f}, {"xx", 0.1f}}})},
                {"children", json::array({look})}};
            list.push_back(addTemplate(name, car));
        }
        json s = spawner("Strays" + std::to_string(stage + 1), k, 0, float(every) * period_, list);
        s["behaviours"][0]["maxpos"] = kStrayBand;
        s["position"] = vec(0, stageY(every, stage, 1, row_.spread(st["from"]) * length_));
        objects_.push_back(s);
    }

    /// Burning patches (a life each) or bumps (a shake) anywhere across the road.
    void addFire() {
        const json& f = row_.raw("fire");
        const std::string tag = f["tag"].get<std::string>();
        const bool life = tag == "leadernumber";
        const SpawnerKind& k = kind("fireinstat");
        const float w = 0.9f / (k.scaleX * kFireScale), h = 0.45f / (k.scaleY * kFireScale);
        json patch = {
            {"tag", tag},
            {"sprite", withPicture(sprite(colour(1, 1, 1), w, h, 1), life ? "fire" : "bump")},
            {"body", movingBody(0.01f)},
            {"box", triggerBox(w, h)},
            // The copy is scaled 66.7 by the spawner; its step is in the spawner's units.
            {"behaviours",
             json::array({{{"type", "Mover"}, {"s", -stepFor(speed_, kFireScale)}, {"l", 0}}})}};
        const std::string ref = addTemplate(life ? "Fire" : "Bump", patch);
        json s = spawner(life ? "Fires" : "Bumps", k, 0, row_.spread(f["period"]),
                         json::array({ref}), kFireScale);
        objects_.push_back(s);
    }

    /// Rows in which a walker patrols between the two wall areas while the row comes down.
    void addPatrol() {
        const json& p = row_.raw("patrol");
        const std::string walker = p["walker"].get<std::string>();
        const float speed = row_.spread(p["speed"]);
        const std::array<std::pair<float, float>, 4> starts{
            {{-1.6f, 1}, {1.6f, -1}, {-0.4f, -1}, {0.6f, 1}}};
        json list = json::array();
        for (size_t i = 0; i < starts.size(); ++i) {
            json w = {
                {"name", "Walker"},
                {"tag", "enemy"},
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
            json row = {
                {"tag", "street"},
                {"body", movingBody(0.01f)},
                {"box", triggerBox(5, 0.2f)},
                {"behaviours", json::array({{{"type", "Moveritems"}, {"s", -stepFor(speed_, 1)}}})},
                {"children", json::array({w})}};
            list.push_back(addTemplate("PatrolRow" + std::to_string(i + 1), row));
        }
        json patrols = spawner("Patrols", kind("fireside"), 0, period_, list, 1);
        patrols["position"] = vec(0, kSpawnY + staggered(slots_ - 1));
        objects_.push_back(patrols);
        for (int side : {-1, 1})
            objects_.push_back({{"name", side < 0 ? "PatrolWallLeft" : "PatrolWallRight"},
                                {"tag", side < 0 ? "divarechap" : "divarerast"},
                                {"position", vec(2.5f * float(side), 0)},
                                {"box", triggerBox(0.1f, 20)}});
    }

    /// Guns above the road that fire bullets down at random moments.
    void addBullets() {
        const json& b = row_.raw("bullets");
        const float scale = 0.5f;
        json bullet = {{"tag", "enemy"},
                       {"sprite", withPicture(sprite(colour(1, 1, 1), 2, 1, 5), "bullet")},
                       {"body", movingBody(1, 5)},
                       {"box", solidBox(2, 1)},
                       {"behaviours", json::array({{{"type", "Mover"},
                                                    {"s", -stepFor(b.value("speed", 5.0f), scale)},
                                                    {"l", 0}}})}};
        const std::string ref = addTemplate("Bullet", bullet);
        int i = 0;
        for (auto& x : b["emitters"])
            objects_.push_back({{"name", "BulletGun" + std::to_string(++i)},
                                {"position", vec(x.get<float>() - 0.25f, 6.0f)},
                                {"scale", scale},
                                {"behaviours", json::array({{{"type", "instantiatbullet"},
                                                             {"z", ref},
                                                             {"l", 0.3f},
                                                             {"p", row_.whole(b["faces"])}}})}});
    }

    /// Cones that drift sideways while they come down: touching one costs points.
    void addDrifters() {
        const json& d = row_.raw("drifters");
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
            json row = {{"behaviours",
                         json::array({{{"type", "Mover"}, {"s", -stepFor(speed_, 1)}, {"l", 0}}})},
                        {"children", json::array({cone})}};
            list.push_back(addTemplate("ConeRow" + std::to_string(i + 1), row));
        }
        json s = spawner("Cones", kind("fireside"), 0, row_.spread(d["period"]), list, 1);
        s["position"] = vec(0, kSpawnY + 0.5f);
        objects_.push_back(s);
    }

    /// Barriers tagged "rail" that come down faster than the traffic: a crash ends the level,
    /// and a car they catch is thrown off the road.
    void addRailBlocks() {
        const json& r = row_.raw("railBlocks");
        const SpawnerKind& k = kind("carspawnerenemy");
        json block = sizedFor(k, kSpawnerScale, 1.3f, 0.3f, colour(1, 1, 1), 3);
        block["sprite"]["picture"] = "barrier";
        block["tag"] = "rail";
        block["body"] = movingBody(200, 5);
        block["behaviours"] = json::array(
            {{{"type", "Moveritemsenemy"}, {"s", -stepFor(speed_ * 1.25f, kSpawnerScale)}}});
        const std::string rail = addTemplate("RailBlock", block);
        const std::string gem = addTemplate("Gem_carspawnerenemy", gemTemplate(k, kSpawnerScale));
        int i = 0;
        for (auto& x : r["lanes"]) {
            ++i;
            const float period = row_.spread(r["period"]) * (i == 1 ? 1.0f : 1.3f);
            objects_.push_back(spawner("RailBlocks" + std::to_string(i), k, x.get<float>(), period,
                                       json::array({rail, gem})));
        }
    }

    /// The crossing at the top of the road: while a new car is still in it, its lane's
    /// spawner waits.
    void addRailZone() {
        objects_.push_back({{"name", "Crossing"},
                            {"position", vec(0, kSpawnY - 0.6f)},
                            {"box", triggerBox(5, 1.0f)},
                            {"behaviours", json::array({{{"type", "rail"},
                                                         {"insattiatecar1", "Traffic1"},
                                                         {"insattiatecar2", "Traffic2"},
                                                         {"insattiatecar3", "Traffic3"}}})}});
    }

    /// Oil on both road edges beside the car, switched at random: driving into it costs a life.
    void addSideZones() {
        for (int side : {-1, 1})
            objects_.push_back(
                {{"name", side < 0 ? "OilLeft" : "OilRight"},
                 {"tag", "leadernumber"},
                 {"active", false},
                 {"position", vec(2.15f * float(side), kPlayerY)},
                 {"sprite", withPicture(sprite(colour(1, 1, 1), 0.6f, 1.6f, -1), "oil")},
                 {"box", triggerBox(0.6f, 1.6f)}});
        objects_.push_back({{"name", "OilSwitch"},
                            {"behaviours", json::array({{{"type", "hold66"},
                                                         {"swipe", "OilLeft"},
                                                         {"TouchMe", "OilRight"},
                                                         {"Timer", 6}}})}});
    }

    const LevelRow& row_;
    const ChapterLook& look_;
    float speed_, length_;
    float period_ = 3;
    int slots_ = 1;
    std::vector<float> laneXs_; ///< where the traffic lanes run
    std::string controller_;
    json objects_ = json::array();
    json templates_ = json::object();
};

} // namespace

void writeLevelScenes(const std::filesystem::path& dir, const std::filesystem::path& table) {
    std::ifstream in(table, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + table.string());
    const json t = json::parse(in, nullptr, true, true);
    for (const json& chapter : t["chapters"]) {
        const int first = chapter["levels"][0].get<int>(), last = chapter["levels"][1].get<int>();
        for (int n = first; n <= last; ++n) {
            LevelRow row(t, chapter, n);
            writeScene(dir, LevelBuilder(row).build());
        }
    }
}

} // namespace lr::gen
