#include "menus/chapter_menus.h"

#include <algorithm>

namespace lr {

using menus::numbered;
using menus::setAllShown;
using menus::setShown;
using menus::showOnly;

// ---------------------------------------------------------------- main_menu_asli

void main_menu_asli::describe(TypeBuilder<main_menu_asli>& t) {
    t.field("chapter1", &main_menu_asli::chapter1)
        .field("chapter2", &main_menu_asli::chapter2)
        .field("main_chapter", &main_menu_asli::main_chapter)
        .field("panel", &main_menu_asli::panel)
        .op("chapter1s", &main_menu_asli::chapter1s)
        .op("chapter2s", &main_menu_asli::chapter2s);
}

void main_menu_asli::begin() {
    setTimeScale(1);
    chapter1Requested = false;
}

void main_menu_asli::tick() {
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
    for (size_t g = 0; g < kGroups; ++g)
        t.fieldAt(numbered("levels", g + 1),
                  [g](menu_mainlevel& m) -> SceneObject& { return m.levels[g]; });
    for (size_t g = 0; g < kGroups; ++g)
        t.fieldAt(numbered("btn", g + 1),
                  [g](menu_mainlevel& m) -> SceneObject& { return m.btn[g]; });
    t.field("panel", &menu_mainlevel::panel);
    for (size_t g = 0; g < kGroups; ++g) {
        t.opFn(numbered("level", g + 1), [g](menu_mainlevel& m) { m.requestGroup(g, true); });
        t.opFn(numbered("level", g + 1) + "sp",
               [g](menu_mainlevel& m) { m.requestGroup(g, false); });
    }
    t.opFn("bazgashts", [](menu_mainlevel& m) { m.requestBack(true); });
    t.opFn("bazgashtsp", [](menu_mainlevel& m) { m.requestBack(false); });
}

void menu_mainlevel::begin() {
    if (!setShown(btn[1], false) || !setShown(btn[2], false)) return;
    setTimeScale(1);
    // The first tick therefore shows the three group buttons.
    backRequested = true;
    levelRequested[0] = false;
}

void menu_mainlevel::tick() {
    for (size_t g = 0; g < kGroups; ++g) {
        if (!levelRequested[g]) continue;
        if (!showGroup(g)) return;
        levelRequested[g] = false;
    }
    if (backRequested) {
        if (!showGroupButtons()) return;
        backRequested = false;
    }
}

bool menu_mainlevel::showGroup(size_t group) {
    return showOnly(levels, group) && setAllShown(btn, false) && setShown(panel, true);
}

bool menu_mainlevel::showGroupButtons() {
    return setAllShown(levels, false) && setAllShown(btn, true) && setShown(panel, false);
}

// ---------------------------------------------------------------- slide

void slide::describe(TypeBuilder<slide>& t) {
    t.field("zz", &slide::zz);
    for (size_t k = 0; k < kPages + 1; ++k)
        t.fieldAt(numbered("menusss", k + 1),
                  [k](slide& s) -> SceneObject& { return s.menusss[k]; });
    describePages(t);
}

void slide::tick() {
    for (size_t k = 1; k <= kPages; ++k)
        if (flag(k) && moveLeftFrom(SliderSpace::World, kTargets[k - 1]) && !showPageAfter(k))
            return;
}

bool slide::showPageAfter(size_t k) {
    for (size_t j = 0; j < k; ++j)
        if (!setShown(menusss[j], false)) return false;
    return setShown(menusss[k], true);
}

// ---------------------------------------------------------------- slidechap

void slidechap::describe(TypeBuilder<slidechap>& t) {
    t.field("zz", &slidechap::zz);
    for (size_t k = 0; k < kPages + 1; ++k)
        t.fieldAt(numbered("menusss", k + 1),
                  [k](slidechap& s) -> SceneObject& { return s.menusss[k]; });
    describePages(t);
}

void slidechap::tick() {
    for (size_t k = 1; k <= kPages; ++k)
        stepToward(k, kTargets[k - 1], zz);
}

// ---------------------------------------------------------------- slideper

void slideper::describe(TypeBuilder<slideper>& t) {
    t.field("zz", &slideper::zz);
    for (size_t k = 0; k < 2; ++k)
        t.fieldAt(numbered("menusss", k + 1),
                  [k](slideper& s) -> SceneObject& { return s.menusss[k]; });
    describePages(t);
    t.opFn("stoppage1", [](slideper& s) { s.stoppage(1); });
    t.opFn("stoppage2", [](slideper& s) { s.stoppage(2); });
}

void slideper::tick() {
    const vec3 step = velocity * static_cast<float>(zz) * deltaTime();
    if (flag(1)) object().setPosition(object().position() - step);
    if (flag(2)) object().setPosition(object().position() + step);
    // One frame of movement per press.
    pageFlags.fill(false);
}

// ---------------------------------------------------------------- slidepp

void slidepp::describe(TypeBuilder<slidepp>& t) {
    t.field("zz", &slidepp::zz);
    describePages(t);
}

void slidepp::tick() {
    for (size_t k = 1; k <= kPages; ++k) {
        const float target = kTargets[k - 1];
        if (flag(k) && moveLeftFrom(SliderSpace::Local, target) &&
            object().localPosition().x <= target)
            flag(k) = false;
    }
}

// ---------------------------------------------------------------- slideppb

void slideppb::describe(TypeBuilder<slideppb>& t) {
    t.field("zz", &slideppb::zz)
        .field("start", &slideppb::start)
        .field("end", &slideppb::end)
        .field("u", &slideppb::u);
    describePages(t);
}

void slideppb::tick() {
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
    if (start.position() == end.position()) flag(1) = false;
    return true;
}

// ---------------------------------------------------------------- slideup

void slideup::describe(TypeBuilder<slideup>& t) {
    t.field("zz", &slideup::zz).field("s", &slideup::s);
    describePages(t);
}

void slideup::tick() {
    if (flag(1)) rise();
    if (flag(2)) sink();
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
    p = vec3(p.x, p.y + zz, 0);
    object().setLocalPosition(p);
    if (p.y >= kRaised) {
        flag(1) = false;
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
    if (p.y <= 0) {
        flag(2) = false;
        s -= 1;
    }
}

} // namespace lr
