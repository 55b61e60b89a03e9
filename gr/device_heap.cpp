// The device heap: a singly linked list of system allocations, newest
// first, so that disabling a device frees everything in one walk.
#include <cstdlib>
#include <new>

#include "gr_pdev.h"
#include "plat/failure_injection.h"

namespace {

// Ahead of the caller's bytes; the size keeps the caller's block aligned
// for any type.
struct alignas(std::max_align_t) BlockHead {
  BlockHead *older;
};

}  // namespace

GrHeap *GrHeapCreate() {
  auto *heap = static_cast<GrHeap *>(std::malloc(sizeof(GrHeap)));
  if (heap) *heap = GrHeap{nullptr, -1, 0};
  return heap;
}

void GrHeapFailAfter(GrHeap *heap, LONG succeed, LONG failures) {
  if (heap == nullptr) return;
  heap->SucceedFirst = succeed < 0 ? -1 : succeed;
  heap->Failures = failures;
}



void *GrHeapAlloc(GrHeap *heap, size_t size) {
  if (heap == nullptr || size > SIZE_MAX - sizeof(BlockHead) || plat::InjectedFailureStep(heap->SucceedFirst, heap->Failures)) return nullptr;
  auto *block = static_cast<BlockHead *>(std::malloc(sizeof(BlockHead) + size));
  if (block == nullptr) return nullptr;
  block->older = static_cast<BlockHead *>(heap->newest);
  heap->newest = block;
  return block + 1;
}

void GrHeapFree(GrHeap *heap, void *pointer) {
  if (heap == nullptr || pointer == nullptr) return;
  BlockHead *target = static_cast<BlockHead *>(pointer) - 1;
  auto **link = reinterpret_cast<BlockHead **>(&heap->newest);
  for (; *link; link = &(*link)->older) {
    if (*link == target) {
      *link = target->older;
      std::free(target);
      return;
    }
  }
}

void GrHeapDestroy(GrHeap *heap) {
  if (heap == nullptr) return;
  auto *block = static_cast<BlockHead *>(heap->newest);
  while (block) {
    BlockHead *older = block->older;
    std::free(block);
    block = older;
  }
  std::free(heap);
}
