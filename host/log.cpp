#include "host/log.h"

#include <cstdio>

namespace lr {

void LogLines::push(std::string_view line, size_t capacity) {
    if (capacity == 0) capacity = 1;
    if (count_ < ring_.size()) {
        // Room left in the slots already made (after a clear, or a ring not yet full).
        ring_[(head_ + count_) % ring_.size()].assign(line);
        ++count_;
        return;
    }
    if (ring_.size() < capacity && head_ == 0) {
        ring_.emplace_back(line);
        ++count_;
        return;
    }
    // Full: the newest line takes the oldest one's slot.
    ring_[head_].assign(line);
    head_ = (head_ + 1) % ring_.size();
    while (count_ > capacity) { // the capacity was lowered: drop the oldest
        head_ = (head_ + 1) % ring_.size();
        --count_;
    }
}

void Log::write(std::string_view line) {
    lines_.push(line, capacity);
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::error(std::string_view line) {
    std::string s = "error: ";
    s += line;
    write(s);
}
} // namespace lr
