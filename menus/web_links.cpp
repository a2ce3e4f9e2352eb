#include "menus/web_links.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "host/game.h"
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

AppLaunch launch(const nlohmann::json& doc, const std::string& key, const std::string& file,
                 Log& log) {
    auto it = doc.find(key);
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
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log.write(name + ": not a JSON object; the link buttons open nothing");
        return;
    }
    for (size_t r = 0; r < kLinkCount; ++r)
        links[r] = text(doc, kWebRequestNames[r], name, log);
    LaunchApp = launch(doc, "LaunchApp", name, log);
    LaunchApp2 = launch(doc, "LaunchApp2", name, log);
}

} // namespace lr
