// Objects behind the drawing handles and the shared machinery of the
// raster: the handle table, device contexts and their state, the canvas a
// drawing call writes to.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi_lock.h"
#include "plat/gdi.h"
#include "plat/ui_surface.h"

namespace plat::ui::gdi {

enum class Kind { Dc, Bitmap, Brush, Pen, Font, Region, Palette, Icon };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int uses = 0;  // DC state slots (current and saved) holding the object
};

// Disjoint rectangles; empty means an empty region.
struct Region : Object {
  Region() : Object(Kind::Region) {}
  std::vector<RECT> rects;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  int width = 0;
  int height = 0;
  int bpp = 32;       // 1, 4, 8, 16, 24 or 32
  int stride = 0;     // bytes per row, a multiple of 4
  bool topDown = true;
  bool dib = false;   // a DIB section: its colour table holds
  // Every pixel's top byte known clear: the bitmap was written whole by a
  // transfer (which clears them) and since only by transfers or not at all.
  // Anything else that writes it, or hands out its bits, clears this.
  bool topClear = false;
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16-bit channel masks
  std::vector<RGBQUAD> colours;  // 1-8 bits
  std::vector<uint8_t> storage;
  uint8_t *Row(int y) { return storage.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * stride; }
  bool Mono() const { return !dib && bpp == 1; }
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF colour = 0;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  UINT style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  ~Font() override;
  LOGFONTW lf{};
  void *face = nullptr;  // the text module's description of the face
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Icon : Object {
  Icon() : Object(Kind::Icon) {}
  int width = 0;
  int height = 0;
  // Shown as (dest AND andBits) XOR xorBits, top row first.
  std::vector<uint32_t> andBits;
  std::vector<uint32_t> xorBits;
  ICONINFO info{};  // kind and hot spot (no bitmaps)
};

enum class DcType { Memory, Surface, Display, Printer, Info };

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
  HBITMAP bitmap = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColour = 0x000000;
  COLORREF bkColour = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = TA_TOP | TA_LEFT;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  POINT viewportOrg{0, 0};
  POINT current{0, 0};
  bool hasClip = false;
  std::vector<RECT> clip;  // device coordinates
};

// A path as BeginPath records it (device coordinates): figures of
// straight segments and texts, whose letter outlines StrokePath draws.
struct PathFigure {
  std::vector<POINT> points;
  bool closed = false;
  bool text = false;
  std::u16string chars;
  LOGFONTW font{};
  POINT at{0, 0};  // the text's cell top-left
};
struct PathState {
  bool open = false;   // between BeginPath and EndPath: drawing records
  bool ended = false;  // a finished path waits for StrokePath
  std::vector<PathFigure> figures;
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  DcType type = DcType::Memory;
  DcState st;
  std::vector<DcState> saved;
  PathState path;
  // Surface DCs: the pixels, where device (0, 0) lies on them and the part
  // that may be drawn (device coordinates).
  PixelBuffer surface;
  POINT origin{0, 0};
  RECT visible{0, 0, 0, 0};
  // The window system's limit inside `visible` (update region, uncovered
  // parts); the DC's own clip only narrows it further.
  std::vector<RECT> system;
  // A window's scratch surface reads as `blank` everywhere but is filled
  // only when first drawn on or read, and not at all when the first
  // drawing writes every pixel without reading any.
  bool blankPending = false;
  uint32_t blank = 0;
  // Printer and information DCs: the page in device pixels and resolution.
  int pageWidth = 0;
  int pageHeight = 0;
  int dpi = 96;
  std::vector<PrinterEscape> escapes;
};

// One lock guards every object and drawing call of the process.
DrawLock &Lock();

// The handle table. Handles are never reused within a process.
HGDIOBJ Add(std::unique_ptr<Object> object);
Object *Find(HGDIOBJ handle);
template <typename T>
T *FindAs(HGDIOBJ handle, Kind kind) {
  Object *o = Find(handle);
  return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline Dc *FindDc(HDC dc) { return FindAs<Dc>(dc, Kind::Dc); }
inline Bitmap *FindBitmap(HBITMAP b) { return FindAs<Bitmap>(b, Kind::Bitmap); }
inline Region *FindRegion(HRGN r) { return FindAs<Region>(r, Kind::Region); }
void Remove(HGDIOBJ handle);

// Slot bookkeeping: an object held by a DC state cannot be deleted.
void Hold(HGDIOBJ handle);
void Unhold(HGDIOBJ handle);
void HoldState(const DcState &state);
void UnholdState(const DcState &state);

// Colours of the DC's selected objects.
Brush *CurrentBrush(Dc *dc);
Pen *CurrentPen(Dc *dc);
HFONT DefaultFont();
HBITMAP StockBitmap();
// A stock object by its index, for callers holding the lock.
HGDIOBJ StockAt(int index);

// Bitmaps.
HBITMAP NewBitmap(int width, int height, int bpp, bool dib, bool topDown);
int DibStride(int width, int bpp);
uint32_t BitmapGet(Bitmap *bitmap, int x, int y);
void BitmapPut(Bitmap *bitmap, int x, int y, uint32_t pixel);
// The whole bitmap as 32-bit pixels (top row first) and back.
void BitmapExpand(Bitmap *bitmap, std::vector<uint32_t> *out);
void BitmapStore(Bitmap *bitmap, const std::vector<uint32_t> &pixels);
// A packed DIB (header, colour table, bits) read into 32-bit pixels, top
// row first; false when the header or sizes do not fit the data.
bool DibRead(const BITMAPINFO *info, const void *bits, UINT usage, Dc *dc, std::vector<uint32_t> *out, int *width,
             int *height);
// The layout of a DIB header: size, colour table and channel masks. False
// for headers the layer does not take (compressed, odd depths, huge).
struct DibLayout {
  int width = 0;
  int height = 0;  // absolute
  bool topDown = false;
  int bpp = 0;
  int stride = 0;
  std::vector<RGBQUAD> table;
  DWORD masks[3] = {0, 0, 0};
  bool hasMasks = false;
};

bool DibParse(const BITMAPINFO *info, UINT usage, Dc *dc, DibLayout *out);
// The scans and columns of a DIB one drawing shows: `count` scans from
// `first` (memory order, or the last of them first when `descending`), of
// each the pixels [col, col + cols).
struct DibPart {
  int first = 0, count = 0;
  bool descending = false;
  int col = 0, cols = 0;
};
// Those pixels, row after row, into `out` (count * cols of them).
bool DibDecodePart(const DibLayout &l, const void *bits, const DibPart &part, uint32_t *out);
// Scans [0, lines) of a DIB in memory order (for SetDIBits).
bool DibScans(const BITMAPINFO *info, const void *bits, UINT usage, Dc *dc, UINT lines,
              std::vector<uint32_t> *scans, int *width, int *height, bool *topDown);
// Index of the nearest colour of a table (first of equals).
int NearestIndex(const RGBQUAD *table, int count, uint32_t pixel);
inline uint32_t FromColorRef(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
inline uint32_t FromQuad(const RGBQUAD &q) {
  return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// The pixels a drawing call writes: the DC's surface or selected bitmap as
// 32-bit pixels in device coordinates, with the effective clip. Bitmaps
// of other depths are expanded and stored back when the canvas ends; on a
// palette display the pixels written are mapped to the system palette.
class Canvas {
 public:
  // With `deferBlank`, a surface still to be filled is left so until
  // Prepare says what the call writes.
  explicit Canvas(Dc *dc, bool deferBlank = false);
  ~Canvas();
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;
  bool ok() const { return ok_; }
  // Before a deferred canvas's first pixel is touched: the call writes
  // `device` (through the clip), reading the pixels there or not.
  void Prepare(const RECT &device, bool readsDest);
  // The pixels that exist, in device coordinates.
  const RECT &bounds() const { return bounds_; }
  uint32_t *Ptr(int x, int y) { return px_.bits + (y + offY_) * px_.stride + (x + offX_); }
  uint32_t Get(int x, int y) { return *Ptr(x, y); }
  ptrdiff_t stride() const { return px_.stride; }
  const std::vector<RECT> &clip() const { return clip_; }
  bool Visible(int x, int y) const;
  // Marks the pixels of a rectangle (device coordinates) as written.
  void Touch(const RECT &rect);
  bool mono() const { return mono_; }
  // The stored form of a colour on this canvas (nearest of black and
  // white on a monochrome bitmap, of the system palette on a palette
  // display).
  uint32_t Colour(COLORREF c) const;

 private:
  Dc *dc_ = nullptr;
  Bitmap *bitmap_ = nullptr;
  bool ok_ = false;
  bool mono_ = false;
  bool palette_ = false;
  std::vector<uint32_t> temp_;
  PixelBuffer px_;
  int offX_ = 0;
  int offY_ = 0;
  RECT bounds_{0, 0, 0, 0};
  std::vector<RECT> clip_;
  RECT touched_{0, 0, 0, 0};
};

// Gives a surface DC's pending blank its pixels now.
void SurfaceFillBlank(Dc *dc);
// Makes a surface DC read as `pixel` everywhere, filled when first needed.
void SurfaceDCBlankLater(HDC dc, uint32_t pixel);

// Spans and pixels through the clip: each writes `pixel` combined by op.
using PixelOp = uint32_t (*)(uint32_t dest, uint32_t pen);
uint32_t OpCopy(uint32_t d, uint32_t p);
uint32_t OpXor(uint32_t d, uint32_t p);
void FillSpan(Canvas &c, int y, int x0, int x1, uint32_t pixel, PixelOp op = OpCopy);
void FillBox(Canvas &c, const RECT &device, uint32_t pixel, PixelOp op = OpCopy);
void PutPixel(Canvas &c, int x, int y, uint32_t pixel, PixelOp op = OpCopy);

// Lines of the pen in device coordinates, from point to point (and back
// to the first when closed), each end point left to the next segment.
void PenLines(Dc *dc, Canvas &c, const POINT *device, int count, bool closed);
// The letter outlines of a text with its cell top-left at `at` (device
// coordinates), stroked `width` pixels wide; turned by the font's
// escapement like drawn text.
void TextOutline(Canvas &c, const LOGFONTW &font, const std::u16string &text, POINT at, uint32_t colour, int width);
// Path recording: true when the call was recorded instead of drawn.
bool PathRecordMove(Dc *dc, POINT device);
bool PathRecordLine(Dc *dc, POINT device);
bool PathRecordFigure(Dc *dc, const std::vector<POINT> &device, bool closed);
bool PathRecordText(Dc *dc, const std::u16string &text, POINT at);

// Regions.
void RegionNormalise(std::vector<RECT> *rects);
std::vector<RECT> RegionCombine(const std::vector<RECT> &a, const std::vector<RECT> &b, int mode);
RECT RegionBox(const std::vector<RECT> &rects);
// The device rectangle a DC has pixels (or a page) in, and the part of it
// the window system lets the DC draw.
RECT DcBounds(Dc *dc);
std::vector<RECT> SystemRegion(Dc *dc);
int RegionKind(const std::vector<RECT> &rects);

// Palettes and the display.
bool PaletteDisplay();
uint32_t SystemNearest(uint32_t pixel);
const RGBQUAD *DefaultTable(int bpp);  // 2, 16 or 256 entries

}  // namespace plat::ui::gdi
