// Drawing one picture: by id, name, file or the handed-over preview, at its
// own size for stretching (colour-adjusted, through the palette of a
// 256-colour display) or composed with its transparent colour over the
// chosen background.
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/picture_source.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

void NoteStretch(UiWorkArea *ui, const PictureSource &source) {
  ui->offscreenStretch = 1;
  ui->offscreenWidth = DWORD(source.width);
  ui->offscreenHeight = DWORD(source.height);
}

// The palette the DC had before, and the one selected in its place, deleted.
void PaletteBack(HDC dc, HPALETTE old) {
  if (old) DeleteObject(SelectPalette(dc, old, FALSE));
}

// The picture at its own size at the rectangle's corner, for UiOffscreenEnd
// to stretch; a file picture is stretched onto the rectangle at once.
void DrawForStretch(DriverContext *context, UiWorkArea *ui, HDC dc, const RECT &rect, int x, int y,
                    PictureSource &source, DWORD flags) {
  const int w = source.width, h = source.height;
  if (source.file) {
    WorkDc picture(dc, source.bitmap, w, h);
    if (picture.ok())
      StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, picture.dc, 0, 0, w, h,
                 SRCCOPY);
    return;
  }
  PictureAnchor(flags, w, h, &x, &y);
  WorkDc work(dc, nullptr, w, h);
  if (!work.ok()) return;
  HPALETTE old = nullptr;
  if (PictureIndexed(source)) {
    const std::vector<uint32_t> info = PictureAdjustedInfo(context, dc, source);
    old = UiPaletteMode(dc, -1, 0);
    PictureBitsTo(work.dc, x - rect.left, y - rect.top, source, info);
  } else {
    WorkDc picture(dc, source.bitmap, w, h);
    if (picture.ok()) BitBlt(work.dc, x - rect.left, y - rect.top, w, h, picture.dc, 0, 0, SRCCOPY);
  }
  BitBlt(dc, rect.left, rect.top, w, h, work.dc, 0, 0, SRCCOPY);
  PaletteBack(dc, old);
  NoteStretch(ui, source);
}

}  // namespace

int UiDrawPictureThemed(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, const RECT *rect,
                        int x, int y, ULONG_PTR picture, DWORD flags, BOOL noTheme) {
  PictureDrawCallNote({picture, rect ? *rect : RECT{}, x, y, flags});
  UiWorkArea *ui = UiWork(context);
  if (!ui || !dc || !rect) return 0;
  flags &= 0xFFFF;
  RECT r = *rect;
  dc = OffscreenTarget(context, dc, &r, &x, &y);
  PictureSource source;
  if (picture == 0) {
    HBITMAP preview = static_cast<HBITMAP>(ui->previewBitmap);
    ui->previewBitmap = nullptr;
    if (!PictureSourceAdopt(preview, &source)) return 0;
    x = r.right / 2;
    y = r.bottom / 2;
    flags |= kPicCentreX | kPicCentreY;
  } else if (!PictureSourceLoad(context, picture, &source)) {
    return 0;
  }
  if (flags & kPicStretch) DrawForStretch(context, ui, dc, r, x, y, source, flags);
  else PictureCompose(context, page, control, dc, r, x, y, source, flags, noTheme, nullptr);
  PictureSourceFree(&source);
  return 1;
}

int UiDrawPictureAdjusted(DriverContext *context, HDC dc, const RECT *rect, int x, int y, DWORD id, DWORD flags) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || !dc || !flags || id == 0 || id > 0xFFFF) return 0;
  PictureSource source;
  if (!PictureSourceLoad(context, id, &source)) return 0;
  const LONG left = rect ? rect->left : 0, top = rect ? rect->top : 0;
  RECT r{left, top, left + source.width, top + source.height};
  dc = OffscreenTarget(context, dc, &r, &x, &y);
  std::vector<uint32_t> info;
  HPALETTE old = nullptr;
  if ((flags & kPicStretch) && PictureIndexed(source)) {
    info = PictureAdjustedInfo(context, dc, source);
    old = UiPaletteMode(dc, -1, 0);
  }
  PictureCompose(context, nullptr, nullptr, dc, r, x, y, source, flags | kPicTransparent, TRUE,
                 info.empty() ? nullptr : &info);
  PaletteBack(dc, old);
  NoteStretch(ui, source);
  PictureSourceFree(&source);
  return 1;
}
