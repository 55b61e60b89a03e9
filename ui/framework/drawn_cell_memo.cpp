// Owner-drawn list entries and windows kept as pixels per context
// (drawn_cell_memo.h).
#include "ui/framework/drawn_cell_memo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ui/framework/picture_source.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Lists of sixteen presets on two or three lists at once and a page's tray
// lines, with room.
constexpr size_t kMostEntries = 128;
// The entries of one list mostly look alike (background, frame, often the
// same preview) and are drawn from settings that mostly agree: their pixels
// and their keys' tails are kept once and shared, each entry keeping only
// where it differs. One copy read by all stays in cache, where one per
// entry pushes the others, and the drawing's own data, out. An entry is
// compared with the latest few of its list's.
constexpr size_t kLatestShared = 4;
// 32-byte blocks of a key's tail: an entry shares a tail it differs from in
// at most a quarter of its bytes, and pixels it differs from in a box of at
// most half of them.
constexpr size_t kTailBlock = 32;

// Whose pixels an entry holds: entry `slot` of list `list`, or the client
// area of `window` (no list entry has one).
struct Owner {
  HWND window = nullptr;
  UINT list = 0;
  UINT slot = 0;
  bool operator==(const Owner &) const = default;
};

// Full-colour pixels on a memory DC of their own, with a copy to compare.
struct Look {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  std::vector<uint32_t> bits;  // top row first
  int width = 0;
  int height = 0;

  Look() = default;
  Look(const Look &) = delete;
  Look &operator=(const Look &) = delete;
  ~Look() {
    if (old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
  }
  // Takes the w x h pixels of `from` at (x, y); false when they cannot be
  // had exactly.
  bool Take(HDC from, int x, int y, int w, int h) {
    dc = CreateCompatibleDC(from);
    bitmap = dc ? CreateCompatibleBitmap(from, w, h) : nullptr;
    BITMAP held{};
    if (!bitmap || !GetObjectW(bitmap, sizeof held, &held) || held.bmBitsPixel != 32) return false;
    old = SelectObject(dc, bitmap);
    if (!old || !BitBlt(dc, 0, 0, w, h, from, x, y, SRCCOPY)) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bits.resize(size_t(w) * h);
    width = w;
    height = h;
    return GetDIBits(dc, bitmap, 0, UINT(h), bits.data(), &info, DIB_RGB_COLORS) == h;
  }
};

// The box where two looks of one size differ (empty when they do not).
RECT Difference(const Look &a, const Look &b) {
  RECT box{a.width, a.height, 0, 0};
  for (int y = 0; y < a.height; ++y) {
    const uint32_t *p = a.bits.data() + size_t(y) * a.width, *q = b.bits.data() + size_t(y) * a.width;
    if (std::memcmp(p, q, size_t(a.width) * 4) == 0) continue;
    int first = 0, last = a.width - 1;
    while (p[first] == q[first]) ++first;
    while (p[last] == q[last]) --last;
    box = RECT{std::min<LONG>(box.left, first), std::min<LONG>(box.top, y), std::max<LONG>(box.right, last + 1),
               y + 1};
  }
  return box.left < box.right ? box : RECT{};
}

// A stretch of a key's tail where an entry differs from the tail it shares.
struct Span {
  size_t at = 0;
  size_t bytes = 0;
};

using Tail = std::shared_ptr<const std::vector<uint8_t>>;

struct Entry {
  Owner owner;
  bool sealed = false;
  std::vector<uint8_t> head;
  Tail tail;
  std::vector<Span> spans;
  std::vector<uint8_t> own;  // the tail's bytes in `spans`, one after the other
  std::vector<uint8_t> beside;
  plat::ChangeStampsHeld reads;
  int width = 0;  // the size shown
  int height = 0;
  // An entry of a list shows its look, and over it the pixels of `dc` at
  // `patch` where it differs; a window shows the pixels of `dc`.
  std::shared_ptr<const Look> look;
  RECT patch{};
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int pixelsWidth = 0;
  int pixelsHeight = 0;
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
  bool Shows() const { return sealed && (look || dc); }
  bool TailMatches(const uint8_t *t, size_t n) const {
    if (!tail) return n == 0;
    if (tail->size() != n) return false;
    const uint8_t *base = tail->data(), *mine = own.data();
    size_t at = 0;
    for (const Span &s : spans) {
      if (std::memcmp(base + at, t + at, s.at - at) != 0 || std::memcmp(mine, t + s.at, s.bytes) != 0) return false;
      mine += s.bytes;
      at = s.at + s.bytes;
    }
    return std::memcmp(base + at, t + at, n - at) == 0;
  }
  bool Matches(const DrawnCellKey &k) const {
    return head.size() == k.headBytes && (k.headBytes == 0 || std::memcmp(head.data(), k.head, k.headBytes) == 0) &&
           TailMatches(static_cast<const uint8_t *>(k.tail), k.tailBytes);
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

// The other entries of the list of `e` kept so far, the latest first.
std::vector<const Entry *> ListMates(const DrawnCells *cells, const Entry *e) {
  std::vector<const Entry *> mates;
  for (const Entry *other : cells->entries)
    if (other != e && other->sealed && !other->owner.window && !e->owner.window && other->owner.list == e->owner.list)
      mates.push_back(other);
  std::sort(mates.begin(), mates.end(), [](const Entry *a, const Entry *b) { return a->used > b->used; });
  return mates;
}

// The entry of the owner, made or taken over from the one used longest
// ago, unsealed until its pixels are in; null when memory is short.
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
  e->sealed = false;
  e->look.reset();
  e->patch = RECT{};
  return e;
}

// Gives the entry pixels of w x h made for the DC, in full colours; false
// (none held) when they cannot be made.
bool Size(Entry *e, HDC dc, int w, int h) {
  if (e->dc && e->pixelsWidth == w && e->pixelsHeight == h) return true;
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
  e->pixelsWidth = w;
  e->pixelsHeight = h;
  return true;
}

// The key's tail for the entry: shared with a mate of its list that has
// nearly the same bytes, with the entry's own where they differ.
void KeepTail(const DrawnCells *cells, Entry *e, const uint8_t *tail, size_t n) {
  e->tail.reset();
  e->spans.clear();
  e->own.clear();
  if (n == 0) return;
  std::vector<const std::vector<uint8_t> *> tried;
  for (const Entry *mate : ListMates(cells, e)) {
    if (tried.size() == kLatestShared) break;
    const std::vector<uint8_t> *base = mate->tail.get();
    if (!base || base->size() != n || std::find(tried.begin(), tried.end(), base) != tried.end()) continue;
    tried.push_back(base);
    std::vector<Span> spans;
    size_t differing = 0;
    for (size_t at = 0; at < n && differing <= n / 4; at += kTailBlock) {
      const size_t bytes = std::min(kTailBlock, n - at);
      if (std::memcmp(base->data() + at, tail + at, bytes) == 0) continue;
      if (!spans.empty() && spans.back().at + spans.back().bytes == at) spans.back().bytes += bytes;
      else spans.push_back(Span{at, bytes});
      differing += bytes;
    }
    if (differing > n / 4) continue;
    e->tail = mate->tail;
    e->spans = std::move(spans);
    for (const Span &s : e->spans) e->own.insert(e->own.end(), tail + s.at, tail + s.at + s.bytes);
    return;
  }
  e->tail = std::make_shared<const std::vector<uint8_t>>(tail, tail + n);
}

// Keeps the key's bytes and the bytes beside the entry's pixels now in.
void Seal(DrawnCells *cells, Entry *e, const DrawnCellKey &key, const void *beside, size_t besideBytes) {
  const auto *head = static_cast<const uint8_t *>(key.head);
  e->head.assign(head, head + key.headBytes);
  KeepTail(cells, e, static_cast<const uint8_t *>(key.tail), key.tailBytes);
  const auto *kept = static_cast<const uint8_t *>(beside);
  e->beside.assign(kept, kept + besideBytes);
  e->used = ++cells->clock;
  e->sealed = true;
}

// The entry's look: one of its mates' that differs from what it shows in a
// box of at most half its pixels, with the entry's own pixels of that box,
// or what it shows as a look of its own. False when pixels cannot be made.
bool KeepLook(const DrawnCells *cells, Entry *e, HDC dc, std::shared_ptr<Look> shown) {
  const LONG most = LONG(shown->width) * shown->height / 2;
  std::vector<const Look *> tried;
  std::shared_ptr<const Look> best;
  RECT box{};
  for (const Entry *mate : ListMates(cells, e)) {
    if (tried.size() == kLatestShared) break;
    const Look *look = mate->look.get();
    if (!look || look->width != shown->width || look->height != shown->height ||
        std::find(tried.begin(), tried.end(), look) != tried.end())
      continue;
    tried.push_back(look);
    const RECT d = Difference(*look, *shown);
    if ((d.right - d.left) * (d.bottom - d.top) <= most && (!best || (d.right - d.left) * (d.bottom - d.top) <
                                                                         (box.right - box.left) * (box.bottom - box.top))) {
      best = mate->look;
      box = d;
    }
  }
  if (!best) {
    e->FreePixels();
    e->look = std::move(shown);
    return true;
  }
  const int w = box.right - box.left, h = box.bottom - box.top;
  if (w > 0 && (!Size(e, dc, w, h) || !BitBlt(e->dc, 0, 0, w, h, shown->dc, box.left, box.top, SRCCOPY)))
    return false;
  if (w == 0) e->FreePixels();
  e->look = std::move(best);
  e->patch = box;
  return true;
}

// The owner's entry kept under the key at w x h with its files unchanged,
// marked used; null when it must be drawn.
Entry *Kept(DriverContext *context, const Owner &owner, const DrawnCellKey &key, int w, int h) {
  DrawnCells *cells = CellsOf(context, false);
  Entry *e = cells ? Find(cells, owner) : nullptr;
  if (!e || !e->Shows() || e->width != w || e->height != h || !e->Matches(key)) return nullptr;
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
  if (!e || !e->look || !BitBlt(dc, rect.left, rect.top, w, h, e->look->dc, 0, 0, SRCCOPY)) return false;
  const RECT &p = e->patch;
  return IsRectEmpty(&p) || BitBlt(dc, rect.left + p.left, rect.top + p.top, p.right - p.left, p.bottom - p.top,
                                   e->dc, 0, 0, SRCCOPY) != FALSE;
}

void DrawnCellKeep(DriverContext *context, UINT list, UINT slot, const DrawnCellKey &key, HDC dc, const RECT &rect,
                   plat::ChangeStamps *reads) {
  plat::ChangeStampsHeld held(reads);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!dc || w <= 0 || h <= 0 || !PictureExactColours(dc) || !Unclipped(dc, rect)) return;
  DrawnCells *cells = CellsOf(context, true);
  Entry *e = cells ? Place(cells, {nullptr, list, slot}) : nullptr;
  auto shown = e ? std::shared_ptr<Look>(new (std::nothrow) Look) : nullptr;
  if (!shown || !shown->Take(dc, rect.left, rect.top, w, h) || !KeepLook(cells, e, dc, std::move(shown))) return;
  e->width = w;
  e->height = h;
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
  e->width = size.cx;
  e->height = size.cy;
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
    for (const Entry *e : cells->entries) n += e->Shows();
  return n;
}

void DrawnCellsFree(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || !ui->drawnCells) return;
  delete static_cast<DrawnCells *>(ui->drawnCells);
  ui->drawnCells = nullptr;
}
