#include "host/format.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace lr {

namespace {
// Labels are refreshed every frame with the same number most of the time: the text is only
// written when it differs, and the digits are made in a stack buffer without locale lookups.
void store(std::string_view text, std::string& out) {
    if (out != text) out.assign(text);
}
} // namespace

void formatInt(int64_t value, std::string& out) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    store(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), out);
}

void formatFloat(float value, std::string& out) {
    if (std::isnan(value)) return store("NaN", out);
    if (std::isinf(value)) return store(value > 0 ? "Infinity" : "-Infinity", out);
    // General format with precision 7, as printf's "%.7g" in the C locale: 7 significant
    // digits, trailing zeros dropped.
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                                 std::chars_format::general, 7);
    store(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), out);
}

std::string formatInt(int64_t value) {
    std::string s;
    formatInt(value, s);
    return s;
}

std::string formatFloat(float value) {
    std::string s;
    formatFloat(value, s);
    return s;
}

} // namespace lr
