// The sound switch, the template drop and the outbound link buttons (headless: every link is
// logged and recorded, nothing is opened).
#include <fstream>
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "host/platform.h"
#include "host/prefs.h"
#include "menu_fixture.h"
#include "menus/web_links.h"

namespace lr::test {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------- Uimanagerquorvel

struct SoundCase {
    const char* name;
    // False leaves the key absent, as on a first start; music1on is then not written at all.
    bool stored;
    // In the table 0 goes with sound at half volume and 1 with silence; other values are left
    // alone.
    int32_t music1on;
    float volume;        // after begin
    const char* picture; // on the button after begin
    float volumeAfter;   // after one press
    const char* pictureAfter;
    int32_t storedAfter; // "music1on" after one press (absent reads 0)
};

class SoundSwitch : public MenuFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSwitch, BeginAppliesTheStoredModeAndAPressTogglesIt) {
    const SoundCase& c = GetParam();
    // The stored mode is read when the behaviour begins, so the preference has to be written
    // before the scene is loaded.
    makeGame();
    if (c.stored) game().plainPrefs().setInt(keys::kMusicOff, c.music1on);
    json button = uiButton("Music");
    // A picture that is neither sound_on nor sound_off shows whether the behaviour touched the
    // button at all.
    button["image"]["picture"] = "start_picture";
    load(canvasScene("main_level", {button,
                                    {{"name", "Sound"},
                                     {"behaviours",
                                      {{{"type", "Uimanagerquorvel"},
                                        {"musicbtn1", "Canvas/Music"},
                                        {"music1", "sound_on"},
                                        {"music2", "sound_off"}}}}}}));
    run(1, kDt);
    EXPECT_EQ(game().listenerVolume, c.volume);
    EXPECT_EQ(obj("Canvas/Music").image()->picture, c.picture);

    call("Canvas/Sound", "Uimanagerquorvel", {"musicbtnon1"});
    EXPECT_EQ(game().listenerVolume, c.volumeAfter);
    EXPECT_EQ(obj("Canvas/Music").image()->picture, c.pictureAfter);
    // The press must also be stored, not just heard: from firstStart the absent key becomes 1, and
    // from storedOff the 1 becomes 0.
    EXPECT_EQ(game().plainPrefs().getInt(keys::kMusicOff), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, SoundSwitch,
    ::testing::Values(SoundCase{"firstStart", false, 0, 0.5f, "sound_on", 0, "sound_off", 1},
                      SoundCase{"storedOff", true, 1, 0, "sound_off", 0.5f, "sound_on", 0},
                      SoundCase{"storedOn", true, 0, 0.5f, "sound_on", 0, "sound_off", 1},
                      // An unexpected stored value changes nothing, and neither does a press.
                      SoundCase{"storedOther", true, 7, 1, "start_picture", 1, "start_picture", 7}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- audiobutton and its drop

class TemplateDrop : public MenuFixture {
  protected:
    void SetUp() override {
        // With no gravity the dropper floats at the origin, 10 units from the wall, so the two
        // unit boxes touch only when a test moves the wall. The name "@Note" points at the
        // template below, whose copies carry a lifetime of 0.5 s in ss7.
        load({{"name", "sounds"},
              {"settings", {{"gravity", {0, 0}}}},
              {"objects",
               {{{"name", "Dropper"},
                 {"position", {0, 0, 2}},
                 {"body", {{"type", "dynamic"}, {"gravityScale", 0}}},
                 {"box", {{"size", {1, 1}}}},
                 {"behaviours", {{{"type", "audiobutton"}, {"au", "@Note"}}}}},
                {{"name", "Wall"},
                 {"position", {10, 0, 0}},
                 {"body", {{"type", "static"}}},
                 {"box", {{"size", {1, 1}}}}}}},
              {"templates",
               {{"Note", {{"behaviours", {{{"type", "prefabsoundbutton"}, {"ss7", 0.5}}}}}}}}});
        run(1, kDt);
    }
    std::vector<SceneObject> notes() {
        std::vector<SceneObject> found;
        // Dropped copies are looked for among the scene's root objects, and the template itself
        // must not show up there: the tests rely on an empty result before the drop.
        for (uint32_t r : game().roots()) {
            SceneObject o = game().handle(r);
            if (o.name() == "Note") found.push_back(o);
        }
        return found;
    }
};

TEST_F(TemplateDrop, WindWaitsForAContactThenDropsOneCopyBelow) {
    call("Dropper", "audiobutton", {"wind"});
    // Half a second without contact neither drops a copy nor cancels the request, which must still
    // be pending when the wall arrives.
    run(30, kDt);
    EXPECT_TRUE(notes().empty()) << "no contact yet";

    // Each box reaches 0.5 from its centre, so centres 0.9 apart overlap by 0.1 and the physics
    // step reports a contact.
    obj("Wall").setPosition({0.9f, 0, 0});
    // Stops at the first frame that shows a copy and gives up after ten, so the exact frame of the
    // contact does not matter.
    for (int i = 0; i < 10 && notes().empty(); ++i)
        run(1, kDt);
    ASSERT_EQ(notes().size(), 1u);
    // Read after the drop, because the overlap can push the dynamic dropper away from the origin.
    // The copy belongs one unit below it at the same depth.
    const vec3 at = obj("Dropper").position();
    EXPECT_EQ(notes()[0].position(), vec3(at.x, at.y - 1, at.z));
    run(5, kDt);
    EXPECT_EQ(notes().size(), 1u) << "one copy per request";
}

TEST_F(TemplateDrop, TheCopyRemovesItselfAfterItsLifetime) {
    // Here the wall is moved before the request is queued, the reverse of the test above.
    obj("Wall").setPosition({0.9f, 0, 0});
    call("Dropper", "audiobutton", {"wind"});
    for (int i = 0; i < 10 && notes().empty(); ++i)
        run(1, kDt);
    ASSERT_EQ(notes().size(), 1u);
    // The lifetime of 0.5 s is 30 frames. After 27 the copy must still exist, and after 32, about
    // 0.53 s, it must be gone; the margin on both sides keeps one frame of rounding from deciding
    // the result.
    run(27, kDt); // 0.45 s after its first tick
    EXPECT_EQ(notes().size(), 1u);
    run(5, kDt);
    EXPECT_TRUE(notes().empty());
}

// ---------------------------------------------------------------- web

/// What a phone opens for a button: its app link, or its web page when it has none.
std::string firstChoice(const OutboundLink& l) { return l.app.empty() ? l.page : l.app; }

WebLinks shippedLinks(Log& log) {
    WebLinks links;
    // Reads the file from the source tree, so the tests check the links that are really configured
    // and not a copy made for testing.
    links.read(std::string(LANERUSH_SOURCE_DIR) + "/scenes/links.json", log);
    return links;
}

class WebButtons : public MenuFixture {
  protected:
    void SetUp() override {
        // The main_level stub is what the main_levelss request loads; without it that test would
        // have no scene to arrive at.
        loadInFolder(canvasScene("menu", {{{"name", "Web"}, {"behaviours", {{{"type", "web"}}}}}}),
                     {"main_level"});
        run(1, kDt);
        // A separate copy of the links for the expectations, read through the game's log.
        links = shippedLinks(game().log());
    }
    WebLinks links;
};

TEST_F(WebButtons, ShippedLinksAreAllConfigured) {
    // The same index selects a request's name and its link, so both tables have to keep one order.
    for (size_t r = 0; r < kLinkCount; ++r) {
        EXPECT_FALSE(links.links[r].empty()) << kWebRequestNames[r];
        // Every button carries a web page, which opens where its app link cannot.
        EXPECT_TRUE(links.links[r].page.starts_with("https://")) << kWebRequestNames[r];
    }
    // These two are kept outside the links array, so the loop above does not reach them.
    EXPECT_FALSE(links.LaunchApp.page.empty());
    EXPECT_FALSE(links.LaunchApp2.page.empty());
}

TEST_F(WebButtons, FacebookAndExitInOneFrameOpenThePageThenQuit) {
    // Exits is queued first on purpose: the link must still open before the quit, whatever the
    // order of the presses.
    call("Canvas/Web", "web", {"Exits", "faceboos"});
    EXPECT_EQ(platform().opened,
              std::vector<std::string>{firstChoice(links.link(WebRequest::faceboos))});
    EXPECT_TRUE(platform().quitRequested());
    const long opened = logLine("platform: open link");
    const long quit = logLine("platform: quit");
    // logLine gives -1 for a missing line, and any quit line would count as later than that, so
    // the opening has to be confirmed first.
    ASSERT_GE(opened, 0);
    EXPECT_GT(quit, opened);
}

TEST_F(WebButtons, RequestsOfOneTickRunInTheirFixedOrder) {
    // Starting two past rbegin leaves out the last two names, so the remaining requests are queued
    // from the last link to the first.
    std::vector<std::string> ops(kWebRequestNames.rbegin() + 2, kWebRequestNames.rend());
    call("Canvas/Web", "web", ops); // the links, pressed in reverse
    std::vector<std::string> expected;
    for (size_t r = 0; r < kLinkCount; ++r)
        expected.push_back(firstChoice(links.links[r]));
    EXPECT_EQ(platform().opened, expected);
    // Further ticks must not open anything again, which would happen if a request were not cleared
    // once done.
    run(3, kDt);
    EXPECT_EQ(platform().opened.size(), kLinkCount) << "each request is carried out once";
    EXPECT_FALSE(platform().quitRequested());
}

TEST_F(WebButtons, MainLevelssLoadsTheMainMenu) {
    call("Canvas/Web", "web", {"main_levelss"});
    // The load takes effect within the frame of the press; the name read here comes from the stub
    // scene.
    EXPECT_EQ(game().sceneName(), "main_level");
}

TEST_F(WebButtons, LaunchAppLooksUpTheAppThenOpensThePage) {
    // callOperation runs the method directly and no frame follows, unlike the queued presses in
    // the other tests.
    game().callOperation(obj("Canvas/Web"), "web", "LaunchApp");
    EXPECT_GE(logLine("platform: look up app " + links.LaunchApp.app), 0);
    EXPECT_EQ(platform().opened, std::vector<std::string>{links.LaunchApp.page})
        << "at once, without waiting for a tick";
    game().callOperation(obj("Canvas/Web"), "web", "LaunchApp2");
    EXPECT_GE(logLine("platform: look up app " + links.LaunchApp2.app), 0);
    // The page from the first call is still in the list, so only the last entry belongs to
    // LaunchApp2.
    EXPECT_EQ(platform().opened.back(), links.LaunchApp2.page);
}

// On the desktop, which opens only web pages, every shipped link button opens its page.
TEST_F(WebButtons, EveryShippedLinkOpensOnTheDesktop) {
    // Both addresses of each link go on the list handed to the platform, so a refusal cannot come
    // from a missing entry.
    std::vector<std::string> allowed;
    for (const auto& l : links.links)
        allowed.insert(allowed.end(), {l.app, l.page});
    allowed.push_back(links.LaunchApp.page);
    allowed.push_back(links.LaunchApp2.page);
    DesktopPlatform desktop(game().log(), allowed, "", "true");
    for (size_t r = 0; r < kLinkCount; ++r)
        EXPECT_TRUE(desktop.openLink(links.links[r].app, links.links[r].page))
            << kWebRequestNames[r];
    EXPECT_TRUE(desktop.openLink(links.LaunchApp.page));
    EXPECT_TRUE(desktop.openLink(links.LaunchApp2.page));
    // The children are reaped before the failure count is read, so that an opener that ended badly
    // would not go unnoticed.
    desktop.reapChildren(true);
    EXPECT_EQ(desktop.linkFailures(), 0u);
}

TEST(WebLinksFile, MissingKeysOpenNothingAndAreLogged) {
    const auto file = std::filesystem::temp_directory_path() / "lanerush-menus-partial-links.json";
    // The file has one usable entry, one with a number where text belongs, and no others. The
    // temporary stream closes at the end of this statement, so the content is on disk before it is
    // read.
    std::ofstream(file) << R"({"faceboos": "https://example.com/lanerush/f", "Rates": 12})";
    Log log;
    WebLinks links;
    links.read(file, log);
    std::filesystem::remove(file);
    // A bare string is taken as the app link, with no page beside it.
    EXPECT_EQ(links.link(WebRequest::faceboos).app, "https://example.com/lanerush/f");
    EXPECT_TRUE(links.link(WebRequest::Rates).empty());
    EXPECT_EQ(links.LaunchApp.page, "");
    bool logged = false;
    // The key is searched with its quotes, so the log has to name the entry that was not usable.
    for (const auto& l : log.lines())
        logged |= l.find("\"Rates\"") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace lr::test
