// The browser build's font: the page preloads DejaVu Sans at the path a Debian system has it,
// and there is no fontconfig to ask.
#include "app/font_lookup.h"

#include <system_error>

namespace lr {

std::filesystem::path findFont(FontWeight weight, std::string* error,
                               const std::filesystem::path&) {
    const std::filesystem::path font = weight == FontWeight::bold
                                           ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                           : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::error_code ec;
    if (std::filesystem::is_regular_file(font, ec)) return font;
    if (error) *error = "no font: the page's data holds no " + font.filename().string();
    return {};
}

} // namespace lr
