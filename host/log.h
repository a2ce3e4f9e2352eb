#pragma once
// The debug log: lines kept in memory (the last few thousand), optionally echoed to stderr.
#include <deque>
#include <string>
#include <string_view>

namespace lr {
class Log {
  public:
    void write(std::string_view line);
    void error(std::string_view line);
    const std::deque<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    bool echo = false;
    size_t capacity = 2000;

  private:
    std::deque<std::string> lines_;
};
} // namespace lr
