// Global allocations (zero-initialised on request) and private heaps.
#pragma once

#include "plat/base.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

using HHEAP = HANDLE;

extern "C" {
// A fixed block; GMEM_ZEROINIT zero-fills it. Fails with ERROR_NOT_ENOUGH_MEMORY.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success, the block on failure (as Windows does).
HGLOBAL GlobalFree(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);

// A private heap: every block is freed when the heap is destroyed.
HHEAP HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
BOOL HeapDestroy(HHEAP heap);
LPVOID HeapAlloc(HHEAP heap, DWORD flags, SIZE_T bytes);
BOOL HeapFree(HHEAP heap, DWORD flags, LPVOID block);
SIZE_T HeapSize(HHEAP heap, DWORD flags, LPCVOID block);
}

namespace plat {
// A zero-filled block whose every byte lies below 2 GB, so that its address
// passes through a signed 32-bit result; null when no such memory can be
// had. Only LowFree releases it.
void *LowAlloc(SIZE_T bytes);
void LowFree(void *block);
// For tests of the paths that find no memory: after `succeed` more
// GlobalAlloc calls of the process, the next `failures` (-1: all) fail
// with ERROR_NOT_ENOUGH_MEMORY; `succeed` -1 switches the failures off.
void GlobalAllocFailAfter(long succeed, long failures);
}  // namespace plat
