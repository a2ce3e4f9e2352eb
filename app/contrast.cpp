#include "app/contrast.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "host/json_places.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

/// `top` laid over the opaque `below` by its alpha.
Colour over(Colour top, Colour below) {
    return Colour(vec3(top) * top.a + vec3(below) * (1 - top.a), 1);
}

/// What the image of an object looks like on the whole: its colour times its picture's mean,
/// over black where it lets the background through.
Colour imageLook(const Image& image, const PictureColours& pictures) {
    Colour c = image.colour * pictures.mean(image.picture);
    return over(c, {0, 0, 0, 1});
}

std::string ratioText(float r) {
    char buf[32];
    // Rounded down, so that a ratio just under the least never reads as the least itself.
    std::snprintf(buf, sizeof buf, "%.1f:1", std::floor(static_cast<double>(r) * 10) / 10);
    return buf;
}

/// The parent's image when the object's centre lies on it (a caption under an icon does not).
const Image* within(const ObjectDesc& o, const Image* parentImage) {
    if (!parentImage) return nullptr;
    const vec3 p = o.position.value_or(vec3(0));
    bool inside =
        std::abs(p.x) * 2 <= parentImage->size.x && std::abs(p.y) * 2 <= parentImage->size.y;
    return inside ? parentImage : nullptr;
}

/// An object still to be looked at, with the path and the image of its parent.
struct Pending {
    const ObjectDesc* object;
    std::string path;
    const Image* parentImage;
};

/// A label found too faint, before its place in the file is known.
struct Faint {
    std::string pointer;
    std::string what;
};

/// Looks at `root` (called `path`) and everything under it, depth first in file order. The walk
/// keeps its own list of what is left rather than recursing, so a scene nested however deep
/// cannot exhaust the stack.
void walk(const ObjectDesc& root, std::string path, const PictureColours& pictures,
          std::vector<Faint>& out) {
    std::vector<Pending> left{{&root, std::move(path), nullptr}};
    while (!left.empty()) {
        Pending p = std::move(left.back());
        left.pop_back();
        const ObjectDesc& o = *p.object;
        const Image* image = o.image ? &*o.image : nullptr;
        if (o.label) {
            const Image* behind = image ? image : within(o, p.parentImage);
            if (behind) {
                Colour back = imageLook(*behind, pictures);
                Colour text = over(o.label->colour, back);
                float r = contrastRatio(text, back);
                if (r < kMinTextContrast)
                    out.push_back({(o.at / "label" / "colour").text(),
                                   "object \"" + p.path + "\": label.colour: contrast " +
                                       ratioText(r) + " with its image, below " +
                                       ratioText(kMinTextContrast)});
            }
        }
        // Last child first onto the list, so the first is looked at next.
        for (size_t i = o.children.size(); i-- > 0;)
            left.push_back({&o.children[i],
                            p.path.empty() ? o.children[i].name : p.path + "/" + o.children[i].name,
                            image});
    }
}

} // namespace

PictureColours::PictureColours(std::map<std::string, Colour> means) : means_(std::move(means)) {}

Colour PictureColours::mean(const std::string& picture) const {
    auto it = means_.find(picture);
    return it == means_.end() ? Colour(1, 1, 1, 1) : it->second;
}

std::vector<std::string> contrastProblems(const ParsedScene& scene, std::string_view text,
                                          const std::string& file, const PictureColours& pictures) {
    std::vector<Faint> faint;
    for (const ObjectDesc& o : scene.objects)
        walk(o, o.name, pictures, faint);
    for (const ObjectDesc& t : scene.templates)
        walk(t, t.nameWritten ? t.name : "@" + t.name, pictures, faint);
    std::vector<std::string> pointers, out;
    for (auto& f : faint)
        pointers.push_back(f.pointer);
    const auto places = placesOf(text, pointers);
    for (auto& f : faint)
        out.push_back(placedProblem(file, places.at(f.pointer), true, f.what));
    return out;
}

} // namespace lr
