// The desktop's link opener: which links leave the game, how the opener is started and that
// it is reaped. The opener here is a small script that writes down what it was given.
#include "host/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/log.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

class LinkOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lanerush-links-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        opener_ = dir_ / "opener";
        std::ofstream(opener_) << "#!/bin/sh\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                               << (dir_ / "args").string() << "'; done\n"
                               << "env | grep -c LANERUSH_PREFS_KEY >> '" << (dir_ / "env").string()
                               << "'\nexit 0\n"; // an opener that did its work (grep found none)
        fs::permissions(opener_, fs::perms::owner_all);
        ::setenv("LANERUSH_PREFS_KEY",
                 "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 1);
    }
    void TearDown() override {
        ::unsetenv("LANERUSH_PREFS_KEY");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string read(const char* name) {
        std::ifstream in(dir_ / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
    fs::path opener_;
    Log log_;
};

struct LinkCase {
    const char* link;
    const char* storeScheme;
    bool opened;
};

TEST_F(LinkOpener, OnlyWebPagesAndTheStoreSchemeLeaveTheGame) {
    const std::vector<LinkCase> cases = {
        {"https://example.com/lanerush", "", true},
        {"HTTP://example.com/x?a=1&b=2", "", true},
        {"file:///etc/passwd", "", false},
        {"javascript:alert(1)", "", false},
        {"--help", "", false},
        {"-https://example.com", "", false},
        {"fb://page/000000000000000", "", false},
        {"market://details?id=com.example.lanerush", "", false},
        {"market://details?id=com.example.lanerush", "market", true},
        {"marketplace://x", "market", false},
        {"https://example.com/a b", "", false},
        {"https://example.com/\nx", "", false},
        {"https:example", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::remove(dir_ / "args");
        fs::remove(dir_ / "env");
        {
            DesktopPlatform desktop(log_, {c.link}, c.storeScheme, opener_.string());
            desktop.openLink(c.link);
            desktop.reapChildren(true);
        }
        if (c.opened) {
            // The link is the opener's only argument, and the store key is not in its
            // environment.
            EXPECT_EQ(read("args"), std::string(c.link) + "\n");
            EXPECT_EQ(read("env"), "0\n");
        } else {
            EXPECT_FALSE(fs::exists(dir_ / "args"));
        }
    }
}

TEST_F(LinkOpener, LinksMissingFromTheConfigurationAreNeverOpened) {
    DesktopPlatform desktop(log_, {"https://example.com/listed"}, "", opener_.string());
    desktop.openLink("https://example.com/other");
    desktop.reapChildren(true);
    EXPECT_FALSE(fs::exists(dir_ / "args"));
    EXPECT_EQ(
        log_.lines().back(),
        "platform: link not in the links configuration, not opened: https://example.com/other");
}

// A button's link is its app link beside its web page: the desktop refuses the apps' own
// schemes and opens the page; a link that opens neither way counts as not opened.
TEST_F(LinkOpener, AnAppLinkTheDesktopRefusesOpensAsItsWebPage) {
    const std::string app = "fb://page/000000000000000";
    const std::string page = "https://www.facebook.com/000000000000000";
    struct Case {
        std::string app, page;
        std::vector<std::string> allowed;
        const char* opened; // what the opener was given, or nullptr
    };
    const std::vector<Case> cases = {
        {app, page, {app, page}, "https://www.facebook.com/000000000000000"},
        {page, "", {page}, "https://www.facebook.com/000000000000000"}, // a web page alone
        {"", page, {page}, "https://www.facebook.com/000000000000000"},
        {app, "", {app}, nullptr},   // an app link with no page
        {app, page, {app}, nullptr}, // its page not in the configuration
        {"", "", {}, nullptr},       // nothing to open
        {app, "file:///etc/passwd", {app, "file:///etc/passwd"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app + " | " + c.page);
        fs::remove(dir_ / "args");
        DesktopPlatform desktop(log_, c.allowed, "", opener_.string());
        EXPECT_EQ(desktop.openLink(c.app, c.page), c.opened != nullptr);
        desktop.reapChildren(true);
        EXPECT_EQ(desktop.linkFailures(), c.opened ? 0u : 1u);
        if (c.opened)
            EXPECT_EQ(read("args"), std::string(c.opened) + "\n");
        else
            EXPECT_FALSE(fs::exists(dir_ / "args"));
    }
}

// An opener that starts but fails (no browser to hand the page to) is a link not opened too,
// found when the opener is reaped; the log says how it ended.
TEST_F(LinkOpener, AnOpenerThatFailsCountsAsALinkNotOpened) {
    std::ofstream(opener_, std::ios::trunc) << "#!/bin/sh\nexit 3\n";
    DesktopPlatform desktop(log_, {"https://example.com/a"}, "", opener_.string());
    EXPECT_TRUE(desktop.openLink("https://example.com/a"));
    EXPECT_TRUE(desktop.openersRunning() || desktop.linkFailures() == 1u);
    desktop.reapChildren(true);
    EXPECT_FALSE(desktop.openersRunning());
    EXPECT_EQ(desktop.linkFailures(), 1u);
    EXPECT_NE(log_.lines().back().find("could not open the link (exit status 3)"),
              std::string::npos)
        << log_.lines().back();
}

// The headless platform stands for a phone: the app link is what it opens, and the log shows
// the page beside it.
TEST(HeadlessLinks, ThePhoneOpensTheAppLinkElseThePage) {
    Log log;
    HeadlessPlatform phone(log);
    EXPECT_TRUE(phone.openLink("fb://page/1", "https://example.com/1"));
    EXPECT_TRUE(phone.openLink("", "https://example.com/2"));
    EXPECT_FALSE(phone.openLink("", ""));
    EXPECT_EQ(phone.opened, (std::vector<std::string>{"fb://page/1", "https://example.com/2"}));
    EXPECT_EQ(phone.linkFailures(), 1u);
    EXPECT_EQ(log.lines()[0], "platform: open link fb://page/1 (web page https://example.com/1)");
    EXPECT_EQ(log.lines()[1], "platform: open link https://example.com/2");
}

} // namespace
} // namespace lr
