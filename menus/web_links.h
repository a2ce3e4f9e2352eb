#pragma once
// The addresses the `web` buttons open. They are configuration, not code: scenes/links.json
// (docs/links.md) is read once per game, when the first `web` begins, never on the frame path.
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lr {

class Game;
class Log;

/// The requests of `web` in the order its tick carries them out; the first kLinkCount open
/// a configured link.
enum class WebRequest : size_t {
    faceboos,
    twitters,
    infos,
    instas,
    This_Game01,
    This_Game02,
    This_Game05,
    Rates,
    main_levelss,
    Exits,
};
inline constexpr size_t kWebRequestCount = 10;
inline constexpr size_t kLinkCount = 8;
/// Operation names of the requests, which are also the keys of the links file.
inline constexpr std::array<const char*, kWebRequestCount> kWebRequestNames{
    "faceboos",    "twitters",    "infos", "instas",       "This_Game01",
    "This_Game02", "This_Game05", "Rates", "main_levelss", "Exits"};

/// A link of a button: the app link (the social network's or the store's own scheme) and the
/// web page showing the same, which the platform opens where it has no app for the link.
struct OutboundLink {
    std::string app;
    std::string page;
    bool empty() const { return app.empty() && page.empty(); }
};

/// What LaunchApp / LaunchApp2 look up among the installed apps, and the page they open.
struct AppLaunch {
    std::string app;
    std::string page;
};

/// The links of one game. Held as class-wide state of the game instance, so the file is
/// read at most once however often a menu scene loads.
struct WebLinks {
    std::array<OutboundLink, kLinkCount> links; ///< by WebRequest, faceboos … Rates
    AppLaunch LaunchApp;
    AppLaunch LaunchApp2;

    const OutboundLink& link(WebRequest r) const { return links[static_cast<size_t>(r)]; }
    /// Made by the game on first use: reads "links.json" from the scene folders.
    void attach(Game& game);
    /// Reads a links file; problems go to the log, and what is missing stays empty.
    void read(const std::filesystem::path& file, Log& log);
};

} // namespace lr
