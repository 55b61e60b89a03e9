// The canvas of a drawing call: which pixels a DC writes, through which
// clip, and the write-back to bitmaps stored in other depths.
#include <algorithm>

#include "gdi_internal.h"

namespace plat::ui::gdi {

void SurfaceFillBlank(Dc *dc) {
  if (!dc->blankPending) return;
  dc->blankPending = false;
  const PixelBuffer &s = dc->surface;
  for (int y = 0; y < s.height; ++y) std::fill_n(s.bits + y * s.stride, s.width, dc->blank);
}

void SurfaceDCBlankLater(HDC handle, uint32_t pixel) {
  std::lock_guard g(Lock());
  Dc *dc = FindDc(handle);
  if (!dc || dc->type != DcType::Surface) return;
  dc->blankPending = true;
  dc->blank = pixel;
}

Canvas::Canvas(Dc *dc, bool deferBlank) : dc_(dc) {
  if (!dc) return;
  if (dc->type == DcType::Surface) {
    if (!deferBlank) SurfaceFillBlank(dc);
    px_ = dc->surface;
    offX_ = dc->origin.x;
    offY_ = dc->origin.y;
    bounds_ = dc->visible;
    palette_ = PaletteDisplay();
  } else if (dc->type == DcType::Memory) {
    bitmap_ = FindBitmap(dc->st.bitmap);
    if (!bitmap_) return;
    mono_ = bitmap_->Mono();
    if (bitmap_->bpp == 32) {
      plat::ui::BitmapPixels(dc->st.bitmap, &px_);
    } else {
      BitmapExpand(bitmap_, &temp_);
      px_ = PixelBuffer{temp_.data(), bitmap_->width, bitmap_->height, bitmap_->width};
    }
    bounds_ = RECT{0, 0, bitmap_->width, bitmap_->height};
  } else {
    return;  // printers and information DCs keep no pixels
  }
  if (IsRectEmpty(&bounds_)) return;
  // A clip and a system region of one rectangle at most (nearly every
  // call) meet without building a region.
  if (dc->st.hasClip && dc->st.clip.size() <= 1 && dc->type == DcType::Surface && dc->system.size() <= 1) {
    RECT r;
    if (!dc->st.clip.empty() && !dc->system.empty() && IntersectRect(&r, &dc->st.clip[0], &dc->system[0]))
      clip_.assign(1, r);
  } else {
    clip_ = SystemRegion(dc);
    if (dc->st.hasClip) clip_ = RegionCombine(dc->st.clip, clip_, RGN_AND);
  }
  ok_ = true;
}

Canvas::~Canvas() {
  if (!ok_ || IsRectEmpty(&touched_)) return;
  RECT t;
  if (!IntersectRect(&t, &touched_, &bounds_)) return;
  if (palette_) {
    for (const RECT &c : clip_) {
      RECT r;
      if (!IntersectRect(&r, &c, &t)) continue;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) *Ptr(x, y) = SystemNearest(*Ptr(x, y));
    }
  }
  if (!temp_.empty())
    for (int y = t.top; y < t.bottom; ++y)
      for (int x = t.left; x < t.right; ++x) BitmapPut(bitmap_, x, y, temp_[static_cast<size_t>(y) * px_.width + x]);
}

// The blank may be skipped only where the call writes every pixel of the
// surface, through a clip that leaves none out, without reading them.
void Canvas::Prepare(const RECT &device, bool readsDest) {
  if (!dc_ || !dc_->blankPending) return;
  const RECT all{-offX_, -offY_, px_.width - offX_, px_.height - offY_};
  RECT written;
  const bool covers = clip_.size() == 1 && EqualRect(&clip_[0], &all) && IntersectRect(&written, &device, &all) &&
                      EqualRect(&written, &all);
  if (covers && !readsDest) dc_->blankPending = false;
  else SurfaceFillBlank(dc_);
}

bool Canvas::Visible(int x, int y) const {
  const POINT p{x, y};
  for (const RECT &r : clip_)
    if (PtInRect(&r, p)) return true;
  return false;
}

void Canvas::Touch(const RECT &rect) { UnionRect(&touched_, &touched_, &rect); }

uint32_t Canvas::Colour(COLORREF c) const {
  const uint32_t p = FromColorRef(c);
  if (mono_) {
    const RGBQUAD *t = DefaultTable(1);
    return FromQuad(t[NearestIndex(t, 2, p)]);
  }
  if (bitmap_ && bitmap_->bpp <= 8)
    return FromQuad(bitmap_->colours[NearestIndex(bitmap_->colours.data(),
                                                  static_cast<int>(bitmap_->colours.size()), p)]);
  return palette_ ? SystemNearest(p) : p;
}

uint32_t OpCopy(uint32_t, uint32_t p) { return p; }
uint32_t OpXor(uint32_t d, uint32_t p) { return (d ^ p) & 0xFFFFFF; }

namespace {

// Writes one run of pixels; a copy is a plain fill, the commonest case.
void WriteRun(uint32_t *p, int n, uint32_t pixel, PixelOp op) {
  if (op == OpCopy) {
    std::fill_n(p, n, pixel);
    return;
  }
  for (int i = 0; i < n; ++i, ++p) *p = op(*p, pixel);
}

}  // namespace

void FillSpan(Canvas &c, int y, int x0, int x1, uint32_t pixel, PixelOp op) {
  FillBox(c, RECT{x0, y, x1, y + 1}, pixel, op);
}

// Each clip rectangle is filled where it meets the box; the touched area is
// the box's width over the rows that any clip rectangle reached.
void FillBox(Canvas &c, const RECT &device, uint32_t pixel, PixelOp op) {
  if (device.right <= device.left || device.bottom <= device.top) return;
  int first = device.bottom, last = device.top;
  for (const RECT &r : c.clip()) {
    const int a = std::max(device.left, r.left), b = std::min(device.right, r.right);
    const int top = std::max(device.top, r.top), bottom = std::min(device.bottom, r.bottom);
    if (a >= b || top >= bottom) continue;
    for (int y = top; y < bottom; ++y) WriteRun(c.Ptr(a, y), b - a, pixel, op);
    first = std::min(first, top);
    last = std::max(last, bottom);
  }
  if (first < last) c.Touch(RECT{device.left, first, device.right, last});
}

void PutPixel(Canvas &c, int x, int y, uint32_t pixel, PixelOp op) {
  if (!c.Visible(x, y)) return;
  uint32_t *p = c.Ptr(x, y);
  *p = op(*p, pixel);
  c.Touch(RECT{x, y, x + 1, y + 1});
}

}  // namespace plat::ui::gdi
