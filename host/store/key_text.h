#pragma once
// The key as a setting gives it (LANERUSH_PREFS_KEY: 64 hex digits), before the store reads it.
// The text exists once: copies of the options that carry it share it rather than duplicate it,
// and it is wiped when the last of them lets go of it (reset(), or its end).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lr {

class KeyText {
  public:
    KeyText() = default;
    KeyText(const char* text);
    KeyText(std::string_view text);
    KeyText(const std::string& text);
    /// Takes the text and wipes `text`, which is left empty.
    KeyText(std::string&& text);

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    /// The text, empty when there is none.
    std::string_view view() const;
    /// Lets go of the text: the last holder wipes it.
    void reset() { text_.reset(); }

    /// Compares with a text that is no secret (a test's expectations); nullopt equals no text.
    friend bool operator==(const KeyText& key, const std::optional<std::string>& text);

  private:
    struct Text;
    std::shared_ptr<const Text> text_;
};

} // namespace lr
