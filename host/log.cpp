#include "host/log.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace lr {

namespace {

constexpr const char* kCut = "...";
constexpr char kHex[] = "0123456789abcdef";

/// One character of UTF-8 text, or one ill-formed piece of it.
struct Utf8Char {
    size_t len;    ///< bytes taken from the text
    bool ok;       ///< a well-formed sequence; else `len` bytes become one U+FFFD
    uint32_t code; ///< the code point, when well formed
};

/// Reads the character at the start of `s` (`n` bytes, n > 0). A stray continuation byte, an
/// overlong form, a surrogate, a code point above U+10FFFF or a sequence cut short is not
/// well formed; it spans the longest start of a sequence that could still have become one.
Utf8Char readUtf8(const unsigned char* s, size_t n) {
    const unsigned char b = s[0];
    if (b < 0x80) return {1, true, b};
    size_t len = 0;
    uint32_t code = 0;
    unsigned char lo = 0x80, hi = 0xbf; // the range the second byte may take
    if (b >= 0xc2 && b <= 0xdf) {
        len = 2, code = b & 0x1fu;
    } else if (b >= 0xe0 && b <= 0xef) {
        len = 3, code = b & 0x0fu;
        lo = b == 0xe0 ? 0xa0 : lo;
        hi = b == 0xed ? 0x9f : hi;
    } else if (b >= 0xf0 && b <= 0xf4) {
        len = 4, code = b & 0x07u;
        lo = b == 0xf0 ? 0x90 : lo;
        hi = b == 0xf4 ? 0x8f : hi;
    } else {
        return {1, false, 0};
    }
    for (size_t i = 1; i < len; ++i) {
        if (i >= n || s[i] < (i == 1 ? lo : 0x80) || s[i] > (i == 1 ? hi : 0xbf))
            return {i, false, 0};
        code = (code << 6) | (s[i] & 0x3fu);
    }
    return {len, true, code};
}

bool isControl(uint32_t code) {
    return code < 0x20 || code == 0x7f || (code >= 0x80 && code <= 0x9f) || code == 0x2028 ||
           code == 0x2029;
}

} // namespace

void assignSafeLine(std::string& out, std::string_view text, size_t maxBytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    // Most lines (rules write one a frame) are printable ASCII that fits: the walk below would
    // copy them byte for byte, so they are copied at once.
    bool plain = n <= maxBytes;
    for (size_t i = 0; plain && i < n; ++i)
        plain = s[i] >= 0x20 && s[i] < 0x7f;
    if (plain) {
        out.assign(text);
        return;
    }
    out.clear();
    const size_t room = maxBytes > 3 ? maxBytes - 3 : 0; // what stays when "..." ends the line
    size_t fits = 0;
    for (size_t i = 0; i < n;) {
        const auto [len, ok, code] = readUtf8(s + i, n - i);
        char piece[8];
        size_t pieceLen = 0;
        if (!ok) {
            std::memcpy(piece, "\xef\xbf\xbd", 3);
            pieceLen = 3;
        } else if (!isControl(code)) {
            std::memcpy(piece, s + i, len);
            pieceLen = len;
        } else if (code == '\n' || code == '\t' || code == '\r') {
            piece[0] = '\\';
            piece[1] = code == '\n' ? 'n' : code == '\t' ? 't' : 'r';
            pieceLen = 2;
        } else {
            piece[0] = '\\', piece[1] = 'u';
            for (int k = 0; k < 4; ++k)
                piece[2 + k] = kHex[(code >> (12 - 4 * k)) & 0xfu];
            pieceLen = 6;
        }
        out.append(piece, pieceLen);
        if (out.size() <= room) fits = out.size();
        if (out.size() > maxBytes) {
            // Too long: cut after the last whole piece that leaves room for the "...".
            out.resize(fits);
            out += kCut;
            return;
        }
        i += len;
    }
}

std::string safeLine(std::string_view text, size_t maxBytes) {
    std::string out;
    assignSafeLine(out, text, maxBytes);
    return out;
}

std::string safeLines(std::string_view text, size_t maxBytes) {
    std::string out, line;
    for (size_t from = 0;;) {
        const size_t to = text.find('\n', from);
        assignSafeLine(line, text.substr(from, to == std::string_view::npos ? to : to - from),
                       maxBytes);
        out += line;
        if (to == std::string_view::npos) return out;
        out += '\n';
        from = to + 1;
    }
}

void LogLines::push(std::string_view line, size_t capacity) {
    if (capacity == 0) capacity = 1;
    if (count_ < ring_.size()) {
        // Room left in the slots already made (after a clear, or a ring not yet full).
        assignSafeLine(ring_[(head_ + count_) % ring_.size()], line);
        ++count_;
        return;
    }
    if (ring_.size() < capacity && head_ == 0) {
        ring_.emplace_back();
        assignSafeLine(ring_.back(), line);
        ++count_;
        return;
    }
    // Full: the newest line takes the oldest one's slot.
    assignSafeLine(ring_[head_], line);
    head_ = (head_ + 1) % ring_.size();
    while (count_ > capacity) { // the capacity was lowered: drop the oldest
        head_ = (head_ + 1) % ring_.size();
        --count_;
    }
}

void Log::write(std::string_view line) {
    lines_.push(line, capacity);
    if (echo) std::fprintf(stderr, "%s\n", lines_.back().c_str());
}

void Log::error(std::string_view line) {
    std::string s = "error: ";
    s += line;
    write(s);
}
} // namespace lr
