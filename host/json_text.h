#pragma once
// Reading JSON text that comes from outside the program (scenes, input scripts, the store file):
// nesting is limited, so nothing that walks a document recursively can run out of stack, and a
// number that does not fit a double is a reported problem rather than an exception.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lr {

/// Deepest nesting of lists and objects accepted in any JSON text the game reads.
inline constexpr size_t kMaxJsonDepth = 256;

/// Where and why a JSON text could not be read: line and column from 1, and a one-line reason
/// ("syntax error ...", "number out of range: 1e309", "nested deeper than 256 levels").
struct JsonProblem {
    size_t line = 1;
    size_t column = 1;
    std::string what;
};

/// Parses `text`; on failure returns nothing and fills `problem`. Never throws for bad input.
std::optional<nlohmann::json> parseJsonText(std::string_view text, JsonProblem& problem,
                                            size_t maxDepth = kMaxJsonDepth);

/// `text` in double quotes with quotes, backslashes and control characters escaped, so that a
/// name from a file can be put in a one-line message whatever it holds.
std::string quotedText(std::string_view text);

} // namespace lr
