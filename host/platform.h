#pragma once
// The phone platform's services, as the desktop and headless frontends offer them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class Log;

/// An installed app found by its package name.
struct InstalledApp {
    std::string package;
};

class Platform {
  public:
    virtual ~Platform() = default;
    /// Opens a link (an app link or a web page).
    virtual void openLink(std::string_view url) = 0;
    /// Looks up an installed app by package name; no entry when it is not installed.
    virtual std::optional<InstalledApp> findApp(std::string_view package) = 0;
    virtual void launchApp(const InstalledApp& app) = 0;
    /// Asks the application to quit at the end of the frame.
    virtual void quit() = 0;
    bool quitRequested() const { return quit_; }

  protected:
    bool quit_ = false;
};

/// Records every request in the debug log and opens nothing (headless runs, tests).
class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(Log& log) : log_(log) {}
    void openLink(std::string_view url) override;
    std::optional<InstalledApp> findApp(std::string_view package) override;
    void launchApp(const InstalledApp& app) override;
    void quit() override;
    std::vector<std::string> opened; ///< links asked for, in order

  private:
    Log& log_;
};

/// Desktop: opens only links listed in the links configuration, with xdg-open started
/// directly (no shell); finds no installed phone apps.
class DesktopPlatform : public Platform {
  public:
    DesktopPlatform(Log& log, std::vector<std::string> allowedLinks)
        : log_(log), allowed_(std::move(allowedLinks)) {}
    void openLink(std::string_view url) override;
    std::optional<InstalledApp> findApp(std::string_view package) override;
    void launchApp(const InstalledApp& app) override;
    void quit() override;

  private:
    Log& log_;
    std::vector<std::string> allowed_;
};

} // namespace lr
