#pragma once
// The store file (prefs.json) as text: what a file read holds, and the text a write puts there.
// {"format": 1, "plain": {name: int or text}, "secure": {slot: sealed value}}
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/store/sealing.h"

namespace lr::store {

inline constexpr const char* kStoreFileName = "prefs.json";
// Larger than any store the game writes by far, small enough to read at every start.
inline constexpr size_t kMaxStoreFileBytes = 1 << 20;

/// The value of a plain entry.
using PlainValue = std::variant<int32_t, std::string>;

/// What a store file holds, once read and opened with the store's keys.
struct StoreContents {
    std::map<std::string, PlainValue, std::less<>> plain;
    /// Protected entries that opened, each with the at-rest form it was read in.
    std::vector<std::pair<Opened, Sealed>> secure;
    /// Protected entries that failed their check, by slot, to be written back as they were.
    std::map<std::string, std::string, std::less<>> kept;
    /// What the log is told about the file, in order (entries ignored, checks failed).
    std::vector<std::string> notes;
};

/// Reads the text of a store file. False, with `reason` set and `out` to be thrown away, when
/// the file is not a store at all (not JSON, not an object, another format, sections that are
/// no objects); entries that cannot be read only add notes.
bool readStoreText(const std::string& text, const SealKeys& keys, StoreContents& out,
                   std::string& reason);

/// What one write puts in the file.
struct StoreImage {
    std::vector<std::pair<std::string, PlainValue>> plain;
    /// Slot and sealed value; of two with one slot, the later is written.
    std::vector<std::pair<std::string, std::string>> secure;
};

/// The text of a store file holding `image` (whose texts it takes).
std::string storeText(StoreImage& image);

/// A plain entry of one write, by reference.
struct PlainRef {
    std::string_view name;
    const PlainValue* value = nullptr;
};
/// A protected entry of one write, by reference: its slot and its sealed value.
struct SealedRef {
    std::string_view slot;
    std::string_view blob;
};

/// The same text as storeText() for the same entries, written over `out`, which keeps its
/// buffer: `plain` in name order, `secure` in slot order with each slot once. A save whose
/// texts are all ASCII makes no heap allocation once `out` has grown; one with other bytes
/// (which JSON must check and may have to replace) is written by storeText().
void writeStoreText(std::string& out, std::span<const PlainRef> plain,
                    std::span<const SealedRef> secure);

} // namespace lr::store
