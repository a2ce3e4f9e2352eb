/*
 * Each constructor puts the text into one heap block, which copies share through a shared_ptr; the
 * last release runs the zeroing destructor.
 */
#include "host/store/key_text.h"

#include <sodium.h>

namespace lr {

/// The one copy of the text: wiped before its memory is given back.
struct KeyText::Text {
    explicit Text(std::string_view t) : text(t) {}
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { sodium_memzero(text.data(), text.size()); }
    std::string text;
};

KeyText::KeyText(const char* text) {
    if (text != nullptr) text_ = std::make_shared<const Text>(std::string_view(text));
}

KeyText::KeyText(std::string_view text) : text_(std::make_shared<const Text>(text)) {}

KeyText::KeyText(const std::string& text) : KeyText(std::string_view(text)) {}

KeyText::KeyText(std::string&& text) : KeyText(std::string_view(text)) {
    // Wiped before clear(), which sets the size to zero and would leave this call nothing to
    // cover.
    sodium_memzero(text.data(), text.size());
    text.clear();
}

std::string_view KeyText::view() const { return text_ ? std::string_view(text_->text) : ""; }

bool operator==(const KeyText& key, const std::optional<std::string>& text) {
    // Presence is compared first, so an empty text that was given still differs from nullopt.
    if (!key.has_value() || !text) return key.has_value() == text.has_value();
    return key.view() == *text;
}

} // namespace lr
