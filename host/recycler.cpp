#include "host/recycler.h"

#include <array>
#include <new>

namespace lr::recycler {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 4096; // larger blocks come from the heap each time
constexpr std::size_t kClasses = kLargest / kGranule;

struct Free {
    Free* next;
};

// Trivially destructible, so that a block given back while the thread ends (after the keeper
// below is gone) still finds a valid `closed` flag and goes to the heap.
struct Lists {
    std::array<Free*, kClasses> heads;
    bool closed;
};
thread_local Lists lists{};

struct Keeper {
    ~Keeper() {
        for (Free*& head : lists.heads)
            while (head) {
                Free* f = head;
                head = f->next;
                ::operator delete(f);
            }
        lists.closed = true;
    }
};
thread_local Keeper keeper;

std::size_t classOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

} // namespace

void* take(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (!kRecycle || bytes > kLargest || lists.closed) return ::operator new(bytes);
    (void)&keeper; // makes sure the keeper of this thread exists
    Free*& head = lists.heads[classOf(bytes)];
    if (Free* f = head) {
        head = f->next;
        return f;
    }
    return ::operator new((classOf(bytes) + 1) * kGranule);
}

void give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (!kRecycle || bytes > kLargest || lists.closed) return ::operator delete(block);
    Free* f = static_cast<Free*>(block);
    Free*& head = lists.heads[classOf(bytes)];
    f->next = head;
    head = f;
}

void keepReady(std::size_t bytes, std::size_t count) {
    if (bytes == 0) bytes = 1;
    if (!kRecycle || bytes > kLargest || lists.closed) return;
    (void)&keeper;
    Free*& head = lists.heads[classOf(bytes)];
    std::size_t ready = 0;
    for (Free* f = head; f && ready < count; f = f->next)
        ++ready;
    for (; ready < count; ++ready) {
        Free* f = static_cast<Free*>(::operator new((classOf(bytes) + 1) * kGranule));
        f->next = head;
        head = f;
    }
}

} // namespace lr::recycler
