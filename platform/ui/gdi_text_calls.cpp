// The text calls: fonts made, text measured and drawn on a DC.
#include <memory>

#include "gdi_text.h"

using namespace plat::ui::gdi;

namespace {

// A null pointer gives an empty string, a negative count reads up to the terminating zero, and any
// other count takes exactly that many units, zeros among them included.
std::u16string Text(LPCWSTR text, int count) {
  if (!text) return {};
  if (count < 0) return std::u16string(text);
  return std::u16string(text, static_cast<size_t>(count));
}

}  // namespace

extern "C" {

HFONT CreateFontIndirectW(const LOGFONTW *font) {
  std::lock_guard g(Lock());
  if (!font) return nullptr;
  auto f = std::make_unique<Font>();
  f->lf = *font;
  // The caller's array may be filled to its last element, so the copy is terminated here.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Add(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing: the cast alone would turn 0x100 into 0 and lose the flag.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Stops one short of the array, so the zero from lf{} stays as terminator.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW *metrics) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !metrics) return FALSE;
  *metrics = FontMetrics(d);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  // A null text passes with count 0: the width is then 0 and the height still that of the cell.
  if (!d || !size || count < 0 || (count > 0 && !text)) return FALSE;
  size->cx = TextWidth(d, Text(text, count));
  size->cy = FontMetrics(d).tmHeight;
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int *fit, int *dx, LPSIZE size) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !size || count < 0 || (count > 0 && !text)) return FALSE;
  const std::u16string s = Text(text, count);
  int fits = 0;
  // Each prefix is measured whole rather than summing characters, so dx holds running widths that
  // include shaping between neighbours.
  for (int i = 1; i <= count; ++i) {
    const int w = TextWidth(d, s.substr(0, i));
    if (dx) dx[i - 1] = w;
    // Grows only while every shorter prefix fitted. With widths 7, 15, 22 and maxExtent 16, fits
    // ends at 2, while dx still receives all three.
    if (w <= maxExtent && fits == i - 1) fits = i;
  }
  if (fit) *fit = fits;
  size->cx = TextWidth(d, s);
  size->cy = FontMetrics(d).tmHeight;
  return TRUE;
}

BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC *widths) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !widths || last < first || last > 0xFFFF) return FALSE;
  // The counter is wider than char16_t, so a range ending at 0xFFFF terminates. The caller's array
  // needs last - first + 1 entries.
  for (UINT c = first; c <= last; ++c) widths[c - first] = CharWidths(d, static_cast<char16_t>(c));
  return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT count, const int *) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || (count > 0 && !text)) return FALSE;
  Canvas c(d);
  if (!c.ok()) return TRUE;
  const POINT o = d->st.viewportOrg;
  RECT limit{};
  if (rect) {
    limit = *rect;
    OffsetRect(&limit, o.x, o.y);
  }
  const uint32_t back = c.Colour(d->st.bkColour);
  if (rect && (options & ETO_OPAQUE)) FillBox(c, limit, back);
  const std::u16string s = Text(text, static_cast<int>(count));
  const TEXTMETRICW &tm = FontMetrics(d);
  const int width = TextWidth(d, s);
  x += o.x;
  y += o.y;
  // The alignment values share bits (TA_CENTER contains TA_RIGHT's), so each group is masked and
  // then compared for equality.
  const UINT h = d->st.textAlign & TA_CENTER, v = d->st.textAlign & TA_BASELINE;
  if (h == TA_CENTER) x -= width / 2;
  else if (h == TA_RIGHT) x -= width;
  // From here y is the top of the cell, as DrawLine expects.
  if (v == TA_BASELINE) y -= tm.tmAscent;
  else if (v == TA_BOTTOM) y -= tm.tmHeight;
  const RECT *clipTo = rect && (options & ETO_CLIPPED) ? &limit : nullptr;
  if (PathRecordText(d, s, POINT{x, y})) return TRUE;
  // The cell is an upright box, so turned text gets no background; an opaque rectangle has already
  // been filled above.
  if (d->st.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)) && SelectedLogFont(d).lfEscapement % 3600 == 0) {
    RECT cell{x, y, x + width, y + tm.tmHeight};
    if (clipTo) IntersectRect(&cell, &cell, clipTo);
    FillBox(c, cell, back);
  }
  DrawLine(d, c, TextLine{s, -1}, x, y, clipTo);
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  // Checked before the cast: -1 would come back as -1 in ExtTextOutW and make Text read to the
  // terminator.
  if (count < 0) return FALSE;
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
}
