// Keywords whose items have no slot in the image header, found by item id.
// The look-up is built when an image is relocated and dropped when it is
// freed; images are few, so they are kept in a short list under a lock. A
// block freed without MdImageFree and reused for another image is harmless:
// that image's relocation replaces the entry.
#include <mutex>
#include <vector>

#include "model/md_compile.h"
#include "model/md_index.h"
#include "model/model_image.h"

namespace {

struct Entry {
  const ModelImage *image;
  MdNumberIndex byItemId;  // item id -> first keyword of the list with it
};

// The list and the look-ups still in it are freed when the library that
// holds them is unloaded (or the process ends), so an unloaded library leaves
// nothing behind.
struct EntryList {
  std::vector<Entry> items;
  ~EntryList() {
    for (Entry &e : items) MdNumberIndexFree(&e.byItemId);
    gone = true;
  }
  // Set once the list is destroyed: a late caller then builds nothing and
  // finds nothing (the keyword list is walked instead).
  static inline bool gone = false;
};

std::mutex g_lock;
EntryList g_list;
std::vector<Entry> &g_entries = g_list.items;

void DropLocked(const ModelImage *image) {
  if (EntryList::gone) return;
  for (size_t i = 0; i < g_entries.size(); ++i) {
    if (g_entries[i].image != image) continue;
    MdNumberIndexFree(&g_entries[i].byItemId);
    g_entries.erase(g_entries.begin() + ptrdiff_t(i));
    return;
  }
}

}  // namespace

void MdImageItemIndexBuild(const ModelImage *image, const MdImUnslotted *unslotted, size_t count) {
  MdNumberIndex index{};
  // Sized at once: most keywords of a large model have no slot.
  bool ok = count <= UINT32_MAX && MdNumberIndexReserve(&index, uint32_t(count));
  for (size_t i = 0; i < count && ok; ++i)
    ok = MdNumberIndexAdd(&index, unslotted[i].itemId, reinterpret_cast<uintptr_t>(unslotted[i].keyword));
  std::lock_guard<std::mutex> hold(g_lock);
  DropLocked(image);
  // Without the look-up the keyword list is walked instead.
  if (!ok || EntryList::gone) {
    MdNumberIndexFree(&index);
    return;
  }
  try {
    g_entries.push_back({image, index});
  } catch (...) {
    MdNumberIndexFree(&index);
  }
}

void MdImageItemIndexDrop(const ModelImage *image) {
  std::lock_guard<std::mutex> hold(g_lock);
  DropLocked(image);
}

bool MdImageItemIndexFind(const ModelImage *image, uint16_t itemId, const MdImKeyword **keyword) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (EntryList::gone) return false;
  for (const Entry &e : g_entries) {
    if (e.image != image) continue;
    uint64_t found = 0;
    *keyword = MdNumberIndexFind(&e.byItemId, itemId, &found) ? reinterpret_cast<const MdImKeyword *>(found) : nullptr;
    return true;
  }
  return false;
}
