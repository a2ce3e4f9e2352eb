/*
 * Converts bytes to and from hex and base64 text, and numbers to and from four bytes. toHex and
 * toBase64 pass a fresh string to their Into forms, which set the final length first and then fill
 * it in place. Hex is decoded digit by digit, while base64 goes through libsodium and is then
 * encoded again for comparison.
 */
#include "host/store/encoding.h"

#include <sodium.h>

namespace lr::store {

namespace {

int hexDigit(char c, bool lowerOnly) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (!lowerOnly && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string toHex(const unsigned char* data, size_t size) {
    std::string out;
    toHexInto(out, data, size);
    return out;
}

void toHexInto(std::string& out, const unsigned char* data, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    out.resize(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // The high half comes first: 0x3f gives '3', then 'f'.
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0xf];
    }
}

bool fromHex(std::string_view text, unsigned char* out, size_t size, bool lowerOnly) {
    if (text.size() != size * 2) return false;
    for (size_t i = 0; i < size; ++i) {
        int hi = hexDigit(text[2 * i], lowerOnly);
        int lo = hexDigit(text[2 * i + 1], lowerOnly);
        // Checked before the shift, because -1 marks a character that is no digit.
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return true;
}

std::string toBase64(const Bytes& data) {
    std::string out;
    toBase64Into(out, data.data(), data.size());
    return out;
}

// The same text as libsodium's sodium_bin2base64 (original alphabet, padded), without its
// constant-time table walk, which a sealed value (stored in the open) does not need and which
// cost a save about a quarter of its instructions.
void toBase64Into(std::string& out, const unsigned char* data, size_t size) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Each started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.resize((size + 2) / 3 * 4);
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes form 24 bits, read as four 6-bit indexes: "Man" is 0x4d616e, giving 19, 22,
        // 5, 46 and so "TWFu".
        const uint32_t v = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 | data[i + 2];
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    // One byte left fills two characters, the second padded with zero bits: "M" becomes "TQ==".
    if (size - i == 1) {
        const uint32_t v = uint32_t{data[i]} << 16;
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (size - i == 2) {
        const uint32_t v = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8;
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = '=';
    }
}

std::optional<Bytes> fromBase64(std::string_view text) {
    // The extra 3 covers a length that is no multiple of four and keeps the buffer non-empty for
    // an empty text.
    Bytes out(text.size() / 4 * 3 + 3);
    size_t size = 0;
    // Given an end pointer, libsodium can stop early and still succeed, so end must be the end of
    // the text.
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &size, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(size);
    // "TR==" differs from "TQ==" only in padding bits; just the form toBase64 writes is accepted.
    if (toBase64(out) != text) return std::nullopt;
    return out;
}

// Shifting makes the layout independent of the machine's byte order: 0x01020304 is stored as 04 03
// 02 01.
void putU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

uint32_t getU32(const unsigned char* p) {
    // Widened first, since a byte promoted to int could overflow when shifted by 24.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

} // namespace lr::store
