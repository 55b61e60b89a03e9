// Surfaces and palettes of the engine. Handles are the engine's own
// records, kept in one process-wide set so that a stale or foreign handle
// is refused instead of followed.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "plat/engine_bitmap.h"
#include "plat/engine_device.h"

// C linkage leaves the names unmangled, and default visibility exports them even where a build
// hides symbols by default.
#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#define ENGINE_VISIBLE __attribute__((visibility("default")))

namespace {

// The record behind a handle: `object` is what EngLockSurface hands out, `facts` is what
// EngQuerySurface copies, so a property held in both must be set in both.
struct Surface {
  SURFOBJ object{};
  plat::EngSurfaceFacts facts{};
  // Null when the caller supplied the pixels and for a device surface; deleting the record then
  // frees no pixel memory.
  std::unique_ptr<BYTE[]> ownBits;
  int locks = 0;
};

struct Palette {
  plat::EngPaletteFacts facts{};
};

// Both maps are keyed by the record's own address, so a handle is looked up as a plain value
// before anything behind it is read. The mutex guards the maps, the counter and the records' facts
// and lock counts.
struct Objects {
  std::mutex lock;
  std::unordered_map<void *, std::unique_ptr<Surface>> surfaces;
  std::unordered_map<void *, std::unique_ptr<Palette>> palettes;
  ULONG nextUniq = 1;
};

Objects &Engine() {
  static Objects *objects = new Objects;  // lives for the process: detach code may still call in
  return *objects;
}

// Bytes of one row, rounded up to four bytes; 0 for a format we do not draw.
LONG RowBytes(ULONG format, LONG width) {
  const int64_t bits = plat::EngFormatBits(format);
  if (bits == 0 || width <= 0) return 0;
  const int64_t bytes = ((bits * width + 31) / 32) * 4;
  return bytes > INT32_MAX ? 0 : LONG(bytes);
}

// Takes ownership and publishes the surface, so the record must be filled in before the call. The
// map holds pointers, so a rehash moves no record and the handle stays good until
// EngDeleteSurface.
HSURF Register(std::unique_ptr<Surface> surface) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  surface->object.iUniq = engine.nextUniq++;
  // Read before the move below, which leaves `surface` null.
  HSURF handle = surface.get();
  surface->object.hsurf = handle;
  engine.surfaces.emplace(handle, std::move(surface));
  return handle;
}

// The surface of a handle, or null; the caller holds the lock.
Surface *Find(Objects &engine, HSURF handle) {
  auto it = engine.surfaces.find(handle);
  return it == engine.surfaces.end() ? nullptr : it->second.get();
}

}  // namespace

ENGINE_EXPORT HSURF EngCreateBitmap(SIZEL size, LONG stride, ULONG format, FLONG flags, void *bits) {
  // Asked before any check or allocation; a true answer looks to the caller like any other
  // failure, a null handle.
  if (plat::EngInjectedBitmapFailure()) return nullptr;
  const LONG row = RowBytes(format, size.cx);
  if (row == 0 || size.cy <= 0) return nullptr;
  if (stride == 0) stride = row;
  // Also turns away a negative stride before the unsigned multiplication below; row direction
  // comes from BMF_TOPDOWN alone.
  if (stride < row) return nullptr;
  const uint64_t total = uint64_t(stride) * uint64_t(size.cy);
  // The limit also lets `total` fit the 32-bit cjBits without loss.
  if (total > 0x40000000) return nullptr;  // no band of a page is near a gigabyte
  auto surface = std::make_unique<Surface>();
  if (bits == nullptr) {
    // Not zero-filled unless asked: the driver paints every band first.
    surface->ownBits.reset(new (std::nothrow) BYTE[total]);
    if (!surface->ownBits) return nullptr;
    if (!(flags & BMF_NOZEROINIT)) std::memset(surface->ownBits.get(), 0, total);
    bits = surface->ownBits.get();
  }
  SURFOBJ &o = surface->object;
  o.sizlBitmap = size;
  o.cjBits = ULONG(total);
  o.pvBits = bits;
  // Bottom-up rows run backwards through memory: with stride 32 and height 5, total is 160,
  // pvScan0 is bits + 128 and lDelta is -32, so row 4 lands on bits + 0. Scan pointer and step
  // must change together.
  o.lDelta = (flags & BMF_TOPDOWN) ? stride : -stride;
  o.pvScan0 = (flags & BMF_TOPDOWN) ? bits : static_cast<BYTE *>(bits) + total - stride;
  o.iBitmapFormat = format;
  o.iType = STYPE_BITMAP;
  o.fjBitmap = USHORT(flags & BMF_TOPDOWN);
  // The stride is kept positive here, with the direction as the separate last flag. The values are
  // positional and must follow the field order of EngSurfaceFacts.
  surface->facts = {STYPE_BITMAP, format, size, stride, 0, nullptr, false, (flags & BMF_TOPDOWN) != 0};
  return Register(std::move(surface));
}

ENGINE_EXPORT HSURF EngCreateDeviceSurface(DHSURF driverSurface, SIZEL size, ULONG format) {
  // RowBytes serves only as the check of format and width; a device surface has no pixel memory,
  // so its pvBits stays null and its stride 0.
  if (RowBytes(format, size.cx) == 0 || size.cy <= 0) return nullptr;
  auto surface = std::make_unique<Surface>();
  surface->object.dhsurf = driverSurface;
  surface->object.sizlBitmap = size;
  surface->object.iBitmapFormat = format;
  surface->object.iType = STYPE_DEVICE;
  surface->facts = {STYPE_DEVICE, format, size, 0, 0, nullptr, false, false};
  return Register(std::move(surface));
}

// The device goes into both the driver's object and the facts, the hooks into the facts alone. A
// refused call changes nothing, and a repeated one replaces the earlier values.
ENGINE_EXPORT BOOL EngAssociateSurface(HSURF handle, HDEV device, FLONG hooks) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  Surface *surface = Find(engine, handle);
  if (surface == nullptr || device == nullptr) return FALSE;
  surface->object.hdev = device;
  surface->facts.device = device;
  surface->facts.hooks = hooks;
  return TRUE;
}

ENGINE_EXPORT BOOL EngMarkBandingSurface(HSURF handle) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  Surface *surface = Find(engine, handle);
  if (surface == nullptr || surface->facts.kind != STYPE_BITMAP) return FALSE;
  surface->facts.banding = true;
  return TRUE;
}

// Erasing the entry destroys the record and any pixels it owns, so SURFOBJ pointers from
// EngLockSurface end here too. A second delete finds no entry and returns FALSE.
ENGINE_EXPORT BOOL EngDeleteSurface(HSURF handle) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  return engine.surfaces.erase(handle) ? TRUE : FALSE;
}

// The lock is a count, not exclusion: several callers may hold the same pointer, and the mutex is
// released on return.
ENGINE_EXPORT SURFOBJ *EngLockSurface(HSURF handle) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  Surface *surface = Find(engine, handle);
  if (surface == nullptr) return nullptr;
  ++surface->locks;
  return &surface->object;
}

ENGINE_EXPORT void EngUnlockSurface(SURFOBJ *object) {
  if (object == nullptr) return;
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  Surface *surface = Find(engine, object->hsurf);
  // The test keeps an unmatched unlock from taking the count below zero.
  if (surface != nullptr && surface->locks > 0) --surface->locks;
}

// PAL_INDEXED copies 1 to 256 colours, so the caller's array is not needed afterwards; PAL_BGR
// ignores count and colours. The three unnamed flags are not used.
ENGINE_EXPORT HPALETTE EngCreatePalette(ULONG mode, ULONG count, ULONG *colors, FLONG, FLONG, FLONG) {
  auto palette = std::make_unique<Palette>();
  palette->facts.mode = mode;
  if (mode == PAL_INDEXED) {
    if (colors == nullptr || count == 0 || count > 256) return nullptr;
    palette->facts.count = count;
    std::memcpy(palette->facts.colors, colors, count * sizeof(ULONG));
  } else if (mode != PAL_BGR) {
    return nullptr;
  }
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  // Taken while `palette` still owns the record; the move into the map empties it.
  auto handle = reinterpret_cast<HPALETTE>(palette.get());
  engine.palettes.emplace(reinterpret_cast<void *>(handle), std::move(palette));
  return handle;
}

ENGINE_EXPORT BOOL EngDeletePalette(HPALETTE handle) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  return engine.palettes.erase(reinterpret_cast<void *>(handle)) ? TRUE : FALSE;
}

namespace plat {

// Copies under the lock, so the caller gets a consistent snapshot that later calls do not alter.
// On false, `facts` is left untouched.
ENGINE_VISIBLE bool EngQuerySurface(HSURF handle, EngSurfaceFacts *facts) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  Surface *surface = Find(engine, handle);
  if (surface == nullptr || facts == nullptr) return false;
  *facts = surface->facts;
  return true;
}

ENGINE_VISIBLE bool EngQueryPalette(HPALETTE handle, EngPaletteFacts *facts) {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  auto it = engine.palettes.find(reinterpret_cast<void *>(handle));
  if (it == engine.palettes.end() || facts == nullptr) return false;
  *facts = it->second->facts;
  return true;
}

// Both sizes are read under one lock, so the sum belongs to a single moment.
ENGINE_VISIBLE size_t EngLiveObjects() {
  Objects &engine = Engine();
  std::lock_guard<std::mutex> guard(engine.lock);
  return engine.surfaces.size() + engine.palettes.size();
}

}  // namespace plat
