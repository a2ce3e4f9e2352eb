// The difficulty curve of the levels, drawn from what `lanerush check --play` prints.
//
//   build/lanerush check --play > results.txt
//   build/level_chart results.txt docs/levels_curve.png > table.md
//
// The picture shows, per level, the autopilot's score (bars, coloured by its stars) with the
// scores of the slowed autopilots across them, and on a second axis how long the winning run
// takes, how long a player who never touches the screen lasts and how long the player who
// does not play and lasted longest does, with the seven chapters marked. The table of the same
// results goes to standard output, ready for docs/levels.md.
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

// The results of one level, filled by readRows from one line of text and used by both the chart
// and the table.
struct Row {
    int level = 0;
    bool won = false;
    int stars = 0;
    long score = 0;
    long frames = 0;
    std::string controller;
    std::array<bool, 2> slowWon{}; ///< the autopilot slowed by 0.25 s and by 0.5 s
    std::array<long, 2> slowScore{};
    bool idleWon = false;
    double idleSeconds = 0;
    long idleScore = 0;
    int nonPlayers = 0, nonPlayersWon = 0;
    std::string longest; ///< the player who does not play and lasted longest
    double longestSeconds = 0;
};

// Turns each matching line into a Row and returns the rows in level order. The pattern must follow
// the wording of the printed results exactly, since the groups below are taken by number.
std::vector<Row> readRows(std::istream& in) {
    // level7: autopilot won, 3 stars, score 23000, 1500 frames, finger; slowed 0.25 s won,
    // score 21000; slowed 0.5 s lost, score 9000; idle lost after 520 frames (8.7 s), score
    // 2100; non-players 0 of 23 won, longest parked at x=2.50 lost after 900 frames (15.0 s)
    static const std::regex line(
        R"(level(\d+): autopilot (won|lost), (\d+) stars?, score (-?\d+), (\d+) frames, ([^;]*); )"
        R"(slowed [\d.]+ s (won|lost), score (-?\d+); slowed [\d.]+ s (won|lost), score (-?\d+); )"
        R"(idle (WON|lost) after \d+ frames \(([\d.]+) s\), score (-?\d+); )"
        R"(non-players (\d+) of (\d+) won, longest (.*) (?:WON|lost) after \d+ frames \(([\d.]+) s\))");
    std::vector<Row> rows;
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        // Other lines in the input are passed over without a message. If the wording no longer
        // matches at all, the result is empty and main reports that there are no level results.
        if (!std::regex_search(text, m, line)) continue;
        Row r;
        // The pattern admits only digits here, and a sign where a score may be negative, so the
        // conversions always get text that starts as a number.
        r.level = std::stoi(m[1]);
        r.won = m[2] == "won";
        r.stars = std::stoi(m[3]);
        r.score = std::stol(m[4]);
        r.frames = std::stol(m[5]);
        r.controller = m[6];
        // Groups 7 and 8 hold the run slowed by 0.25 s, groups 9 and 10 the one slowed by 0.5 s.
        for (size_t i = 0; i < 2; ++i) {
            r.slowWon[i] = m[7 + 2 * i] == "won";
            r.slowScore[i] = std::stol(m[8 + 2 * i]);
        }
        // A win by the idle player is printed in capitals, unlike the autopilot's "won", so the
        // comparison has to use capitals too.
        r.idleWon = m[11] == "WON";
        r.idleSeconds = std::stod(m[12]);
        r.idleScore = std::stol(m[13]);
        // The text reads "0 of 23 won", so the winners come first and the total second.
        r.nonPlayersWon = std::stoi(m[14]);
        r.nonPlayers = std::stoi(m[15]);
        r.longest = m[16];
        r.longestSeconds = std::stod(m[17]);
        rows.push_back(r);
    }
    // series joins a row to the one before it only when their levels are consecutive, so it relies
    // on this order.
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.level < b.level; });
    return rows;
}

// The margins leave a plot area of 1400 by 620 pixels: 1600 - 110 - 90 and 800 - 70 - 110.
constexpr int kWidth = 1600, kHeight = 800;
constexpr int kLeft = 110, kRight = 90, kTop = 70, kBottom = 110;
constexpr std::array<const char*, 7> kChapters{"City streets",  "Finger drag",   "Joystick hills",
                                               "Arrow keys",    "Screen halves", "Shooter",
                                               "Rail crossings"};

// Owns the picture and its two fonts and offers the few drawing calls that the chart needs.
// Coordinates are pixels from the top left corner, with y growing downwards.
class Canvas {
  public:
    Canvas(const std::filesystem::path& regular, const std::filesystem::path& bold)
        : surface_(
              SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)) {
        // A failure here throws nothing and leaves null pointers behind, so the caller must ask
        // ok() before drawing.
        if (TTF_Init() == 0) {
            font_ = TTF_OpenFont(regular.c_str(), 20);
            big_ = TTF_OpenFont(bold.c_str(), 26);
        }
    }
    ~Canvas() {
        // Fonts have to be closed while the font library is still running, so TTF_Quit comes after
        // them.
        if (font_) TTF_CloseFont(font_);
        if (big_) TTF_CloseFont(big_);
        TTF_Quit();
        SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ && font_ && big_; }
    void fill(int x, int y, int w, int h, SDL_Color c) {
        SDL_Rect r{x, y, w, h};
        // The fill replaces pixels instead of blending them, so whatever is drawn later covers
        // what was there.
        SDL_FillRect(surface_, &r, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, c.a));
    }
    /// A line of `width` pixels, drawn as small squares along it.
    void line(int x0, int y0, int x1, int y1, int width, SDL_Color c) {
        // The added 1 keeps the divisor above zero when both ends are the same point. The longer
        // axis sets the count, so neighbouring squares are at most a pixel apart and leave no
        // gaps.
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
        // y is the middle of the text, which lets a label line up with its grid line. A text 40
        // pixels wide at x = 100 starts at 100, 80 or 60 for align -1, 0 or 1.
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

// Frames count as 1/60 s, so 1500 frames are 25 s.
double seconds(long frames) { return double(frames) / 60.0; }

/// A line through one value per level, broken where a level is missing, with a dot per level.
template <class Y>
void series(Canvas& c, const std::vector<Row>& rows, int (*xOf)(double), Y y, SDL_Color colour,
            int width) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const int x = xOf(rows[i].level), yy = y(rows[i]);
        // After levels 4 and 6 with no 5 between them, 6 gets its dot but no line. Rows must
        // already be sorted by level.
        if (i > 0 && rows[i].level == rows[i - 1].level + 1)
            c.line(xOf(rows[i - 1].level), y(rows[i - 1]), x, yy, width, colour);
        c.fill(x - 3, yy - 3, 7, 7, colour);
    }
}

int plotWidth() { return kWidth - kLeft - kRight; }
// Each level has a slot of 1400 / 105, about 13.3 pixels, and a whole number falls in the middle
// of its slot: level 1 lies at 110 + 6 = 116. Half numbers are the borders between slots, which is
// why the parameter is a double.
int xOfLevel(double level) { return kLeft + int((level - 0.5) / 105.0 * plotWidth()); }

// Paints from back to front: background, grid, chapter marks, bars, time lines, win markers, then
// axis and captions. Changing the order changes what stays visible.
void draw(Canvas& c, const std::vector<Row>& rows) {
    const SDL_Color bg{250, 250, 247, 255}, ink{40, 40, 48, 255}, grid{220, 220, 215, 255};
    const SDL_Color idle{200, 50, 40, 255}, lost{120, 120, 120, 255}, won{255, 0, 255, 255};
    const SDL_Color parked{240, 150, 40, 255}, length{90, 160, 90, 255};
    const std::array<SDL_Color, 2> slow{{{30, 160, 170, 255}, {130, 60, 170, 255}}};
    const std::array<SDL_Color, 4> starColour{
        {{150, 150, 150, 255}, {120, 170, 230, 255}, {60, 120, 210, 255}, {20, 70, 160, 255}}};
    c.fill(0, 0, kWidth, kHeight, bg);
    const int plotW = plotWidth(), plotH = kHeight - kTop - kBottom;
    // Both maxima start at 1 so that the scaling below never divides by zero, even when all
    // results are 0.
    long maxScore = 1;
    double maxTime = 1;
    for (auto& r : rows) {
        maxScore = std::max(maxScore, r.score);
        maxTime = std::max({maxTime, r.idleSeconds, r.longestSeconds, seconds(r.frames)});
    }
    const long scoreStep = maxScore > 200000 ? 100000 : 20000;
    // Rounds up to a whole number of steps, so that the top grid line is the end of the axis:
    // 23000 becomes 40000 with a step of 20000. The time axis is treated the same way, and 41 s
    // becomes 45.
    maxScore = (maxScore + scoreStep - 1) / scoreStep * scoreStep;
    const double timeStep = maxTime > 40 ? 15 : 5;
    maxTime = std::ceil(maxTime / timeStep) * timeStep;
    // Pixel rows grow downwards, so a value is subtracted from the bottom edge: 0 lies at y = 690
    // and the maximum at y = 70.
    auto yScore = [&](double s) { return kTop + plotH - int(s / double(maxScore) * plotH); };
    auto yTime = [&](double t) { return kTop + plotH - int(t / maxTime * plotH); };
    for (long s = 0; s <= maxScore; s += scoreStep) {
        c.fill(kLeft, yScore(double(s)), plotW, 1, grid);
        c.text(std::to_string(s / 1000) + "k", kLeft - 10, yScore(double(s)), ink, 1);
    }
    for (double t = 0; t <= maxTime; t += timeStep)
        c.text(std::to_string(int(t)) + " s", kLeft + plotW + 10, yTime(t), idle, -1);
    for (int ch = 0; ch < 7; ++ch) {
        // Chapters are 15 levels long. Adding 0.5 puts the mark on the border between two levels,
        // such as 15 and 16, and the label is centred on the chapter's eighth level, its middle
        // one.
        const int x = xOfLevel(ch * 15 + 0.5);
        c.fill(x, kTop, 1, plotH, ink);
        c.text(kChapters[size_t(ch)], xOfLevel(ch * 15 + 8), kTop + plotH + 60, ink, 0);
    }
    // The whole division gives 13 pixels per level, and 3 are kept as a gap, so bars are 10 wide.
    const int bar = std::max(2, plotW / 105 - 3);
    for (auto& r : rows) {
        // The bar starts at the score's height and reaches down to the axis. The star count is
        // clamped because it indexes an array of four colours.
        const int x = xOfLevel(r.level) - bar / 2, y = yScore(double(r.score));
        c.fill(x, y, bar, kTop + plotH - y,
               r.won ? starColour[size_t(std::clamp(r.stars, 0, 3))] : lost);
        // The slowed autopilots' scores: a tick across the bar, hollow when that run lost.
        for (size_t i = 0; i < 2; ++i) {
            const int ys = yScore(double(r.slowScore[i]));
            // The tick is 3 pixels high and sticks out 2 on each side, so it shows against the
            // bar. A lost run gets its middle row painted in the background colour, which makes it
            // look hollow.
            c.fill(x - 2, ys - 1, bar + 4, 3, slow[i]);
            if (!r.slowWon[i]) c.fill(x, ys, bar, 1, bg);
        }
        // Labels the first level of each chapter (1, 16, 31 and so on) and the last level, as 105
        // labels would not fit.
        if (r.level % 15 == 1 || r.level == 105)
            c.text(std::to_string(r.level), xOfLevel(r.level), kTop + plotH + 22, ink, 0);
    }
    // The three time lines share the right axis, and the idle line comes last so that it stays on
    // top where they meet.
    series(
        c, rows, xOfLevel, [&](const Row& r) { return yTime(seconds(r.frames)); }, length, 1);
    series(
        c, rows, xOfLevel, [&](const Row& r) { return yTime(r.longestSeconds); }, parked, 2);
    series(
        c, rows, xOfLevel, [&](const Row& r) { return yTime(r.idleSeconds); }, idle, 2);
    // Any win without playing gets a large square at the time of the longest-lasting non-player,
    // drawn over the smaller dots of the lines.
    for (auto& r : rows)
        if (r.idleWon || r.nonPlayersWon > 0)
            c.fill(xOfLevel(r.level) - 5, yTime(r.longestSeconds) - 5, 11, 11, won);
    c.fill(kLeft, kTop + plotH, plotW, 2, ink);
    c.text("Autopilot score per level, and how long each player lasts", kLeft, 22, ink, -1, true);
    c.text("Bars: score, darker = more stars. Ticks: slowed 0.25 s teal, 0.5 s purple, hollow = "
           "lost. Right axis: winning run green, longest non-player orange, idle red.",
           20, 52, ink, -1);
}

// Only the table goes to standard output, while messages go to standard error, so the output can
// be redirected straight into a file.
void printTable(const std::vector<Row>& rows) {
    std::cout << "| Level | Steering | Autopilot | Stars | Score | Frames | Slowed 0.25 s | "
                 "Slowed 0.5 s | Idle lasts | Non-players won | Longest non-player |\n"
              << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    // One decimal is kept, so 8.666 becomes "8.7 s", and snprintf cuts the text to the buffer's
    // size.
    auto secs = [](double s) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f s", s);
        return std::string(text);
    };
    for (auto& r : rows) {
        std::cout << "| " << r.level << " | " << r.controller << " | " << (r.won ? "won" : "LOST")
                  << " | " << r.stars << " | " << r.score << " | " << r.frames << " | ";
        for (size_t i = 0; i < 2; ++i)
            std::cout << (r.slowWon[i] ? "won " : "lost ") << r.slowScore[i] << " | ";
        std::cout << secs(r.idleSeconds) << (r.idleWon ? " WON" : "") << " | " << r.nonPlayersWon
                  << " of " << r.nonPlayers << " | " << r.longest << ", " << secs(r.longestSeconds)
                  << " |\n";
    }
}

} // namespace

// Returns 2 for wrong arguments, unreadable input or a missing font, and 1 when there are no
// results or the picture cannot be made or saved.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: level_chart RESULTS.txt OUT.png  (RESULTS from lanerush check --play; "
                     "- reads standard input)\n";
        return 2;
    }
    std::ifstream file;
    const std::string from = argv[1];
    if (from != "-") file.open(from);
    // For "-" the file stream is never opened and standard input is used instead. A failed open
    // leaves the stream in a failed state, which the next check sees.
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
    // When no regular font is found the second search is skipped, so `why` still holds the reason
    // for the first failure. An empty `bold` therefore stands for either font missing, and one
    // check is enough.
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
    // The table is printed only once the picture is saved, so a failed run leaves standard output
    // empty.
    printTable(rows);
    return 0;
}
