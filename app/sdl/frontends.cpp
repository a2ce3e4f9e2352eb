// The frontends that need SDL, as the rest of the program reaches them (app/frontends.h).
#include <cstdint>
#include <iostream>

#include <SDL.h>
#include <SDL_image.h>

#include "app/font_lookup.h"
#include "app/frontends.h"
#include "app/play.h"
#include "app/sdl/render.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

// Holds no state, so one shared instance can serve all callers. Both ways of drawing look for the
// regular font first and give up with a reason if there is none.
class SdlFrontends final : public Frontends {
  public:
    int playWindow(const PlayOptions& options) const override {
        std::string why;
        if (findFont(FontWeight::regular, &why).empty()) {
            std::cerr << "lanerush play: " << why << "\n";
            return 2;
        }
        // The qualifier is needed: the plain name would find this member and call itself without
        // end.
        return lr::playWindow(options);
    }

    std::unique_ptr<Screenshots> screenshots(Game& game, std::string* error) const override {
        if (findFont(FontWeight::regular, error).empty()) return nullptr;
        return std::make_unique<ScreenshotCamera>(game);
    }

    // Gives each picture's average colour under its file name without extension, the first folder
    // winning. Pixels weigh by their alpha: half opaque red and half fully transparent gives pure
    // red.
    std::map<std::string, Colour>
    pictureMeans(const std::vector<fs::path>& artDirs) const override {
        std::map<std::string, Colour> means;
        std::error_code ec;
        for (auto& dir : artDirs)
            for (auto& e : fs::directory_iterator(dir, ec)) {
                if (e.path().extension() != ".png") continue;
                std::string name = e.path().stem().string();
                if (means.count(name)) continue;
                SDL_Surface* raw = IMG_Load(e.path().string().c_str());
                if (!raw) continue;
                // This format puts the bytes in the order r, g, b, a on every platform, which the
                // indexing below relies on.
                SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
                if (!s) continue;
                double r = 0, g = 0, b = 0, cover = 0;
                for (int y = 0; y < s->h; ++y)
                    for (int x = 0; x < s->w; ++x) {
                        // Rows are stepped by pitch, since they may be padded beyond four bytes a
                        // pixel.
                        const uint8_t* p =
                            static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                        double a = p[3] / 255.0;
                        r += a * p[0] / 255.0, g += a * p[1] / 255.0, b += a * p[2] / 255.0,
                            cover += a;
                    }
                SDL_FreeSurface(s);
                // A fully transparent picture has no mean and would divide by zero. It gets no
                // entry, so a later folder's picture of that name can still supply one.
                if (cover > 0)
                    means[name] =
                        Colour(static_cast<float>(r / cover), static_cast<float>(g / cover),
                               static_cast<float>(b / cover), 1);
            }
        return means;
    }
};

} // namespace

const Frontends& sdlFrontends() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    static const SdlFrontends frontends;
    return frontends;
}

} // namespace lr
