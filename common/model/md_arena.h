// The compiler's records live from their statement to the end of the
// compile and are dropped together: they are cut from a few large zeroed
// blocks instead of being allocated and freed one by one.
#pragma once

#include <cstddef>

struct MdArenaBlock;

struct MdArena {
  MdArenaBlock *blocks;  // newest first
  unsigned char *at;     // the next free byte of the newest block
  size_t left;           // bytes free after `at`
};

// A zero-filled piece of `size` bytes aligned for any record, or null when
// memory ran out. A record is never freed on its own.
void *MdArenaZeroed(MdArena *arena, size_t size);
// Frees every block; the arena is empty and ready again.
void MdArenaFree(MdArena *arena);
