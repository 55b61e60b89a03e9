// Owner-drawn list entries kept as pixels per context (drawn_cell_memo.h).
#include "ui/framework/drawn_cell_memo.h"

#include <cstring>
#include <new>
#include <vector>

#include "ui/framework/picture_source.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// A list of sixteen presets on two or three lists at once, with room.
constexpr size_t kMostEntries = 64;

struct Entry {
  UINT list = 0;
  UINT slot = 0;
  std::vector<uint8_t> key;
  size_t headBytes = 0;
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

Entry *Find(DrawnCells *cells, UINT list, UINT slot) {
  for (Entry *e : cells->entries)
    if (e->list == list && e->slot == slot) return e;
  return nullptr;
}

// The entry of (list, slot), made or taken over from the one used longest
// ago; null when memory is short.
Entry *Place(DrawnCells *cells, UINT list, UINT slot) {
  if (Entry *e = Find(cells, list, slot)) return e;
  if (cells->entries.size() < kMostEntries) {
    auto *e = new (std::nothrow) Entry;
    if (!e) return nullptr;
    cells->entries.push_back(e);
    e->list = list;
    e->slot = slot;
    return e;
  }
  Entry *oldest = cells->entries.front();
  for (Entry *e : cells->entries)
    if (e->used < oldest->used) oldest = e;
  oldest->list = list;
  oldest->slot = slot;
  oldest->key.clear();
  oldest->reads.reset();
  return oldest;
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
  DrawnCells *cells = dc ? CellsOf(context, false) : nullptr;
  Entry *e = cells ? Find(cells, list, slot) : nullptr;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!e || !e->dc || e->key.empty() || e->width != w || e->height != h || !e->Matches(key)) return false;
  if (!PictureExactColours(dc)) return false;
  if (e->reads && !plat::ChangeStampsReuse(e->reads.get())) return false;
  e->used = ++cells->clock;
  return BitBlt(dc, rect.left, rect.top, w, h, e->dc, 0, 0, SRCCOPY) != FALSE;
}

void DrawnCellKeep(DriverContext *context, UINT list, UINT slot, const DrawnCellKey &key, HDC dc, const RECT &rect,
                   plat::ChangeStamps *reads) {
  plat::ChangeStampsHeld held(reads);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!dc || w <= 0 || h <= 0 || !PictureExactColours(dc) || !Unclipped(dc, rect)) return;
  DrawnCells *cells = CellsOf(context, true);
  Entry *e = cells ? Place(cells, list, slot) : nullptr;
  if (!e) return;
  e->key.clear();
  if (!e->dc || e->width != w || e->height != h) {
    e->FreePixels();
    e->dc = CreateCompatibleDC(dc);
    e->bitmap = e->dc ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    e->old = e->bitmap ? SelectObject(e->dc, e->bitmap) : nullptr;
    if (!e->old) {
      e->FreePixels();
      return;
    }
    e->width = w;
    e->height = h;
  }
  if (!BitBlt(e->dc, 0, 0, w, h, dc, rect.left, rect.top, SRCCOPY)) return;
  const auto *head = static_cast<const uint8_t *>(key.head);
  const auto *tail = static_cast<const uint8_t *>(key.tail);
  e->key.reserve(key.headBytes + key.tailBytes);
  if (key.headBytes) e->key.insert(e->key.end(), head, head + key.headBytes);
  if (key.tailBytes) e->key.insert(e->key.end(), tail, tail + key.tailBytes);
  e->headBytes = key.headBytes;
  e->reads = std::move(held);
  e->used = ++cells->clock;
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
