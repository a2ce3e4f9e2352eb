/*
 * Runs the menu's chapter and level switches and its sliding page strips. Requests are kept as
 * flags, and the ticks act on them. The two switches lower a flag only after each show or hide has
 * succeeded, so a failed change is tried again on the next tick. The six sliders move their own
 * object, and they differ in whether the step is per frame or per second, in world or local space,
 * and in when a flag falls.
 */
#include "menus/chapter_menus.h"

#include <algorithm>

namespace lr {

using menus::numbered;
using menus::setAllShown;
using menus::setShown;
using menus::showOnly;

// ---------------------------------------------------------------- main_menu_asli

void main_menu_asli::describe(TypeBuilder<main_menu_asli>& t) {
    t.about(
        "The main menu's chapter switch: its buttons show the first or the second chapter object "
        "(and the panel with the first). Sets the time scale to 1 at its start.");
    t.field("chapter1", &main_menu_asli::chapter1, "the first chapter object")
        .field("chapter2", &main_menu_asli::chapter2, "the second chapter object")
        .field("main_chapter", &main_menu_asli::main_chapter,
               "the chapter object shown at the start (no rule moves it)")
        .field("panel", &main_menu_asli::panel,
               "panel shown with the first chapter, hidden with the second")
        .op("chapter1s", &main_menu_asli::chapter1s, "show `chapter1` and `panel`, hide `chapter2`")
        .op("chapter2s", &main_menu_asli::chapter2s,
            "show `chapter2`, hide `chapter1` and `panel`");
}

void main_menu_asli::begin() {
    setTimeScale(1);
    chapter1Requested = false;
}

void main_menu_asli::tick() {
    // With both requests pending, the first chapter is shown and then the second in the same tick,
    // so the second chapter stays and the panel ends hidden. A failure in the first leaves both
    // requests for the next tick.
    if (chapter1Requested) {
        if (!setShown(chapter1, true) || !setShown(chapter2, false) || !setShown(panel, true))
            return;
        setTimeScale(1);
        chapter1Requested = false;
    }
    if (chapter2Requested) {
        if (!setShown(chapter1, false) || !setShown(chapter2, true) || !setShown(panel, false))
            return;
        setTimeScale(1);
        chapter2Requested = false;
    }
}

// ---------------------------------------------------------------- menu_mainlevel

void menu_mainlevel::describe(TypeBuilder<menu_mainlevel>& t) {
    t.about("The three level groups of the main menu: a group button shows its group of level "
            "buttons (and the panel) and hides the group buttons; the back button shows the three "
            "group buttons again. Its first frame shows the group buttons.");
    for (size_t g = 0; g < kGroups; ++g)
        t.fieldAt(
            numbered("levels", g + 1),
            [g](menu_mainlevel& m) -> SceneObject& { return m.levels[g]; },
            "group N of level buttons, shown alone by `levelN`");
    for (size_t g = 0; g < kGroups; ++g)
        t.fieldAt(
            numbered("btn", g + 1), [g](menu_mainlevel& m) -> SceneObject& { return m.btn[g]; },
            "group button N, shown while no group is open");
    t.field("panel", &menu_mainlevel::panel, "panel shown while a group is open");
    for (size_t g = 0; g < kGroups; ++g) {
        t.opFn(
            numbered("level", g + 1), [g](menu_mainlevel& m) { m.requestGroup(g, true); },
            "open level group " + std::to_string(g + 1));
        // A withdrawal counts only until the tick that carries the request out; an open group is
        // closed by the back request instead.
        t.opFn(
            numbered("level", g + 1) + "sp", [g](menu_mainlevel& m) { m.requestGroup(g, false); },
            "withdraw a pending request to open group " + std::to_string(g + 1));
    }
    t.opFn(
        "bazgashts", [](menu_mainlevel& m) { m.requestBack(true); },
        "back: close the group and show the group buttons");
    t.opFn(
        "bazgashtsp", [](menu_mainlevel& m) { m.requestBack(false); },
        "withdraw a pending back request");
}

void menu_mainlevel::begin() {
    // If either button cannot be hidden, the back request below is not raised here either.
    if (!setShown(btn[1], false) || !setShown(btn[2], false)) return;
    setTimeScale(1);
    // The first tick therefore shows the three group buttons.
    backRequested = true;
    levelRequested[0] = false;
}

void menu_mainlevel::tick() {
    // Requests are served in group order and the back request last. If groups 1 and 3 are both
    // pending, group 3 ends up open; if back is pending too, the group buttons win.
    for (size_t g = 0; g < kGroups; ++g) {
        if (!levelRequested[g]) continue;
        // The flag is still raised here, so the whole change is repeated on the next tick, and
        // later groups and the back request wait for it.
        if (!showGroup(g)) return;
        levelRequested[g] = false;
    }
    if (backRequested) {
        if (!showGroupButtons()) return;
        backRequested = false;
    }
}

// The steps stop at the first failure, which may leave the screen half changed until the caller's
// next try.
bool menu_mainlevel::showGroup(size_t group) {
    return showOnly(levels, group) && setAllShown(btn, false) && setShown(panel, true);
}

bool menu_mainlevel::showGroupButtons() {
    return setAllShown(levels, false) && setAllShown(btn, true) && setShown(panel, false);
}

// ---------------------------------------------------------------- slide

void slide::describe(TypeBuilder<slide>& t) {
    t.about("A page strip that slides left in world space at 1000 units a second to page k "
            "(stops at x -152, -552, -952, -1352, -1752, -2152), showing page object k + 1 and "
            "hiding the pages before it while it moves.");
    t.field("zz", &slide::zz, "not used by any rule");
    // There is one more page object than there are targets: menusss[0] is the page before the
    // first move, and target k belongs to menusss[k].
    for (size_t k = 0; k < kPages + 1; ++k)
        t.fieldAt(
            numbered("menusss", k + 1), [k](slide& s) -> SceneObject& { return s.menusss[k]; },
            "page object N; one is shown at a time");
    describePages(t);
}

void slide::tick() {
    for (size_t k = 1; k <= kPages; ++k)
        if (flag(k) && moveLeftFrom(SliderSpace::World, kTargets[k - 1]) && !showPageAfter(k))
            return;
}

// For k = 2 this hides menusss[0] and menusss[1] and shows menusss[2]. Pages beyond k are left as
// they are.
bool slide::showPageAfter(size_t k) {
    for (size_t j = 0; j < k; ++j)
        if (!setShown(menusss[j], false)) return false;
    return setShown(menusss[k], true);
}

// ---------------------------------------------------------------- slidechap

void slidechap::describe(TypeBuilder<slidechap>& t) {
    t.about(
        "A chapter strip that steps its local x by `zz` every frame toward page k (x -149, -550, "
        "-963, -1815, -2357, -2950) and stops once it reaches it.");
    t.field("zz", &slidechap::zz, "step added to the local x every frame (negative moves left)",
            "units per frame");
    for (size_t k = 0; k < kPages + 1; ++k)
        t.fieldAt(
            numbered("menusss", k + 1), [k](slidechap& s) -> SceneObject& { return s.menusss[k]; },
            "not used by any rule");
    describePages(t);
}

void slidechap::tick() {
    for (size_t k = 1; k <= kPages; ++k)
        stepToward(k, kTargets[k - 1], zz);
}

// ---------------------------------------------------------------- slideper

void slideper::describe(TypeBuilder<slideper>& t) {
    t.about("A nudge slider: `page1` moves the object left and `page2` right by one frame's worth "
            "(1000 x `zz` x frame time) per press.");
    t.field("zz", &slideper::zz, "speed factor of a nudge");
    for (size_t k = 0; k < 2; ++k)
        t.fieldAt(
            numbered("menusss", k + 1), [k](slideper& s) -> SceneObject& { return s.menusss[k]; },
            "not used by any rule");
    describePages(t);
    // Works only before the next tick, which uses up the press.
    t.opFn(
        "stoppage1", [](slideper& s) { s.stoppage(1); }, "withdraw a pending `page1`");
    t.opFn(
        "stoppage2", [](slideper& s) { s.stoppage(2); }, "withdraw a pending `page2`");
}

void slideper::tick() {
    // By the rate given above, a `zz` of 2 and a frame of 0.02 seconds give a nudge of 40 units.
    // With both flags raised the two nudges cancel out.
    const vec3 step = velocity * static_cast<float>(zz) * deltaTime();
    if (flag(1)) object().setPosition(object().position() - step);
    if (flag(2)) object().setPosition(object().position() + step);
    // One frame of movement per press.
    pageFlags.fill(false);
}

// ---------------------------------------------------------------- slidepp

void slidepp::describe(TypeBuilder<slidepp>& t) {
    t.about("A page strip that slides left in local space at 1000 units a second to page k and "
            "stops on the first frame at or past its place.");
    t.field("zz", &slidepp::zz, "not used by any rule");
    describePages(t);
}

void slidepp::tick() {
    for (size_t k = 1; k <= kPages; ++k) {
        const float target = kTargets[k - 1];
        // The position is read after the move, so the frame that reaches or passes the target also
        // lowers the flag. The order of the conditions matters: tested before the move, the strip
        // would slide for one frame more.
        if (flag(k) && moveLeftFrom(SliderSpace::Local, target) &&
            object().localPosition().x <= target)
            flag(k) = false;
    }
}

// ---------------------------------------------------------------- slideppb

void slideppb::describe(TypeBuilder<slideppb>& t) {
    t.about("A page strip whose first page moves between the positions of `start` and `end` at the "
            "rate `zz` x `u`; pages 2 to 6 slide left in world space at 1000 units a second.");
    t.field("zz", &slideppb::zz, "rate of the first page's move, times `u`")
        .field("start", &slideppb::start, "object whose position the first page's move starts from")
        .field("end", &slideppb::end, "object whose position the first page's move goes to")
        .field("u", &slideppb::u, "second factor of the first page's rate");
    describePages(t);
}

void slideppb::tick() {
    // While the first page is requested and `start` or `end` is missing, pages 2 to 6 do not move
    // either.
    if (flag(1) && !placeBetweenEnds()) return;
    // Flags 2 … 6 stay raised: the strip only ever moves further left.
    for (size_t k = 2; k <= kPages; ++k)
        if (flag(k)) moveLeftFrom(SliderSpace::World, kTargets[k - 1]);
}

bool slideppb::placeBetweenEnds() {
    if (!start || !end) return false;
    const vec3 a = start.position();
    const vec3 b = end.position();
    const float f =
        std::clamp(deltaTime() * static_cast<float>(zz) * static_cast<float>(u), 0.0f, 1.0f);
    object().setPosition(a + (b - a) * f);
    // Both positions are read again because the move above changes them when `start` or `end` is
    // this object or a child of it. The flag falls only when the two are exactly equal.
    if (start.position() == end.position()) flag(1) = false;
    return true;
}

// ---------------------------------------------------------------- slideup

void slideup::describe(TypeBuilder<slideup>& t) {
    t.about("A panel that rises (`page1`, while down) or sinks (`page2`, while up) by `zz` a frame "
            "between local y 0 and 650; pages 3 to 6 step its x as `slidechap` does.");
    t.field("zz", &slideup::zz, "step per frame", "units per frame")
        .field("s", &slideup::s, "0: the panel starts down; 1: up");
    describePages(t);
}

void slideup::tick() {
    if (flag(1)) rise();
    // Runs after rise() and sees the `s` it leaves. During a rise `s` is still 0, so a sink
    // request is dropped; if the rise ends in this very tick, the sink starts at once.
    if (flag(2)) sink();
    // Pages 1 and 2 are the vertical moves, so the sideways pages start at 3.
    for (size_t k = 3; k <= kPages; ++k)
        stepToward(k, kTargets[k - 1], zz);
}

void slideup::rise() {
    // A rise asked for while the panel is already up is dropped at once.
    if (s != 0) {
        flag(1) = false;
        return;
    }
    vec3 p = object().localPosition();
    if (p.y == kRiseStop) return;
    // Each step also sets the local z to 0; x is kept, so a sideways move can go on meanwhile.
    p = vec3(p.x, p.y + zz, 0);
    object().setLocalPosition(p);
    if (p.y >= kRaised) {
        flag(1) = false;
        // `s` changes only when the travel is complete, and that is what lets sink() accept a
        // request.
        s += 1;
    }
}

void slideup::sink() {
    if (s != 1) {
        flag(2) = false;
        return;
    }
    vec3 p = object().localPosition();
    if (p.y == 0) return;
    p = vec3(p.x, p.y - zz, 0);
    object().setLocalPosition(p);
    // There is no snap to 0: from y 120 with `zz` 50 the panel goes to 70, 20 and -30, and rests
    // at -30 with `s` back at 0.
    if (p.y <= 0) {
        flag(2) = false;
        s -= 1;
    }
}

} // namespace lr
