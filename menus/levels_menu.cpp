/*
 * Unlocks level 1 when the board begins, hides the overlays of unlocked levels and then gives the
 * buttons their press handlers. Both halves rely on isUnlocked, but at different times: overlays
 * are settled once in begin, while a handler reads the key again when pressed. The two passes walk
 * the level numbers upwards and stop at the first object they need but lack.
 */
#include "menus/levels_menu.h"

#include "host/game.h"
#include "host/prefs.h"
#include "menus/menu_common.h"

namespace lr {

namespace {
bool isUnlocked(const SecurePrefs& prefs, int level) {
    // Read through SecurePrefs, so a key written "on" only in PlainPrefs counts as well.
    return prefs.getString(keys::level(level)) == keys::kUnlocked;
}
} // namespace

// The level key doubles as the scene name, so the string that is checked is also the one that is
// loaded.
void LevelButtonPress::operator()() const {
    if (isUnlocked(game->securePrefs(), level)) game->requestSceneLoad(keys::level(level));
}

void levels_menu::describe(TypeBuilder<levels_menu>& t) {
    t.about(
         "The level board: at its start it unlocks level 1, hides the lock overlay of every "
         "unlocked level and gives each level button a press that loads that level's scene while "
         "the level is unlocked. Every button and overlay must be set: a missing overlay of an "
         "unlocked level stops the start before any button works, and a missing button leaves it "
         "and every later one dead.")
        .readsKeys({"level1 … level105"})
        .writesKeys({"level1"});
    for (size_t n = 1; n <= kLevels; ++n)
        t.needs(menus::numbered("levels", n)).needs(menus::numbered("lo", n));
    // Field names count from 1 and the array from 0, so "levels37" reaches levels[36].
    for (size_t n = 1; n <= kLevels; ++n)
        t.fieldAt(
            menus::numbered("levels", n),
            [n](levels_menu& m) -> SceneObject& { return m.levels[n - 1]; },
            "button of level N (an object with a button)");
    for (size_t n = 1; n <= kLevels; ++n)
        t.fieldAt(
            menus::numbered("lo", n), [n](levels_menu& m) -> SceneObject& { return m.lo[n - 1]; },
            "lock overlay of level N, hidden once the level is unlocked");
}

void levels_menu::begin() {
    // Level 1 is unlocked on every start of the board, even after an erase.
    securePrefs().setString(keys::level(keys::kFirstLevel), keys::kUnlocked);
    // Runs after the write above, so level 1 already reads as unlocked and its overlay goes even
    // on a first start.
    if (!hideUnlockedOverlays()) return;
    addPressHandlers();
}

bool levels_menu::hideUnlockedOverlays() {
    const SecurePrefs prefs = securePrefs();
    // The unlock test comes first, so a locked level's overlay is neither touched nor required
    // here. This pass never shows an overlay; the locks must already be visible in the scene.
    for (int n = keys::kFirstLevel; n <= keys::kLastLevel; ++n)
        if (isUnlocked(prefs, n) && !menus::setShown(lo[static_cast<size_t>(n - 1)], false))
            return false;
    return true;
}

bool levels_menu::addPressHandlers() {
    for (int n = keys::kFirstLevel; n <= keys::kLastLevel; ++n) {
        Button* b = levels[static_cast<size_t>(n - 1)].button();
        if (!b) return false;
        b->listeners.push_back(LevelButtonPress{&game(), n});
    }
    return true;
}

} // namespace lr
