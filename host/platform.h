#pragma once
// The phone platform's services, as the desktop and headless frontends offer them.
#include <cstdint>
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
    /// Opens a link: the app link (a social network's or the store's own scheme) in its app
    /// where the platform can, else the web page that shows the same in a browser; either may
    /// be empty. False when neither could be opened, which also counts in linkFailures().
    bool openLink(std::string_view appLink, std::string_view webPage = {}) {
        if (open(appLink, webPage)) return true;
        noteLinkFailure();
        return false;
    }
    /// How many links could not be opened so far, for the frontend to tell the player.
    uint64_t linkFailures() const { return linkFailures_; }
    /// Looks up an installed app by package name; no entry when it is not installed.
    virtual std::optional<InstalledApp> findApp(std::string_view package) = 0;
    virtual void launchApp(const InstalledApp& app) = 0;
    /// Asks the application to quit at the end of the frame.
    virtual void quit() = 0;
    bool quitRequested() const { return quit_; }

  protected:
    /// Opens the app link or, failing that, the web page; false when neither opened.
    virtual bool open(std::string_view appLink, std::string_view webPage) = 0;
    void noteLinkFailure() { ++linkFailures_; }
    bool quit_ = false;

  private:
    uint64_t linkFailures_ = 0;
};

/// Records every request in the debug log and opens nothing (headless runs, tests). It stands
/// for a phone: a link "opens" in its app, or as its web page when it has no app link.
class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(Log& log) : log_(log) {}
    std::optional<InstalledApp> findApp(std::string_view package) override;
    void launchApp(const InstalledApp& app) override;
    void quit() override;
    std::vector<std::string> opened; ///< links asked for, in order (the app link when there is one)

  protected:
    bool open(std::string_view appLink, std::string_view webPage) override;

  private:
    Log& log_;
};

/// Desktop: opens only links listed in the links configuration, and of those only web pages
/// (http, https) and links of the store scheme when one is given, with xdg-open started
/// directly (no shell) and without the store key setting in its environment; finds no
/// installed phone apps. The desktop has no apps for the social networks' and the store's
/// link schemes, so such a link opens as its web page.
class DesktopPlatform : public Platform {
  public:
    DesktopPlatform(Log& log, std::vector<std::string> allowedLinks, std::string storeScheme = {},
                    std::string opener = "xdg-open")
        : log_(log), allowed_(std::move(allowedLinks)), storeScheme_(std::move(storeScheme)),
          opener_(std::move(opener)) {}
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;
    /// Whether a link may leave the game: an http or https address (or one of the store
    /// scheme), without spaces or control characters.
    bool linkSchemeAllowed(std::string_view url) const;
    /// Reaps the link openers that have ended; with `wait`, waits for every one still running.
    /// An opener that failed (no browser to hand the page to) counts as a link not opened.
    void reapChildren(bool wait = false);
    /// Whether an opener started for a link is still running.
    bool openersRunning() const { return !children_.empty(); }
    std::optional<InstalledApp> findApp(std::string_view package) override;
    void launchApp(const InstalledApp& app) override;
    void quit() override;

  protected:
    bool open(std::string_view appLink, std::string_view webPage) override;

  private:
    /// Starts the opener for one link; false (and a line in the log) when it may not leave the
    /// game or the opener cannot start.
    bool start(const std::string& link);
    Log& log_;
    std::vector<std::string> allowed_;
    std::string storeScheme_;
    std::string opener_;
    std::vector<int> children_; ///< process ids of link openers not reaped yet
    bool closing_ = false;
};

} // namespace lr
