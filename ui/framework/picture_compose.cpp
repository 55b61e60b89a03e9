// The normal way of drawing a picture: a work bitmap of the rectangle's
// size (of the part the picture covers, when it is drawn over what is
// there) receives the background and the masked picture, then goes to the
// DC in one copy, so the control never shows half a drawing.
#include "ui/framework/picture_source.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/picture_memo.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

DWORD CombineRop(DWORD flags) {
  if (flags & kPicOpaque) return SRCCOPY;
  if (flags & kPicAnd) return SRCAND;
  if (flags & kPicMergePaint) return MERGEPAINT;
  return SRCPAINT;
}

// The kept masked picture drawn straight onto the DC, its pixels those the
// full composition gives: over the face colour, or through its hole over
// what the DC shows. False where the kept form does not apply.
bool ComposeKept(HDC dc, const RECT &rect, int x, int y, PictureSource &source, DWORD flags, COLORREF face) {
  const bool transparent = (flags & kPicTransparent) != 0;
  PictureMemoUse kept(dc, source, face);
  if (!kept.ok()) return false;
  RECT covered{x, y, x + source.width, y + source.height};
  if (!transparent) {
    HBRUSH brush = CreateSolidBrush(face);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }
  if (!IntersectRect(&covered, &covered, &rect)) return true;
  const int cw = covered.right - covered.left, ch = covered.bottom - covered.top;
  const int sx = covered.left - x, sy = covered.top - y;
  if (transparent) {
    BitBlt(dc, covered.left, covered.top, cw, ch, kept.hole(), sx, sy, SRCAND);
    BitBlt(dc, covered.left, covered.top, cw, ch, kept.masked(), sx, sy, SRCPAINT);
  } else {
    BitBlt(dc, covered.left, covered.top, cw, ch, kept.onFace(), sx, sy, SRCCOPY);
  }
  return true;
}

}  // namespace

bool PictureExactColours(HDC dc) {
  if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) return false;
  if (GetObjectType(dc) != OBJ_MEMDC) return true;
  BITMAP held{};
  return GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof held, &held) && held.bmBitsPixel == 32;
}

void PictureAnchor(DWORD flags, int width, int height, int *x, int *y) {
  if (flags & kPicRight) *x -= width;
  else if (flags & kPicCentreX) *x -= width / 2;
  if (flags & kPicBottom) *y -= height;
  else if (flags & kPicCentreY) *y -= height / 2;
}

void PictureCompose(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, RECT rect, int x,
                    int y, PictureSource &source, DWORD flags, BOOL noTheme, const std::vector<uint32_t> *info) {
  const UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  if (ui->offscreenStretch) {
    rect.right = rect.left + LONG(ui->offscreenWidth);
    rect.bottom = rect.top + LONG(ui->offscreenHeight);
  }
  const int w = source.width, h = source.height;
  PictureAnchor(flags, w, h, &x, &y);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const bool masked = !source.file && !(flags & (kPicOpaque | kPicNoMask | kPicAnd | kPicMergePaint));
  // Drawn over what is there, the rectangle keeps its pixels outside the
  // picture: only the part the picture covers is composed.
  if (masked && (flags & kPicTransparent) && PictureExactColours(dc)) {
    const RECT covered{x, y, x + w, y + h};
    if (!IntersectRect(&rect, &rect, &covered)) return;
  }
  // Where none of the rectangle shows (a hidden window's DC), the work
  // below would change no pixel.
  RECT box{}, shown{};
  const int clip = GetClipBox(dc, &box);
  if (clip == NULLREGION || (clip != ERROR && !IntersectRect(&shown, &box, &rect))) return;
  // The tab body behind the picture, or the face colour.
  HBITMAP theme = masked && !(flags & kPicTransparent)
                      ? PictureThemeBackground(context, page, control, dc, rect, noTheme)
                      : nullptr;
  if (masked && !theme && !info && PictureIndexed(source) && PictureExactColours(dc) &&
      ComposeKept(dc, rect, x, y, source, flags, ui->faceColor)) {
    if (!(flags & kPicTransparent)) OffscreenNoteWhole(context, dc, rect);
    return;
  }
  const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
  const int px = x - rect.left, py = y - rect.top;

  WorkDc work(dc, nullptr, rw, rh);
  WorkDc picture(dc, info ? nullptr : source.bitmap, w, h);
  if (!work.ok() || !picture.ok()) {
    if (theme) DeleteObject(theme);
    return;
  }
  // Adjusted colours: the picture is drawn anew from its bits.
  if (info) PictureBitsTo(picture.dc, 0, 0, source, *info);

  if (!masked) {
    BitBlt(work.dc, 0, 0, rw, rh, dc, rect.left, rect.top, SRCCOPY);
  } else {
    PatBlt(work.dc, 0, 0, rw, rh, BLACKNESS);
    // The mask: the transparent colour black, the rest white; a picture
    // without a colour table to mask is opaque. The picture's transparent
    // pixels become black, to be ORed over the background.
    const bool indexed = PictureIndexed(source);
    const COLORREF key = indexed ? PictureTransparentColour(source) : 0;
    if (indexed) {
      PictureBitsTo(work.dc, px, py, source, PictureMaskInfo(source, key, RGB(0, 0, 0), RGB(255, 255, 255)));
      BitBlt(picture.dc, 0, 0, w, h, work.dc, px, py, SRCAND);
    } else {
      PatBlt(work.dc, px, py, w, h, WHITENESS);
    }
    // The background where the mask is black and around the picture.
    if (flags & kPicTransparent) {
      PatBlt(work.dc, 0, 0, rw, rh, DSTINVERT);
      BitBlt(work.dc, 0, 0, rw, rh, dc, rect.left, rect.top, SRCAND);
    } else if (theme) {
      WorkDc themed(dc, theme, rw, rh);
      PatBlt(work.dc, 0, 0, rw, rh, DSTINVERT);
      if (themed.ok()) BitBlt(work.dc, 0, 0, rw, rh, themed.dc, 0, 0, SRCAND);
    } else {
      const RECT all{0, 0, rw, rh};
      HBRUSH face = CreateSolidBrush(ui->faceColor);
      FillRect(work.dc, &all, face);
      DeleteObject(face);
      if (indexed) PictureBitsTo(work.dc, px, py, source, PictureMaskInfo(source, key, ui->faceColor, RGB(0, 0, 0)));
      else PatBlt(work.dc, px, py, w, h, BLACKNESS);
    }
    if (theme) DeleteObject(theme);
  }
  BitBlt(work.dc, px, py, w, h, picture.dc, 0, 0, CombineRop(flags));
  BitBlt(dc, rect.left, rect.top, rw, rh, work.dc, 0, 0, SRCCOPY);
  // Over the face colour, the work bitmap holds nothing read from the DC.
  if (masked && !theme && !(flags & kPicTransparent)) OffscreenNoteWhole(context, dc, rect);
}
