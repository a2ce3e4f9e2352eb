#pragma once
// The debug log: lines kept in memory (the last few thousand), optionally echoed to stderr.
// Every line is kept in a safe form, whatever outside text (file contents, names, links) it
// quotes: one line of well-formed UTF-8, control characters escaped, its length capped.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// Longest line the log keeps, in bytes; a longer one is cut and ends in "...".
inline constexpr size_t kMaxLogLine = 1000;

/// Writes `text` into `out` (replacing what it held) as one printable line: newlines, tabs and
/// other control characters (C0, DEL, C1, the line and paragraph separators) are written as
/// escapes (\n, \t, \r, \u00XX, \u2028), each ill-formed UTF-8 sequence as U+FFFD, and a
/// text longer than `maxBytes` is cut at a character boundary and ends in "...". `out` keeps
/// its buffer, so a line that fits makes no allocation.
void assignSafeLine(std::string& out, std::string_view text, size_t maxBytes = kMaxLogLine);
/// The same, as a new string.
std::string safeLine(std::string_view text, size_t maxBytes = kMaxLogLine);
/// A text of several messages, one a line (the problems of a scene file): each line made safe
/// on its own, the line breaks between them kept.
std::string safeLines(std::string_view text, size_t maxBytes = kMaxLogLine);

/// The kept lines, oldest first. A full log writes each new line over the oldest one, in that
/// line's own buffer, so a game that logs while it plays stops allocating once the log is full.
class LogLines {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;
        const_iterator() = default;
        const_iterator(const LogLines* lines, size_t i) : lines_(lines), i_(i) {}
        reference operator*() const { return (*lines_)[i_]; }
        pointer operator->() const { return &(*lines_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator t = *this;
            ++i_;
            return t;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

      private:
        const LogLines* lines_ = nullptr;
        size_t i_ = 0;
    };

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// Line `i`, 0 the oldest kept.
    const std::string& operator[](size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
    const std::string& front() const { return (*this)[0]; }
    const std::string& back() const { return (*this)[count_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

  private:
    friend class Log;
    void push(std::string_view line, size_t capacity);
    void clear() {
        head_ = 0;
        count_ = 0;
    }
    std::vector<std::string> ring_; // grows to the capacity, then is written round
    size_t head_ = 0;               // slot of the oldest line
    size_t count_ = 0;
};

class Log {
  public:
    /// The ring's list is made at its full length at once: the lines written while a level
    /// plays (a steering offset a frame) never grow it.
    Log() { lines_.ring_.reserve(capacity); }
    void write(std::string_view line);
    void error(std::string_view line);
    const LogLines& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    bool echo = false;
    size_t capacity = 2000;

  private:
    LogLines lines_;
};
} // namespace lr
