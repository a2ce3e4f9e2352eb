#pragma once
// The texts that bytes take in the store file: hex digits (slot names, keys) and base64 (sealed
// values), and the little-endian numbers inside a sealed value. Decoders are strict: only the
// canonical form of a byte string is accepted, so that no change to the file's text can leave
// the decoded bytes as they were.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr::store {

using Bytes = std::vector<unsigned char>;

/// Lower-case hex digits of `size` bytes.
std::string toHex(const unsigned char* data, size_t size);
/// The same digits written over `out`, which keeps its buffer.
void toHexInto(std::string& out, const unsigned char* data, size_t size);
/// Writes to `out` the `size` bytes that `text` (exactly 2 * size digits) spells; `lowerOnly`
/// refuses upper-case digits. False, with `out` partly written, for any other text.
bool fromHex(std::string_view text, unsigned char* out, size_t size, bool lowerOnly);

/// Base64 (the original alphabet, padded).
std::string toBase64(const Bytes& data);
/// The same text written over `out`, which keeps its buffer.
void toBase64Into(std::string& out, const unsigned char* data, size_t size);
/// The bytes of a canonical base64 text; nothing for any other text.
std::optional<Bytes> fromBase64(std::string_view text);

/// Appends `v` as 4 bytes, little-endian.
void putU32(Bytes& out, uint32_t v);
/// Reads 4 little-endian bytes.
uint32_t getU32(const unsigned char* p);

} // namespace lr::store
