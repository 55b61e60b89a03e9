/*
 * Paints a tray's one-line summary into its control. The message entry points lead to
 * TrayLinePaint, which obtains a DC and passes it on; TrayLineDraw joins the same path with a DC
 * of the caller's. All values are first gathered into a TrayLineLook, and the drawing then works
 * from that look, so that it can serve as the key of a kept copy. A line is copied from kept
 * pixels if they match, else composed and kept, else drawn straight onto the DC. Anything new that
 * affects the pixels must therefore enter the look.
 */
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
#include "ui/framework/tray_line_memo.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

// Several controls may share a tray, but a control id is looked up from the top, so its first row
// wins. The order also matters for an erase without a control, which takes the first row whose
// control is shown. The zero id must stay last, as both loops stop there.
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
// The three tray bases, 10143, 10175 and 10207, lie 32 apart, so tray indexes 0 to 31 stay within
// their own block: tray 28 reads items 10171, 10203 and 10235.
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
  // The value comes from the tray's item but is translated through the control's map, so both must
  // use the same values. A missing map or an option id of 0 gives an empty text.
  const ULONG_PTR option = map ? ItemOptionIdFromValue(context, map, ItemGetValue(context, itemId)) : 0;
  WCHAR text[kTextChars] = {};
  if (option) ResGetString(context, DWORD(option), text, kTextChars, TRUE);
  return text;
}

SIZE Extent(HDC dc, const std::u16string &text) {
  SIZE size{};
  UiTextExtent(dc, text.c_str(), &size);
  // An empty text must take no room in the line, whatever width the measuring reports for it.
  if (text.empty()) size.cx = 0;
  return size;
}

void DrawLeft(HDC dc, const RECT &rect, const std::u16string &text, int height) {
  // Centres the text by the given line height: a 16-pixel line in a 20-pixel rectangle starts 2
  // pixels down. What does not fit is clipped.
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
  // The suffix is written directly behind the name, with the buffer's remaining size as its limit:
  // after 1000 characters 25 are left, the terminator included. A negative length or a full buffer
  // skips it.
  if (style != TRAY_LINE_NAME && length >= 0 && DWORD(length) < kTextChars - 1)
    ResGetString(context, kStringAutoSelect, text + length, kTextChars - DWORD(length), TRUE);
  return text;
}

// Everything the line shows, read before any drawing.
TrayLineLook LookOf(DriverContext *context, PageRecord *page, ItemControl *control, int tray, int style) {
  HWND window = static_cast<HWND>(control->Window);
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  TrayLineLook look;
  look.text = GetSysColor(CtlIsDisabled(control) ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
  look.face = GetSysColor(COLOR_BTNFACE);
  // Without a page window the font stays null, and the drawing then uses the font already in the
  // DC.
  look.font = pageWindow ? reinterpret_cast<HGDIOBJ>(SendMessageW(pageWindow, WM_GETFONT, 0, 0)) : nullptr;
  RECT client{};
  GetClientRect(window, &client);
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
  look.width = client.right;
  look.height = client.bottom;
  look.style = style;
  look.bare = BareTray(tray);
  look.name = TrayName(context, page, control, window, style);
  // The name-only style leaves the remaining fields at their defaults, so values the line doesn't
  // show can't make its kept copy outdated.
  if (style == TRAY_LINE_NAME) return look;
  const ItemControl *sizes = GroupFindOptionByKey(context, nullptr, kControlPaperSize);
  // The type is looked for only where a line shows it.
  const bool typeShown = style == TRAY_LINE_FULL && !look.bare;
  const ItemControl *types = typeShown ? GroupFindOptionByKey(context, nullptr, kControlPaperType) : nullptr;
  look.sizes = sizes != nullptr;
  look.types = types != nullptr;
  if (look.types) look.type = u"/" + TrayText(context, types, WORD(kItemTrayMedia + tray));
  if (look.sizes) look.size = TrayText(context, sizes, WORD(kItemTrayPaper + tray));
  if (!look.bare) {
    const bool feedAlong = ItemGetValue(context, kItemFeedType) == 1;
    const bool orientZero = ItemGetValue(context, WORD(kItemTrayOrient + tray)) == 0;
    // Equal answers choose the first picture. Feed type 1 with orientation 0 is true and true,
    // giving 6193; feed type 1 with orientation 1 differs, giving 6194; another feed type with a
    // non-zero orientation is false and false, giving 6193 again.
    look.picture = feedAlong == orientZero ? kPictureFeedAlong : kPictureFeedAcross;
  }
  return look;
}

// Carries the page and control through the memo's untyped argument to DrawLook; it lives on
// PaintLine's stack, so it is valid only during that call.
struct LineOwner {
  PageRecord *page;
  ItemControl *control;
};

void DrawLook(DriverContext *context, const TrayLineLook &look, HDC dc, void *arg, PictureDrawCall *picture,
              bool *drewPicture) {
  const auto *owner = static_cast<const LineOwner *>(arg);
  const COLORREF oldText = SetTextColor(dc, look.text);
  HGDIOBJ oldFont = look.font ? SelectObject(dc, look.font) : nullptr;
  RECT rect{0, 0, look.width, look.height};
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF oldBackground = SetBkColor(dc, look.face);

  SIZE line{};
  // A null text is passed here for the line height alone, which also serves as the width of the
  // picture's square.
  UiTextExtent(dc, nullptr, &line);
  const int height = line.cy;
  DrawLeft(dc, rect, look.name, height);
  if (look.style != TRAY_LINE_NAME) {
    rect.left += Extent(dc, look.name).cx;
    if (look.sizes) {
      LONG reserved = look.bare ? 0 : height + (look.types ? Extent(dc, look.type).cx : 0);
      const LONG width = Extent(dc, look.size).cx;
      // The size gets its full width if it fits, else it is cut with an ellipsis so that picture
      // and type keep their room. With a width of 200, name 60, height 16 and type 40, 56 is
      // reserved and 84 is free. A size of 50 raises the reserve to 90 and ends at 110, with the
      // picture right behind it; a size of 100 is cut at 144, leaving 16 for the picture and 40
      // for the type.
      if (width < rect.right - rect.left - reserved) reserved = rect.right - rect.left - width;
      RECT sizeRect{rect.left, rect.top, rect.right - reserved, rect.bottom};
      DrawTextW(dc, look.size.c_str(), int(look.size.size()), &sizeRect,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      rect.left = sizeRect.right;
    }
    if (!look.bare) {
      *picture = {look.picture, rect, int(rect.left), int(rect.top), kPictureTransparent};
      *drewPicture = true;
      // The same call values are handed back to the caller just before, so that a later copy of
      // the kept pixels can note the picture again; keep the two in step.
      UiDrawPictureThemed(context, owner->page, owner->control, dc, &rect, rect.left, rect.top, look.picture,
                          kPictureTransparent, FALSE);
      rect.left += height;
      if (look.types) DrawLeft(dc, rect, look.type, height);
    }
  }
  // The DC may go on being used by the caller, so its colours and font are put back.
  SetBkColor(dc, oldBackground);
  if (look.font) SelectObject(dc, oldFont);
  SetTextColor(dc, oldText);
}

// A line onto a window's own DC is drawn again from its kept copy while it
// looks the same; onto a DC the caller handed the work area, as it is.
void PaintLine(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, int tray, int style,
               bool keep) {
  const TrayLineLook look = LookOf(context, page, control, tray, style);
  HWND window = static_cast<HWND>(control->Window);
  LineOwner owner{page, control};
  // The order goes from cheapest to dearest. A failed compose has drawn nothing, so falling
  // through to the direct drawing does not paint the line twice.
  if (keep && (TrayLineMemoDraw(context, window, look, dc) ||
               TrayLineMemoCompose(context, window, look, dc, DrawLook, &owner)))
    return;
  PictureDrawCall picture{};
  bool drewPicture = false;
  DrawLook(context, look, dc, &owner, &picture, &drewPicture);
}

}  // namespace

LONG_PTR TrayLinePaint(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, int trayIndex,
                       int style) {
  HWND window = static_cast<HWND>(control ? control->Window : nullptr);
  if (!window) return 0;
  if (message == WM_ERASEBKGND) {
    // The erase is answered without drawing; the posted message brings the painting through the
    // WM_PAINT branch below.
    PostMessageW(window, WM_PAINT, 0, 0);
    return 1;
  }
  if (message != WM_PAINT) return 0;
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint validate the window, without which Windows would go on sending
  // WM_PAINT. The drawing itself uses the DC from UiGetPaintDC, and EndPaint runs even if there is
  // none.
  BeginPaint(window, &paint);
  if (HDC dc = UiGetPaintDC(context, window)) {
    const UiWorkArea *ui = UiWork(context);
    // The kept copy is used only while the work area holds no paint DC of its own.
    PaintLine(context, page, control, dc, trayIndex, style, ui && !ui->paintDC);
    UiReleasePaintDC(context, window, dc);
  }
  EndPaint(window, &paint);
  return 1;
}

void TrayLineDraw(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, int trayIndex, int style) {
  if (context && control && control->Window && dc) PaintLine(context, page, control, dc, trayIndex, style, true);
}

// The number in the name is one above the style: 1, 2 and 3 pass styles 0, 1 and 2.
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
  // A control counts as shown when it has a window and both hide bits are clear.
  auto shown = [](const ItemControl *c) { return c && c->Window && (c->CtlState & kHideState) == 0; };
  if (!control && message == WM_ERASEBKGND) {
    for (const TrayLineRow *row = kTrayLineTable; row->controlId && !control; ++row) {
      auto *c = const_cast<ItemControl *>(GroupFindOptionByKey(context, page, row->controlId));
      if (shown(c)) control = c;
    }
    // Turned into a paint so that the control found is drawn now rather than by a posted message.
    // If none was found, the check below answers 0.
    message = WM_PAINT;
  }
  if (!shown(control)) return 0;
  for (const TrayLineRow *row = kTrayLineTable; row->controlId; ++row)
    if (row->controlId == control->ControlId)
      return TrayLinePaint(context, page, control, message, row->trayIndex, TRAY_LINE_FULL);
  return 0;
}
