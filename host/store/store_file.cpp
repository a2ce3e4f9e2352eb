#include "host/store/store_file.h"

#include "host/json_text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace lr::store {

namespace {

constexpr int kFormat = 1;

// Whether a byte must be escaped in JSON (a control character, a quote, a backslash) or is not
// ASCII (which the JSON library must check as UTF-8).
bool isSpecial(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

// The same for eight bytes at once: whether any of them is special.
bool hasSpecial(uint64_t x) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
    return (below | hasZero(x ^ (kOnes * '"')) | hasZero(x ^ (kOnes * '\\')) | (x & kHighs)) != 0;
}

// Where the first special byte of `text` at or after `i` is (the size when there is none).
size_t nextSpecial(std::string_view text, size_t i) {
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, text.data() + i, 8);
        if (hasSpecial(x)) break;
    }
    for (; i < text.size(); ++i)
        if (isSpecial(static_cast<unsigned char>(text[i]))) return i;
    return text.size();
}

// A JSON string of ASCII text, escaped as the JSON library escapes it: the two-letter escapes
// where JSON has them, \u00xx for the other control characters, everything else as it is (in
// runs, since a save's texts hardly ever need an escape). False, with `out` unfinished, for a
// text that is not ASCII.
bool appendQuoted(std::string& out, std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    out += '"';
    size_t run = 0;
    for (size_t i = nextSpecial(text, 0); i < text.size(); i = nextSpecial(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) return false;
        out.append(text.data() + run, i - run);
        run = ++i;
        switch (c) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 0xf];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
    return true;
}

void appendInt(std::string& out, int32_t value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// One section of the file as the JSON library writes an object at depth one with an indent
// of two: "{}" when empty, else one member a line. False when a member's text is not ASCII.
template <class Entry, class WriteMember>
bool appendSection(std::string& out, std::span<const Entry> entries, WriteMember member) {
    if (entries.empty()) {
        out += "{}";
        return true;
    }
    out += "{\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ",\n";
        out += "    ";
        if (!member(entries[i])) return false;
    }
    out += "\n  }";
    return true;
}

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

void writeStoreText(std::string& out, std::span<const PlainRef> plain,
                    std::span<const SealedRef> secure) {
    out.clear();
    out += "{\n  \"format\": ";
    appendInt(out, kFormat);
    out += ",\n  \"plain\": ";
    bool ascii = appendSection(out, plain, [&](const PlainRef& entry) {
        if (!appendQuoted(out, entry.name)) return false;
        out += ": ";
        if (auto* i = std::get_if<int32_t>(entry.value)) {
            appendInt(out, *i);
            return true;
        }
        return appendQuoted(out, std::get<std::string>(*entry.value));
    });
    if (ascii) {
        out += ",\n  \"secure\": ";
        ascii = appendSection(out, secure, [&](const SealedRef& entry) {
            if (!appendQuoted(out, entry.slot)) return false;
            out += ": ";
            return appendQuoted(out, entry.blob);
        });
    }
    if (ascii) {
        out += "\n}\n";
        return;
    }
    StoreImage image;
    for (const auto& entry : plain)
        image.plain.emplace_back(std::string(entry.name), *entry.value);
    for (const auto& entry : secure)
        image.secure.emplace_back(std::string(entry.slot), std::string(entry.blob));
    out = storeText(image);
}

} // namespace lr::store
