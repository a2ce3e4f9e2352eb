#include "host/log.h"

#include <cstdio>

namespace lr {
void Log::write(std::string_view line) {
    if (lines_.size() >= capacity) lines_.pop_front();
    lines_.emplace_back(line);
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
void Log::error(std::string_view line) {
    std::string s = "error: ";
    s += line;
    write(s);
}
} // namespace lr
