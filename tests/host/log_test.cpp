/*
 * Checks that a log keeps its newest lines up to a set capacity and that text from outside cannot
 * break a line. The first tests write numbered lines past the capacity and read back what stays,
 * oldest first, also after a clear. The later ones give safeLine control characters, ill-formed
 * UTF-8 and overlong text, and compare the result byte for byte. The same inputs also go through
 * Log::write, which must store what safeLine returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/log.h"

namespace lr {
namespace {

// Copies the lines through their iterators into a plain vector, so that they can be compared with
// an expected list in one go.
std::vector<std::string> kept(const Log& log) { return {log.lines().begin(), log.lines().end()}; }

struct LogCase {
    size_t capacity;
    int written;
    std::vector<std::string> expected; // oldest first
};
class LogKeepsTheNewest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogKeepsTheNewest, OldestFirstAfterWrappingRound) {
    Log log;
    // Set before the first write, so the limit holds from the start.
    log.capacity = GetParam().capacity;
    for (int i = 1; i <= GetParam().written; ++i)
        log.write("line " + std::to_string(i));
    EXPECT_EQ(kept(log), GetParam().expected);
    // ASSERT, because the loop below indexes up to the expected size and must not run past the end
    // of a shorter log.
    ASSERT_EQ(log.lines().size(), GetParam().expected.size());
    // Indexing is checked apart from the iterators: both must start at the oldest line kept,
    // wherever it is stored.
    for (size_t i = 0; i < GetParam().expected.size(); ++i)
        EXPECT_EQ(log.lines()[i], GetParam().expected[i]);
    // back() needs at least one line, and the case with nothing written has none.
    if (!log.lines().empty()) {
        EXPECT_EQ(log.lines().back(), GetParam().expected.back());
    }
}
// Empty, partly full, exactly full, one past full, and well past it: 8 lines into room for 3 leave
// 6, 7 and 8. A capacity of 1 keeps just the last line.
INSTANTIATE_TEST_SUITE_P(Host, LogKeepsTheNewest,
                         ::testing::Values(LogCase{3, 0, {}}, LogCase{3, 2, {"line 1", "line 2"}},
                                           LogCase{3, 3, {"line 1", "line 2", "line 3"}},
                                           LogCase{3, 4, {"line 2", "line 3", "line 4"}},
                                           LogCase{3, 8, {"line 6", "line 7", "line 8"}},
                                           LogCase{1, 5, {"line 5"}}));

TEST(Log, ClearedLogStartsAgainAndErrorsArePrefixed) {
    Log log;
    log.capacity = 2;
    // Five lines into room for two, so the log has already dropped lines when it is cleared.
    for (int i = 0; i < 5; ++i)
        log.write("old");
    log.clear();
    EXPECT_TRUE(log.lines().empty());
    log.write("new");
    log.error("broken");
    log.write("last");
    // Three lines were written after the clear, so "new" has been pushed out; an error takes up a
    // place like any other line.
    EXPECT_EQ(kept(log), (std::vector<std::string>{"error: broken", "last"}));
}

// Outside text in a log line: each line stays one printable line of well-formed UTF-8, whatever
// bytes the text brought, and a line too long is cut where a character ends.
struct SafeCase {
    const char* what;
    std::string in;
    std::string out;
};

TEST(Log, LinesQuotingOutsideTextAreKeptSafe) {
    // U+FFFD, the replacement character, in UTF-8.
    const std::string fffd = "\xef\xbf\xbd";
    // Some literals are split because a \x escape takes in all the hex digits that follow: "\x01b"
    // would be one character. The NUL case gives its length, or the string would end at the NUL.
    // Bytes that cannot belong together are replaced one by one, so the surrogate's three bytes
    // give three marks, while \xe2\x82, a good start that is merely cut short, gives one.
    const std::vector<SafeCase> cases = {
        {"plain text", "prefs: moved aside", "prefs: moved aside"},
        {"a forged second line", "open https://a\nplatform: open link https://b",
         "open https://a\\nplatform: open link https://b"},
        {"tab and carriage return", "a\tb\rc", "a\\tb\\rc"},
        {"other control characters",
         std::string("a\x01"
                     "b\x1b[31mc\x7f"),
         "a\\u0001b\\u001b[31mc\\u007f"},
        {"a NUL byte", std::string("a\0b", 3), "a\\u0000b"},
        {"the last printable character, a DEL after it", "a~\x7f", "a~\\u007f"},
        {"a control character at the end of a long line", std::string(300, 'a') + "\x1f",
         std::string(300, 'a') + "\\u001f"},
        {"C1 controls and line separators",
         "a\xc2\x85"
         "b\xe2\x80\xa8"
         "c",
         "a\\u0085b\\u2028c"},
        {"a byte that starts nothing", "ab\xc3(", "ab" + fffd + "("},
        {"a stray continuation byte", "a\x80z", "a" + fffd + "z"},
        {"an overlong slash", "\xc0\xaf", fffd + fffd},
        {"a surrogate", "\xed\xa0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a sequence cut short at the end", "ok \xe2\x82", "ok " + fffd},
        {"well-formed characters stay", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(safeLine(c.in), c.out);
        Log log;
        log.write(c.in);
        EXPECT_EQ(log.lines().back(), c.out);
    }
}

TEST(Log, ALongLineIsCutWhereACharacterEnds) {
    struct Cut {
        std::string in;
        std::string kept; // before the "..."
    };
    // The 498s depend on kMaxLogLine and must change with it: 498 two-byte characters and the dots
    // take 999 bytes, and one more character would make 1001.
    const std::vector<Cut> cases = {
        {std::string(kMaxLogLine, 'a'), std::string(kMaxLogLine, 'a')}, // fits: not cut
        {std::string(kMaxLogLine + 1, 'a'), std::string(kMaxLogLine - 3, 'a') + "..."},
        // Two-byte characters: the cut falls between two of them, never inside one.
        {[] {
             std::string s;
             for (int i = 0; i < 600; ++i)
                 s += "\xc3\xa9";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 498; ++i)
                 s += "\xc3\xa9";
             return s + "...";
         }()},
        // Escapes count at their written length and are never split.
        {std::string(600, '\n'),
         [] {
             std::string s;
             for (int i = 0; i < 498; ++i)
                 s += "\\n";
             return s + "...";
         }()},
    };
    // The limit includes the three dots.
    for (const auto& c : cases) {
        const std::string got = safeLine(c.in);
        EXPECT_LE(got.size(), kMaxLogLine);
        EXPECT_EQ(got, c.kept);
    }
    // Lines of several messages keep their breaks, each made safe on its own.
    EXPECT_EQ(safeLines("one\ttwo\nthree\xff"), "one\\ttwo\nthree\xef\xbf\xbd");
}

} // namespace
} // namespace lr
