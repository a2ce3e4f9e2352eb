#pragma once
// Where values and keys of a JSON text stand, so that a problem found in the parsed document
// can be told as FILE:LINE:COLUMN, the form editors jump to. The places are looked up only for
// the problems a file has, in one walk of its text: a sound scene costs nothing more to load.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// A line and column from 1 (columns count bytes, as the malformed-JSON messages do).
struct TextPlace {
    size_t line = 1;
    size_t column = 1;
};

/// A place in a document as a JSON pointer ("/objects/2/sprite/colour"): built a step at a time
/// while a walker goes down the parsed document.
class JsonPointer {
  public:
    JsonPointer() = default;
    /// The member `key` of the object this points at.
    JsonPointer operator/(std::string_view key) const;
    /// The item `index` of the list this points at.
    JsonPointer operator/(size_t index) const;
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

/// Finds, in one walk of a JSON text that parsed, where each of `pointers` stands: a member at
/// its key (the opening quote), an item or the whole document at the value's first character.
/// A pointer to nothing in the text (a member the file does not have) takes the place of the
/// nearest value above it that the text has.
std::map<std::string, TextPlace> placesOf(std::string_view text,
                                          const std::vector<std::string>& pointers);

/// "FILE:LINE:COLUMN: error: what" and the same with "warning:".
std::string placedProblem(const std::string& file, TextPlace at, bool error,
                          const std::string& what);

} // namespace lr
