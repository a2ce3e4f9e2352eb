#pragma once
// How each chapter's road looks: its road picture, the ground beside it and the pieces that
// pass by the road side. Pictures are names in art/ (drawn by tools/make_assets.cpp).
#include <array>

#include "app/contrast.h"
#include <string>
#include <string_view>

namespace lr::gen {

struct ChapterLook {
    std::string_view chapter;            ///< the chapter's name in the level table
    const char* road;                    ///< the road picture
    std::array<float, 3> ground;         ///< the camera's background beside the road
    std::array<const char*, 2> roadside; ///< street pieces, taking turns
};

// clang-format off
inline constexpr std::array<ChapterLook, 7> kChapterLooks{{
    {"City streets",   "road",        {0.42f, 0.42f, 0.45f}, {"street3", "street2"}},
    {"Finger drag",    "road_park",   {0.22f, 0.50f, 0.22f}, {"street1", "street4"}},
    {"Joystick hills", "road_hills",  {0.24f, 0.50f, 0.20f}, {"street1", "street1"}},
    {"Arrow keys",     "road_night",  {0.05f, 0.07f, 0.13f}, {"street3", "street3"}},
    {"Screen halves",  "road_desert", {0.80f, 0.66f, 0.42f}, {"street4", "street4"}},
    {"Shooter",        "road_dock",   {0.26f, 0.18f, 0.15f}, {"street2", "street4"}},
    {"Rail crossings", "road_rail",   {0.36f, 0.34f, 0.31f}, {"street3", "street4"}},
}};
// clang-format on

/// The look of a chapter by its name; the city's for a chapter the table does not know.
inline const ChapterLook& chapterLook(std::string_view chapter) {
    for (const ChapterLook& l : kChapterLooks)
        if (l.chapter == chapter) return l;
    return kChapterLooks[0];
}

/// The traffic car picture for a lane and a template of its spawner's list, so that the six
/// cars all show up on the road.
inline std::string trafficPicture(int lane, int templateIndex) {
    return "enemy" + std::to_string((lane + templateIndex) % 6 + 1);
}

/// The button picture's mean shade: a button looks about this much darker than its colour
/// (taken a little light, so that a text chosen by it never falls short).
inline constexpr float kButtonShade = 0.95f;

/// The text colour that reads best on a background of colour (r, g, b): white, or a near-black
/// ink on light colours.
inline std::array<float, 4> inkOn(float r, float g, float b) {
    const Colour back(r, g, b, 1), white(1, 1, 1, 1), ink(0.06f, 0.06f, 0.08f, 1);
    if (contrastRatio(white, back) >= contrastRatio(ink, back)) return {1, 1, 1, 1};
    return {ink.r, ink.g, ink.b, 1};
}

} // namespace lr::gen
