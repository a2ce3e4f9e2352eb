#pragma once
// Memory for the small things a game makes and drops all the time while it plays (behaviours
// of spawned copies, timed-sequence frames): blocks given back are kept, by size, and handed
// out again, so spawning and removing in steady play costs no heap allocation.
//
// The kept blocks belong to the thread (the game thread), not to a game: they are plain memory
// with no game state in them, and are released when the thread ends. Sanitizer builds use the
// heap directly so that a use after removal is still caught.
#include <cstddef>

namespace lr::recycler {
/// A block of at least `bytes`, aligned for any ordinary type.
void* take(std::size_t bytes);
/// Gives back a block from take() with the same `bytes`.
void give(void* block, std::size_t bytes) noexcept;
/// Makes sure at least `count` blocks of `bytes` are kept ready (a scene load makes room for
/// the copies its templates will have), so that the first copies allocate nothing either.
void keepReady(std::size_t bytes, std::size_t count);
} // namespace lr::recycler
