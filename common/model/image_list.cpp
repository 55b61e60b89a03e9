// The process list of loaded model images. An image is listed under the
// full, normalised path of its data file, so that two drivers whose data
// files share a name in different folders never share a model, and every
// image, whatever its path, is freed at process detach.
#include <atomic>
#include <mutex>

#include "model/model_image.h"
#include "model/model_image_cache.h"
#include "plat/files.h"
#include "plat/wstr.h"

namespace {

struct ImageListEntry {
  ImageListEntry *next;
  uint16_t uses;  // always 1: images live until detach
  ModelImage *image;
  WString key;
  std::shared_ptr<const ItemDefaultsTable> defaults;  // worked out from the image, with it
  uint32_t defaultsAsked;  // times the table was asked for before it was kept
};

struct ImageList {
  uint32_t count = 0;
  ImageListEntry *first = nullptr;
  ImageListEntry *last = nullptr;
};

// The loader holds the settings lock, but a context created without it may
// load on another thread at the same time; the list guards itself.
std::mutex g_listLock;
ImageList g_list;
std::atomic<uint64_t> g_listGeneration{0};

bool KeyOf(LPCWSTR path, WString &key) {
  if (path == nullptr || path[0] == 0) return false;
  if (!plat::FullWinPath(path, key)) key = path;
  return true;
}

}  // namespace

const ModelImage *MdImageListFind(LPCWSTR dataFile) {
  WString key;
  if (!KeyOf(dataFile, key)) return nullptr;
  std::lock_guard<std::mutex> hold(g_listLock);
  for (ImageListEntry *e = g_list.first; e != nullptr; e = e->next)
    if (plat::EqualNoCase(e->key, key)) return e->image;
  return nullptr;
}

bool MdImageListAdd(ModelImage *image, LPCWSTR dataFile) {
  WString key;
  if (image == nullptr || !KeyOf(dataFile, key)) return false;
  auto *entry = new (std::nothrow) ImageListEntry{nullptr, 1, image, {}, {}, 0};
  if (entry == nullptr) return false;
  try {
    entry->key = std::move(key);
  } catch (...) {
    delete entry;
    return false;
  }
  std::lock_guard<std::mutex> hold(g_listLock);
  if (g_list.last != nullptr) g_list.last->next = entry;
  else g_list.first = entry;
  g_list.last = entry;
  ++g_list.count;
  return true;
}

namespace {

ImageListEntry *EntryOf(const ModelImage *image) {
  for (ImageListEntry *e = g_list.first; image != nullptr && e != nullptr; e = e->next)
    if (e->image == image) return e;
  return nullptr;
}

}  // namespace

std::shared_ptr<const ItemDefaultsTable> MdImageDefaultsTable(const ModelImage *image, bool *worthBuilding) {
  if (worthBuilding != nullptr) *worthBuilding = false;
  std::lock_guard<std::mutex> hold(g_listLock);
  ImageListEntry *e = EntryOf(image);
  if (e == nullptr) return nullptr;
  if (worthBuilding != nullptr && e->defaults == nullptr) {
    if (e->defaultsAsked < 2) ++e->defaultsAsked;
    *worthBuilding = e->defaultsAsked > 1;
  }
  return e->defaults;
}

std::shared_ptr<const ItemDefaultsTable> MdImageKeepDefaultsTable(const ModelImage *image,
                                                                  std::shared_ptr<const ItemDefaultsTable> table) {
  std::lock_guard<std::mutex> hold(g_listLock);
  ImageListEntry *e = EntryOf(image);
  if (e == nullptr) return nullptr;
  if (e->defaults == nullptr) e->defaults = std::move(table);
  return e->defaults;
}

void MdImageCacheFreeAll() {
  std::lock_guard<std::mutex> hold(g_listLock);
  for (ImageListEntry *e = g_list.first; e != nullptr;) {
    ImageListEntry *next = e->next;
    MdImageFree(e->image);
    delete e;
    e = next;
  }
  g_list = ImageList{};
  g_listGeneration.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t MdImageListGeneration() { return g_listGeneration.load(std::memory_order_acquire); }
