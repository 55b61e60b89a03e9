// The handle table of drawing objects, stock objects, pens, brushes, system
// colours, and the calls that select, query and delete objects.
#include <array>
#include <cstring>
#include <cstdint>
#include <utility>
#include <vector>

#include "gdi_internal.h"

namespace plat::ui::gdi {
namespace {

// Nothing to free (the destructor does nothing), so callers during the
// library's exit work may still take it.
constinit DrawLock g_lock;

// A handle carries its slot in the low half and the slot's generation in
// the high half: a look-up is an index and one compare, and a handle whose
// object was deleted (its slot since reused or not) is still refused.
struct Slot {
  std::unique_ptr<Object> object;
  uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;  // empty slots, reused last freed first
};

constexpr uintptr_t kHandleBase = 0x10000;
constexpr uintptr_t kHandleStep = 4;
constexpr uintptr_t kMaxSlots = (uintptr_t{0xFFFFFFFF} - kHandleBase) / kHandleStep;

HGDIOBJ HandleOf(uint32_t slot, uint32_t generation) {
  return reinterpret_cast<HGDIOBJ>((uintptr_t{generation} << 32) | (kHandleBase + slot * kHandleStep));
}

// The slot a handle names if its generation is the slot's, else null.
Slot *SlotOf(Table *t, HGDIOBJ handle) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  const uintptr_t low = v & 0xFFFFFFFF;
  if (low < kHandleBase || (low & (kHandleStep - 1))) return nullptr;
  const uintptr_t index = (low - kHandleBase) / kHandleStep;
  if (index >= t->slots.size()) return nullptr;
  Slot &slot = t->slots[index];
  return slot.object && slot.generation == (v >> 32) ? &slot : nullptr;
}

// Every object, made on first use and freed with the library (or at exit);
// null after that, so that objects deleted by later exit work are simply
// not found.
struct TableOwner {
  Table *table = nullptr;
  bool freed = false;
  ~TableOwner() {
    std::lock_guard g(Lock());
    freed = true;
    delete std::exchange(table, nullptr);  // objects that look others up find none
  }
};
constinit TableOwner g_owner;

Table *Objects() {
  if (!g_owner.table && !g_owner.freed) g_owner.table = new Table;
  return g_owner.table;
}

HGDIOBJ AddStock(std::unique_ptr<Object> object) {
  object->stock = true;
  return Add(std::move(object));
}

HBRUSH StockBrush(UINT style, COLORREF colour) {
  auto b = std::make_unique<Brush>();
  b->style = style;
  b->colour = colour;
  return static_cast<HBRUSH>(AddStock(std::move(b)));
}

HPEN StockPen(UINT style, COLORREF colour) {
  auto p = std::make_unique<Pen>();
  p->style = style;
  p->colour = colour;
  return static_cast<HPEN>(AddStock(std::move(p)));
}

HFONT StockFont(LONG height, LONG weight) {
  auto f = std::make_unique<Font>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  const char16_t face[] = u"DejaVu Sans";
  std::memcpy(f->lf.lfFaceName, face, sizeof(face));
  return static_cast<HFONT>(AddStock(std::move(f)));
}

// The fixed colours of the machine's one colour scheme (0x00BBGGRR).
constexpr std::array<COLORREF, 31> kSysColours = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(67, 78, 84),     // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3-D dark shadow
    RGB(227, 227, 227),  // 3-D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(0, 0, 0),        // (unused)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(0, 120, 215),    // menu highlight
    RGB(240, 240, 240),  // menu bar
};

struct Stock {
  std::array<HGDIOBJ, 18> objects{};
  std::array<HBRUSH, kSysColours.size()> sysBrushes{};
  HBITMAP bitmap = nullptr;  // every memory DC's first bitmap
};

// Handles only (their objects live in the table), so nothing to free.
const Stock &Stocks() {
  static const Stock stock = [] {
    Stock made;
    Stock *s = &made;
    s->objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    s->objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    s->objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    s->objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    s->objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    s->objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    s->objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    s->objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    s->objects[NULL_PEN] = StockPen(PS_NULL, 0);
    HFONT gui = StockFont(-11, FW_NORMAL);
    HFONT system = StockFont(16, FW_BOLD);
    s->objects[OEM_FIXED_FONT] = gui;
    s->objects[ANSI_FIXED_FONT] = gui;
    s->objects[ANSI_VAR_FONT] = gui;
    s->objects[SYSTEM_FONT] = system;
    s->objects[DEVICE_DEFAULT_FONT] = system;
    s->objects[SYSTEM_FIXED_FONT] = system;
    s->objects[DEFAULT_GUI_FONT] = gui;
    auto pal = std::make_unique<Palette>();
    const RGBQUAD *sys = DefaultTable(8);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255})
      pal->entries.push_back(PALETTEENTRY{sys[i].rgbRed, sys[i].rgbGreen, sys[i].rgbBlue, 0});
    s->objects[DEFAULT_PALETTE] = AddStock(std::move(pal));
    for (size_t i = 0; i < kSysColours.size(); ++i) s->sysBrushes[i] = StockBrush(BS_SOLID, kSysColours[i]);
    s->bitmap = NewBitmap(1, 1, 1, false, true);
    if (Object *o = Find(s->bitmap)) o->stock = true;
    return made;
  }();
  return stock;
}

}  // namespace

DrawLock &Lock() { return g_lock; }

HGDIOBJ Add(std::unique_ptr<Object> object) {
  Table *t = Objects();
  if (!t) return nullptr;
  uint32_t index;
  if (!t->free.empty()) {
    index = t->free.back();
    t->free.pop_back();
  } else {
    if (t->slots.size() >= kMaxSlots) return nullptr;
    index = static_cast<uint32_t>(t->slots.size());
    t->slots.emplace_back();
  }
  Slot &slot = t->slots[index];
  slot.object = std::move(object);
  return HandleOf(index, slot.generation);
}

Object *Find(HGDIOBJ handle) {
  Table *t = Objects();
  if (!t) return nullptr;
  Slot *slot = SlotOf(t, handle);
  return slot ? slot->object.get() : nullptr;
}

void Remove(HGDIOBJ handle) {
  // Taken out of the table before it is freed: its destructor may look
  // objects up.
  Table *t = Objects();
  if (!t) return;
  Slot *slot = SlotOf(t, handle);
  if (!slot) return;
  std::unique_ptr<Object> gone = std::move(slot->object);
  // A slot whose generation has run out is never handed out again, so no
  // old handle can name a new object.
  if (++slot->generation != 0) t->free.push_back(static_cast<uint32_t>(slot - t->slots.data()));
}

void Hold(HGDIOBJ handle) {
  if (Object *o = Find(handle)) ++o->uses;
}

void Unhold(HGDIOBJ handle) {
  if (Object *o = Find(handle); o && o->uses > 0) --o->uses;
}

void HoldState(const DcState &s) {
  for (HGDIOBJ h : {HGDIOBJ(s.bitmap), HGDIOBJ(s.brush), HGDIOBJ(s.pen), HGDIOBJ(s.font), HGDIOBJ(s.palette)})
    Hold(h);
}

void UnholdState(const DcState &s) {
  for (HGDIOBJ h : {HGDIOBJ(s.bitmap), HGDIOBJ(s.brush), HGDIOBJ(s.pen), HGDIOBJ(s.font), HGDIOBJ(s.palette)})
    Unhold(h);
}

Brush *CurrentBrush(Dc *dc) { return FindAs<Brush>(dc->st.brush, Kind::Brush); }
Pen *CurrentPen(Dc *dc) { return FindAs<Pen>(dc->st.pen, Kind::Pen); }
HBITMAP StockBitmap() { return Stocks().bitmap; }
HFONT DefaultFont() { return static_cast<HFONT>(Stocks().objects[SYSTEM_FONT]); }
HGDIOBJ StockAt(int index) { return Stocks().objects[index]; }

}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

extern "C" {

HGDIOBJ GetStockObject(int index) {
  std::lock_guard g(Lock());
  if (index < 0 || index >= static_cast<int>(Stocks().objects.size())) return nullptr;
  return StockAt(index);
}

DWORD GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(kSysColours.size())) return 0;
  return kSysColours[index];
}

HBRUSH GetSysColorBrush(int index) {
  std::lock_guard g(Lock());
  if (index < 0 || index >= static_cast<int>(kSysColours.size())) return nullptr;
  return Stocks().sysBrushes[index];
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  std::lock_guard g(Lock());
  if (style < 0 || (style > static_cast<int>(PS_INSIDEFRAME))) return nullptr;
  auto p = std::make_unique<Pen>();
  p->style = style;
  p->width = width < 1 ? 1 : width;
  p->colour = colour & 0xFFFFFF;
  return static_cast<HPEN>(Add(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN *pen) {
  return pen ? CreatePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  std::lock_guard g(Lock());
  auto b = std::make_unique<Brush>();
  b->colour = colour & 0xFFFFFF;
  return static_cast<HBRUSH>(Add(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *brush) {
  if (!brush) return nullptr;
  if (brush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (brush->lbStyle != BS_SOLID) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return CreateSolidBrush(brush->lbColor);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Object *o = Find(object);
  if (!d || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto swap = [&](auto &slot) -> HGDIOBJ {
    using H = std::remove_reference_t<decltype(slot)>;
    HGDIOBJ old = slot;
    Unhold(old);
    slot = static_cast<H>(object);
    Hold(object);
    return old;
  };
  switch (o->kind) {
    case Kind::Brush: return swap(d->st.brush);
    case Kind::Pen: return swap(d->st.pen);
    case Kind::Font: return swap(d->st.font);
    case Kind::Bitmap: {
      auto *b = static_cast<Bitmap *>(o);
      // Only memory DCs take bitmaps, and a bitmap lives in one DC at a time.
      if (d->type != DcType::Memory || (!b->stock && b->uses > 0 && object != d->st.bitmap)) return nullptr;
      return swap(d->st.bitmap);
    }
    case Kind::Region: {
      int kind = SelectClipRgn(dc, static_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return nullptr;
  switch (kind) {
    case OBJ_PEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_BITMAP: return d->st.bitmap;
    case OBJ_PAL: return d->st.palette;
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard g(Lock());
  Object *o = Find(object);
  if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;  // stock objects outlive every caller
  if (o->uses > 0) return FALSE;
  Remove(object);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
  std::lock_guard g(Lock());
  Object *o = Find(object);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Dc: return static_cast<Dc *>(o)->type == DcType::Memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    default: return 0;
  }
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  std::lock_guard g(Lock());
  Object *o = Find(object);
  if (!o) return 0;
  auto give = [&](const void *record, int full) {
    if (!buffer) return full;
    const int n = size < full ? size : full;
    if (n <= 0) return 0;
    std::memcpy(buffer, record, n);
    return n;
  };
  switch (o->kind) {
    case Kind::Pen: {
      auto *p = static_cast<Pen *>(o);
      LOGPEN lp{p->style, POINT{p->width, 0}, p->colour};
      return give(&lp, sizeof lp);
    }
    case Kind::Brush: {
      auto *b = static_cast<Brush *>(o);
      LOGBRUSH lb{b->style, b->colour, 0};
      return give(&lb, sizeof lb);
    }
    case Kind::Font: return give(&static_cast<Font *>(o)->lf, sizeof(LOGFONTW));
    case Kind::Palette: {
      WORD n = static_cast<WORD>(static_cast<Palette *>(o)->entries.size());
      return give(&n, sizeof n);
    }
    case Kind::Bitmap: {
      auto *b = static_cast<Bitmap *>(o);
      DIBSECTION ds{};
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      ds.dsBm.bmWidthBytes = b->dib ? b->stride : ((b->width * b->bpp + 15) / 16) * 2;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bpp);
      ds.dsBm.bmBits = b->dib ? b->storage.data() : nullptr;
      if (!b->dib || size < static_cast<int>(sizeof(DIBSECTION))) return give(&ds.dsBm, sizeof(BITMAP));
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = b->width;
      ds.dsBmih.biHeight = b->topDown ? -b->height : b->height;
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = static_cast<WORD>(b->bpp);
      ds.dsBmih.biCompression = b->bpp == 16 && b->masks[0] != 0x7C00 ? BI_BITFIELDS : BI_RGB;
      ds.dsBmih.biSizeImage = static_cast<DWORD>(b->stride * b->height);
      ds.dsBmih.biClrUsed = static_cast<DWORD>(b->colours.size());
      std::memcpy(ds.dsBitfields, b->masks, sizeof ds.dsBitfields);
      return give(&ds, sizeof ds);
    }
    default: return 0;
  }
}
}
