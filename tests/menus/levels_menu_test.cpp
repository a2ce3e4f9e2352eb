// The level select board: a full board of 105 buttons and lock overlays, built in a loop,
// started with different stored progress; presses load a level's scene only while it is unlocked.
#include <set>
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "menu_fixture.h"
#include "menus/levels_menu.h"

namespace lr::test {
namespace {

// Canvas/Buttons/L1 … L105 (buttons), Canvas/Locks/O1 … O105 (overlays, shown), and the
// board behaviour on Canvas pointing at them.
nlohmann::json boardScene() {
    nlohmann::json buttons = nlohmann::json::array(), locks = nlohmann::json::array();
    nlohmann::json board = {{"type", "levels_menu"}};
    // The number ties together a button, its overlay and the board's two fields for them. The
    // paths run through the Buttons and Locks parents built below, so a renamed parent has to be
    // changed here too.
    for (int n = 1; n <= keys::kLastLevel; ++n) {
        const std::string id = std::to_string(n);
        buttons.push_back(uiButton("L" + id));
        locks.push_back(uiObject("O" + id));
        board["levels" + id] = "Canvas/Buttons/L" + id;
        board["lo" + id] = "Canvas/Locks/O" + id;
    }
    return {{"name", "board"},
            {"objects",
             {{{"name", "Canvas"},
               {"ui", true},
               {"behaviours", {board}},
               {"children",
                {{{"name", "Buttons"}, {"children", buttons}},
                 {{"name", "Locks"}, {"children", locks}}}}}}}};
}

std::vector<std::string> allLevelScenes() {
    std::vector<std::string> names;
    for (int n = 1; n <= keys::kLastLevel; ++n)
        names.push_back(keys::level(n));
    // The same text is a level's key in the stored progress and the name of its scene, which is
    // why tests use keys::level for both.
    return names;
}

class BoardTest : public MenuFixture {
  protected:
    void startBoard() {
        // The level scenes are supplied along with the board, so that pressing an unlocked level
        // has a scene to go to.
        loadInFolder(boardScene(), allLevelScenes());
        // The first tick starts the board, which reads the stored keys and sets the overlays.
        // Progress a test wants shown must be stored before startBoard.
        run(1, kDt);
    }
    bool overlayShown(int n) { return shown("Canvas/Locks/O" + std::to_string(n)); }
    void pressLevel(int n) { press("Canvas/Buttons/L" + std::to_string(n)); }
    // A hidden overlay stands for an unlocked level. Collecting them over the whole board lets one
    // comparison catch a level wrongly opened as well as one wrongly locked.
    std::set<int> hiddenOverlays() {
        std::set<int> hidden;
        for (int n = 1; n <= keys::kLastLevel; ++n)
            if (!overlayShown(n)) hidden.insert(n);
        return hidden;
    }
};

TEST_F(BoardTest, FreshInstallUnlocksOnlyLevelOne) {
    startBoard();
    EXPECT_EQ(game().securePrefs().getString("level1"), "on");
    EXPECT_EQ(hiddenOverlays(), std::set<int>{1});
    for (int n = 1; n <= keys::kLastLevel; ++n)
        EXPECT_EQ(obj("Canvas/Buttons/L" + std::to_string(n)).button()->listeners.size(), 1u)
            << "one handler per button, level " << n;

    // The locked level is pressed first, because the press on level 1 leaves the board and its
    // buttons.
    pressLevel(2);
    EXPECT_EQ(game().sceneName(), "board") << "a locked level does nothing";
    pressLevel(1);
    EXPECT_EQ(game().sceneName(), "level1");
}

struct BoardCase {
    const char* name;
    std::vector<int> secureOn; // written "on" through SecurePrefs before the board starts
    std::vector<int> plainOn;  // written "on" only through PlainPrefs (the D key shortcut)
    std::vector<std::pair<int, const char*>> otherTexts; // level keys holding another text
    int pressed;
    bool loads;
};

class BoardCases : public BoardTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardCases, OverlaysAndPressFollowTheStoredKeys) {
    const BoardCase& c = GetParam();
    // The game has to exist before startBoard here, since its stores are filled first.
    makeGame();
    // Level 1 is expected in every case, even when no key was stored for it, because the board
    // writes its key on starting.
    std::set<int> unlocked{1};
    for (int n : c.secureOn) {
        game().securePrefs().setString(keys::level(n), "on");
        unlocked.insert(n);
    }
    for (int n : c.plainOn) {
        game().plainPrefs().setString(keys::level(n), "on");
        unlocked.insert(n);
    }
    // These levels are not added to unlocked: a key that holds a text other than "on" must leave
    // its overlay shown.
    for (auto [n, text] : c.otherTexts)
        game().securePrefs().setString(keys::level(n), text);
    startBoard();
    EXPECT_EQ(hiddenOverlays(), unlocked);

    pressLevel(c.pressed);
    EXPECT_EQ(game().sceneName(), c.loads ? keys::level(c.pressed) : "board");
}

// Both ends are included: range(1, 10) gives ten levels.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int n = from; n <= to; ++n)
        v.push_back(n);
    return v;
}

// Each level is judged by its own key alone. With only 105 stored, 105 opens although 104 before
// it stays locked. The text must match exactly, so "On" and " on" both count as locked.
INSTANTIATE_TEST_SUITE_P(
    Board, BoardCases,
    ::testing::Values(BoardCase{"firstTenLastOpens", range(1, 10), {}, {}, 10, true},
                      BoardCase{"firstTenEleventhLocked", range(1, 10), {}, {}, 11, false},
                      BoardCase{"level90", {90}, {}, {}, 90, true},
                      BoardCase{"outOfOrder105", {105}, {}, {}, 105, true},
                      BoardCase{"outOfOrder104Locked", {105}, {}, {}, 104, false},
                      BoardCase{"plainOnlyCounts", {}, {8}, {}, 8, true},
                      BoardCase{"otherCaseLocked", {}, {}, {{7, "On"}}, 7, false},
                      BoardCase{"extraSpaceLocked", {}, {}, {{7, " on"}}, 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, LevelUnlockedWhileShownKeepsItsOverlayButOpens) {
    startBoard();
    game().securePrefs().setString("level5", "on");
    // One more tick after the key is stored gives the board the chance to update the overlay, so
    // the next check shows that it does not.
    run(1, kDt);
    EXPECT_TRUE(overlayShown(5)) << "the look is computed once, when the board starts";
    pressLevel(5);
    EXPECT_EQ(game().sceneName(), "level5") << "the handler reads the key at the press";
}

TEST_F(BoardTest, LevelOneIsRewrittenOnEveryStart) {
    makeGame();
    // A stored "off" would lock any other level. Here the start replaces it with "on" before the
    // overlays are set, so level 1 is open on the same start.
    game().securePrefs().setString("level1", "off");
    startBoard();
    EXPECT_EQ(game().securePrefs().getString("level1"), "on");
    EXPECT_FALSE(overlayShown(1));
}

} // namespace
} // namespace lr::test
