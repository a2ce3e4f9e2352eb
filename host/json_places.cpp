/*
 * Finds the line and column of JSON pointers by scanning the raw text. placesOf gathers the
 * pointers into a set; a Walker built from it works out which containers lead to them, then makes
 * one pass that fills the map of places it shares with placesOf. The walker checks no syntax, so
 * the text must have parsed already. Pointers built by JsonPointer match those the walker builds
 * because both escape keys through the same function.
 */
#include "host/json_places.h"

#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

namespace lr {

namespace {

/// Appends a key as a JSON pointer writes it: "~" as "~0", "/" as "~1".
void appendEscapedKey(std::string& out, std::string_view key) {
    // Most keys have neither: they are appended whole.
    for (size_t from = 0;;) {
        // For "a/b~c" the passes append "a~1", "b~0" and "c"; in the last one `at` is npos, and
        // the oversized count makes substr take the rest.
        const size_t at = key.find_first_of("~/", from);
        out.append(key.substr(from, at - from));
        if (at == std::string_view::npos) return;
        out += key[at] == '~' ? "~0" : "~1";
        from = at + 1;
    }
}

std::string escapedKey(std::string_view key) {
    std::string out;
    appendEscapedKey(out, key);
    return out;
}

/// Walks a JSON text that parsed, noting where the wanted pointers stand. Only the values on
/// the way to a wanted pointer are gone into; the rest are stepped over.
class Walker {
  public:
    Walker(std::string_view text, const std::set<std::string>& wanted,
           std::map<std::string, TextPlace>& found)
        : t_(text), found_(found) {
        for (const std::string& w : wanted) {
            wanted_.insert(w);
            // For "/objects/2/sprite" this adds "/objects/2" and "/objects"; the loop stops at the
            // leading slash, where at - 1 would wrap round.
            for (size_t at = w.rfind('/'); at != std::string::npos && at > 0;
                 at = w.rfind('/', at - 1))
                onTheWay_.insert(w.substr(0, at));
            onTheWay_.insert("");
        }
    }

    void document() {
        space();
        note("", here());
        const std::string root;
        value(&root);
    }

  private:
    TextPlace here() const { return {line_, column_}; }
    void step() {
        // Doing nothing at the end of the text lets callers step without checking, and i_ never
        // passes the size.
        if (i_ >= t_.size()) return;
        if (t_[i_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++i_;
    }
    char peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }
    void space() {
        while (i_ < t_.size() &&
               (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            step();
    }
    void note(const std::string& pointer, TextPlace at) {
        if (wanted_.count(pointer)) found_[pointer] = at;
    }
    /// Steps over a string and returns its text as written, quotes included.
    std::string_view string() {
        const size_t start = i_;
        step(); // the opening quote
        while (i_ < t_.size() && t_[i_] != '"') {
            // Passing the backslash here and the next character below keeps an escaped quote from
            // ending the string.
            if (t_[i_] == '\\') step();
            step();
        }
        step(); // the closing quote
        return t_.substr(start, i_ - start);
    }
    static std::string keyOf(std::string_view written) {
        if (written.find('\\') == std::string_view::npos)
            return std::string(written.substr(1, written.size() - 2));
        return nlohmann::json::parse(written).get<std::string>();
    }
    /// Steps over one value; `pointer` is where it stands, or null when nothing wanted is in it.
    void value(const std::string* pointer) {
        // A wanted value with no other wanted one inside it was noted before this call, so its
        // content is only stepped over. That still recurses once per nesting level, so stack use
        // follows the depth of the text.
        const bool inside = pointer && onTheWay_.count(*pointer) > 0;
        const char c = peek();
        if (c == '{') {
            step();
            space();
            while (peek() == '"') {
                const TextPlace at = here();
                std::string child;
                std::string_view written = string();
                if (inside) {
                    child = *pointer + "/" + escapedKey(keyOf(written));
                    note(child, at);
                }
                space();
                step(); // ':'
                space();
                value(inside ? &child : nullptr);
                space();
                if (peek() == ',') {
                    step();
                    space();
                }
            }
            step(); // '}'
        } else if (c == '[') {
            step();
            space();
            size_t index = 0;
            while (peek() != ']' && i_ < t_.size()) {
                std::string child;
                if (inside) {
                    child = *pointer + "/" + std::to_string(index);
                    note(child, here());
                }
                value(inside ? &child : nullptr);
                ++index;
                space();
                if (peek() == ',') {
                    step();
                    space();
                }
            }
            step(); // ']'
        } else if (c == '"') {
            string();
        } else {
            // A number, true, false or null has no closing mark: it ends before a comma, closing
            // bracket or space, which is left for the caller.
            while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != ']' && t_[i_] != '}' &&
                   t_[i_] != ' ' && t_[i_] != '\n' && t_[i_] != '\t' && t_[i_] != '\r')
                step();
        }
    }

    std::string_view t_;
    size_t i_ = 0;
    size_t line_ = 1, column_ = 1;
    std::set<std::string> wanted_;
    std::set<std::string> onTheWay_;
    std::map<std::string, TextPlace>& found_;
};

} // namespace

// A scene's checks make a pointer for every value they look at: each is written once, in
// place, at its size.
JsonPointer JsonPointer::operator/(std::string_view key) const {
    JsonPointer p;
    // Counts each key byte once; an escaped "~" or "/" takes two, and the string then grows if it
    // must.
    p.text_.reserve(text_.size() + 1 + key.size());
    p.text_ += text_;
    p.text_ += '/';
    appendEscapedKey(p.text_, key);
    return p;
}

JsonPointer JsonPointer::operator/(size_t index) const {
    // A 64-bit index has at most 20 digits, so the conversion cannot run out of room and its error
    // code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    JsonPointer p;
    p.text_.reserve(text_.size() + 1 + static_cast<size_t>(end - digits));
    p.text_ += text_;
    p.text_ += '/';
    p.text_.append(digits, end);
    return p;
}

std::map<std::string, TextPlace> placesOf(std::string_view text,
                                          const std::vector<std::string>& pointers) {
    std::set<std::string> wanted(pointers.begin(), pointers.end());
    std::map<std::string, TextPlace> found;
    Walker(text, wanted, found).document();
    std::map<std::string, TextPlace> out;
    for (const std::string& p : pointers) {
        std::string at = p;
        while (!found.count(at) && !at.empty())
            at = at.substr(0, at.rfind('/'));
        out[p] = found.count(at) ? found[at] : TextPlace{};
    }
    return out;
}

std::string placedProblem(const std::string& file, TextPlace at, bool error,
                          const std::string& what) {
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
           (error ? ": error: " : ": warning: ") + what;
}

} // namespace lr
