#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "host/json_text.h"

namespace lr {
namespace {

// The game reads a sound text without the spaces that separate nothing: whatever it drops,
// every text must read as the same document, or fail, exactly as the reader takes it as written.
class JsonTextReadsAsWritten : public ::testing::TestWithParam<std::string> {};
TEST_P(JsonTextReadsAsWritten, SameDocumentOrSameFailure) {
    const std::string& text = GetParam();
    const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
    JsonProblem problem;
    auto got = parseJsonText(text, problem);
    ASSERT_EQ(got.has_value(), !expected.is_discarded()) << text << ": " << problem.what;
    if (got) {
        EXPECT_EQ(*got, expected) << text;
    }
}
INSTANTIATE_TEST_SUITE_P(
    Host, JsonTextReadsAsWritten,
    ::testing::Values(
        // Spaces between the parts of numbers and words keep them apart.
        "[1 2]", "[1\n2]", "[tru e]", "[n ull]", "[1 e5]", "[- 1]", "[1 .5]", "[true false]",
        // Spaces beside brackets, separators and quotes.
        "\t\n[ -1 , 2.5e3 ,\r\n true ]\r\n", "{ \"a b\" : \" x \\\" y \" , \"c\" :null }",
        "[\"a\\\\\" , 1]", "[\"a\\\\\\\"b\" , 1]", "[\"\\\\\\\\\" , \" \"]", "[\"\\\"\"  ]",
        "{\"a\":[ [ ] , { } ]}", "[1 ,2]", "[1 ]", "[ ]",
        // A byte-order mark is skipped only as the very first character.
        "\xEF\xBB\xBF {}", " \xEF\xBB\xBF{}", " 1", "1 ",
        // Texts that fail wherever their spaces are.
        "", "   ", "[1]  x", "\"open  ", "[\"a\" \"b\"]", "{\"a\" 1}", "[1,]", "[\"tab\there\"]"));

TEST(JsonText, AProblemIsPlacedInTheTextAsWritten) {
    // The indentation dropped for reading does not move the place of a problem.
    JsonProblem problem;
    EXPECT_FALSE(parseJsonText("{\n    \"a\": 1,\n    \"b\": tru e\n}", problem));
    EXPECT_EQ(problem.line, 3u);
    EXPECT_EQ(problem.column, 13u); // the space where the word "tru" stops
    EXPECT_NE(problem.what.find("syntax error"), std::string::npos) << problem.what;
}

TEST(JsonText, NestingBeyondTheLimitIsRefusedWithItsPlace) {
    JsonProblem problem;
    std::string text = "\n  " + std::string(5, '[') + std::string(5, ']');
    EXPECT_TRUE(parseJsonText(text, problem, 5));
    text = "\n  " + std::string(6, '[') + std::string(6, ']');
    EXPECT_FALSE(parseJsonText(text, problem, 5));
    EXPECT_EQ(problem.line, 2u);
    EXPECT_EQ(problem.column, 8u);
    EXPECT_EQ(problem.what, "nested deeper than 5 levels");
}

} // namespace
} // namespace lr
