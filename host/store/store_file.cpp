#include "host/store/store_file.h"

#include "host/json_text.h"

#include <nlohmann/json.hpp>

namespace lr::store {

namespace {

constexpr int kFormat = 1;

} // namespace

bool readStoreText(const std::string& text, const SealKeys& keys, StoreContents& out,
                   std::string& reason) {
    JsonProblem problem;
    auto parsed = parseJsonText(text, problem);
    if (!parsed) {
        reason = "not valid JSON at line " + std::to_string(problem.line) + ", column " +
                 std::to_string(problem.column) + ": " + problem.what;
        return false;
    }
    nlohmann::json doc = std::move(*parsed);
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    if (auto f = doc.find("format"); f != doc.end() && *f != kFormat) {
        reason = "unknown format " +
                 f->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40);
        return false;
    }
    static const nlohmann::json empty = nlohmann::json::object();
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = doc.find(name);
        if (it == doc.end()) return &empty;
        return it->is_object() ? &*it : nullptr;
    };
    const nlohmann::json* plainDoc = section("plain");
    const nlohmann::json* secureDoc = section("secure");
    if (!plainDoc || !secureDoc) {
        reason = "\"plain\" and \"secure\" must be objects";
        return false;
    }

    for (const auto& [key, value] : plainDoc->items()) {
        if (value.is_string()) {
            out.plain.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer() && value >= INT32_MIN && value <= INT32_MAX) {
            out.plain.emplace(key, value.get<int32_t>());
        } else {
            out.notes.push_back("prefs: plain entry " + quotedText(key) +
                                " is neither a 32-bit integer nor a text; ignored");
        }
    }

    size_t failed = 0;
    size_t dropped = 0;
    for (const auto& [slot, value] : secureDoc->items()) {
        if (!value.is_string()) {
            // A sealed entry is always a text: this one can never open with any key.
            ++failed;
            ++dropped;
            continue;
        }
        std::optional<Opened> opened = unseal(keys, slot, value.get_ref<const std::string&>());
        if (!opened) {
            // Kept as it is: it may open again with the right key, and it is not ours to
            // destroy.
            ++failed;
            out.kept.emplace(slot, value.get<std::string>());
            continue;
        }
        out.secure.emplace_back(std::move(*opened), Sealed{slot, value.get<std::string>()});
    }
    if (failed == 1)
        out.notes.push_back("prefs: a protected entry failed its check (damaged, edited or made "
                            "with another key); it reads as absent");
    else if (failed > 1)
        out.notes.push_back("prefs: " + std::to_string(failed) +
                            " protected entries failed their check (damaged, edited or made with "
                            "another key); they read as absent");
    if (dropped > 0)
        out.notes.push_back("prefs: " + std::to_string(dropped) + " protected " +
                            (dropped == 1 ? "entry is" : "entries are") +
                            " not even a text; dropped at the next write");
    return true;
}

std::string storeText(StoreImage& image) {
    nlohmann::json doc = nlohmann::json::object();
    doc["format"] = kFormat;
    nlohmann::json& plainDoc = doc["plain"] = nlohmann::json::object();
    for (auto& [key, value] : image.plain) {
        if (auto* i = std::get_if<int32_t>(&value))
            plainDoc[key] = *i;
        else
            plainDoc[key] = std::move(std::get<std::string>(value));
    }
    nlohmann::json& secureDoc = doc["secure"] = nlohmann::json::object();
    for (auto& [slot, blob] : image.secure)
        secureDoc[slot] = std::move(blob);
    // Texts that are not UTF-8 cannot be stored in JSON as they are; such bytes are replaced
    // rather than failing the write.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace lr::store
