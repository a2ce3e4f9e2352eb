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

/// Desktop: opens only links listed in the links configuration, and of those only web pages
/// (http, https) and links of the store scheme when one is given, with xdg-open started
/// directly (no shell) and without the store key setting in its environment; finds no
/// installed phone apps.
class DesktopPlatform : public Platform {
  public:
    DesktopPlatform(Log& log, std::vector<std::string> allowedLinks, std::string storeScheme = {},
                    std::string opener = "xdg-open")
        : log_(log), allowed_(std::move(allowedLinks)), storeScheme_(std::move(storeScheme)),
          opener_(std::move(opener)) {}
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;
    void openLink(std::string_view url) override;
    /// Whether a link may leave the game: an http or https address (or one of the store
    /// scheme), without spaces or control characters.
    bool linkSchemeAllowed(std::string_view url) const;
    /// Reaps the link openers that have ended; with `wait`, waits for every one still running.
    void reapChildren(bool wait = false);
    std::optional<InstalledApp> findApp(std::string_view package) override;
    void launchApp(const InstalledApp& app) override;
    void quit() override;

  private:
    Log& log_;
    std::vector<std::string> allowed_;
    std::string storeScheme_;
    std::string opener_;
    std::vector<int> children_; ///< process ids of link openers not reaped yet
};

} // namespace lr
