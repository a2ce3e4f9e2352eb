// The difficulty curve of the levels, drawn from what `lanerush check --play` prints.
//
//   build/lanerush check --play > results.txt
//   build/level_chart results.txt docs/levels_curve.png > table.md
//
// The picture shows, per level, the autopilot's score (bars, coloured by its stars) and how
// long a player who never touches the screen lasts (dots and line), with the seven chapters
// marked. The table of the same results goes to standard output, ready for docs/levels.md.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/font_lookup.h"

namespace {

struct Row {
    int level = 0;
    bool won = false;
    int stars = 0;
    long score = 0;
    long frames = 0;
    std::string controller;
    bool idleWon = false;
    double idleSeconds = 0;
    long idleScore = 0;
};

std::vector<Row> readRows(std::istream& in) {
    // level7: autopilot won, 3 stars, score 23000, 1500 frames, finger; idle lost after 520
    // frames (8.7 s), score 2100
    static const std::regex line(
        R"(level(\d+): autopilot (won|lost), (\d+) stars?, score (-?\d+), (\d+) frames, ([^;]*); )"
        R"(idle (WON|lost) after \d+ frames \(([\d.]+) s\), score (-?\d+))");
    std::vector<Row> rows;
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_search(text, m, line)) continue;
        Row r;
        r.level = std::stoi(m[1]);
        r.won = m[2] == "won";
        r.stars = std::stoi(m[3]);
        r.score = std::stol(m[4]);
        r.frames = std::stol(m[5]);
        r.controller = m[6];
        r.idleWon = m[7] == "WON";
        r.idleSeconds = std::stod(m[8]);
        r.idleScore = std::stol(m[9]);
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.level < b.level; });
    return rows;
}

constexpr int kWidth = 1600, kHeight = 800;
constexpr int kLeft = 110, kRight = 90, kTop = 70, kBottom = 110;
constexpr std::array<const char*, 7> kChapters{"City streets",  "Finger drag",   "Joystick hills",
                                               "Arrow keys",    "Screen halves", "Shooter",
                                               "Rail crossings"};

class Canvas {
  public:
    Canvas(const std::filesystem::path& regular, const std::filesystem::path& bold)
        : surface_(
              SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)) {
        if (TTF_Init() == 0) {
            font_ = TTF_OpenFont(regular.c_str(), 20);
            big_ = TTF_OpenFont(bold.c_str(), 26);
        }
    }
    ~Canvas() {
        if (font_) TTF_CloseFont(font_);
        if (big_) TTF_CloseFont(big_);
        TTF_Quit();
        SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ && font_ && big_; }
    void fill(int x, int y, int w, int h, SDL_Color c) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(surface_, &r, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, c.a));
    }
    /// A line of `width` pixels, drawn as small squares along it.
    void line(int x0, int y0, int x1, int y1, int width, SDL_Color c) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int i = 0; i <= steps; ++i) {
            int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            fill(x - width / 2, y - width / 2, width, width, c);
        }
    }
    /// Text with its left edge at x (or centred on x, or right-aligned to x).
    void text(const std::string& s, int x, int y, SDL_Color c, int align = -1, bool bold = false) {
        TTF_Font* f = bold ? big_ : font_;
        if (!f || s.empty()) return;
        SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), c);
        if (!t) return;
        SDL_Rect r{align < 0 ? x : align == 0 ? x - t->w / 2 : x - t->w, y - t->h / 2, t->w, t->h};
        SDL_BlitSurface(t, nullptr, surface_, &r);
        SDL_FreeSurface(t);
    }
    bool save(const std::string& file) { return IMG_SavePNG(surface_, file.c_str()) == 0; }

  private:
    SDL_Surface* surface_;
    TTF_Font* font_ = nullptr;
    TTF_Font* big_ = nullptr;
};

void draw(Canvas& c, const std::vector<Row>& rows) {
    const SDL_Color bg{250, 250, 247, 255}, ink{40, 40, 48, 255}, grid{220, 220, 215, 255};
    const SDL_Color idle{200, 50, 40, 255}, lost{120, 120, 120, 255};
    const std::array<SDL_Color, 4> starColour{
        {{150, 150, 150, 255}, {120, 170, 230, 255}, {60, 120, 210, 255}, {20, 70, 160, 255}}};
    c.fill(0, 0, kWidth, kHeight, bg);
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    long maxScore = 1;
    double maxIdle = 1;
    for (auto& r : rows) {
        maxScore = std::max(maxScore, r.score);
        maxIdle = std::max(maxIdle, r.idleSeconds);
    }
    maxScore = (maxScore + 19999) / 20000 * 20000;
    maxIdle = std::ceil(maxIdle / 5) * 5;
    auto xOf = [&](double level) { return kLeft + int((level - 0.5) / 105.0 * plotW); };
    auto yScore = [&](double s) { return kTop + plotH - int(s / double(maxScore) * plotH); };
    auto yIdle = [&](double t) { return kTop + plotH - int(t / maxIdle * plotH); };
    for (long s = 0; s <= maxScore; s += 20000) {
        c.fill(kLeft, yScore(double(s)), plotW, 1, grid);
        c.text(std::to_string(s / 1000) + "k", kLeft - 10, yScore(double(s)), ink, 1);
    }
    for (double t = 0; t <= maxIdle; t += 5)
        c.text(std::to_string(int(t)) + " s", kLeft + plotW + 10, yIdle(t), idle, -1);
    for (int ch = 0; ch < 7; ++ch) {
        const int x = xOf(ch * 15 + 0.5);
        c.fill(x, kTop, 1, plotH, ink);
        c.text(kChapters[size_t(ch)], xOf(ch * 15 + 8), kTop + plotH + 60, ink, 0);
    }
    const int bar = std::max(2, plotW / 105 - 3);
    for (auto& r : rows) {
        const int x = xOf(r.level) - bar / 2, y = yScore(double(r.score));
        c.fill(x, y, bar, kTop + plotH - y,
               r.won ? starColour[size_t(std::clamp(r.stars, 0, 3))] : lost);
        if (r.level % 15 == 1 || r.level == 105)
            c.text(std::to_string(r.level), xOf(r.level), kTop + plotH + 22, ink, 0);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int x = xOf(rows[i].level), y = yIdle(rows[i].idleSeconds);
        if (i > 0 && rows[i].level == rows[i - 1].level + 1)
            c.line(xOf(rows[i - 1].level), yIdle(rows[i - 1].idleSeconds), x, y, 2, idle);
        c.fill(x - 3, y - 3, 7, 7, rows[i].idleWon ? SDL_Color{255, 0, 255, 255} : idle);
    }
    c.fill(kLeft, kTop + plotH, plotW, 2, ink);
    c.text("Autopilot score per level (bars; darker = more stars) and idle survival time (red, "
           "right axis)",
           kLeft, 30, ink, -1, true);
}

void printTable(const std::vector<Row>& rows) {
    std::cout << "| Level | Steering | Autopilot | Stars | Score | Idle player | Idle lasts |\n"
              << "|---|---|---|---|---|---|---|\n";
    for (auto& r : rows) {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.1f s", r.idleSeconds);
        std::cout << "| " << r.level << " | " << r.controller << " | " << (r.won ? "won" : "LOST")
                  << " | " << r.stars << " | " << r.score << " | " << (r.idleWon ? "WON" : "lost")
                  << " | " << secs << " |\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: level_chart RESULTS.txt OUT.png  (RESULTS from lanerush check --play; "
                     "- reads standard input)\n";
        return 2;
    }
    std::ifstream file;
    const std::string from = argv[1];
    if (from != "-") file.open(from);
    std::istream& in = from == "-" ? std::cin : file;
    if (!in) {
        std::cerr << "level_chart: cannot read " << from << "\n";
        return 2;
    }
    const std::vector<Row> rows = readRows(in);
    if (rows.empty()) {
        std::cerr << "level_chart: no level results in " << from << "\n";
        return 1;
    }
    std::string why;
    const std::filesystem::path regular = lr::findFont(lr::FontWeight::regular, &why);
    const std::filesystem::path bold =
        regular.empty() ? regular : lr::findFont(lr::FontWeight::bold, &why);
    if (bold.empty()) {
        std::cerr << "level_chart: " << why << "\n";
        return 2;
    }
    Canvas canvas(regular, bold);
    if (!canvas.ok()) {
        std::cerr << "level_chart: " << SDL_GetError() << "\n";
        return 1;
    }
    draw(canvas, rows);
    if (!canvas.save(argv[2])) {
        std::cerr << "level_chart: cannot write " << argv[2] << ": " << SDL_GetError() << "\n";
        return 1;
    }
    printTable(rows);
    return 0;
}
