// Placing a picture in its control: the picture table's offsets, flags,
// overlay and background colour, and the anchoring in the control's area.
#include "data/ui_page_tables.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/picture_source.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Rows of this kind lend their background colour as the face colour while the picture is drawn.
constexpr DWORD kKindBackground = 3;

const PictureRow *RowOf(ULONG_PTR id) {
  // Id 0 (the preview) and string addresses above 0xFFFF have no row, so they get no offsets,
  // extra flags or overlay.
  if (id == 0 || id > 0xFFFF) return nullptr;
  for (const PictureRow *row = UiGetPictureLayoutTable(0); row && row->id; ++row)
    if (row->id == id) return row;
  return nullptr;
}

// The picture's own size, 0 x 0 when it cannot be loaded.
SIZE PictureSize(DriverContext *context, ULONG_PTR picture) {
  PictureSource source;
  if (picture == 0) {
    BITMAP b{};
    const UiWorkArea *ui = UiWork(context);
    // The preview is measured in place and stays with the work area; loaded pictures are freed
    // again once measured.
    if (ui && ui->previewBitmap && GetObjectW(static_cast<HGDIOBJ>(ui->previewBitmap), sizeof b, &b))
      return SIZE{b.bmWidth, b.bmHeight};
    return SIZE{0, 0};
  }
  if (!PictureSourceLoad(context, picture, &source)) return SIZE{0, 0};
  const SIZE size{source.width, source.height};
  PictureSourceFree(&source);
  return size;
}

}  // namespace

void UiDrawPicture(DriverContext *context, PageRecord *page, ItemControl *control, HWND window, const RECT *rect,
                   ULONG_PTR id, DWORD flags, BOOL noTheme) {
  UiWorkArea *ui = UiWork(context);
  // Without a window the picture goes to the paint DC only.
  if (!ui || (!window && (!rect || !ui->paintDC))) return;
  // Kept because a background row replaces it below. The last return before the end comes ahead of
  // that change, so the colour is restored on each path that alters it.
  const DWORD faceColor = ui->faceColor;
  RECT area{};
  if (window) {
    GetClientRect(window, &area);
  } else {
    area = *rect;
    flags |= kPicCentreX | kPicCentreY;
  }
  const PictureRow *row = RowOf(id);
  int x = area.left, y = area.top;
  if (row) {
    flags |= row->flags;
    x += row->x;
    y += row->y;
  }
  // Tested after the row's flags are merged, as the row may ask for stretching itself. The area
  // becomes the picture's own size at (0, 0), and the offsets count from there instead of from the
  // control.
  if (flags & kPicStretch) {
    const SIZE size = PictureSize(context, id);
    area = RECT{0, 0, size.cx, size.cy};
    x = row ? row->x : 0;
    y = row ? row->y : 0;
  }
  const int width = area.right - area.left, height = area.bottom - area.top;
  // Right wins over centre, and bottom over vertical centre. In an area 200 wide with a row offset
  // of 5, centring gives x = 105 and right gives x = 205; the flags are passed on so the drawing
  // can anchor the picture at that point.
  if (flags & kPicRight) x += width;
  else if (flags & kPicCentreX) x += width / 2;
  if (flags & kPicBottom) y += height;
  else if (flags & kPicCentreY) y += height / 2;

  HDC dc = UiGetPaintDC(context, window);
  if (!dc) return;
  if (row && row->kind == kKindBackground) ui->faceColor = row->background;
  // The overlay goes down before the picture, and the flags the picture gets afterwards depend on
  // how the overlay was combined. kPicAnd is passed for the overlay alone in the first branch, and
  // added for the picture in the second.
  if (row && row->overlayId) {
    if (flags & kPicNoMask) {
      UiDrawPictureThemed(context, page, control, dc, &area, x, y, row->overlayId, flags | kPicAnd, noTheme);
      flags |= kPicTransparent;
    } else {
      UiDrawPictureThemed(context, page, control, dc, &area, x, y, row->overlayId, flags | kPicMergePaint, noTheme);
      flags |= kPicAnd | kPicTransparent;
    }
  }
  if (ui->adjustOnce) {
    // Cleared before drawing, so the request covers one picture. The overlay above is drawn the
    // themed way even then.
    ui->adjustOnce = 0;
    UiDrawPictureAdjusted(context, dc, &area, x, y, DWORD(id), flags);
  } else {
    UiDrawPictureThemed(context, page, control, dc, &area, x, y, id, flags, noTheme);
  }
  UiReleasePaintDC(context, window, dc);
  ui->faceColor = faceColor;
}
