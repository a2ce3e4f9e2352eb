// The level's HUD: the row of numbers at the top with the pause button, the rules line, the
// controls hint and the on-screen controls, then the pause panel and the two result panels.
//
// The canvas is 1080 × 1920 with its origin at the centre, so one layout fits 540 × 960 and
// 1080 × 1920 alike. The HUD row at the top holds four labelled numbers and the pause button
// at the right; nothing sits under another control. The result panels come last: each is a
// full-screen backdrop that takes every touch, drawn over the HUD, so once a result shows no
// HUD control can be reached behind it.
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress_keys.h"
#include "core/tags.h"
#include "tools/scenegen_level.h"
#include "tools/scenegen_panels.h"

namespace lr::gen {
namespace {

/// The canvas's size, the size of a layer that covers the screen.
json canvas() { return vec(float(kCanvasWidth), float(kCanvasHeight)); }
/// A behaviour of that type with those fields.
json withType(const std::string& type, json fields) {
    fields["type"] = type;
    return fields;
}
json label(const std::string& text, float x, float y, float size = 48) {
    return {{"position", vec(x, y)}, {"label", {{"text", text}, {"fontSize", size}}}};
}
json button(const std::string& text, float x, float y, json onPress) {
    json b = label(text, x, y, 56);
    b["image"] = {
        {"colour", colour(0.16f, 0.38f, 0.82f, 1)}, {"size", vec(360, 140)}, {"picture", "button"}};
    const auto ink = buttonInk(0.16f, 0.38f, 0.82f);
    b["label"]["colour"] = colour(ink[0], ink[1], ink[2], ink[3]);
    b["button"] = {{"onPress", std::move(onPress)}};
    return b;
}

class Hud {
  public:
    explicit Hud(Level& level) : level_(level) {}

    void add() {
        const std::string self = level_.self();
        json children = json::array();
        addHudRow(children);
        children.push_back(
            named("Fade", {{"image", {{"colour", colour(1, 1, 1, 0.35f)}, {"size", canvas()}}}}));
        if (level_.row.flag("awards")) addPrizeNotice(children);
        if (level_.row.effect("go")) {
            json go = named("Go", label("GO!", 0, 300, 120));
            go["behaviours"] = json::array({{{"type", "go"}, {"s", "."}}});
            children.push_back(go);
        }
        if (level_.controller == "shooter") addFireButton(children);
        children.push_back(named("Rules", hudLabel(rulesLine(), 0, kRulesY, 28, 1040)));
        if (level_.controller == "joy") addSteerButtons(children);
        children.push_back(named("Hint", hudLabel(controlsHint(), 0, kHintY, 32, 1000)));
        children.push_back(soundState());
        addPause(children);
        children.push_back(
            resultPanel("Winner", "You win!", self, level_.isLast() ? "" : level_.next()));
        children.push_back(resultPanel("GameOver", "Game over", self, ""));
        json ui = {{"type", "UIManager"},
                   {"heart", level_.row.whole(level_.row.raw("heart"))},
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
                   {"nextlevel", level_.next()},
                   {"thislevel", self},
                   {"Km", "Km"},
                   {"Mega", "k"},
                   {"zzz", 0},
                   {"score_textzzzz", "HUD/Distance"},
                   {"delayTimer", level_.row.number("distanceStep")},
                   {"star1", "HUD/Winner/Star1"},
                   {"star2", "HUD/Winner/Star2"},
                   {"star3", "HUD/Winner/Star3"}};
        json behaviours = json::array({ui});
        if (level_.row.flag("awards"))
            behaviours.push_back({{"type", "awards"},
                                  {"texts", "HUD/Prize/Text"},
                                  {"aewards", "Prize! "},
                                  {"min", " min"},
                                  {"time1", "Refill wait: "},
                                  {"sn", "HUD/Prize"},
                                  {"time", keys::kRefillSeconds},
                                  {"sec", 3}});
        level_.objects.push_back(
            {{"name", "HUD"}, {"ui", true}, {"behaviours", behaviours}, {"children", children}});
        level_.objects.push_back({{"name", "LevelsController"},
                                  {"behaviours", json::array({{{"type", "levels_controller"},
                                                               {"nextlevel", level_.next()}}})}});
    }

  private:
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
        children.push_back(named("TopBar", {{"position", vec(0, 862)},
                                            {"image",
                                             {{"colour", colour(0, 0, 0, 0.35f)},
                                              {"size", vec(float(kCanvasWidth), 196)}}}}));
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

    /// What ends the round and what takes a heart in this level, as the line under the HUD row
    /// says it: the hearts are a count, never tries.
    std::string rulesLine() const {
        std::vector<std::string> costs;
        if (level_.row.has("fire") &&
            level_.row.raw("fire").value("tag", std::string()) == tags::kLeadernumber)
            costs.push_back("fire");
        if (level_.row.flag("sidezones")) costs.push_back("oil");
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
        const std::string& c = level_.controller;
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
                {"behaviours",
                 json::array({withType("Uimanagerquorvel", soundSwitch<json>("HUD/SoundState"))})}};
    }

    /// A full-screen dim layer that is also a button without bindings: every touch on it is
    /// taken by the panel, none reaches the road or the HUD below.
    static json backdrop(const std::string& name, float alpha) {
        return {{"name", name},
                {"active", false},
                {"image", {{"colour", colour(0, 0, 0, alpha)}, {"size", canvas()}}},
                {"button", {{"onPress", json::array()}}}};
    }
    static json card(float w, float h) {
        return named("Card", {{"image", panelImage<float, json>(kPanelColour, w, h)}});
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
        const json retry =
            json::array({press<json>(here, "mainorrestlevel", "resetlevel_1_100000")});
        const json menu = json::array({press<json>(here, "mainorrestlevel", "mainnnlevel2")});
        if (!next.empty()) {
            // Next loads the following level: a restart of a flow whose level is that one.
            c.push_back({{"name", "NextLevel"},
                         {"behaviours",
                          json::array({{{"type", "mainorrestlevel"}, {"thislevel", next}}})}});
            c.push_back(named(
                "Next", panelButton("Next", 0, -300,
                                    json::array({press<json>(here + "/NextLevel", "mainorrestlevel",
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
        json fire =
            button("FIRE", 360, -730,
                   json::array({press<json>("Player/Gun", "CarControllershooting2", "play")}));
        fire["image"] = {
            {"colour", colour(1, 1, 1, 0.9f)}, {"size", vec(260, 260)}, {"picture", "fire_button"}};
        children.push_back(named("FireButton", fire));
    }

    void addPause(json& children) {
        const std::string type = level_.row.text("pause");
        const std::string self = level_.self();
        const std::string control = "HUD/PauseControl";
        json onPause = json::array({press<json>(control, type, "pause")});
        json onPlay = json::array({press<json>(control, type, "play")});
        // The finger steering and the axis car stop steering while the panel is up.
        if (level_.controller == "swipe" || level_.controller == "shooter" ||
            level_.controller == "joy") {
            const std::string steer = level_.controller == "joy" ? "joy" : "swipe";
            onPause.push_back(press<json>("Player", steer, "pause2"));
            onPlay.push_back(press<json>("Player", steer, "pause"));
        }
        json pauseButton = button("II", kPauseX, kPauseY, onPause);
        pauseButton["image"]["size"] = vec(kPauseSize, kPauseSize);
        children.push_back(named("PauseButton", withBackKey(std::move(pauseButton))));
        json playButton = button(">", kPauseX, kPauseY, onPlay);
        playButton["image"]["size"] = vec(kPauseSize, kPauseSize);
        children.push_back(named("PlayButton", playButton));
        // The panel covers the screen; Resume takes the same keys that paused.
        const json resume = withBackKey(panelButton("Resume", 0, 80, onPlay, 600));
        json panel = backdrop("PausePanel", 0.55f);
        panel["behaviours"] = json::array({{{"type", "mainorrestlevel"}, {"thislevel", self}}});
        panel["children"] = json::array(
            {card(800, 900), named("Title", label("Paused", 0, 300, 90)), named("Resume", resume),
             named("Restart",
                   panelButton("Restart", 0, -90,
                               json::array({press<json>("HUD/PausePanel", "mainorrestlevel",
                                                        "resetlevel_1_100000")}),
                               600)),
             named("Menu", panelButton("Menu", 0, -260,
                                       json::array({press<json>("HUD/PausePanel", "mainorrestlevel",
                                                                "mainnnlevel2")}),
                                       600))});
        children.push_back(panel);
        std::string texts;
        if (type == "menu3") {
            texts = "HUD/PauseTexts";
            children.push_back({{"name", "PauseTexts"},
                                {"active", false},
                                {"position", vec(0, 200)},
                                {"label", {{"text", "The road waits for you"}, {"fontSize", 44}}}});
        }
        const json pc = withType(
            type, panelSwitch<json>("HUD/PauseButton", "HUD/PlayButton", "HUD/PausePanel", texts));
        children.push_back({{"name", "PauseControl"}, {"behaviours", json::array({pc})}});
    }

    static void addPrizeNotice(json& children) {
        children.push_back({{"name", "Prize"},
                            {"active", false},
                            {"position", vec(0, 600)},
                            {"image", panelImage<float, json>({0.1, 0.5, 0.2, 0.9}, 900, 140)},
                            {"children", json::array({named("Text", label("", 0, 0, 44))})}});
    }

    Level& level_;
};

} // namespace

void addHud(Level& level) { Hud(level).add(); }

} // namespace lr::gen
