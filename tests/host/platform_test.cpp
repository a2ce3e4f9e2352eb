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
                               << "'\n";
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

} // namespace
} // namespace lr
