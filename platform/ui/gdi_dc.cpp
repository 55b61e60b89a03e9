// Device contexts: memory, display, surface (a window's pixels), printer
// and information DCs; their state, saved states and capabilities.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"
#include "plat/spooler.h"
#include "plat/wstr.h"

namespace plat::ui::gdi {
namespace {

// Creates device contexts of every type and reads, changes, saves and restores their state. Each
// exported call takes the shared lock, resolves its handle through FindDc and works on the Dc
// behind it. NewDc is the one way a DC comes into being: it selects stock objects and holds them,
// and SaveDC, RestoreDC and DeleteDC then keep one set of holds for each state, current or saved.
// Surface DCs also carry a system region that limits drawing, while printer DCs carry a page size
// and a list of recorded escapes.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

HDC NewDc(DcType type) {
  auto d = std::make_unique<Dc>();
  d->type = type;
  d->st.brush = static_cast<HBRUSH>(StockAt(WHITE_BRUSH));
  d->st.pen = static_cast<HPEN>(StockAt(BLACK_PEN));
  d->st.font = DefaultFont();
  d->st.palette = static_cast<HPALETTE>(StockAt(DEFAULT_PALETTE));
  if (type == DcType::Memory) d->st.bitmap = StockBitmap();
  // Counts a use on each selected object, so it must run after all slots are set; DeleteDC later
  // releases exactly these slots.
  HoldState(d->st);
  return static_cast<HDC>(Add(std::move(d)));
}

bool IsDisplayName(LPCWSTR name) { return name && lstrcmpiW(name, u"DISPLAY") == 0; }

// Paper size in tenths of a millimetre for the common paper codes.
void PaperSize(SHORT code, int *width, int *length) {
  // Sizes are upright, width first; PrinterPage swaps them for landscape. A code without a case
  // here gets A4.
  switch (code) {
    case 1: *width = 2159, *length = 2794; break;   // letter
    case 5: *width = 2159, *length = 3556; break;   // legal
    case 8: *width = 2970, *length = 4200; break;   // A3
    case 11: *width = 1480, *length = 2100; break;  // A5
    case 13: *width = 1820, *length = 2570; break;  // B5
    default: *width = 2100, *length = 2970; break;  // A4
  }
}

// A printer DC's page from the devmode the caller passes: paper, orientation
// and resolution, A4 at 600 dpi where the devmode says nothing.
void PrinterPage(Dc *d, const DEVMODEW *dm) {
  int w = 0, l = 0, dpi = 600;
  PaperSize(dm && (dm->dmFields & DM_PAPERSIZE) ? dm->dmPaperSize : 9, &w, &l);
  // An explicit width or length replaces that side of the paper code's size, each on its own.
  if (dm && (dm->dmFields & DM_PAPERWIDTH) && dm->dmPaperWidth > 0) w = dm->dmPaperWidth;
  if (dm && (dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperLength > 0) l = dm->dmPaperLength;
  // Zero or negative values, such as the symbolic draft and high qualities, are not a resolution
  // and leave 600 dpi.
  if (dm && (dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) dpi = dm->dmPrintQuality;
  // Orientation 2 is landscape. The swap follows the overrides so that custom sizes are turned as
  // well.
  if (dm && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == 2) std::swap(w, l);
  d->dpi = dpi;
  // An inch is 254 tenths of a millimetre: A4 at 600 dpi gives 2100 * 600 / 254 = 4960 by 7015
  // pixels, rounded down.
  d->pageWidth = static_cast<int>(static_cast<int64_t>(w) * dpi / 254);
  d->pageHeight = static_cast<int>(static_cast<int64_t>(l) * dpi / 254);
}

HDC CreateDeviceDc(LPCWSTR driver, LPCWSTR device, const void *devmode, DcType printerType) {
  std::lock_guard g(Lock());
  // Either name may say DISPLAY, in any letter case, and two null names mean the display too. An
  // information context for the screen is therefore a Display DC, not an Info one.
  if (IsDisplayName(driver) || IsDisplayName(device) || (!device && !driver)) return NewDc(DcType::Display);
  if (!device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A printer DC exists only for a printer of the machine.
  std::u16string name(device);
  HANDLE printer = nullptr;
  // The printer is opened only to learn whether it exists, and closed at once. The name is copied
  // first because the call takes a writable string.
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  ClosePrinter(printer);
  HDC dc = NewDc(printerType);
  PrinterPage(FindDc(dc), static_cast<const DEVMODEW *>(devmode));
  return dc;
}

}  // namespace
}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

namespace plat::ui {

// The DC keeps a pointer to the caller's pixels, not a copy, so they must outlive it.
HDC SurfaceDCCreate(const PixelBuffer &surface, POINT origin, const RECT &visible) {
  std::lock_guard g(Lock());
  if (!surface.bits || surface.width <= 0 || surface.height <= 0) return nullptr;
  HDC dc = NewDc(DcType::Surface);
  Dc *d = FindDc(dc);
  d->surface = surface;
  d->origin = origin;
  RECT bounds{0, 0, surface.width, surface.height}, vis{};
  IntersectRect(&vis, &bounds, &visible);
  // The visible part comes in surface pixels and is kept in device coordinates: with origin (10,
  // 20), the rectangle (10, 20, 110, 70) becomes (0, 0, 100, 50).
  OffsetRect(&vis, -origin.x, -origin.y);
  d->visible = vis;
  // With nothing visible the system region stays empty, which lets the DC draw nowhere; the DC
  // itself is still created.
  if (!IsRectEmpty(&vis)) d->system = {vis};
  return dc;
}

bool SurfaceDCRestrict(HDC dc, HRGN region) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Region *r = FindRegion(region);
  if (!d || !r || d->type != DcType::Surface) return false;
  // Intersecting with the present region means repeated calls can only narrow the drawable area,
  // never widen it.
  d->system = RegionCombine(d->system, r->rects, RGN_AND);
  return true;
}

bool DCPixels(HDC dc, PixelBuffer *out) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !out) return false;
  if (d->type == DcType::Surface) {
    // A pending blank must be written before the pixels are handed out: the caller would otherwise
    // read unfilled memory, and a later fill would wipe what it wrote.
    SurfaceFillBlank(d);
    *out = d->surface;
    return true;
  }
  if (d->type == DcType::Memory) return BitmapPixels(d->st.bitmap, out);
  return false;
}

std::vector<PrinterEscape> PrinterDCEscapes(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  return d ? d->escapes : std::vector<PrinterEscape>{};
}

}  // namespace plat::ui

extern "C" {

HDC CreateCompatibleDC(HDC reference) {
  std::lock_guard g(Lock());
  // The reference is only checked for validity; the new DC takes nothing from it.
  if (reference && !FindDc(reference)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return NewDc(DcType::Memory);
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void *devmode) {
  return CreateDeviceDc(driver, device, devmode, DcType::Printer);
}

HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void *devmode) {
  return CreateDeviceDc(driver, device, devmode, DcType::Info);
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Saved states hold their objects too, so all of them are released along with the current one
  // before the DC goes.
  for (const DcState &s : d->saved) UnholdState(s);
  UnholdState(d->st);
  Remove(dc);
  return TRUE;
}

int SaveDC(HDC dc) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return 0;
  d->saved.push_back(d->st);
  // The state now exists twice, so its objects are held a second time. The returned level counts
  // from 1, leaving 0 for failure.
  HoldState(d->st);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  const int depth = static_cast<int>(d->saved.size());
  // Negative levels count back from the newest: with three saved, -1 is level 3 and -3 is level 1.
  // Zero and levels beyond the depth fail and change nothing.
  const int target = level < 0 ? depth + level + 1 : level;
  if (target < 1 || target > depth) return FALSE;
  // The restored entry's holds pass to the current state, so only the old current state and the
  // entries above the target are released. Restoring level 2 of 3 releases the current state and
  // level 3, and leaves level 1 saved.
  UnholdState(d->st);
  d->st = d->saved[target - 1];
  for (int i = target; i < depth; ++i) UnholdState(d->saved[i]);
  d->saved.resize(target - 1);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return 0;
  const bool printer = d->type == DcType::Printer || d->type == DcType::Info;
  const bool palette = !printer && PaletteDisplay();
  const int width = printer ? d->pageWidth : kScreenWidth;
  const int height = printer ? d->pageHeight : kScreenHeight;
  const int dpi = printer ? d->dpi : 96;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Millimetres are pixels * 25.4 / dpi in whole numbers: 1024 * 254 / 960 gives 270 for the
    // screen.
    case HORZSIZE: return static_cast<int>(static_cast<int64_t>(width) * 254 / (dpi * 10));
    case VERTSIZE: return static_cast<int>(static_cast<int64_t>(height) * 254 / (dpi * 10));
    case HORZRES:
    case PHYSICALWIDTH: return width;
    case VERTRES:
    case PHYSICALHEIGHT: return height;
    // The printable area is the whole sheet, so it has no offset and the physical size equals the
    // resolution.
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case BITSPIXEL: return palette ? 8 : (printer ? 24 : 32);
    case PLANES: return 1;
    case NUMCOLORS: return palette ? 20 : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 24;
    default: return 0;
  }
}

// Printer DCs keep what they are sent; the escape answers success.
int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int, LPSTR) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || inputSize < 0 || (inputSize > 0 && !input)) return -1;
  // Information DCs answer 0 here as well; only a Printer DC records.
  if (d->type != DcType::Printer) return 0;
  plat::ui::PrinterEscape e;
  e.escape = escape;
  e.input.assign(input, input + inputSize);
  d->escapes.push_back(std::move(e));
  return 1;
}

// Defines a setter that returns the old value and a getter. Values are stored unchecked, and
// `fail` is the answer for a bad DC.
#define VORN_DC_FIELD(getter, setter, type, field, fail)     \
  type setter(HDC dc, type value) {                          \
    std::lock_guard g(Lock());                               \
    Dc *d = FindDc(dc);                                      \
    if (!d) return fail;                                     \
    type old = d->st.field;                                  \
    d->st.field = value;                                     \
    return old;                                              \
  }                                                          \
  type getter(HDC dc) {                                      \
    std::lock_guard g(Lock());                               \
    Dc *d = FindDc(dc);                                      \
    return d ? d->st.field : fail;                           \
  }

VORN_DC_FIELD(GetTextColor, SetTextColor, COLORREF, textColour, CLR_INVALID)
VORN_DC_FIELD(GetBkColor, SetBkColor, COLORREF, bkColour, CLR_INVALID)
VORN_DC_FIELD(GetTextAlign, SetTextAlign, UINT, textAlign, 0xFFFFFFFF)
#undef VORN_DC_FIELD

}  // extern "C"

namespace {

// A mode of the DC: the old value, or 0 for a bad DC or a value outside
// [low, high].
int SwapMode(HDC dc, int DcState::*field, int mode, int low, int high) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || mode < low || mode > high) return 0;
  // The swap leaves the old mode in the parameter. Every range passed in starts at 1, so 0 can
  // only mean failure.
  std::swap(d->st.*field, mode);
  return mode;
}

int ReadMode(HDC dc, int DcState::*field) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  return d ? d->st.*field : 0;
}

}  // namespace

extern "C" {

int SetBkMode(HDC dc, int mode) { return SwapMode(dc, &DcState::bkMode, mode, TRANSPARENT, OPAQUE); }
int GetBkMode(HDC dc) { return ReadMode(dc, &DcState::bkMode); }
int SetStretchBltMode(HDC dc, int mode) {
  return SwapMode(dc, &DcState::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC dc) { return ReadMode(dc, &DcState::stretchMode); }
int SetPolyFillMode(HDC dc, int mode) { return SwapMode(dc, &DcState::polyFillMode, mode, ALTERNATE, WINDING); }

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->st.viewportOrg;
  // Drawing calls add this origin to their coordinates. The clip is kept in device coordinates and
  // so does not move with it.
  d->st.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !origin) return FALSE;
  *origin = d->st.viewportOrg;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->st.viewportOrg;
  d->st.viewportOrg.x += dx;
  d->st.viewportOrg.y += dy;
  return TRUE;
}
}
