#include "app/contrast.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "host/json_places.h"

namespace lr {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// `top` laid over the opaque `below` by its alpha.
Colour over(Colour top, Colour below) {
    return Colour(vec3(top) * top.a + vec3(below) * (1 - top.a), 1);
}

Colour colourOf(const json& component) {
    const json& c = component.value("colour", json::array({1, 1, 1, 1}));
    if (!c.is_array() || c.size() < 3) return {1, 1, 1, 1};
    auto at = [&](size_t i, float d) {
        return i < c.size() && c[i].is_number() ? c[i].get<float>() : d;
    };
    return {at(0, 1), at(1, 1), at(2, 1), at(3, 1)};
}

/// What the image of an object looks like on the whole: its colour times its picture's mean,
/// over black where it lets the background through.
Colour imageLook(const json& image, const PictureColours& pictures) {
    Colour tint = colourOf(image);
    Colour mean = pictures.mean(image.value("picture", std::string()));
    Colour c = tint * mean;
    return over(c, {0, 0, 0, 1});
}

std::string ratioText(float r) {
    char buf[32];
    // Rounded down, so that a ratio just under the least never reads as the least itself.
    std::snprintf(buf, sizeof buf, "%.1f:1", std::floor(static_cast<double>(r) * 10) / 10);
    return buf;
}

/// The parent's image when the object's centre lies on it (a caption under an icon does not).
const json* within(const json& o, const json* parentImage) {
    if (!parentImage) return nullptr;
    const json& p = o.value("position", json::array({0, 0}));
    const json& size = parentImage->value("size", json::array({100, 100}));
    auto at = [](const json& v, size_t i, float d) {
        return v.is_array() && i < v.size() && v[i].is_number() ? v[i].get<float>() : d;
    };
    bool inside = std::abs(at(p, 0, 0)) * 2 <= at(size, 0, 100) &&
                  std::abs(at(p, 1, 0)) * 2 <= at(size, 1, 100);
    return inside ? parentImage : nullptr;
}

/// An object still to be looked at, with the path and the image of its parent.
struct Pending {
    const json* object;
    std::string parentPath;
    const json* parentImage;
    JsonPointer at; ///< where the object stands in the file
};

/// A label found too faint, before its place in the file is known.
struct Faint {
    std::string pointer;
    std::string what;
};

/// Looks at `root` and everything under it, depth first in file order. The walk keeps its own
/// list of what is left rather than recursing, so a scene nested however deep cannot exhaust
/// the stack.
void walk(const json& root, const JsonPointer& at, const PictureColours& pictures,
          std::vector<Faint>& out) {
    std::vector<Pending> left{{&root, "", nullptr, at}};
    while (!left.empty()) {
        Pending p = std::move(left.back());
        left.pop_back();
        const json& o = *p.object;
        if (!o.is_object()) continue;
        const std::string name = o.value("name", std::string());
        std::string path = p.parentPath.empty() ? name : p.parentPath + "/" + name;
        const json* image = o.contains("image") && o["image"].is_object() ? &o["image"] : nullptr;
        if (o.contains("label") && o["label"].is_object()) {
            const json* behind = image ? image : within(o, p.parentImage);
            if (behind) {
                Colour back = imageLook(*behind, pictures);
                Colour text = over(colourOf(o["label"]), back);
                float r = contrastRatio(text, back);
                if (r < kMinTextContrast)
                    out.push_back({(p.at / "label" / "colour").text(),
                                   "object \"" + path + "\": label.colour: contrast " +
                                       ratioText(r) + " with its image, below " +
                                       ratioText(kMinTextContrast)});
            }
        }
        if (o.contains("children") && o["children"].is_array()) {
            const json& children = o["children"];
            // Last child first onto the list, so the first is looked at next.
            for (size_t i = children.size(); i-- > 0;)
                left.push_back({&children[i], path, image, p.at / "children" / i});
        }
    }
}

} // namespace

PictureColours::PictureColours(std::map<std::string, Colour> means) : means_(std::move(means)) {}

Colour PictureColours::mean(const std::string& picture) const {
    auto it = means_.find(picture);
    return it == means_.end() ? Colour(1, 1, 1, 1) : it->second;
}

std::vector<std::string> contrastProblems(const json& scene, std::string_view text,
                                          const std::string& file, const PictureColours& pictures) {
    std::vector<Faint> faint;
    if (!scene.is_object()) return {};
    if (scene.contains("objects") && scene["objects"].is_array())
        for (size_t i = 0; i < scene["objects"].size(); ++i)
            walk(scene["objects"][i], JsonPointer() / "objects" / i, pictures, faint);
    if (scene.contains("templates") && scene["templates"].is_object())
        for (auto& [name, t] : scene["templates"].items()) {
            json named = t;
            if (named.is_object() && !named.contains("name")) named["name"] = "@" + name;
            walk(named, JsonPointer() / "templates" / name, pictures, faint);
        }
    std::vector<std::string> pointers, out;
    for (auto& f : faint)
        pointers.push_back(f.pointer);
    const auto places = placesOf(text, pointers);
    for (auto& f : faint)
        out.push_back(placedProblem(file, places.at(f.pointer), true, f.what));
    return out;
}

} // namespace lr
