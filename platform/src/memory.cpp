#include "plat/memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// Each global block carries its size in a header in front of it, so that
// GlobalSize and GlobalReAlloc need no table.
struct alignas(16) BlockHeader {
  SIZE_T size;
  uint64_t magic;
};
constexpr uint64_t kGlobalMagic = 0x564f524e474c4f42ull;  // "VORNGLOB"

BlockHeader *HeaderOf(void *block) {
  if (!block) return nullptr;
  auto *h = static_cast<BlockHeader *>(block) - 1;
  return h->magic == kGlobalMagic ? h : nullptr;
}

struct Heap {
  std::mutex lock;
  std::unordered_map<void *, SIZE_T> blocks;
  SIZE_T maximum = 0;
  SIZE_T used = 0;
};

}  // namespace

extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void *raw = (flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(BlockHeader) + bytes) : std::malloc(sizeof(BlockHeader) + bytes);
  if (!raw) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto *h = static_cast<BlockHeader *>(raw);
  h->size = bytes;
  h->magic = kGlobalMagic;
  return h + 1;
}

extern "C" HGLOBAL GlobalFree(HGLOBAL block) {
  if (!block) return nullptr;
  BlockHeader *h = HeaderOf(block);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  h->magic = 0;
  std::free(h);
  return nullptr;
}

extern "C" SIZE_T GlobalSize(HGLOBAL block) {
  BlockHeader *h = HeaderOf(block);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return h->size;
}

extern "C" HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
  BlockHeader *h = HeaderOf(block);
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGLOBAL fresh = GlobalAlloc(flags, bytes);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, h->size < bytes ? h->size : bytes);
  GlobalFree(block);
  return fresh;
}

extern "C" HHEAP HeapCreate(DWORD, SIZE_T, SIZE_T maximumSize) {
  auto *heap = new (std::nothrow) Heap;
  if (!heap) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  heap->maximum = maximumSize;
  return heap;
}

extern "C" BOOL HeapDestroy(HHEAP handle) {
  auto *heap = static_cast<Heap *>(handle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (auto &b : heap->blocks) std::free(b.first);
  delete heap;
  return TRUE;
}

extern "C" LPVOID HeapAlloc(HHEAP handle, DWORD flags, SIZE_T bytes) {
  auto *heap = static_cast<Heap *>(handle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard<std::mutex> g(heap->lock);
  if (heap->maximum && heap->used + bytes > heap->maximum) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void *p = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  heap->blocks.emplace(p, bytes);
  heap->used += bytes;
  return p;
}

extern "C" BOOL HeapFree(HHEAP handle, DWORD, LPVOID block) {
  auto *heap = static_cast<Heap *>(handle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!block) return TRUE;
  std::lock_guard<std::mutex> g(heap->lock);
  auto it = heap->blocks.find(block);
  if (it == heap->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  heap->used -= it->second;
  std::free(it->first);
  heap->blocks.erase(it);
  return TRUE;
}

extern "C" SIZE_T HeapSize(HHEAP handle, DWORD, LPCVOID block) {
  auto *heap = static_cast<Heap *>(handle);
  if (!heap) return SIZE_T(-1);
  std::lock_guard<std::mutex> g(heap->lock);
  auto it = heap->blocks.find(const_cast<void *>(block));
  return it == heap->blocks.end() ? SIZE_T(-1) : it->second;
}
