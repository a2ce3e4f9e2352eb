#pragma once
// What the browser toolchain's standard library (libc++ 13) lacks of C++20 and the game uses:
// std::bit_cast, and to_chars / from_chars of floating-point numbers. Included before every
// source of the browser build only, and each piece only when the library does not have it.
#ifdef __cplusplus
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#ifndef __cpp_lib_to_chars
namespace std {
// As printf with the C locale does, which is what these are defined to give.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    const char* pattern = fmt == chars_format::fixed        ? "%.*f"
                          : fmt == chars_format::scientific ? "%.*e"
                          : fmt == chars_format::hex        ? "%.*a"
                                                            : "%.*g";
    char buf[512];
    int n = snprintf(buf, sizeof buf, pattern, precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buf) || n > last - first)
        return {last, errc::value_too_large};
    memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc()};
}

// The plain decimal forms only (digits, a point, an exponent; a leading minus; inf and nan):
// no leading space, no plus sign and no hexadecimal, which strtod would take but from_chars
// does not.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto digit = [&](const char* q) { return q != last && *q >= '0' && *q <= '9'; };
    auto word = [&](const char* w) {
        size_t n = strlen(w);
        if (static_cast<size_t>(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        return true;
    };
    if (word("infinity"))
        p += 8;
    else if (word("inf"))
        p += 3;
    else if (word("nan"))
        p += 3;
    else {
        const char* start = p;
        while (digit(p))
            ++p;
        if (p != last && *p == '.') {
            ++p;
            while (digit(p))
                ++p;
        }
        if (p == start || (p == start + 1 && *start == '.')) return {first, errc::invalid_argument};
        if (p != last && (*p == 'e' || *p == 'E')) {
            const char* e = p + 1;
            if (e != last && (*e == '+' || *e == '-')) ++e;
            if (digit(e)) {
                p = e;
                while (digit(p))
                    ++p;
            }
        }
    }
    string text(first, p);
    char* end = nullptr;
    double v = strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return {first, errc::invalid_argument};
    if (isinf(v) && text.find_first_of("iI") == string::npos) return {p, errc::result_out_of_range};
    value = v;
    return {p, errc()};
}
} // namespace std
#endif
#endif
