#include "app/play_check.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/autopilot.h"
#include "app/nonplayers.h"
#include "app/setup.h"
#include "host/game.h"
#include "host/json_text.h"
#include "host/log.h"
#include "host/scene_cache.h"

namespace lr {

namespace {

constexpr double kSlowPilots[] = {0.25, 0.5}; ///< reaction delays of the handicapped autopilot

/// One run of one level by one player.
struct Run {
    size_t level;
    double delay = 0;       ///< the autopilot's reaction delay
    bool nonPlayer = false; ///< else the autopilot
    NonPlayer who;          ///< the player who does not play
    PlayResult result;
};

/// The runs of every level: the autopilots first (they take longest), the last levels first.
std::vector<Run> planRuns(size_t levels) {
    std::vector<Run> runs;
    for (size_t l = levels; l-- > 0;) {
        runs.push_back({l, 0, false, NonPlayer::idle(), {}});
        for (double d : kSlowPilots)
            runs.push_back({l, d, false, NonPlayer::idle(), {}});
    }
    for (size_t l = levels; l-- > 0;) {
        runs.push_back({l, 0, true, NonPlayer::idle(), {}});
        for (float x : parkingGrid())
            runs.push_back({l, 0, true, NonPlayer::parker(x), {}});
        runs.push_back({l, 0, true, NonPlayer::pattern(1.1f, 0.5f, 0.2f), {}});
        runs.push_back({l, 0, true, NonPlayer::pattern(0, 1.0f, 0.2f), {}});
    }
    return runs;
}

/// Runs `work(i)` for every i below `count` on `jobs` threads (this one among them), each
/// taking the next i as it comes free.
template <class F> void onThreads(unsigned jobs, size_t count, F work) {
    std::atomic<size_t> next{0};
    auto take = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    jobs = static_cast<unsigned>(std::min<size_t>(jobs, count));
    std::vector<std::thread> workers;
    for (unsigned j = 1; j < jobs; ++j)
        workers.emplace_back(take);
    take();
    for (auto& w : workers)
        w.join();
}

std::string seconds(uint64_t frames, double dt) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(frames) * dt);
    return text;
}

/// Checks that `name` is a level scene that loads; writes why not to `err`.
bool isLevel(const std::string& name, const std::vector<std::filesystem::path>& sceneDirs,
             const std::shared_ptr<SceneCache>& scenes, std::ostringstream& err) {
    GameOptions probe;
    probe.sceneDirs = sceneDirs;
    probe.memoryPrefs = true;
    probe.sceneCache = scenes;
    Game g(gameRegistry(), probe);
    if (!g.findScene(name)) {
        err << "lanerush check --play: no scene named " << safeLine(quotedText(name)) << "\n";
        return false;
    }
    std::string why;
    if (!g.loadScene(name, &why)) {
        err << "lanerush check --play: " << safeLine(why.substr(0, why.find('\n'))) << "\n";
        return false;
    }
    if (!findReferee(g)) {
        err << "lanerush check --play: " << safeLine(quotedText(name))
            << " is not a level (no object carries a UIManager)\n";
        return false;
    }
    return true;
}

/// The line of one level: the autopilot, the slower autopilots, the idle player, and the
/// player who does not play and lasted longest (or the first who won).
struct LevelLine {
    const Run* pilot = nullptr;
    std::vector<const Run*> slow;
    const Run* idle = nullptr;
    const Run* longest = nullptr;
    size_t others = 0, othersWon = 0;

    std::string text(double dt) const {
        const PlayResult& r = pilot->result;
        std::string s = r.level + ": autopilot " + (r.won ? "won" : "lost") + ", " +
                        std::to_string(r.stars) + " star" + (r.stars == 1 ? "" : "s") + ", score " +
                        std::to_string(r.score) + ", " + std::to_string(r.frames) + " frames, " +
                        r.controller;
        for (const Run* w : slow) {
            char d[16];
            std::snprintf(d, sizeof d, "%.2g", w->delay);
            s += "; slowed " + std::string(d) + " s " + (w->result.won ? "won" : "lost") +
                 ", score " + std::to_string(w->result.score);
        }
        const PlayResult& i = idle->result;
        s += "; idle " + std::string(i.won ? "WON" : "lost") + " after " +
             std::to_string(i.frames) + " frames (" + seconds(i.frames, dt) + "), score " +
             std::to_string(i.score);
        const PlayResult& n = longest->result;
        s += "; non-players " + std::to_string(othersWon) + " of " + std::to_string(others) +
             " won, longest " + longest->who.name() + " " + (n.won ? "WON" : "lost") + " after " +
             std::to_string(n.frames) + " frames (" + seconds(n.frames, dt) + ")";
        return s;
    }
};

} // namespace

int playLevels(const std::vector<std::string>& levels,
               const std::vector<std::filesystem::path>& sceneDirs, unsigned jobs,
               std::ostream& out, std::ostream& err) {
    std::vector<std::string> names = levels;
    if (names.empty())
        for (int n = 1; n <= 105; ++n)
            names.push_back("level" + std::to_string(n));
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    // Each level is read and checked once, here (side by side); its runs build their games
    // from that. A name that is no level stops the check before anything is played, the
    // first such name in the order given.
    auto scenes = std::make_shared<SceneCache>();
    std::vector<std::ostringstream> why(names.size());
    std::vector<char> sound(names.size(), 0);
    onThreads(jobs, names.size(),
              [&](size_t l) { sound[l] = isLevel(names[l], sceneDirs, scenes, why[l]); });
    for (size_t l = 0; l < names.size(); ++l)
        if (!sound[l]) {
            err << why[l].str();
            return 2;
        }

    std::vector<Run> runs = planRuns(names.size());
    std::vector<std::vector<size_t>> ofLevel(names.size());
    for (size_t i = 0; i < runs.size(); ++i)
        ofLevel[runs[i].level].push_back(i);
    std::vector<size_t> left(names.size());
    for (size_t l = 0; l < names.size(); ++l)
        left[l] = ofLevel[l].size();

    const AutopilotOptions defaults;
    int lost = 0, nonPlayerWins = 0;
    size_t printed = 0;
    std::mutex mutex;
    // Lines go out in level order as soon as every run of the next level is done.
    auto report = [&] {
        while (printed < names.size() && left[printed] == 0) {
            LevelLine line;
            for (size_t i : ofLevel[printed]) {
                const Run& r = runs[i];
                if (!r.nonPlayer) {
                    (r.delay == 0 ? line.pilot : line.slow.emplace_back()) = &r;
                    continue;
                }
                if (r.result.won) ++nonPlayerWins;
                if (r.who.name() == "idle") {
                    line.idle = &r;
                    continue;
                }
                ++line.others;
                if (r.result.won) ++line.othersWon;
                const bool better = !line.longest || (r.result.won && !line.longest->result.won) ||
                                    (r.result.won == line.longest->result.won &&
                                     r.result.frames > line.longest->result.frames);
                if (better) line.longest = &r;
            }
            if (!line.pilot->result.won) ++lost;
            out << line.text(defaults.dt) << std::endl;
            ++printed;
        }
    };

    onThreads(jobs, runs.size(), [&](size_t i) {
        Run& r = runs[i];
        AutopilotOptions options;
        NonPlayer who = r.who;
        if (r.nonPlayer) options.nonPlayer = &who;
        options.reactionDelay = r.delay;
        options.sceneCache = scenes;
        r.result = playLevel(names[r.level], sceneDirs, options);
        std::lock_guard<std::mutex> lock(mutex);
        --left[r.level];
        report();
    });

    const size_t n = names.size();
    out << n - static_cast<size_t>(lost) << " of " << n << " levels won by the autopilot, "
        << nonPlayerWins << " won by a player who does not play\n";
    return lost || nonPlayerWins ? 1 : 0;
}

} // namespace lr
