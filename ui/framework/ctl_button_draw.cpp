// How the driver's push buttons measure and draw themselves: a raised
// frame with the caption and the pictures of the keyword's options, or two
// texts beside a square for the options' pictures.
#include <string>

#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "plat/gdi.h"
#include "settings/resource_strings.h"
#include "ui/framework/button_captions.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"

namespace {

constexpr WORD kTwoLineKind = 9;
constexpr DWORD kLineChars = 1025;
constexpr int kMargin = 8;          // top, right and bottom of the texts
constexpr int kLineGap = 7;         // between the two texts
constexpr int kSeparatorRise = 4;   // the separator above the second text
constexpr int kPictureTop = 2;      // a push button's pictures below its top
constexpr DWORD kPictureCentred = 0x51;
constexpr DWORD kPictureTransparent = 0x1;
// Word breaking wraps a text to the rectangle's width, which the measured height depends on;
// DT_NOPREFIX prints an ampersand as it is.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX;

// The cast is unchecked: Node must hold a keyword for controls drawn here.
const MdImKeyword *KeywordOf(const ItemControl *control) {
  return static_cast<const MdImKeyword *>(control->Node);
}

// Draws a text, or measures it with DT_CALCRECT; answers its height.
int Text(HDC dc, const std::u16string &text, RECT r, UINT extra = 0) {
  // The rectangle is a copy, so DT_CALCRECT resizes only that and the caller's stays as it was.
  return DrawTextW(dc, text.c_str(), -1, &r, kTextFormat | extra);
}

void Separator(HDC dc, int left, int right, int y, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, left, y, nullptr);
  // LineTo leaves out its end point, so the line covers left up to right - 1.
  LineTo(dc, right, y);
  // The pen must leave the DC before it is deleted, as GDI does not delete a selected pen.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawTwoLine(DriverContext *context, PageRecord *page, ItemControl *control, const TwoLineTypeData &data,
                 const DRAWITEMSTRUCT &item, BOOL focused) {
  HDC dc = item.hDC;
  HWND window = static_cast<HWND>(control->Window);
  const RECT &box = item.rcItem;
  // Also the side of the picture square at the left, so the texts begin one button height in from
  // the left edge.
  const int height = box.bottom - box.top;
  // No window: the frame alone, the texts are drawn here.
  CtlDrawFrame(context, page, control, nullptr, dc, &box, 2, (item.itemState & ODS_SELECTED) != 0, focused);

  HGDIOBJ font = window ? reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)) : nullptr;
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  // Transparent, so that the grey text of a disabled button does not blot out the white copy drawn
  // before it.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  WCHAR buffer[kLineChars];
  ResGetString(context, data.firstStringId, buffer, kLineChars, TRUE);
  // Copied out at once, because the second text is loaded into the same buffer.
  const std::u16string first(buffer);
  ResGetString(context, data.secondStringId, buffer, kLineChars, TRUE);
  const std::u16string second(buffer);

  // For a button of 200 by 60 at the origin the texts get x 60 to 192 and y 8 to 52.
  const RECT text{box.left + height, box.top + kMargin, box.right - kMargin, box.bottom - kMargin};
  RECT lower = text;
  // The second text starts below the measured height of the first: with a first text 16 high, 8 +
  // 16 + 7 puts it at 31 and the separator at 27. A first text that wraps pushes both down.
  lower.top += Text(dc, first, text, DT_CALCRECT) + kLineGap;
  // A control without a window is drawn as enabled.
  const bool enabled = !window || IsWindowEnabled(window);
  const COLORREF oldColour = GetTextColor(dc);
  if (!enabled) {
    // Embossed: a white copy one pixel down and right under the grey text.
    SetTextColor(dc, RGB(255, 255, 255));
    RECT shadow = text, shadowLower = lower;
    OffsetRect(&shadow, 1, 1);
    OffsetRect(&shadowLower, 1, 1);
    Text(dc, first, shadow);
    Text(dc, second, shadowLower);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  Text(dc, first, text);
  Text(dc, second, lower);
  if (data.separator)
    Separator(dc, text.left, text.right, lower.top - kSeparatorRise, enabled ? oldColour : GetSysColor(COLOR_GRAYTEXT));
  // The DC is the caller's, so its colour, mode and font are put back before the pictures are
  // drawn.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  if (font) SelectObject(dc, oldFont);

  const RECT square{box.left, box.top, box.left + height, box.bottom};
  WORD id = 0;
  // Each shown option's picture goes to the same centre of the square, so later ones are drawn
  // over earlier ones.
  for (const void *o = CtlNextShownOption(context, KeywordOf(control), nullptr, &id); o;
       o = CtlNextShownOption(context, KeywordOf(control), o, &id))
    UiDrawPictureThemed(context, page, control, dc, &square, height / 2, height / 2, id, kPictureCentred, FALSE);
}

void DrawPushButton(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item,
                    BOOL focused) {
  const RECT &box = item.rcItem;
  // The caption looked up here is cleared again right after the frame, so CtlDrawFrame, which
  // draws it and answers its width, has to stay between the two calls.
  ButtonCaptionLookup(context, control);
  const int captionWidth = CtlDrawFrame(context, page, control, static_cast<HWND>(control->Window), item.hDC, &box, 2,
                                        (item.itemState & ODS_SELECTED) != 0, focused);
  ButtonCaptionClear(context);
  // For a button of 200 by 40 with a caption 60 wide, x is 100 - 30 - 40 = 30, one button height
  // left of the caption; without a caption it is 100 - 20 = 80.
  const int width = box.right - box.left, height = box.bottom - box.top;
  // Beside the caption on its left, or in the middle without one.
  const int x = captionWidth ? width / 2 - captionWidth / 2 - height : width / 2 - height / 2;
  WORD id = 0;
  for (const void *o = CtlNextShownOption(context, KeywordOf(control), nullptr, &id); o;
       o = CtlNextShownOption(context, KeywordOf(control), o, &id))
    UiDrawPictureThemed(context, page, control, item.hDC, &box, x, kPictureTop, id, kPictureTransparent, FALSE);
}

}  // namespace

LONG_PTR CtlButtonMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM,
                          LPARAM lParam) {
  // For both messages handled below lParam points to the structure to read or fill, so without it
  // there is nothing to do.
  if (!control || !lParam) return 0;
  if (message == WM_MEASUREITEM) {
    auto *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
    RECT client{};
    // The item takes the window's present client size, so the button is drawn over its full area.
    GetClientRect(static_cast<HWND>(control->Window), &client);
    measure->itemWidth = UINT(client.right - client.left);
    measure->itemHeight = UINT(client.bottom - client.top);
    return 1;
  }
  if (message != WM_DRAWITEM) return 0;
  const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  // Still answers 1 when there is nothing to draw: the message counts as handled.
  if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) || !item.hDC) return 1;
  const BOOL focused = (item.itemState & ODS_FOCUS) || item.itemAction == ODA_FOCUS;
  // The type data decides the look, not the type number: a control whose data has another kind, or
  // none, is drawn as a push button.
  if (const auto *data = reinterpret_cast<const TwoLineTypeData *>(CtlGetTypeData(control, kTwoLineKind)))
    DrawTwoLine(context, page, control, *data, item, focused);
  else
    DrawPushButton(context, page, control, item, focused);
  return 1;
}
