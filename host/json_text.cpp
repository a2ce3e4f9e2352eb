#include "host/json_text.h"

#include <array>
#include <vector>

namespace lr {

namespace {

using nlohmann::json;

// Reasons are cut to this length so that one long token cannot flood a message.
constexpr size_t kMaxReason = 160;

/// Checks a text without building it: counts nesting and keeps the first problem's byte offset.
struct Validator {
    size_t maxDepth = kMaxJsonDepth;
    size_t depth = 0;
    bool tooDeep = false;
    size_t errorByte = 0;
    std::string reason;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(size_t) { return enter(); }
    bool key(json::string_t&) { return true; }
    bool end_object() { return leave(); }
    bool start_array(size_t) { return enter(); }
    bool end_array() { return leave(); }
    bool parse_error(size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) {
        errorByte = position;
        std::string msg = ex.what();
        if (ex.id == 406) {
            // Pointed at the number's first character rather than past its last.
            errorByte = position >= token.size() ? position - token.size() + 1 : position;
            // "number overflow parsing '1e309'": a number outside the range of a double.
            auto q = msg.find('\'');
            reason = "number out of range: " +
                     (q == std::string::npos ? msg : msg.substr(q + 1, msg.size() - q - 2));
        } else if (auto pos = msg.find("syntax error"); pos != std::string::npos) {
            reason = msg.substr(pos);
        } else if (auto br = msg.find("] "); br != std::string::npos) {
            reason = msg.substr(br + 2);
        } else {
            reason = msg;
        }
        return false;
    }

    bool enter() {
        if (++depth > maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
    bool leave() {
        --depth;
        return true;
    }
};

enum CharClass : unsigned char { Plain, Space, Quote, Opens, Closes, Separates };

// What a character is to the reader outside strings: a space, a quote, a bracket, a separator
// (`:` `,`) or part of a number or a word (true, false, null), all else included.
constexpr std::array<CharClass, 256> kCharClasses = [] {
    std::array<CharClass, 256> t{};
    t[' '] = t['\n'] = t['\t'] = t['\r'] = Space;
    t['"'] = Quote;
    t['['] = t['{'] = Opens;
    t[']'] = t['}'] = Closes;
    t[':'] = t[','] = Separates;
    return t;
}();

CharClass classOf(char c) { return kCharClasses[static_cast<unsigned char>(c)]; }

/// The text without the spaces that separate nothing, if its nesting stays within `maxDepth`.
/// The reader then sees the same tokens in the same order, so the compact text reads as the
/// same document whenever it reads at all, in about half the characters (a scene is indented).
/// A run of spaces between two characters of numbers or words stays one space (`1 2` must
/// still be two numbers), and so do spaces at the start (a byte-order mark is skipped only as
/// the very first character). Returns false when the text nests too deeply, with `deepAt` the
/// byte offset just past the bracket that opens nesting level `maxDepth + 1`.
bool compactWithin(std::string_view text, size_t maxDepth, std::string& out, size_t& deepAt) {
    deepAt = text.size();
    const char* p = text.data();
    const char* const end = p + text.size();
    out.resize(text.size());
    char* w = out.data();
    size_t depth = 0;
    // Whether the last character kept could run on into a following one.
    bool lastJoins = true;
    while (p < end) {
        switch (classOf(*p)) {
        case Space:
            while (++p < end && classOf(*p) == Space) {
            }
            if (lastJoins && p < end && classOf(*p) == Plain) *w++ = ' ';
            break;
        case Quote:
            // A string is kept as it is, escapes and all, up to its closing quote.
            *w++ = *p++;
            while (p < end && *p != '"') {
                if (*p == '\\' && p + 1 < end) *w++ = *p++;
                *w++ = *p++;
            }
            if (p < end) *w++ = *p++;
            lastJoins = false;
            break;
        case Opens:
            if (++depth > maxDepth) {
                deepAt = static_cast<size_t>(p - text.data()) + 1;
                return false;
            }
            *w++ = *p++;
            lastJoins = false;
            break;
        case Closes:
            if (depth > 0) --depth;
            *w++ = *p++;
            lastJoins = false;
            break;
        case Separates:
            *w++ = *p++;
            lastJoins = false;
            break;
        case Plain:
            *w++ = *p++;
            lastJoins = true;
            break;
        }
    }
    out.resize(static_cast<size_t>(w - out.data()));
    return true;
}

void locate(std::string_view text, size_t byte, JsonProblem& problem) {
    problem.line = 1;
    problem.column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++problem.line;
            problem.column = 1;
        } else {
            ++problem.column;
        }
    }
}

// Keeps a reason on one line and short: control characters are shown as spaces.
std::string oneLine(std::string text) {
    if (text.size() > kMaxReason) text = text.substr(0, kMaxReason) + "...";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

} // namespace

std::optional<json> parseJsonText(std::string_view text, JsonProblem& problem, size_t maxDepth) {
    // A sound text within the nesting limit (every scene the game ships) is read once, without
    // its indentation: the one pass that counts brackets and drops the spaces costs less than
    // the reader's own walk over them. Only a text that fails either is read again, as it is,
    // event by event, to say where and why.
    size_t deepAt = text.size();
    {
        std::string compact;
        if (compactWithin(text, maxDepth, compact, deepAt)) {
            json doc = json::parse(compact, nullptr, false);
            if (!doc.is_discarded()) return doc;
        }
    }
    Validator v;
    v.maxDepth = maxDepth;
    if (!json::sax_parse(text, &v)) {
        if (v.tooDeep) {
            locate(text, deepAt, problem);
            problem.what = "nested deeper than " + std::to_string(maxDepth) + " levels";
        } else {
            locate(text, v.errorByte, problem);
            problem.what = oneLine(v.reason);
        }
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Not expected after the check above; reported the same way all the same.
        problem.what = oneLine(e.what());
        return std::nullopt;
    }
}

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    static constexpr char hex[] = "0123456789abcdef";
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace lr
