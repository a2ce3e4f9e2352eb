// `lanerush check` reports a text that does not stand out from its own image by 4.5:1: the
// image on its object, or the one its object sits on; a picture counts with its mean colour.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "app/contrast.h"
#include "command_run.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs check through the shell with stderr folded into stdout, because popen hands back stdout
// only. If the pipe cannot be opened, status keeps the value the caller gave it.
std::string checkOutput(const fs::path& file, int* status) {
    std::string cmd = std::string(LANERUSH_BINARY) + " check " + file.string() + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    // Reading goes on until fread returns 0, so the command can finish writing before pclose waits
    // for it.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    // pclose returns a wait status, not the exit code, so it has to be decoded; an end other than
    // a normal exit becomes -1.
    int st = pclose(p);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

json text(const std::string& name, json colour, json position = json::array({0, 0})) {
    return {{"name", name},
            {"position", position},
            {"label", {{"text", "PLAY"}, {"colour", colour}, {"fontSize", 40}}}};
}
// The object is taken by value, so the caller's copy stays as it was. The picture key is left out
// when no name is given.
json withImage(json o, json colour, const std::string& picture = "") {
    o["image"] = {{"colour", colour}, {"size", {300, 120}}};
    if (!picture.empty()) o["image"]["picture"] = picture;
    return o;
}
// Here the image belongs to the parent and the label to the child, which is why a report names the
// path Box/Text.
json onBox(json child, json colour) {
    return {{"name", "Box"},
            {"image", {{"colour", colour}, {"size", {300, 120}}}},
            {"children", json::array({child})}};
}

const json kWhite = {1, 1, 1, 1};
const json kInk = {0.06, 0.06, 0.08, 1};

// A null report also means that check must exit with 0.
struct Case {
    const char* what;
    json object;        // the one object of the scene, with a label somewhere in it
    const char* report; // the object path reported, or nullptr for none
};

TEST(TextContrast, CheckReportsTextsThatDoNotStandOutFromTheirImage) {
    // The mid blue is a near miss at about 4.45:1, while navy gives about 16:1. The caption sits
    // 100 below the centre of a box 120 high, past its edge at 60, so the box does not count.
    // Opaque white on black would reach 21:1, so the faint row is reported only if alpha is taken
    // into account.
    const Case cases[] = {
        {"white on a mid blue", withImage(text("T", kWhite), {0.2, 0.45, 0.9, 1}), "T"},
        {"white on navy", withImage(text("T", kWhite), {0.1, 0.12, 0.2, 1}), nullptr},
        {"white on the light button picture", withImage(text("T", kWhite), kWhite, "button"), "T"},
        {"ink on the light button picture", withImage(text("T", kInk), kWhite, "button"), nullptr},
        {"white on the gold box it sits on", onBox(text("Text", kWhite), {1, 0.82, 0.25, 1}),
         "Box/Text"},
        {"a caption below its box", onBox(text("Text", kWhite, {0, -100}), {1, 0.82, 0.25, 1}),
         nullptr},
        {"faint white on black", withImage(text("T", {1, 1, 1, 0.3}), {0, 0, 0, 1}), "T"},
        {"a label without an image", text("T", {0.2, 0.2, 0.2, 1}), nullptr},
    };
    const fs::path dir =
        fs::temp_directory_path() / ("lanerush-contrast-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        const fs::path file = dir / "scene.json";
        // Each row overwrites the same file, and the unnamed stream closes it before check reads
        // it.
        std::ofstream(file) << json{{"name", "x"}, {"objects", json::array({c.object})}}.dump();
        // Starting at -1 keeps a command that never ran from passing for either expected status.
        int status = -1;
        std::string out = checkOutput(file, &status);
        // Matching this wording keeps some other problem from counting as a contrast report; the
        // status test below would still show it.
        bool reported = out.find("label.colour: contrast") != std::string::npos;
        EXPECT_EQ(reported, c.report != nullptr) << c.what << ": " << out;
        EXPECT_EQ(status, c.report ? 1 : 0) << c.what << ": " << out;
        if (c.report) {
            EXPECT_TRUE(test::hasPlacedProblem(out, file.string(), "error",
                                               std::string("object \"") + c.report +
                                                   "\": label.colour: contrast"))
                << c.what << ": " << out;
        }
    }
    // The loop uses EXPECT and not ASSERT, so a failing row does not return early and skip this
    // removal.
    fs::remove_all(dir);
}

TEST(TextContrast, TheRatioRunsFromOneToTwentyOne) {
    // Black and white give (1 + 0.05) / (0 + 0.05) = 21, and swapping them must not change the
    // result.
    EXPECT_NEAR(contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(contrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(contrastRatio({0.4f, 0.5f, 0.6f, 1}, {0.4f, 0.5f, 0.6f, 1}), 1.0f, 1e-6f);
    // Mid grey (#777) on white is the usual example just under 4.5:1.
    EXPECT_NEAR(contrastRatio({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, {1, 1, 1, 1}),
                4.48f, 0.01f);
}

} // namespace
} // namespace lr
