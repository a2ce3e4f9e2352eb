#pragma once
// The contrast of texts against their own images, for `lanerush check`: a text must stand out
// from what lies right behind it by at least 4.5:1.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/scene_description.h"

namespace lr {

/// The lowest contrast a text may have against its own image.
inline constexpr float kMinTextContrast = 4.5f;

/// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline float luminance(Colour c) {
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
/// The contrast ratio of two opaque colours, 1 (the same) to 21 (black on white).
inline float contrastRatio(Colour a, Colour b) {
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

/// The mean colour of each picture by name (Frontends::pictureMeans reads them from the art
/// folders).
class PictureColours {
  public:
    explicit PictureColours(std::map<std::string, Colour> means);
    /// White for a picture that is not there (the drawing then fills with the colour alone).
    Colour mean(const std::string& picture) const;

  private:
    std::map<std::string, Colour> means_;
};

/// One line per label of a scene (objects and templates) whose colour against its own image,
/// the image on its object or else on its parent, is below kMinTextContrast:
/// `FILE:LINE:COLUMN: error: object "PATH": label.colour: contrast 2.6:1 with its image, below
/// 4.5:1`, placed at the label's colour in `text`, the file the scene was read from.
/// An image that is not opaque is taken over black, as the game's backgrounds are dark.
std::vector<std::string> contrastProblems(const ParsedScene& scene, std::string_view text,
                                          const std::string& file, const PictureColours& pictures);

} // namespace lr
