// Blocks below 2 GB: mappings asked for in the low address range (with the
// kernel's 32-bit flag where the machine has one, else by hint), checked
// after the fact, and each carrying its mapped size in front of it. A few
// given-back mappings are kept for the next blocks of their size: a fresh
// low mapping costs the kernel new page tables at a new place each time,
// and a caller that asks for a block per call (the capability record)
// would pay that on every call.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>

#include "plat/memory.h"

namespace {

constexpr uintptr_t kLimit = uintptr_t(1) << 31;
constexpr SIZE_T kHeader = 16;

struct LowHeader {
  SIZE_T mapped;
  uint64_t magic;
};
constexpr uint64_t kLowMagic = 0x564f524e4c4f5721ull;  // "VORNLOW!"

constexpr int kKept = 4;

// Mappings given back and kept for reuse (their headers carry no magic, so
// a second LowFree of one does nothing).
struct KeptMappings {
  std::mutex lock;
  void *blocks[kKept] = {};
  int count = 0;
};

KeptMappings &Kept() {
  static KeptMappings *kept = new KeptMappings;  // never destroyed: blocks may be freed at exit
  return *kept;
}

// A kept mapping of exactly `mapped` bytes, cleared, or null.
void *TakeKept(SIZE_T mapped) {
  KeptMappings &k = Kept();
  void *block = nullptr;
  {
    std::lock_guard<std::mutex> guard(k.lock);
    for (int i = 0; i < k.count; ++i) {
      if (static_cast<LowHeader *>(k.blocks[i])->mapped != mapped) continue;
      block = k.blocks[i];
      k.blocks[i] = k.blocks[--k.count];
      break;
    }
  }
  if (block) std::memset(block, 0, mapped);
  return block;
}

bool Keep(void *block) {
  KeptMappings &k = Kept();
  std::lock_guard<std::mutex> guard(k.lock);
  if (k.count == kKept) return false;
  k.blocks[k.count++] = block;
  return true;
}

bool Below(void *start, SIZE_T bytes) { return uintptr_t(start) + bytes <= kLimit; }

void *MapLow(SIZE_T bytes) {
#if defined(__x86_64__) && defined(MAP_32BIT)
  void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (block != MAP_FAILED) {
    if (Below(block, bytes)) return block;
    munmap(block, bytes);
  }
#endif
  // A hint is only a wish: try a few places and keep what lands low.
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  for (uintptr_t hint = uintptr_t(1) << 28; hint + bytes <= kLimit; hint += uintptr_t(1) << 26) {
    void *block = mmap(reinterpret_cast<void *>(hint & ~(page - 1)), bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) continue;
    if (Below(block, bytes)) return block;
    munmap(block, bytes);
  }
  return nullptr;
}

}  // namespace

namespace plat {

void *LowAlloc(SIZE_T bytes) {
  if (bytes == 0 || bytes > kLimit) return nullptr;
  const SIZE_T page = SIZE_T(sysconf(_SC_PAGESIZE));
  const SIZE_T mapped = (bytes + kHeader + page - 1) / page * page;
  void *block = TakeKept(mapped);
  if (!block) block = MapLow(mapped);
  if (!block) return nullptr;
  // Anonymous mappings come zero-filled, kept ones are cleared.
  auto *header = static_cast<LowHeader *>(block);
  header->mapped = mapped;
  header->magic = kLowMagic;
  return static_cast<char *>(block) + kHeader;
}

void LowFree(void *block) {
  if (!block) return;
  auto *header = reinterpret_cast<LowHeader *>(static_cast<char *>(block) - kHeader);
  if (header->magic != kLowMagic) return;
  header->magic = 0;
  if (!Keep(header)) munmap(header, header->mapped);
}

}  // namespace plat
