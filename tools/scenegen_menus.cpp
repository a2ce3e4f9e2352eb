// The menu scenes: the build list, the splash and "main_level" with every menu of the game.
//
// "main_level" is a portrait UI on the 1080 x 1920 canvas (origin at the centre, y up) over a
// scrolling road seen by an orthographic camera. Its top-level objects:
// - "Camera", "Road" (two road pictures that take turns, `parallax`), "Music", and the horn
//   of the garage: "HornPad" resting on "Ground" so that its `audiobutton` has a contact;
// - "Menus": the controllers that must run from the first frame (the board, the chapters,
//   the refill countdown, the garage, sound, links, pause, erase and gift), one child each;
// - "Canvas": the screens. "Home" (chapter 1: title banner, play, garage, gift, tips and the
//   drawer with sound, links and erase) and "Levels" (chapter 2: the three level groups with
//   their strips of board pages and the refill gates), then the refill panel, the prize
//   notice, the erase confirmation, the garage, the pause button and the pause panel, so that
//   each draws over what it covers and the pause panel's `timescalestop` ticks last.
#include <array>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "tools/scenegen.h"
#include "tools/scenegen_panels.h"

namespace lr::gen {
namespace {

using Json = nlohmann::ordered_json;

// ---- looks: a missing picture draws a plain rectangle of its colour, so colours carry the
// ---- meaning on their own (blue: a level, green: go, orange: refill, purple: a gate)

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kGold{1, 0.82, 0.25, 1};
constexpr Rgba kBlue{0.2, 0.45, 0.85, 1};
constexpr Rgba kGreen{0.12, 0.55, 0.22, 1};
constexpr Rgba kRed{0.8, 0.2, 0.2, 1};
constexpr Rgba kOrange{0.95, 0.55, 0.1, 1};
constexpr Rgba kGrey{0.4, 0.42, 0.48, 1};
constexpr Rgba kTeal{0.1, 0.45, 0.5, 1};
constexpr Rgba kGate{0.45, 0.15, 0.55, 0.92};
constexpr Rgba kShade{0.03, 0.03, 0.06, 0.72};
constexpr Rgba kDim{0, 0, 0, 0.85};

// ---- paths of the objects that controllers and buttons point at

const std::string kMenus = "Menus";
const std::string kChapters = kMenus + "/Chapters";
const std::string kBoard = kMenus + "/Board";
const std::string kRefill = kMenus + "/Refill";
const std::string kGarage = kMenus + "/Garage";
const std::string kSound = kMenus + "/Sound";
const std::string kLinks = kMenus + "/Links";
const std::string kPause = kMenus + "/Pause";
const std::string kErase = kMenus + "/Erase";
const std::string kGift = kMenus + "/Gift";
const std::string kHome = "Canvas/Home";
const std::string kDrawer = kHome + "/DrawerDock/Drawer";
const std::string kGiftCard = kHome + "/GiftCard";
const std::string kLevels = "Canvas/Levels";
const std::string kRefillPanel = "Canvas/RefillPanel";
const std::string kNotice = "Canvas/Notice";
const std::string kEraseConfirm = "Canvas/EraseConfirm";
const std::string kCarScreen = "Canvas/CarScreen";
const std::string kPausePanel = "Canvas/PausePanel";

std::string num(int n) { return std::to_string(n); }

// ---- building blocks

Json node(const std::string& name, double x, double y) {
    return {{"name", name}, {"position", {x, y}}};
}
/// An object that only carries behaviours.
Json named(const std::string& name) { return {{"name", name}}; }
/// The same object, inactive in the scene; "active" is written right after the name.
Json hidden(const Json& o) {
    Json h{{"name", o["name"]}, {"active", false}};
    for (auto& [k, v] : o.items())
        if (k != "name") h[k] = v;
    return h;
}
void addChild(Json& parent, Json child) { parent["children"].push_back(std::move(child)); }
void addBehaviour(Json& o, const std::string& type, Json fields = Json::object()) {
    Json b{{"type", type}};
    b.update(fields);
    o["behaviours"].push_back(std::move(b));
}
using BehaviourList = std::initializer_list<std::pair<const char*, Json>>;
/// A list of behaviours, each a type and its designer fields.
Json behaviours(BehaviourList list) {
    Json o = Json::object();
    for (auto& [type, fields] : list)
        addBehaviour(o, type, fields);
    return o["behaviours"];
}
/// An object that only carries behaviours.
Json carrier(const std::string& name, BehaviourList list) {
    Json o = named(name);
    o["behaviours"] = behaviours(list);
    return o;
}
Json image(const std::string& name, double x, double y, double w, double h, const Rgba& c,
           const std::string& picture = "") {
    Json o = node(name, x, y);
    o["image"] = {{"colour", c}, {"size", {w, h}}};
    if (!picture.empty()) o["image"]["picture"] = picture;
    return o;
}
Json label(const std::string& name, double x, double y, const std::string& text,
           double fontSize = 40, double w = 900, const Rgba& c = kWhite) {
    Json o = node(name, x, y);
    o["label"] = {
        {"text", text}, {"colour", c}, {"fontSize", fontSize}, {"size", {w, fontSize * 2}}};
    return o;
}
/// A panel card: the "panel" picture tinted `c`.
Json panel(const std::string& name, double x, double y, double w, double h, const Rgba& c) {
    Json o = node(name, x, y);
    o["image"] = panelImage<double, Json>(c, w, h);
    return o;
}
/// A button: its image is the clickable area, the button picture tinted with its colour; its
/// "Text" child names it in white or, on a light colour, in dark ink.
Json button(const std::string& name, double x, double y, double w, double h, const Rgba& c,
            const std::string& text, Json onPress = Json::array(), double fontSize = 40) {
    Json o = image(name, x, y, w, h, c, "button");
    o["button"] = {{"onPress", std::move(onPress)}};
    addChild(o, label("Text", 0, 0, text, fontSize, w, buttonInk(c[0], c[1], c[2])));
    return o;
}

// ---- the board: 105 level buttons on seven pages of 15, in three groups

constexpr int kPerPage = 15;
constexpr int kColumns = 3;
constexpr double kCellW = 240, kCellH = 140;
constexpr std::array<double, kColumns> kColumnX{-320, 0, 320};
constexpr double kTopRowY = 300, kRowStep = 170, kNavY = -560;

/// A page button that moves its group's strip: `slider.page<flag>` on the strip.
struct PageLink {
    int page; // 1-based page of the group that carries the button
    const char* name;
    const char* text;
    double x;
    const char* slider;
    int flag;
};

/// One level group of `menu_mainlevel`: a strip of pages and the sliders that move it. The
/// strip's pages sit where the sliders stop, for frames of 1/60 s.
struct BoardGroup {
    const char* road; // the group's name; its title adds the levels its pages hold
    int firstLevel;
    double stripX;
    std::vector<double> pageX;
    std::vector<PageLink> links;
    Json sliders; // the strip's behaviours
    bool anchor;  // an "Anchor" beside the strip, where it starts
};

std::vector<BoardGroup> boardGroups() {
    const std::string anchor = kLevels + "/Group1/Anchor";
    const std::string group2 = kLevels + "/Group2/Strip";
    return {
        // slidepp moves left to page 2 (flag 3 stops at about -1367); slideppb puts the strip
        // back on the anchor, which is both its start and its end.
        {"ROAD 1",
         1,
         0,
         {0, 1367},
         {{1, "Next", "NEXT >", 320, "slidepp", 3}, {2, "First", "<< FIRST", -320, "slideppb", 1}},
         behaviours({{"slidepp", {{"zz", 0}}},
                     {"slideppb", {{"zz", 100}, {"start", anchor}, {"end", anchor}, {"u", 1}}}}),
         true},
        // slideper moves one frame's worth per press: 1000 x zz 60 x 1/60 s = one page.
        {"CITY",
         31,
         0,
         {0, 1000, 2000},
         {{1, "Next", "NEXT >", 320, "slideper", 1},
          {2, "Prev", "< PREV", -320, "slideper", 2},
          {2, "Next", "NEXT >", 320, "slideper", 1},
          {3, "Prev", "< PREV", -320, "slideper", 2}},
         behaviours(
             {{"slideper",
               {{"zz", 60}, {"menusss1", group2 + "/Page1"}, {"menusss2", group2 + "/Page3"}}}}),
         false},
        // slidechap steps right by 25 until it reaches -1815; slidepp moves back to -2912.
        {"HIGHWAY",
         76,
         -2912,
         {2912, 1812},
         {{1, "Next", "NEXT >", 320, "slidechap", 4}, {2, "Prev", "< PREV", -320, "slidepp", 5}},
         behaviours({{"slidechap", {{"zz", 25}}}, {"slidepp", {{"zz", 0}}}}),
         false},
    };
}

/// "CITY  -  LEVELS 31 TO 75": the group's name and the levels on its pages.
std::string title(const BoardGroup& g) {
    const int last = g.firstLevel + int(g.pageX.size()) * kPerPage - 1;
    return std::string(g.road) + "  -  LEVELS " + num(g.firstLevel) + " TO " + num(last);
}

bool gated(int n) { return n >= keys::kFirstGatedLevel && n <= keys::kLastGatedLevel; }

/// Level n's button with its number and its lock overlay (shown while the level is locked).
Json levelButton(int n, double x, double y) {
    Json b = button("Level" + num(n), x, y, kCellW, kCellH, kBlue, num(n), Json::array(), 64);
    Json lock = image("Lock", 0, 0, kCellW, kCellH, kShade);
    addChild(lock, image("Padlock", -88, 42, 48, 48, kWhite, "lock"));
    addChild(lock, label("Text", 0, -48, "LOCKED", 24, kCellW, kGold));
    addChild(b, std::move(lock));
    return b;
}

/// The refill gate over level n's button: the blocking overlay (`N`, also the board's `LEV`),
/// the refill button (the waiting object, also `REFILBTTN`) and the claim button.
Json gate(int n, double x, double y, const std::string& pagePath) {
    const std::string type = "refillsd" + num(n);
    const std::string self = pagePath + "/Gate" + num(n);
    const bool oddNames = n == 17; // gate 17 names its claim and waiting objects z and z_9
    Json g = node("Gate" + num(n), x, y);
    addBehaviour(g, type,
                 {{oddNames ? "z" : "z_" + num(n), "./Claim"},
                  {oddNames ? "z_9" : "z_1", "./Refill"},
                  {"N", "./Block"},
                  {"main", kRefillPanel}});
    Json block = panel("Block", 0, 0, kCellW, kCellH, kGate);
    block["button"] = {{"onPress", {press<Json>(self, type, "open")}}};
    addChild(block, label("Text", 0, 30, "GATE " + num(n), 28, kCellW));
    addChild(g, std::move(block));
    addChild(g, button("Refill", 0, -38, 190, 56, kOrange, "REFILL",
                       {press<Json>(self, type, "open")}, 28));
    addChild(g, hidden(button("Claim", 0, -38, 190, 56, kGreen, "CLAIM",
                              {press<Json>(self, type, "backrefil")}, 28)));
    return g;
}

/// Paths the board controllers point at, gathered while the pages are built.
struct BoardPaths {
    std::array<std::string, keys::kLastLevel + 1> page; // the page holding level n
};

Json page(const BoardGroup& g, int pageNo, const std::string& stripPath, BoardPaths& paths) {
    const std::string name = "Page" + num(pageNo);
    Json p = node(name, g.pageX[static_cast<size_t>(pageNo - 1)], 0);
    const int first = g.firstLevel + (pageNo - 1) * kPerPage;
    for (int i = 0; i < kPerPage; ++i) {
        const int n = first + i;
        if (n > keys::kLastLevel)
            throw std::runtime_error("the board has a page past the last level");
        const double x = kColumnX[static_cast<size_t>(i % kColumns)];
        const double y = kTopRowY - kRowStep * (i / kColumns);
        paths.page[static_cast<size_t>(n)] = stripPath + "/" + name;
        addChild(p, levelButton(n, x, y));
        if (gated(n)) addChild(p, gate(n, x, y, stripPath + "/" + name));
    }
    const size_t pages = g.pageX.size();
    addChild(p, label("PageNumber", 0, kNavY, "PAGE " + num(pageNo) + " / " + num(int(pages)), 34,
                      300, kGold));
    for (const PageLink& l : g.links)
        if (l.page == pageNo)
            addChild(p, button(l.name, l.x, kNavY, 260, 90, kTeal, l.text,
                               {press<Json>(stripPath, l.slider, "page" + num(l.flag))}, 34));
    return p;
}

Json boardGroup(size_t index, const BoardGroup& g, BoardPaths& paths) {
    const std::string path = kLevels + "/Group" + num(int(index) + 1);
    Json group = hidden(node("Group" + num(int(index) + 1), 0, 0));
    addChild(group, label("Title", 120, 470, title(g), 40, 700, kGold));
    if (g.anchor) addChild(group, node("Anchor", g.stripX, 0));
    Json strip = node("Strip", g.stripX, 0);
    strip["behaviours"] = g.sliders;
    for (int p = 1; p <= int(g.pageX.size()); ++p)
        addChild(strip, page(g, p, path + "/Strip", paths));
    addChild(group, std::move(strip));
    return group;
}

// ---- chapter 2: the level groups and the buttons that open them

Json levelsChapter(BoardPaths& paths) {
    Json levels = hidden(node("Levels", 0, 0));
    addChild(levels, withBackKey(button("HomeButton", -360, 760, 300, 100, kGrey, "< HOME",
                                        {press<Json>(kChapters, "main_menu_asli", "chapter1s")})));
    addChild(levels, label("Header", 0, 880, "CHOOSE A ROAD", 48, 600, kGold));
    addChild(levels, button("RefillButton", 360, 760, 300, 100, kOrange, "REFILL",
                            {press<Json>(kRefill, "openclosesd", "open")}));
    const auto groups = boardGroups();
    for (size_t i = 0; i < groups.size(); ++i)
        addChild(levels,
                 button("GroupButton" + num(int(i) + 1), 0, 350 - 250.0 * double(i), 800, 180,
                        kBlue, title(groups[i]),
                        {press<Json>(kChapters, "menu_mainlevel", "level" + num(int(i) + 1))}));
    Json bar = hidden(node("GroupBar", 0, 640));
    addChild(bar, withBackKey(button("BackButton", -360, 0, 300, 90, kGrey, "< GROUPS",
                                     {press<Json>(kChapters, "menu_mainlevel", "bazgashts")})));
    addChild(levels, std::move(bar));
    for (size_t i = 0; i < groups.size(); ++i)
        addChild(levels, boardGroup(i, groups[i], paths));
    return levels;
}

// ---- chapter 1: home

constexpr std::array<const char*, 7> kTips{
    "Drag or hold to steer, as each road says; the arrow-key roads take a gamepad too.",
    "Traffic, rails and bullets end the run; cones cost points, fire and oil a life.",
    "Reach the end of the road with points to spare for one, two or three stars.",
    "Every win unlocks the next road on the board.",
    "Levels 9 to 52 sit behind refill gates: open one, wait out the countdown, claim it.",
    "Score through the prize windows to make the refill countdown shorter.",
    "Pick a car in the garage: the faster the car, the faster the road rushes by.",
};
// Where `slide` stops for each tip, for frames of 1/60 s: just past its targets.
constexpr std::array<double, 7> kTipX{0, 167, 567, 967, 1367, 1767, 2167};

Json tips() {
    Json t = node("Tips", 0, -60);
    Json cards = node("Cards", 0, 0);
    Json slider{{"zz", 0}};
    for (size_t k = 0; k < kTips.size(); ++k) {
        const std::string name = "Card" + num(int(k) + 1);
        slider["menusss" + num(int(k) + 1)] = kHome + "/Tips/Cards/" + name;
        Json card = panel(name, kTipX[k], 0, 940, 240, kPanelColour);
        addChild(card, label("Heading", 0, 80, "TIP " + num(int(k) + 1) + " / 7", 34, 880, kGold));
        addChild(card, label("Text", 0, 5, kTips[k], 30, 880));
        if (k + 1 < kTips.size())
            addChild(card,
                     button("Next", 320, -80, 240, 64, kTeal, "NEXT TIP >",
                            {press<Json>(kHome + "/Tips/Cards", "slide", "page" + num(int(k) + 1))},
                            28));
        addChild(cards, k == 0 ? std::move(card) : hidden(card));
    }
    addBehaviour(cards, "slide", slider);
    addChild(t, std::move(cards));
    return t;
}

struct LinkButton {
    const char* op;
    const char* text;
};
constexpr std::array<LinkButton, 11> kLinkButtons{{
    {"faceboos", "FACEBOOK"},
    {"twitters", "TWITTER"},
    {"instas", "INSTAGRAM"},
    {"infos", "WEBSITE"},
    {"This_Game01", "OUR GAME 1"},
    {"This_Game02", "OUR GAME 2"},
    {"This_Game05", "MORE GAMES"},
    {"Rates", "RATE US"},
    {"LaunchApp", "COMMUNITY"},
    {"LaunchApp2", "STORE APP"},
    {"Exits", "EXIT"},
}};

/// The drawer at the bottom of home: its handle raises it (page1, while down) or lowers it
/// (page2, while up); `slideup` drops the one that does not fit the drawer's state at once.
Json drawer() {
    Json dock = node("DrawerDock", 0, -1240);
    Json d = panel("Drawer", 0, 0, 1040, 760, kPanelColour);
    addBehaviour(d, "slideup", {{"zz", 20}, {"s", 0}});
    addChild(d, button("Handle", 0, 330, 520, 90, kTeal, "LINKS & SETTINGS",
                       {press<Json>(kDrawer, "slideup", "page1"),
                        press<Json>(kDrawer, "slideup", "page2")}));
    // The sound switch and its caption stand clear of the handle above and the links below.
    Json sound = image("SoundButton", -380, 215, 110, 110, kWhite, "sound_on");
    sound["button"] = {{"onPress", {press<Json>(kSound, "Uimanagerquorvel", "musicbtnon1")}}};
    addChild(sound, label("Text", 0, -78, "SOUND", 28, 200));
    addChild(d, std::move(sound));
    addChild(d, button("EraseButton", 250, 200, 440, 110, kRed, "ERASE PROGRESS",
                       {press<Json>(kErase, "menu", "pause")}));
    for (size_t i = 0; i < kLinkButtons.size(); ++i)
        addChild(d, button(kLinkButtons[i].op, -340 + 340.0 * double(i % 3),
                           45 - 120.0 * double(i / 3), 320, 100, kBlue, kLinkButtons[i].text,
                           {press<Json>(kLinks, "web", kLinkButtons[i].op)}, 32));
    addChild(dock, std::move(d));
    return dock;
}

/// The gift: `reversecar` shows its card over home and holds the game while it is up.
Json giftCard() {
    Json card = hidden(panel("GiftCard", 0, -40, 940, 800, Rgba{0.1, 0.3, 0.34, 1}));
    addChild(card, label("Title", 0, 330, "GIFT", 64, 600, kGold));
    Json locked = image("Locked", 0, 170, 260, 200, kGrey, "lock");
    addChild(locked, label("Text", 0, -120, "LOCKED", 30, 400));
    addChild(card, std::move(locked));
    Json unlocked = hidden(image("Unlocked", 0, 170, 260, 200, kGold, "star_on"));
    addChild(unlocked, label("Text", 0, -120, "UNLOCKED!", 30, 400, kGold));
    addChild(card, std::move(unlocked));
    addChild(card, hidden(label("Season3", 0, -10, "SEASON 3 PASS: BONUS ROADS AND CARS", 34)));
    addChild(card, label("Price", 0, -90, "Costs 400000 points of your last level's score", 28));
    addChild(card, button("OpenGift", 0, -190, 420, 110, kGreen, "OPEN GIFT",
                          {press<Json>(kGift, "refill_gift", "openbtn")}));
    Json info = button("InfoButton", -280, -310, 260, 90, kTeal, "HOW?",
                       {press<Json>(".", "refill_gift2", "open")});
    addBehaviour(info, "refill_gift2", {{"N", "../Info"}});
    addChild(card, std::move(info));
    addChild(card, withBackKey(button("Close", 280, -310, 260, 90, kGrey, "CLOSE",
                                      {press<Json>(kGift, "reversecar", "play")})));
    addChild(card, hidden(label("Info", 0, -380,
                                "Score 400000 or more in one level, then open it here.", 26)));
    return card;
}

Json home() {
    Json h = node("Home", 0, 0);
    // Deep colours only, so that the white title and the subtitle read on each of them.
    const Rgba deepBlue{0.14, 0.3, 0.65, 1}, deepTeal{0.06, 0.33, 0.38, 1};
    Json banner = image("Banner", 0, 700, 1000, 260, deepBlue);
    addBehaviour(
        banner, "sidecolor",
        {{"m_colors", {deepBlue, Rgba{0.4, 0.14, 0.55, 1}, Rgba{0.62, 0.22, 0.07, 1}, deepTeal}},
         {"Index", 0},
         {"speed", 2}});
    addChild(banner, label("Title", 0, 30, "LANE RUSH", 110, 900));
    addChild(banner, label("Subtitle", 0, -80, num(keys::kLastLevel) + " roads to master", 36, 900,
                           Rgba{1, 0.93, 0.75, 1}));
    addChild(h, std::move(banner));
    addChild(h, button("PlayButton", 0, 450, 560, 150, kGreen, "PLAY",
                       {press<Json>(kChapters, "main_menu_asli", "chapter2s")}, 64));
    addChild(h, button("CarsButton", 0, 290, 480, 120, kBlue, "GARAGE",
                       {press<Json>(kGarage, "menuselectcar", "pause")}));
    Json gift = button("GiftButton", 0, 150, 480, 120, kWhite, "GIFT",
                       {press<Json>(kGift, "reversecar", "pause")});
    addBehaviour(gift, "colorimage", {{"duration", 5}});
    Json badge = image("New", 210, 45, 110, 50, kRed);
    addBehaviour(badge, "reseter");
    addChild(badge, label("Text", 0, 0, "NEW", 26, 110));
    addChild(gift, std::move(badge));
    addChild(h, std::move(gift));
    addChild(h, tips());
    addChild(h, drawer());
    addChild(h, giftCard());
    return h;
}

// ---- panels over the screens

/// A countdown of `seconds` as the refill panel shows it, "mm:ss".
std::string countdownText(int seconds) {
    const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + num(n); };
    return two(seconds / 60) + ":" + two(seconds % 60);
}

Json refillPanel() {
    Json p = hidden(panel("RefillPanel", 0, 630, 1040, 420, Rgba{0.08, 0.14, 0.3, 1}));
    addChild(p, label("Title", -120, 140, "REFILL", 56, 600, kOrange));
    addChild(p, label("Countdown", 0, 20, countdownText(keys::kRefillSeconds), 100, 600));
    addChild(p, label("Hint", 0, -110, "Keep this open until 00:00, then tap CLAIM on the level",
                      28, 1000));
    addChild(p, withBackKey(button("CloseButton", 380, 140, 220, 90, kGrey, "CLOSE",
                                   {press<Json>(kRefill, "openclosesd", "close")})));
    return p;
}

Json notice() {
    Json n = hidden(panel("Notice", 0, -740, 1000, 160, Rgba{0.15, 0.5, 0.2, 1}));
    addChild(n, label("Text", 0, 0, "", 34, 980));
    return n;
}

Json eraseConfirm() {
    Json c = hidden(panel("EraseConfirm", 0, 0, 900, 520, Rgba{0.35, 0.08, 0.08, 1}));
    addChild(c, label("Question", 0, 140, "Erase all progress?", 56, 860));
    addChild(c, label("Detail", 0, 40,
                      "Unlocked levels, high score, refill prizes and settings go.", 28, 860));
    addChild(c,
             button("Yes", -200, -130, 300, 110, kRed, "YES",
                    {press<Json>(kErase, "menutools", "menu2"), press<Json>(kErase, "menu", "play"),
                     press<Json>(kLinks, "web", "main_levelss")}));
    addChild(c, withBackKey(button("No", 200, -130, 300, 110, kGrey, "NO",
                                   {press<Json>(kErase, "menu", "play")})));
    return c;
}

// The colours of the car pictures, so that each choose button matches its car.
constexpr std::array<Rgba, 6> kCarColours{{{0.85, 0.22, 0.22, 1},
                                           {0.3, 0.55, 1, 1},
                                           {0.35, 0.85, 0.4, 1},
                                           {1, 0.85, 0.25, 1},
                                           {0.75, 0.4, 0.95, 1},
                                           {1, 0.6, 0.2, 1}}};
// How each car feels on the road, from its step (car 3 is the fastest, car 1 the calmest).
constexpr std::array<const char*, 6> kCarPace{"CALM", "FAST", "FASTEST", "EASY", "QUICK", "STEADY"};

/// The garage: `menuselectcar` shows it; DONE reloads the menu so that `Selectcars` begins
/// again and puts the chosen car's speed on the road.
Json carScreen() {
    Json s = hidden(image("CarScreen", 0, 0, kCanvasWidth, kCanvasHeight, {0.08, 0.1, 0.16, 1}));
    addBehaviour(s, "scaletime");
    addChild(s, label("Title", 0, 820, "GARAGE", 80, 600, kGold));
    Json table = node("Turntable", 0, 420);
    addBehaviour(table, "rotaratecs", {{"turn", 30}});
    for (int k = 1; k <= 6; ++k)
        addChild(table, image("Car" + num(k), 0, 0, 220, 380, kWhite, "car" + num(k)));
    addChild(s, std::move(table));
    Json badges = node("Badges", 0, 120);
    for (int k = 1; k <= 6; ++k)
        addChild(badges, label("Badge" + num(k), 0, 0,
                               "ON THE ROAD: CAR " + num(k) + " (" + kCarPace[size_t(k - 1)] + ")",
                               36, 900, kGold));
    addChild(s, std::move(badges));
    Json choose = node("Choose", 0, -60);
    for (int k = 1; k <= 6; ++k)
        addChild(choose,
                 button("Choose" + num(k), -340 + 340.0 * ((k - 1) % 3), -140.0 * ((k - 1) / 3),
                        320, 110, kCarColours[size_t(k - 1)], "CAR " + num(k),
                        {press<Json>(kGarage, "Selectcars5", "chooseCar" + num(k - 1))}));
    addChild(s, std::move(choose));
    addChild(s, label("Hint", 0, -400, "DONE puts the chosen car on the road", 30, 900));
    addChild(s, button("HornButton", -340, -560, 300, 100, kOrange, "HORN",
                       {press<Json>("HornPad", "audiobutton", "wind")}));
    addChild(s, button("HoldButton", 0, -560, 300, 100, kGrey, "HOLD",
                       {press<Json>(kCarScreen, "scaletime", "menuss")}));
    addChild(s, button("SpinButton", 340, -560, 300, 100, kGrey, "SPIN",
                       {press<Json>(kCarScreen, "scaletime", "Stopmenus")}));
    addChild(s, withBackKey(button("DoneButton", 0, -780, 480, 130, kGreen, "DONE",
                                   {press<Json>(kGarage, "menuselectcar", "play"),
                                    press<Json>(kLinks, "web", "main_levelss")},
                                   56)));
    return s;
}

Json pausePanel() {
    Json p = hidden(image("PausePanel", 0, 0, kCanvasWidth, kCanvasHeight, kDim));
    addBehaviour(p, "timescalestop");
    addChild(p, panel("Card", 0, 80, 900, 620, kPanelColour));
    addChild(p, label("Title", 0, 250, "PAUSED", 90, 600));
    addChild(p,
             hidden(label("Texts", 0, 100, "The road and the refill countdown wait for you", 32)));
    addChild(p, button("ResumeButton", 0, -120, 480, 140, kGreen, "RESUME",
                       {press<Json>(kPause, "menu3", "play")}, 56));
    return p;
}

Json canvas(BoardPaths& paths) {
    Json c{{"name", "Canvas"}, {"ui", true}};
    addChild(c, home());
    addChild(c, levelsChapter(paths));
    addChild(c, refillPanel());
    addChild(c, notice());
    addChild(c, eraseConfirm());
    addChild(c, carScreen());
    addChild(c, button("PauseButton", 470, 880, 110, 110, kGrey, "II",
                       {press<Json>(kPause, "menu3", "pause")}, 48));
    addChild(c, pausePanel());
    return c;
}

// ---- the controllers

Json boardControllers(const BoardPaths& paths) {
    Json board = named("Board");
    Json levels = Json::object(), lo = Json::object();
    for (int n = keys::kFirstLevel; n <= keys::kLastLevel; ++n) {
        if (paths.page[size_t(n)].empty())
            throw std::runtime_error("the board has no button for level " + num(n));
        const std::string cell = paths.page[size_t(n)] + "/Level" + num(n);
        levels["levels" + num(n)] = cell;
        lo["lo" + num(n)] = cell + "/Lock";
    }
    levels.update(lo);
    addBehaviour(board, "levels_menu", levels);
    Json fields = Json::object();
    for (int first : {keys::kFirstGatedLevel, 41}) {
        const int last = first == 41 ? keys::kLastGatedLevel : 40;
        for (int n = first; n <= last; ++n)
            fields["LEV" + num(n)] = paths.page[size_t(n)] + "/Gate" + num(n) + "/Block";
        for (int n = first; n <= last; ++n)
            fields["REFILBTTN" + num(n)] = paths.page[size_t(n)] + "/Gate" + num(n) + "/Refill";
    }
    addBehaviour(board, "shopping", fields);
    return board;
}

Json garageController() {
    Json cars = Json::object();
    for (int k = 1; k <= 6; ++k)
        cars["car" + num(k)] = kCarScreen + "/Turntable/Car" + num(k);
    for (int k = 1; k <= 6; ++k)
        cars["btn" + num(k)] = kCarScreen + "/Badges/Badge" + num(k);
    return carrier("Garage",
                   {{"Selectcars", cars},
                    {"Selectcars5", Json::object()},
                    {"menuselectcar", panelSwitch<Json>(kHome + "/CarsButton",
                                                        kCarScreen + "/DoneButton", kCarScreen)}});
}

/// The controllers of the screens and panels, on objects that are active from the first frame.
Json controllers(const BoardPaths& paths) {
    Json m = named(kMenus);
    addChild(m, carrier("Chapters", {{"main_menu_asli",
                                      {{"chapter1", kHome},
                                       {"chapter2", kLevels},
                                       {"main_chapter", "Canvas"},
                                       {"panel", kHome + "/Banner"}}},
                                     {"menu_mainlevel",
                                      {{"levels1", kLevels + "/Group1"},
                                       {"levels2", kLevels + "/Group2"},
                                       {"levels3", kLevels + "/Group3"},
                                       {"btn1", kLevels + "/GroupButton1"},
                                       {"btn2", kLevels + "/GroupButton2"},
                                       {"btn3", kLevels + "/GroupButton3"},
                                       {"panel", kLevels + "/GroupBar"}}}}));
    addChild(m, boardControllers(paths));
    // `awards` judges the score of the last level played against the prize windows.
    addChild(m, carrier("Refill",
                        {{"Timer15", {{"timerText", kRefillPanel + "/Countdown"}}},
                         {"openclosesd", {{"main", kRefillPanel}}},
                         {"awards", {{"texts", kNotice + "/Text"}, {"sn", kNotice}, {"sec", 4}}}}));
    addChild(m, garageController());
    Json sound{{"volumeAudio", "Music"}, {"musicaudio", "Music"}};
    sound.update(soundSwitch<Json>(kDrawer + "/SoundButton"));
    addChild(m, carrier("Sound", {{"Uimanagerquorvel", sound}}));
    addChild(m, carrier("Links", {{"web",
                                   {{"productName", "Lane Rush"},
                                    {"package", "com.example.lanerush"},
                                    {"storeLink", "market://details?id=com.example.lanerush"}}}}));
    addChild(
        m, carrier("Pause",
                   {{"menu3", panelSwitch<Json>("Canvas/PauseButton", kPausePanel + "/ResumeButton",
                                                kPausePanel, kPausePanel + "/Texts")}}));
    addChild(m,
             carrier("Erase", {{"menutools", Json::object()},
                               {"menu", panelSwitch<Json>(kDrawer + "/EraseButton",
                                                          kEraseConfirm + "/No", kEraseConfirm)}}));
    addChild(m,
             carrier("Gift", {{"refill_gift",
                               {{"loc", kGiftCard + "/Locked"},
                                {"unloc", kGiftCard + "/Unlocked"},
                                {"season3", kGiftCard + "/Season3"}}},
                              {"reversecar", panelSwitch<Json>(kHome + "/GiftButton",
                                                               kGiftCard + "/Close", kGiftCard)}}));
    return m;
}

// ---- the world behind the menus

Json camera() {
    Json c{{"name", "Camera"}, {"position", {0, 0, -10}}};
    c["camera"] = {{"size", 45}, {"background", {0.06, 0.07, 0.1, 1}}};
    return c;
}

/// Two road pictures, 57 x 90 world units each, that scroll down and take turns.
Json road() {
    Json r = node("Road", 0, 0);
    addBehaviour(r, "parallax",
                 {{"pic1", "Road/Pic1"},
                  {"pic2", "Road/Pic2"},
                  {"s", -0.15},
                  {"avalie", 90},
                  {"distanceY", -90}});
    for (int i = 0; i < 2; ++i) {
        Json p = node("Pic" + num(i + 1), 0, 90.0 * i);
        p["scale"] = {57, 90, 1};
        // A hundredth taller than the step between the two, so no seam shows where they meet.
        p["sprite"] = {{"colour", {0.45, 0.47, 0.52, 1}},
                       {"picture", "road"},
                       {"size", {1, 1.01}},
                       {"order", -10}};
        addChild(r, std::move(p));
    }
    return r;
}

/// Below the view: the horn of the garage rests on the ground, so its drop has a contact.
std::vector<Json> horn() {
    Json pad = node("HornPad", 0, -200);
    pad["body"] = {{"type", "dynamic"}, {"gravityScale", 1}};
    pad["box"] = {{"size", {1, 1}}};
    addBehaviour(pad, "audiobutton", {{"au", "@Honk"}});
    Json ground = node("Ground", 0, -201.5);
    ground["box"] = {{"size", {6, 1}}};
    return {pad, ground};
}

Json mainLevel() {
    BoardPaths paths;
    Json canvasObject = canvas(paths); // fills `paths`, which the controllers point at
    Json objects = Json::array({camera(), road()});
    Json music{{"name", "Music"}, {"sound", {{"clip", "music"}, {"loop", true}, {"volume", 0.6}}}};
    objects.push_back(std::move(music));
    for (Json& o : horn())
        objects.push_back(std::move(o));
    objects.push_back(controllers(paths));
    objects.push_back(std::move(canvasObject));
    Json honk{{"sound", {{"clip", "horn"}, {"volume", 1}}}};
    addBehaviour(honk, "prefabsoundbutton", {{"ss7", 1.5}});
    return {{"name", "main_level"},
            {"comment", "The main menu: written by scenegen (tools/scenegen_menus.cpp)"},
            {"objects", std::move(objects)},
            {"templates", {{"Honk", std::move(honk)}}}};
}

// ---- the splash

Json splash() {
    Json ui{{"name", "Canvas"}, {"ui", true}};
    addChild(ui, image("Logo", 0, 250, 560, 560, kWhite, "logo"));
    Json ring = image("Ring", 0, 250, 760, 760, kGold, "joystick_ring");
    addBehaviour(ring, "rotaratecs", {{"turn", 45}});
    addChild(ui, std::move(ring));
    addChild(ui, label("Title", 0, -300, "LANE RUSH", 100, 900));
    addChild(ui, label("Loading", 0, -520, "", 50, 600));
    addChild(ui, label("Hint", 0, -680, "Touch to start", 32, 600, kGrey));
    Json s = named("Splash");
    addBehaviour(s, "splashmahvi", {{"sec", 3}, {"loadingText", "Canvas/Loading"}});
    Json cam{{"name", "Camera"}, {"position", {0, 0, -10}}};
    cam["camera"] = {{"size", 5}, {"background", {0.05, 0.06, 0.1, 1}}};
    return {
        {"name", "splash"},
        {"comment", "The first scene of the build: written by scenegen (tools/scenegen_menus.cpp)"},
        {"objects", {cam, s, ui}}};
}

Json buildList() {
    Json scenes = Json::array({"splash", "main_level"});
    for (int n = keys::kFirstLevel; n <= keys::kLastLevel; ++n)
        scenes.push_back(keys::level(n));
    return {{"scenes", std::move(scenes)}};
}

/// Whole numbers read as whole numbers ("300", not "300.0"), for the designer's eye.
void wholeNumbers(Json& j) {
    if (j.is_number_float() && j.get<double>() == static_cast<double>(j.get<int64_t>()))
        j = j.get<int64_t>();
    else if (j.is_structured())
        for (auto& v : j)
            wholeNumbers(v);
}

/// Written like `writeScene`, keeping the keys in the order they were set (name first).
void writeOrdered(const std::filesystem::path& file, Json doc) {
    wholeNumbers(doc);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << doc.dump(1) << "\n";
}

} // namespace

void writeMenuScenes(const std::filesystem::path& dir) {
    writeOrdered(dir / "build.json", buildList());
    writeOrdered(dir / "splash.json", splash());
    writeOrdered(dir / "main_level.json", mainLevel());
}

} // namespace lr::gen
