#include "host/platform.h"

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>

#include "host/log.h"

extern char** environ;

namespace lr {

void HeadlessPlatform::openLink(std::string_view url) {
    opened.emplace_back(url);
    log_.write("platform: open link " + std::string(url));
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

void DesktopPlatform::openLink(std::string_view url) {
    std::string u(url);
    if (std::find(allowed_.begin(), allowed_.end(), u) == allowed_.end()) {
        log_.write("platform: link not in the links configuration, not opened: " + u);
        return;
    }
    // Started directly, never through a shell, so the link text cannot become a command.
    char prog[] = "xdg-open";
    char* argv[] = {prog, u.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log_.write("platform: could not start xdg-open for " + u);
        return;
    }
    log_.write("platform: open link " + u);
    // Reap it without blocking the frame for long: xdg-open returns at once.
    int status;
    waitpid(pid, &status, WNOHANG);
}
std::optional<InstalledApp> DesktopPlatform::findApp(std::string_view) { return std::nullopt; }
void DesktopPlatform::launchApp(const InstalledApp& app) {
    log_.write("platform: launch app " + app.package);
}
void DesktopPlatform::quit() { quit_ = true; }

} // namespace lr
