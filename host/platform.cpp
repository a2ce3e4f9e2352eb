#include "host/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include "host/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace lr {

bool HeadlessPlatform::open(std::string_view appLink, std::string_view webPage) {
    if (appLink.empty() && webPage.empty()) return false;
    opened.emplace_back(appLink.empty() ? webPage : appLink);
    std::string line = "platform: open link " + opened.back();
    if (!appLink.empty() && !webPage.empty()) line += " (web page " + std::string(webPage) + ")";
    log_.write(line);
    return true;
}
std::optional<InstalledApp> HeadlessPlatform::findApp(std::string_view package) {
    log_.write("platform: look up app " + std::string(package) + ": not installed");
    return std::nullopt;
}
void HeadlessPlatform::launchApp(const InstalledApp& app) {
    log_.write("platform: launch app " + app.package);
}
void HeadlessPlatform::quit() {
    quit_ = true;
    log_.write("platform: quit");
}

namespace {
#ifndef __EMSCRIPTEN__
/// The environment of the program the game runs, less the settings it must never see.
std::vector<char*> childEnvironment() {
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).substr(0, std::string_view("LANERUSH_PREFS_KEY=").size()) !=
            "LANERUSH_PREFS_KEY=")
            env.push_back(*e);
    env.push_back(nullptr);
    return env;
}
#endif

bool startsWithScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) !=
            std::tolower(static_cast<unsigned char>(scheme[i])))
            return false;
    return true;
}
} // namespace

DesktopPlatform::~DesktopPlatform() {
    // The game's log may be gone by now: the openers that ended are reaped without a word.
    closing_ = true;
    reapChildren();
}

bool DesktopPlatform::linkSchemeAllowed(std::string_view url) const {
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    if (startsWithScheme(url, "https") || startsWithScheme(url, "http"))
        return url.find("://") != std::string_view::npos;
    return !storeScheme_.empty() && startsWithScheme(url, storeScheme_);
}

void DesktopPlatform::reapChildren([[maybe_unused]] bool wait) {
#ifndef __EMSCRIPTEN__
    std::erase_if(children_, [&](int pid) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, wait ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == pid && !closing_ && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            log_.write("platform: " + opener_ + " could not open the link (" +
                       (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                          : std::string("stopped by a signal")) +
                       ")");
            noteLinkFailure();
        }
        return r != 0; // ended (or no longer ours)
    });
#endif
}

bool DesktopPlatform::open(std::string_view appLink, std::string_view webPage) {
    reapChildren();
    // The app link first; the desktop refuses the apps' own schemes, so those links open as
    // their web page.
    if (!appLink.empty() && start(std::string(appLink))) return true;
    return !webPage.empty() && start(std::string(webPage));
}

bool DesktopPlatform::start(const std::string& u) {
    if (std::find(allowed_.begin(), allowed_.end(), u) == allowed_.end()) {
        log_.write("platform: link not in the links configuration, not opened: " + u);
        return false;
    }
    // Only web pages (and the store's own links, where the platform has a store) leave the
    // game: a file:, javascript: or custom link is refused. The scheme check also means the
    // link never begins with "-", so the opener cannot take it for one of its options.
    if (!linkSchemeAllowed(u)) {
        log_.write("platform: only http and https links are opened, not opened: " + u);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the page opens the link in a new tab, with no way back into the game's
    // page for the one it opens.
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); },
                       u.c_str());
    log_.write("platform: open link " + u);
    return true;
#else
    // Started directly, never through a shell, so the link text cannot become a command.
    std::vector<char> prog(opener_.begin(), opener_.end());
    prog.push_back('\0');
    std::vector<char> arg(u.begin(), u.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    std::vector<char*> env = childEnvironment();
    pid_t pid;
    if (posix_spawnp(&pid, prog.data(), nullptr, nullptr, argv, env.data()) != 0) {
        log_.write("platform: could not start " + opener_ + " for " + u);
        return false;
    }
    log_.write("platform: open link " + u);
    // Reaped without blocking the frame: at the next link, by the frontend, or when the
    // platform goes.
    children_.push_back(pid);
    reapChildren();
    return true;
#endif
}
std::optional<InstalledApp> DesktopPlatform::findApp(std::string_view) { return std::nullopt; }
void DesktopPlatform::launchApp(const InstalledApp& app) {
    log_.write("platform: launch app " + app.package);
}
void DesktopPlatform::quit() { quit_ = true; }

} // namespace lr
