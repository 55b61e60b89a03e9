// The off-screen buffer of one control's drawing: every picture goes to a
// memory bitmap first, and the whole is copied, or stretched from the
// picture's own size, onto the control at the end.
#include "ui/framework/drawn_cell_memo.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/picture_source.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

// The saved bitmap is selected back in first, because GDI does not delete a bitmap that is still
// selected into a DC. Without a buffer this merely resets the two fields.
void FreeBuffer(UiWorkArea *ui) {
  if (HDC dc = static_cast<HDC>(ui->offscreenDC)) {
    HGDIOBJ bitmap = SelectObject(dc, static_cast<HGDIOBJ>(ui->offscreenSavedBitmap));
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
  }
  ui->offscreenDC = nullptr;
  ui->offscreenSavedBitmap = nullptr;
}

// Reads the size from the bitmap selected in the DC, as the work area's width and height fields
// serve the stretched copy instead.
SIZE BufferSize(HDC buffer) {
  BITMAP held{};
  if (!GetObjectW(GetCurrentObject(buffer, OBJ_BITMAP), sizeof held, &held)) return SIZE{0, 0};
  return SIZE{held.bmWidth, held.bmHeight};
}

}  // namespace

void UiOffscreenBegin(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  FreeBuffer(ui);  // a buffer an earlier drawing left behind
  // This only arms the redirection. The buffer itself is made by the first OffscreenTarget call,
  // which knows the rectangle and a DC to be compatible with.
  ui->offscreenPending = 1;
  ui->offscreenWhole = 0;
  ui->offscreenStretch = 0;
  ui->offscreenWidth = 0;
  ui->offscreenHeight = 0;
}

HDC OffscreenTarget(DriverContext *context, HDC dc, RECT *rect, int *x, int *y) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || ui->offscreenPending != 1) return dc;
  // The size must be taken before the rectangle is moved. A rectangle (10, 20)-(110, 70) with x =
  // 15 and y = 25 becomes (0, 0)-(100, 50) with x = 5 and y = 5.
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  // Later drawings share the buffer made by the first one, which keeps that first rectangle's
  // size.
  if (!ui->offscreenDC) {
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap = buffer && w > 0 && h > 0 ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    // On failure the caller gets its own DC back with the rectangle and position unmoved, so the
    // drawing goes straight to the control.
    if (!bitmap) {
      if (buffer) DeleteDC(buffer);
      return dc;
    }
    ui->offscreenDC = buffer;
    ui->offscreenSavedBitmap = SelectObject(buffer, bitmap);
    ui->offscreenWhole = 0;
    // Starts the buffer with the control's current pixels, so transparent drawings blend with what
    // is there.
    BitBlt(buffer, 0, 0, w, h, dc, rect->left, rect->top, SRCCOPY);
  }
  *x -= rect->left;
  *y -= rect->top;
  *rect = RECT{0, 0, w, h};
  return static_cast<HDC>(ui->offscreenDC);
}

void OffscreenNoteWhole(DriverContext *context, HDC dc, const RECT &rect) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || !dc || dc != ui->offscreenDC || rect.left > 0 || rect.top > 0) return;
  const SIZE size = BufferSize(dc);
  // The flag is set here but not taken back by a smaller rectangle: later drawings then lie over
  // pixels that no longer come from the control.
  if (rect.right >= size.cx && rect.bottom >= size.cy) ui->offscreenWhole = 1;
}

bool UiOffscreenEnd(DriverContext *context, HWND window, const RECT *rect) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || (!window && !rect) || ui->offscreenPending == 0) return false;
  // From here OffscreenTarget stops redirecting, and a second end without a new begin returns
  // false.
  ui->offscreenPending = 0;
  RECT target{};
  if (rect) target = *rect;
  else GetClientRect(window, &target);
  HDC buffer = static_cast<HDC>(ui->offscreenDC);
  // Without a window only the paint DC can take the buffer.
  HDC dc = buffer && (window || ui->paintDC) ? UiGetPaintDC(context, window) : nullptr;
  bool whole = false;
  if (dc) {
    const int w = target.right - target.left, h = target.bottom - target.top;
    if (ui->offscreenStretch == 1) {
      // Stretches the top-left part that holds the picture at its own size. The answer stays false
      // on this branch.
      StretchBlt(dc, target.left, target.top, w, h, buffer, 0, 0, int(ui->offscreenWidth), int(ui->offscreenHeight),
                 SRCCOPY);
    } else {
      BitBlt(dc, target.left, target.top, w, h, buffer, 0, 0, SRCCOPY);
      const SIZE size = BufferSize(buffer);
      // The sizes must match exactly: a buffer 100 wide cannot fill a target 120 wide, so that
      // case answers false. This has to be worked out before FreeBuffer drops the bitmap.
      whole = ui->offscreenWhole && size.cx == w && size.cy == h;
    }
    UiReleasePaintDC(context, window, dc);
  }
  ui->offscreenStretch = 0;
  ui->offscreenWhole = 0;
  FreeBuffer(ui);
  return whole;
}

void UiPicturesRelease(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  FreeBuffer(ui);
  ui->offscreenPending = 0;
  // The work area owns a preview bitmap that no drawing has taken over, so it is deleted here.
  if (ui->previewBitmap) DeleteObject(static_cast<HGDIOBJ>(ui->previewBitmap));
  ui->previewBitmap = nullptr;
  DrawnCellsFree(context);
}
