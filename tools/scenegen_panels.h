#pragma once
// What the panels of the menu scenes and the HUD of the level scenes share: the canvas they
// sit on, the panel card, the text ink on a button, a button's binding, the back key, the
// fields of a panel's open/close controller and of the sound switch.
//
// The menus are written with their keys in the order they are set and their numbers as
// doubles, the levels with sorted keys and single-precision numbers: each piece is a template
// over the document type (and the number type where it writes numbers), so that both go on
// writing what they always wrote.
#include <array>
#include <string>

#include "tools/scenegen_looks.h"

namespace lr::gen {

using Rgba = std::array<double, 4>;

/// The UI canvas, with its origin at the centre, so one layout fits 540 × 960 and 1080 × 1920
/// alike.
inline constexpr double kCanvasWidth = 1080, kCanvasHeight = 1920;

/// The dark blue of a panel card under its "panel" picture.
inline constexpr Rgba kPanelColour{0.1, 0.12, 0.2, 1};

/// A colour in the document's number type.
template <class Real, class Json> Json rgba(const Rgba& c) {
    return Json::array({Real(c[0]), Real(c[1]), Real(c[2]), Real(c[3])});
}

/// The image of a panel: the "panel" picture tinted `c`, `w` × `h` canvas units.
template <class Real, class Json> Json panelImage(const Rgba& c, Real w, Real h) {
    return Json{
        {"colour", rgba<Real, Json>(c)}, {"size", Json::array({w, h})}, {"picture", "panel"}};
}

/// The text colour that reads on the button picture tinted `c`: white, or dark ink on light
/// colours.
template <class Real> std::array<Real, 4> buttonInk(Real r, Real g, Real b) {
    const auto ink =
        inkOn(float(r) * kButtonShade, float(g) * kButtonShade, float(b) * kButtonShade);
    return {ink[0], ink[1], ink[2], ink[3]};
}

/// What a button press calls: operation `op` of the behaviour `behaviour` on object `target`.
template <class Json>
Json press(const std::string& target, const std::string& behaviour, const std::string& op) {
    return {{"target", target}, {"behaviour", behaviour}, {"op", op}};
}

/// The same button, pressed too by Escape, the back key and a gamepad's B or start.
template <class Json> Json withBackKey(Json button) {
    button["button"]["key"] = "escape";
    return button;
}

/// The fields of a controller that opens and closes a panel: the button that opens it, the
/// button that closes it, the panel and (for the pause) the texts shown on it.
template <class Json>
Json panelSwitch(const std::string& opener, const std::string& closer, const std::string& panel,
                 const std::string& texts = "") {
    Json f{{"pausebtn", opener}, {"Playbtn", closer}};
    if (!texts.empty()) f["texts"] = texts;
    f["panel"] = panel;
    return f;
}

/// The fields of the sound switch that name its button and the button's two pictures.
template <class Json> Json soundSwitch(const std::string& button) {
    return {{"musicbtn1", button}, {"music1", "sound_on"}, {"music2", "sound_off"}};
}

} // namespace lr::gen
