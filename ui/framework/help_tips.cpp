// The help tip: one small pop-up per context that explains the control
// (or the combo entry, preset cell or printer-picture spot) the pointer
// rests on. A request makes it hidden and starts the page's one-second
// timer; the page shows it when the timer fires with the pointer still
// there.
#include <algorithm>
#include <string>
#include <vector>

#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "ui/framework/ctl_cell_size.h"
#include "ui/framework/export_services.h"
#include "ui/framework/list_pictures.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kComboType = 43;
constexpr WORD kDrawnComboType = 48;
constexpr WORD kIconListType = 50;
constexpr WORD kPrinterPicture = 2067;
constexpr WORD kExtensionPicture = 3203;
constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipDelay = 1000;
constexpr DWORD kTextChars = 1025;
// A COLORREF holds blue, green, red from the high byte down: red 255, green 255, blue 216, a pale
// yellow.
constexpr COLORREF kTipColour = 0xD8FFFF;

bool IsCombo(const ItemControl *c) { return c->Type == kComboType || c->Type == kDrawnComboType; }

// The page's font, its height passed through UiFontHeight.
HFONT PageFont(HWND window, HDC dc) {
  // Falls back to the stock GUI font when the window names none or its font cannot be read. The
  // result is a new font that the caller deletes, or null.
  auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  if (!font || !GetObjectW(font, sizeof lf, &lf)) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (!GetObjectW(font, sizeof lf, &lf)) return nullptr;
  lf.lfHeight = UiFontHeight(dc, lf.lfHeight);
  return CreateFontIndirectW(&lf);
}

struct TipText {
  std::u16string text;
  SIZE size{};
};

// The size of lines split at `separator` (a line feed after a carriage
// return is skipped); the height is one line's times the count, or the
// sum of each line's.
void Measure(HDC dc, TipText *tip, char16_t separator, bool sumHeights) {
  // Starts with one line, so a text without separators, even an empty one, counts as one line.
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < tip->text.size(); ++i) {
    if (tip->text[i] != separator) {
      lines.back().push_back(tip->text[i]);
      continue;
    }
    if (separator == u'\r' && i + 1 < tip->text.size() && tip->text[i + 1] == u'\n') ++i;
    lines.emplace_back();
  }
  tip->size = SIZE{0, 0};
  LONG lineHeight = 0;
  for (const std::u16string &line : lines) {
    SIZE s{};
    UiTextExtent(dc, line.c_str(), &s);
    // A line that measures without height takes the height reported for a null text and keeps a
    // width of zero, so blank lines still take up room.
    if (!s.cy) {
      UiTextExtent(dc, nullptr, &s);
      s.cx = 0;
    }
    tip->size.cx = std::max(tip->size.cx, s.cx);
    lineHeight = std::max(lineHeight, s.cy);
    if (sumHeights) tip->size.cy += s.cy;
  }
  if (!sumHeights) tip->size.cy = lineHeight * LONG(lines.size());
}

std::u16string ResourceText(DriverContext *context, WORD id) {
  // The work area's text buffer is shared by several functions here, so the text is copied out at
  // once.
  WCHAR *buffer = context->work->textBuffer;
  ResGetString(context, id, buffer, kTextChars - 1, FALSE);
  return std::u16string(buffer);
}

// A preset's comment for the cell of the icon list under (x, y); moves the
// anchor to the cell's centre. False when no cell of the first row is hit.
bool PresetCellText(DriverContext *context, ItemControl *control, HWND page, int *x, int *y, TipText *tip) {
  const CellSizeRow *cell = CtlCellSize(control->ControlId);
  HWND list = static_cast<HWND>(control->Window);
  // The zero width is refused here because the width divides below.
  if (!cell || !cell->width || !list) return false;
  RECT r{};
  GetWindowRect(list, &r);
  // Only one point is mapped: left and top become page coordinates, while right and bottom stay in
  // screen coordinates and must not be used with them.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&r), 1);
  // Paired with the HistoryPop at the end. The early return stands before the push, and a new one
  // after it would leave the push unmatched.
  HistoryPush(context);
  // With cells 50 wide, the list at 10 and x at 125, the column is 115 / 50 = 2. If the list is
  // scrolled to entry 3, the index is 5, and the anchor moves to 10 + 100 + 25 = 135.
  const int column = (*x - r.left) / cell->width;
  const LRESULT index = column + SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  bool wanted = false;
  // The division rounds toward zero, so a pointer just left of the list would also give column 0;
  // the test against r.left rules that out.
  if (*x >= r.left && index < SendMessageW(list, LB_GETCOUNT, 0, 0) && *y < r.top + cell->height) {
    *x = r.left + column * cell->width + cell->width / 2;
    *y = r.top + cell->height / 2;
    WCHAR *buffer = context->work->textBuffer;
    buffer[0] = 0;
    PresetReadField(context, control, int(index), 2, buffer);
    buffer[kTextChars - 1] = 0;
    // A backslash followed by the letter n in the comment stands for a line break. It becomes a
    // carriage return and line feed, which Measure later splits at the carriage return.
    for (const char16_t *c = buffer; *c; ++c) {
      if (c[0] == u'\\' && c[1] == u'n') {
        tip->text += u"\r\n";
        ++c;
      } else {
        tip->text.push_back(*c);
      }
    }
    wanted = true;
  }
  HistoryPop(context, TRUE);
  return wanted;
}

// Where the tip goes on the screen: beside the anchor, kept off the
// taskbar and 16 (12) pixels inside the screen's right (bottom) edge.
POINT Place(HWND page, POINT anchor, SIZE size) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const LONG midX = area.right / 2, midY = area.bottom / 2;
  if (HWND taskbar = FindWindowW(u"Shell_TrayWnd", nullptr)) {
    RECT t{};
    GetWindowRect(taskbar, &t);
    // The taskbar's edge is told by which half of the screen it lies wholly in. On a 1920 by 1080
    // screen a bar from (0, 1040) to (1920, 1080) fails the first three tests, and the area then
    // ends at 1040.
    if (t.left > midX) area.right = t.left;
    else if (t.right < midX) area.left = t.right;
    else if (t.bottom < midY) area.top = t.bottom;
    else if (t.top > midY) area.bottom = t.top;
  }
  ClientToScreen(page, &anchor);
  // A tip 200 wide at 1800 on an area ending at 1920 would need 2016, so it moves to 1920 - 200 -
  // 16 = 1704. One too wide for the area starts 16 inside the left edge instead and runs over on
  // the right.
  if (anchor.x + size.cx + 16 > area.right) anchor.x = std::max(area.right - size.cx - 16, area.left + 16);
  if (anchor.y + size.cy + 12 > area.bottom) anchor.y = std::max(area.bottom - size.cy - 12, area.top + 12);
  return anchor;
}

}  // namespace

int UiFontHeight(HDC, int height) { return height; }

// Replaces the context's one tip: an unchanged request is ignored, otherwise the old timer and
// window go first, then a new hidden window is measured, placed and timed. A null control only
// takes away. The state in the UI work area is filled in last, so a failure on the way leaves no
// tip recorded.
void TipShow(DriverContext *context, ItemControl *control, HWND window, int x, int y, int entry) {
  const bool byY = control && (control->ControlId == kPrinterPicture || control->ControlId == kExtensionPicture);
  // Together with the control id, the key tells whether the pointer is still on the same spot. It
  // is the y coordinate for the two pictures, the entry for a combo called with one, and otherwise
  // x.
  DWORD key = DWORD(byY ? y : x);
  UiWorkArea *ui = UiWork(context);
  if (!ui || !context->work) return;
  // Read before the timer is cleared below, because it decides whether the page is asked to
  // repaint: a tip still waiting for its timer has covered nothing.
  const bool wasPending = ui->tipTimer != 0;
  if (control && IsCombo(control)) {
    // Without an entry the current selection supplies the text, but the key stays the pointer's
    // coordinate.
    if (entry == -1) entry = int(SendMessageW(static_cast<HWND>(control->Window), CB_GETCURSEL, 0, 0));
    else key = DWORD(entry);
  }
  if (control && ui->tipControlId == control->ControlId && ui->tipValue == key) return;
  // A request without a control leaves a tip that still waits for its timer alone.
  if (!control && ui->tipWindow && ui->tipTimer) return;
  if (ui->tipTimer) KillTimer(window, ui->tipTimer);
  ui->tipTimer = 0;
  if (ui->tipWindow) {
    DestroyWindow(static_cast<HWND>(ui->tipWindow));
    ui->tipWindow = nullptr;
    ui->tipControlId = 0;
    ui->tipValue = 0;
    if (!wasPending) PostMessageW(window, WM_PAINT, 0, 0);
  }
  if (!control) return;
  const bool comboEntry = IsCombo(control) && entry >= 0;
  if (!control->TipStringId && !comboEntry && control->Type != kIconListType) return;

  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  HFONT font = PageFont(window, dc);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  TipText tip;
  bool wanted = true;
  if (control->TipStringId) {
    tip.text = ResourceText(context, control->TipStringId);
    Measure(dc, &tip, u'\n', false);
  } else if (comboEntry) {
    HWND combo = static_cast<HWND>(control->Window);
    const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, WPARAM(entry), 0);
    // The entry's item data selects a tip string of its own; without one the tip repeats the
    // entry's text.
    const WORD tipId = data != CB_ERR ? ListTipFor(control, WORD(data)) : 0;
    if (tipId) {
      tip.text = ResourceText(context, tipId);
    } else {
      WCHAR *buffer = context->work->textBuffer;
      buffer[0] = 0;
      // CB_GETLBTEXT takes no buffer size, so the length is asked first. Up to 1024 characters fit
      // with their terminator; a longer text leaves the buffer empty, and no tip is made.
      const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(entry), 0);
      if (length >= 0 && length < LRESULT(kTextChars)) SendMessageW(combo, CB_GETLBTEXT, WPARAM(entry), LPARAM(buffer));
      tip.text = buffer;
    }
    // The text comes from a zero-terminated buffer and so contains no zero, which makes Measure
    // treat it as a single line.
    Measure(dc, &tip, u'\0', false);
  } else {
    wanted = PresetCellText(context, control, window, &x, &y, &tip);
    if (wanted) Measure(dc, &tip, u'\r', true);
  }
  // A tip with nothing to say is not made.
  wanted = wanted && tip.size.cx > 0;
  // GDI does not delete a font that is still selected into a device context, so the old one goes
  // back first.
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  DeleteDC(dc);
  if (!wanted) return;

  const POINT at = Place(window, POINT{x, y}, tip.size);
  // Without WS_VISIBLE the window starts hidden. The extra 8 by 6 pixels hold the border and the
  // 2-pixel inset that TipPaint leaves around the text.
  HWND tipWindow = CreateWindowExW(0, u"STATIC", tip.text.c_str(), WS_POPUP | WS_BORDER, at.x, at.y, tip.size.cx + 8,
                                   tip.size.cy + 6, window, nullptr, ResLoadDll(context), nullptr);
  if (!tipWindow) return;
  SendMessageW(tipWindow, WM_SETFONT, SendMessageW(window, WM_GETFONT, 0, 0), 0);
  const UINT_PTR timer = SetTimer(window, kTipTimer, kTipDelay, nullptr);
  // Without the timer nothing would bring the tip up, so the window is given back at once.
  if (!timer) {
    DestroyWindow(tipWindow);
    return;
  }
  ui->tipWindow = tipWindow;
  ui->tipControlId = control->ControlId;
  ui->tipValue = key;
  ui->tipTimer = kTipTimer;
  ui->tipTarget = control->Window;
}

// Goes through TipShow with no entry: a null control takes the tip away, any other is handled as a
// request for that control.
void TipHide(DriverContext *context, ItemControl *control, HWND window, int x, int y) {
  TipShow(context, control, window, x, y, -1);
}

void TipPaint(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  HWND tip = ui ? static_cast<HWND>(ui->tipWindow) : nullptr;
  if (!tip || !context->work) return;
  HDC dc = GetDC(tip);
  if (!dc) return;
  WCHAR *text = context->work->textBuffer;
  const int length = GetWindowTextW(tip, text, int(kTextChars));
  // RestoreDC puts the former font back, which allows the page font to be deleted afterwards.
  const int saved = SaveDC(dc);
  HFONT font = PageFont(tip, dc);
  if (font) SelectObject(dc, font);
  RECT r{};
  GetClientRect(tip, &r);
  HBRUSH brush = CreateSolidBrush(kTipColour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SetTextColor(dc, 0);
  SetBkMode(dc, TRANSPARENT);
  InflateRect(&r, -2, -2);
  DrawTextW(dc, text, length, &r, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
  RestoreDC(dc, saved);
  if (font) DeleteObject(font);
  ReleaseDC(tip, dc);
  // The drawing goes through GetDC, not BeginPaint, so the update region has to be cleared here;
  // otherwise Windows would keep sending WM_PAINT.
  ValidateRect(tip, nullptr);
}
