#include "model/md_arena.h"

#include <cstdlib>
#include <cstring>

struct MdArenaBlock {
  MdArenaBlock *next;
  size_t size;
};

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
// Blocks stay well below the size the C library would map afresh (and the
// kernel zero) for every compile.
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kLargest = 16 * 1024 * 1024;
// The block's own record, rounded up so that pieces after it stay aligned.
constexpr size_t kHead = (sizeof(MdArenaBlock) + kAlign - 1) / kAlign * kAlign;

}  // namespace

void *MdArenaZeroed(MdArena *arena, size_t size) {
  size = (size + kAlign - 1) / kAlign * kAlign;
  if (size == 0 || size > kLargest) return nullptr;
  if (size > arena->left) {
    // A record larger than a block gets a block of its own.
    size_t bytes = size > kBlock - kHead ? size + kHead : kBlock;
    // Pieces are zeroed as they are handed out, while their lines are about
    // to be written anyway: zeroing a whole block ahead would push them out
    // of the cache before use.
    auto *block = static_cast<MdArenaBlock *>(std::malloc(bytes));
    if (block == nullptr) return nullptr;
    block->next = arena->blocks;
    block->size = bytes;
    arena->blocks = block;
    arena->at = reinterpret_cast<unsigned char *>(block) + kHead;
    arena->left = bytes - kHead;
  }
  void *piece = arena->at;
  // Most records are a few lines long: zeroed in place rather than by a
  // call.
  if (size <= 64) {
    for (size_t at = 0; at < size; at += kAlign) std::memset(arena->at + at, 0, kAlign);
  } else {
    std::memset(piece, 0, size);
  }
  arena->at += size;
  arena->left -= size;
  return piece;
}

void MdArenaFree(MdArena *arena) {
  for (MdArenaBlock *block = arena->blocks; block != nullptr;) {
    MdArenaBlock *next = block->next;
    std::free(block);
    block = next;
  }
  *arena = {};
}
