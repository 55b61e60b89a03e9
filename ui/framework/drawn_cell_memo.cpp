// Owner-drawn list entries and windows kept as pixels per context
// (drawn_cell_memo.h).
#include "ui/framework/drawn_cell_memo.h"

#include <cstring>
#include <new>
#include <vector>

#include "ui/framework/picture_source.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Lists of sixteen presets on two or three lists at once and a page's tray
// lines, with room.
constexpr size_t kMostEntries = 128;

// Whose pixels an entry holds: entry `slot` of list `list`, or the client
// area of `window` (no list entry has one).
struct Owner {
  HWND window = nullptr;
  UINT list = 0;
  UINT slot = 0;
  bool operator==(const Owner &) const = default;
};

struct Entry {
  Owner owner;
  std::vector<uint8_t> key;
  size_t headBytes = 0;
  std::vector<uint8_t> beside;
  plat::ChangeStampsHeld reads;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int width = 0;
  int height = 0;
  uint64_t used = 0;

  Entry() = default;
  Entry(const Entry &) = delete;
  Entry &operator=(const Entry &) = delete;
  ~Entry() { FreePixels(); }
  void FreePixels() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    old = nullptr;
  }
  bool Matches(const DrawnCellKey &k) const {
    return headBytes == k.headBytes && key.size() == k.headBytes + k.tailBytes &&
           (k.headBytes == 0 || std::memcmp(key.data(), k.head, k.headBytes) == 0) &&
           (k.tailBytes == 0 || std::memcmp(key.data() + k.headBytes, k.tail, k.tailBytes) == 0);
  }
};

struct DrawnCells {
  std::vector<Entry *> entries;
  uint64_t clock = 0;
  ~DrawnCells() {
    for (Entry *e : entries) delete e;
  }
};

DrawnCells *CellsOf(DriverContext *context, bool make) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return nullptr;
  if (!ui->drawnCells && make) ui->drawnCells = new (std::nothrow) DrawnCells;
  return static_cast<DrawnCells *>(ui->drawnCells);
}

Entry *Find(DrawnCells *cells, const Owner &owner) {
  for (Entry *e : cells->entries)
    if (e->owner == owner) return e;
  return nullptr;
}

// The entry of the owner, made or taken over from the one used longest
// ago, its key cleared until its pixels are in; null when memory is short.
Entry *Place(DrawnCells *cells, const Owner &owner) {
  Entry *e = Find(cells, owner);
  if (!e && cells->entries.size() < kMostEntries) {
    e = new (std::nothrow) Entry;
    if (!e) return nullptr;
    cells->entries.push_back(e);
  } else if (!e) {
    e = cells->entries.front();
    for (Entry *other : cells->entries)
      if (other->used < e->used) e = other;
    e->reads.reset();
  }
  e->owner = owner;
  e->key.clear();
  return e;
}

// Gives the entry pixels of w x h made for the DC, in full colours; false
// (none held) when they cannot be made.
bool Size(Entry *e, HDC dc, int w, int h) {
  if (e->dc && e->width == w && e->height == h) return true;
  e->FreePixels();
  e->dc = CreateCompatibleDC(dc);
  e->bitmap = e->dc ? CreateCompatibleBitmap(dc, w, h) : nullptr;
  BITMAP held{};
  // Only a bitmap of full colours gives back the pixels drawn into it.
  if (e->bitmap && GetObjectW(e->bitmap, sizeof held, &held) && held.bmBitsPixel == 32)
    e->old = SelectObject(e->dc, e->bitmap);
  if (!e->old) {
    e->FreePixels();
    return false;
  }
  e->width = w;
  e->height = h;
  return true;
}

// Keeps the key's bytes and the bytes beside the entry's pixels now in.
void Seal(DrawnCells *cells, Entry *e, const DrawnCellKey &key, const void *beside, size_t besideBytes) {
  const auto *head = static_cast<const uint8_t *>(key.head);
  const auto *tail = static_cast<const uint8_t *>(key.tail);
  e->key.reserve(key.headBytes + key.tailBytes);
  if (key.headBytes) e->key.insert(e->key.end(), head, head + key.headBytes);
  if (key.tailBytes) e->key.insert(e->key.end(), tail, tail + key.tailBytes);
  e->headBytes = key.headBytes;
  const auto *kept = static_cast<const uint8_t *>(beside);
  e->beside.assign(kept, kept + besideBytes);
  e->used = ++cells->clock;
}

// The owner's entry kept under the key at w x h with its files unchanged,
// marked used; null when it must be drawn.
Entry *Kept(DriverContext *context, const Owner &owner, const DrawnCellKey &key, int w, int h) {
  DrawnCells *cells = CellsOf(context, false);
  Entry *e = cells ? Find(cells, owner) : nullptr;
  if (!e || !e->dc || e->key.empty() || e->width != w || e->height != h || !e->Matches(key)) return nullptr;
  if (e->reads && !plat::ChangeStampsReuse(e->reads.get())) return nullptr;
  e->used = ++cells->clock;
  return e;
}

// The whole rectangle lies inside what the DC shows, so that every pixel
// read back is one the drawing wrote.
bool Unclipped(HDC dc, const RECT &rect) {
  RECT box{}, inside{};
  return GetClipBox(dc, &box) == SIMPLEREGION && IntersectRect(&inside, &box, &rect) && EqualRect(&inside, &rect);
}

}  // namespace

uint64_t DrawnCellDcFont(HDC dc) { return DrawnCellBits(GetCurrentObject(dc, OBJ_FONT)); }

bool DrawnCellShow(DriverContext *context, UINT list, UINT slot, const DrawnCellKey &key, HDC dc, const RECT &rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  Entry *e = dc && PictureExactColours(dc) ? Kept(context, {nullptr, list, slot}, key, w, h) : nullptr;
  return e && BitBlt(dc, rect.left, rect.top, w, h, e->dc, 0, 0, SRCCOPY) != FALSE;
}

void DrawnCellKeep(DriverContext *context, UINT list, UINT slot, const DrawnCellKey &key, HDC dc, const RECT &rect,
                   plat::ChangeStamps *reads) {
  plat::ChangeStampsHeld held(reads);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!dc || w <= 0 || h <= 0 || !PictureExactColours(dc) || !Unclipped(dc, rect)) return;
  DrawnCells *cells = CellsOf(context, true);
  Entry *e = cells ? Place(cells, {nullptr, list, slot}) : nullptr;
  if (!e || !Size(e, dc, w, h) || !BitBlt(e->dc, 0, 0, w, h, dc, rect.left, rect.top, SRCCOPY)) return;
  e->reads = std::move(held);
  Seal(cells, e, key, nullptr, 0);
}

bool DrawnCellShowWindow(DriverContext *context, HWND window, const DrawnCellKey &key, HDC dc, SIZE size,
                         void *beside, size_t besideBytes) {
  Entry *e = dc ? Kept(context, {window, 0, 0}, key, size.cx, size.cy) : nullptr;
  if (!e) return false;
  BitBlt(dc, 0, 0, size.cx, size.cy, e->dc, 0, 0, SRCCOPY);
  if (besideBytes && besideBytes == e->beside.size()) std::memcpy(beside, e->beside.data(), besideBytes);
  return true;
}

bool DrawnCellComposeWindow(DriverContext *context, HWND window, const DrawnCellKey &key, HDC dc, SIZE size,
                            void (*draw)(HDC canvas, void *arg), void *arg, const void *beside,
                            size_t besideBytes) {
  if (!dc || size.cx <= 0 || size.cy <= 0) return false;
  DrawnCells *cells = CellsOf(context, true);
  Entry *e = cells ? Place(cells, {window, 0, 0}) : nullptr;
  if (!e) return false;
  // A DC fresh from its making: what drew last may have left it otherwise.
  e->FreePixels();
  e->reads.reset();
  if (!Size(e, dc, size.cx, size.cy)) return false;
  e->used = ++cells->clock;
  draw(e->dc, arg);
  BitBlt(dc, 0, 0, size.cx, size.cy, e->dc, 0, 0, SRCCOPY);
  Seal(cells, e, key, beside, besideBytes);
  return true;
}

size_t DrawnCellCount(DriverContext *context) {
  DrawnCells *cells = CellsOf(context, false);
  size_t n = 0;
  if (cells)
    for (const Entry *e : cells->entries) n += !e->key.empty() && e->dc;
  return n;
}

void DrawnCellsFree(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || !ui->drawnCells) return;
  delete static_cast<DrawnCells *>(ui->drawnCells);
  ui->drawnCells = nullptr;
}
