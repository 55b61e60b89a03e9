/*
 * Provides the Windows global memory and private heap calls on top of malloc. A global block is
 * described by the header in front of it, while a heap records its blocks in a table under its own
 * lock, which lets it check a pointer and free what is left when it is destroyed. Tests can make
 * global allocations fail through shared counters; GlobalReAlloc is subject to them too because it
 * allocates through GlobalAlloc, but the heap calls do not consult them.
 */
#include "plat/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "plat/failure_injection.h"

namespace {

// Each global block carries its size in a header in front of it, so that
// GlobalSize and GlobalReAlloc need no table.
struct alignas(16) BlockHeader {
  // The bytes the caller asked for, without the header. The header takes 16 bytes, so the block
  // behind it stays aligned to 16 when malloc's result is.
  SIZE_T size;
  uint64_t magic;
};
constexpr uint64_t kGlobalMagic = 0x564f524e474c4f42ull;  // "VORNGLOB"

// Gives null for a null block or one without the mark. The bytes in front of the pointer are read
// to find out, so they must be readable.
BlockHeader *HeaderOf(void *block) {
  if (!block) return nullptr;
  auto *h = static_cast<BlockHeader *>(block) - 1;
  return h->magic == kGlobalMagic ? h : nullptr;
}

struct Heap {
  std::mutex lock;
  std::unordered_map<void *, SIZE_T> blocks;
  // 0 means no limit. The used count is the sum of the sizes in the table, so both change together
  // under the lock.
  SIZE_T maximum = 0;
  SIZE_T used = 0;
};

// The failures a test asked for; the flag keeps the lock off the usual path.
struct AllocFailures {
  std::atomic<bool> armed{false};
  std::mutex lock;
  // Negative means nothing is armed; the flag above mirrors this and is set again after each
  // change.
  long succeed = -1;
  long failures = 0;
};

AllocFailures &Failures() {
  static AllocFailures failures;
  return failures;
}

bool InjectedAllocFailure() {
  AllocFailures &f = Failures();
  if (!f.armed.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> g(f.lock);
  const bool fail = plat::InjectedFailureStep(f.succeed, f.failures);
  // Once the step has brought the counter below 0, later allocations return at the flag and no
  // longer take the lock.
  f.armed.store(f.succeed >= 0, std::memory_order_release);
  return fail;
}

}  // namespace

void plat::GlobalAllocFailAfter(long succeed, long failures) {
  AllocFailures &f = Failures();
  std::lock_guard<std::mutex> g(f.lock);
  f.succeed = succeed < 0 ? -1 : succeed;
  f.failures = failures;
  f.armed.store(f.succeed >= 0, std::memory_order_release);
}

extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // The bound of 2^40 bytes keeps the sum with the header from overflowing. It is tested first, so
  // an oversized request does not use up a step of the injected failures.
  if (bytes > (SIZE_T(1) << 40) || InjectedAllocFailure()) {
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

// As in Windows, null means success and the block itself comes back on failure.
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

// Always moves to a new block, so the old pointer is invalid after success; on failure the old
// block stays as it was. Shrinking 100 bytes to 40 copies 40, growing to 200 copies 100, and the
// rest is zero only with GMEM_ZEROINIT.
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

// Frees the blocks still in the table as well. The lock is not taken, as it dies with the heap, so
// no other thread may be using the heap by then.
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
  // The limit counts requested bytes only: with a maximum of 100 and 90 in use, a request for 20
  // is refused.
  if (heap->maximum && heap->used + bytes > heap->maximum) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A request for 0 bytes still allocates one, so null can only mean failure; the table records
  // the size as 0.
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
  // A pointer is freed only if this heap handed it out; one from another heap fails without being
  // touched.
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

// Failure is SIZE_T(-1) because 0 is a valid size; the last error is not set.
extern "C" SIZE_T HeapSize(HHEAP handle, DWORD, LPCVOID block) {
  auto *heap = static_cast<Heap *>(handle);
  if (!heap) return SIZE_T(-1);
  std::lock_guard<std::mutex> g(heap->lock);
  auto it = heap->blocks.find(const_cast<void *>(block));
  return it == heap->blocks.end() ? SIZE_T(-1) : it->second;
}
