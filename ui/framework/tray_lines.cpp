#include "ui/framework/tray_lines.h"

#include <string>

#include "data/model_tables.h"
#include "plat/gdi.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"

const TrayLineRow kTrayLineTable[] = {
    {2410, 0},  {2412, 1},  {2413, 2},  {2411, 28}, {2458, 0},  {2459, 1},  {2460, 2},  {2461, 28},
    {2462, 0},  {2463, 1},  {2464, 2},  {2465, 28}, {2518, 0},  {2519, 1},  {2520, 2},  {2521, 28},
    {2538, 3},  {2539, 25}, {2540, 27}, {2541, 3},  {2542, 25}, {2543, 27}, {2544, 3},  {2545, 25},
    {2546, 27}, {2547, 3},  {2548, 25}, {2549, 27}, {2566, 25}, {2567, 25}, {2568, 25}, {2569, 25},
    {2770, 4},  {2768, 4},  {2717, 4},  {2809, 29}, {2718, 4},  {2810, 29}, {2772, 0},  {2782, 1},
    {2783, 2},  {2786, 3},  {2787, 25}, {2784, 25}, {2788, 27}, {2785, 28}, {2720, 4},  {2812, 29},
    {2754, 0},  {2760, 1},  {2761, 2},  {2764, 3},  {2765, 25}, {2762, 25}, {2766, 27}, {2763, 28},
    {2719, 4},  {2811, 29}, {0, 0},
};
static_assert(sizeof kTrayLineTable / sizeof kTrayLineTable[0] == 59, "58 rows and the end row");

namespace {

constexpr DWORD kTextChars = 1025;
constexpr WORD kPageTrayNames = 1010;   // its tray controls carry their own names
constexpr WORD kStringAutoSelect = 854;  // follows the tray name
constexpr WORD kControlPaperSize = 2168;
constexpr WORD kControlPaperType = 2170;
constexpr WORD kItemTrayPaper = 10175;   // + tray index
constexpr WORD kItemTrayMedia = 10207;
constexpr WORD kItemTrayOrient = 10143;
constexpr WORD kItemFeedType = 235;      // qdmMachineTypeFeed
constexpr WORD kPictureFeedAlong = 6193;
constexpr WORD kPictureFeedAcross = 6194;
constexpr DWORD kPictureTransparent = 0x1;
constexpr WORD kHideState = 0x3;        // CtlState bits 0-1: 0 shown

// Trays without a feed orientation and paper type.
bool BareTray(int tray) { return tray >= 29 && tray <= 31; }

// The string of the option that the tray item's value stands for in the
// value map of the control's item.
std::u16string TrayText(DriverContext *context, const ItemControl *control, WORD itemId) {
  const ItemRuntimeDescriptor *map = ControlItem(context, control);
  const ULONG_PTR option = map ? ItemOptionIdFromValue(context, map, ItemGetValue(context, itemId)) : 0;
  WCHAR text[kTextChars] = {};
  if (option) ResGetString(context, DWORD(option), text, kTextChars, TRUE);
  return text;
}

SIZE Extent(HDC dc, const std::u16string &text) {
  SIZE size{};
  UiTextExtent(dc, text.c_str(), &size);
  if (text.empty()) size.cx = 0;
  return size;
}

void DrawLeft(HDC dc, const RECT &rect, const std::u16string &text, int height) {
  ExtTextOutW(dc, rect.left, rect.top + (rect.bottom - rect.top - height) / 2, ETO_CLIPPED, &rect, text.c_str(),
              UINT(text.size()), nullptr);
}

std::u16string TrayName(DriverContext *context, const PageRecord *page, const ItemControl *control, HWND window,
                        int style) {
  WCHAR text[kTextChars] = {};
  if (page && page->PageId == kPageTrayNames) {
    GetWindowTextW(window, text, kTextChars);
    return text;
  }
  const int length = ResGetString(context, DWORD(CtlGetValue(context, control)), text, kTextChars, TRUE);
  if (style != TRAY_LINE_NAME && length >= 0 && DWORD(length) < kTextChars - 1)
    ResGetString(context, kStringAutoSelect, text + length, kTextChars - DWORD(length), TRUE);
  return text;
}

void PaintLine(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, int tray, int style) {
  HWND window = static_cast<HWND>(control->Window);
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  const COLORREF oldText = SetTextColor(dc, GetSysColor(CtlIsDisabled(control) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  HGDIOBJ font = pageWindow ? reinterpret_cast<HGDIOBJ>(SendMessageW(pageWindow, WM_GETFONT, 0, 0)) : nullptr;
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  RECT rect{};
  GetClientRect(window, &rect);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF oldBackground = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));

  SIZE line{};
  UiTextExtent(dc, nullptr, &line);
  const int height = line.cy;
  const std::u16string name = TrayName(context, page, control, window, style);
  DrawLeft(dc, rect, name, height);
  if (style != TRAY_LINE_NAME) {
    rect.left += Extent(dc, name).cx;
    const ItemControl *sizes = GroupFindOptionByKey(context, nullptr, kControlPaperSize);
    // The type is looked for only where a line shows it.
    const bool typeShown = style == TRAY_LINE_FULL && !BareTray(tray);
    const ItemControl *types = typeShown ? GroupFindOptionByKey(context, nullptr, kControlPaperType) : nullptr;
    const bool withType = types != nullptr;
    const std::u16string type = withType ? u"/" + TrayText(context, types, WORD(kItemTrayMedia + tray)) : u"";
    if (sizes) {
      LONG reserved = BareTray(tray) ? 0 : height + (withType ? Extent(dc, type).cx : 0);
      const std::u16string size = TrayText(context, sizes, WORD(kItemTrayPaper + tray));
      const LONG width = Extent(dc, size).cx;
      if (width < rect.right - rect.left - reserved) reserved = rect.right - rect.left - width;
      RECT sizeRect{rect.left, rect.top, rect.right - reserved, rect.bottom};
      DrawTextW(dc, size.c_str(), int(size.size()), &sizeRect,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      rect.left = sizeRect.right;
    }
    if (!BareTray(tray)) {
      const bool feedAlong = ItemGetValue(context, kItemFeedType) == 1;
      const bool orientZero = ItemGetValue(context, WORD(kItemTrayOrient + tray)) == 0;
      const WORD picture = feedAlong == orientZero ? kPictureFeedAlong : kPictureFeedAcross;
      UiDrawPictureThemed(context, page, control, dc, &rect, rect.left, rect.top, picture, kPictureTransparent, FALSE);
      rect.left += height;
      if (withType) DrawLeft(dc, rect, type, height);
    }
  }
  SetBkColor(dc, oldBackground);
  if (font) SelectObject(dc, oldFont);
  SetTextColor(dc, oldText);
}

}  // namespace

LONG_PTR TrayLinePaint(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex,
                       int style) {
  HWND window = static_cast<HWND>(control ? control->Window : nullptr);
  if (!window) return 0;
  if (message == WM_ERASEBKGND) {
    PostMessageW(window, WM_PAINT, 0, 0);
    return 1;
  }
  if (message != WM_PAINT) return 0;
  PAINTSTRUCT paint{};
  BeginPaint(window, &paint);
  if (HDC dc = UiGetPaintDC(context, window)) {
    PaintLine(context, page, control, dc, trayIndex, style);
    UiReleasePaintDC(context, window, dc);
  }
  EndPaint(window, &paint);
  return 1;
}

LONG_PTR TrayLinePaint1(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex) {
  return TrayLinePaint(context, page, control, message, trayIndex, TRAY_LINE_FULL);
}
LONG_PTR TrayLinePaint2(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex) {
  return TrayLinePaint(context, page, control, message, trayIndex, TRAY_LINE_NO_TYPE);
}
LONG_PTR TrayLinePaint3(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex) {
  return TrayLinePaint(context, page, control, message, trayIndex, TRAY_LINE_NAME);
}

LONG_PTR TrayLinePaintByTable(DriverContext *context, PageRecord *page, ItemControl *control, UINT message) {
  // Only the paint and erase messages paint; every other answers 0 at once
  // (the page routes each of its messages through here for every control).
  if (!page || (message != WM_PAINT && message != WM_ERASEBKGND)) return 0;
  auto shown = [](const ItemControl *c) { return c && c->Window && (c->CtlState & kHideState) == 0; };
  if (!control && message == WM_ERASEBKGND) {
    for (const TrayLineRow *row = kTrayLineTable; row->controlId && !control; ++row) {
      auto *c = const_cast<ItemControl *>(GroupFindOptionByKey(context, page, row->controlId));
      if (shown(c)) control = c;
    }
    message = WM_PAINT;
  }
  if (!shown(control)) return 0;
  for (const TrayLineRow *row = kTrayLineTable; row->controlId; ++row)
    if (row->controlId == control->ControlId)
      return TrayLinePaint(context, page, control, message, row->trayIndex, TRAY_LINE_FULL);
  return 0;
}
