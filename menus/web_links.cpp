/*
 * Fills a game's WebLinks from a JSON file. attach looks the file up among the scene folders and
 * hands it to read, which parses it whole, then takes the button links through outbound and the
 * two app launches through launch. A missing or mistyped entry is logged and gives empty strings,
 * so one bad entry does not stop the others.
 */
#include "menus/web_links.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/game.h"
#include "host/json_text.h"
#include "host/log.h"

namespace lr {

namespace {
constexpr const char* kLinksName = "links";

std::string text(const nlohmann::json& doc, const std::string& key, const std::string& file,
                 Log& log) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) return it->get<std::string>();
    log.write(file + ": no text for \"" + key + "\"; that button opens nothing");
    return {};
}

/// A button's link: {"app": ..., "page": ...}, or a single address (opened as it is).
OutboundLink outbound(const nlohmann::json& doc, const std::string& key, const std::string& file,
                      Log& log) {
    auto it = doc.find(key);
    // A plain string lands in app with page left empty, and returns before the missing-page
    // message below.
    if (it != doc.end() && it->is_string()) return {it->get<std::string>(), {}};
    if (it == doc.end() || !it->is_object()) {
        log.write(file + ": no link for \"" + key + "\"; that button opens nothing");
        return {};
    }
    auto part = [&](const char* name) {
        auto p = it->find(name);
        return p != it->end() && p->is_string() ? p->get<std::string>() : std::string();
    };
    OutboundLink l{part("app"), part("page")};
    if (l.page.empty())
        log.write(file + " " + key + ": no \"page\"; where the app link cannot open, that " +
                  "button opens nothing");
    return l;
}

AppLaunch launch(const nlohmann::json& doc, const std::string& key, const std::string& file,
                 Log& log) {
    auto it = doc.find(key);
    // Unlike outbound, this refuses a plain string: app and page must come from an object.
    if (it == doc.end() || !it->is_object()) {
        log.write(file + ": no \"" + key + "\" entry; that button opens nothing");
        return {};
    }
    return {text(*it, "app", file + " " + key, log), text(*it, "page", file + " " + key, log)};
}
} // namespace

void WebLinks::attach(Game& game) {
    if (auto file = game.findScene(kLinksName))
        read(*file, game.log());
    else
        game.log().write(
            "links.json not found in the scene folders; the link buttons open nothing");
}

void WebLinks::read(const std::filesystem::path& file, Log& log) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    JsonProblem problem;
    const auto parsed = parseJsonText(text.str(), problem);
    if (!parsed || !parsed->is_object()) {
        // Returning before the first assignment leaves the links already held as they were.
        log.write(name + ": not a JSON object; the link buttons open nothing");
        return;
    }
    const nlohmann::json& doc = *parsed;
    // The names stand in WebRequest order, so r = 3 reads the key "instas" into the slot that
    // link(WebRequest::instas) returns; main_levelss and Exits lie past kLinkCount and are not
    // read.
    for (size_t r = 0; r < kLinkCount; ++r)
        links[r] = outbound(doc, kWebRequestNames[r], name, log);
    LaunchApp = launch(doc, "LaunchApp", name, log);
    LaunchApp2 = launch(doc, "LaunchApp2", name, log);
}

} // namespace lr
