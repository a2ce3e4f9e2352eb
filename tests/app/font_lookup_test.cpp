// The font is found through fontconfig, DejaVu Sans first; with no font at all the lookup says
// so in one line, and the commands that draw stop with status 2 instead of drawing no words.
#include <gtest/gtest.h>

#include "command_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/font_lookup.h"

namespace {

namespace fs = std::filesystem;
using lr::FontWeight;
using lr::test::runCommand;

class FontLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("lanerush-font-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        // A fontconfig configuration that knows no font folder.
        noFonts_ = dir_ / "fonts.conf";
        std::ofstream(noFonts_) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, noFonts_;
};

TEST_F(FontLookup, DejaVuSansIsTakenInBothWeights) {
    for (auto [weight, name] : {std::pair{FontWeight::regular, "DejaVuSans.ttf"},
                                {FontWeight::bold, "DejaVuSans-Bold.ttf"}}) {
        std::string why;
        const fs::path font = lr::findFont(weight, &why);
        EXPECT_EQ(font.filename(), name) << why;
        EXPECT_TRUE(fs::is_regular_file(font)) << font;
    }
}

TEST_F(FontLookup, NoFontIsOneLineThatSaysWhatToInstall) {
    struct Case {
        const char* what;
        fs::path config;
        const char* says;
    };
    const Case cases[] = {
        {"a configuration without fonts", noFonts_, "no font: fontconfig finds none"},
        {"a configuration that cannot be read", dir_ / "missing.conf",
         "no font: cannot read the fontconfig file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_TRUE(lr::findFont(FontWeight::regular, &why, c.config).empty());
        EXPECT_EQ(why.rfind(c.says, 0), 0u) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

// The game itself on a system without fonts: what draws refuses in one line; what does not draw
// runs as before.
TEST_F(FontLookup, CommandsThatDrawStopWithStatusTwoWithoutAFont) {
    const std::string run = "FONTCONFIG_FILE=" + noFonts_.string() + " " + LANERUSH_BINARY + " ";
    const fs::path shot = dir_ / "shot.png";
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"run level1 --frames 2 --screenshot " + shot.string(), "lanerush run: no font: "},
        {"play --scene level1", "lanerush play: no font: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = runCommand(run + c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    EXPECT_FALSE(fs::exists(shot));
    auto headless = runCommand(run + "run level1 --frames 30 --dump -");
    EXPECT_EQ(headless.status, 0) << headless.out;
}

} // namespace
