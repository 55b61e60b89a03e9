// Loading a picture for drawing, its transparent colour and the colour
// tables its masks and adjusted copies are drawn with.
#include "ui/framework/picture_source.h"

#include <algorithm>
#include <cstring>

#include "plat/dib_check.h"
#include "plat/resources.h"
#include "ui/framework/picture_draw.h"

namespace {

// A COLORREF holds red in its lowest byte, so this is red 0xCC, green 0, blue 0x33.
constexpr COLORREF kFixedTransparent = 0x3300CC;

// Also fails for a null bitmap, so the callers use it as their test that loading worked.
bool Describe(PictureSource *s) {
  BITMAP b{};
  if (!s->bitmap || !GetObjectW(s->bitmap, sizeof b, &b)) return false;
  s->width = b.bmWidth;
  s->height = b.bmHeight;
  return true;
}

void AttachDib(const void *data, DWORD size, PictureSource *s) {
  const auto *bytes = static_cast<const uint8_t *>(data);
  const size_t offset = plat::PackedDibCheck(bytes, size);
  // The source keeps a null dib here. Its bitmap remains usable, but PictureIndexed is false and
  // no masks are made from it.
  if (!offset) return;
  s->dib = static_cast<const BITMAPINFO *>(data);
  s->bits = bytes + offset;
  s->dibSize = size;
  s->bitCount = s->dib->bmiHeader.biBitCount;
  // What lies between header and pixels is the colour table, four bytes an entry: a 40-byte header
  // with pixels at offset 104 gives (104 - 40) / 4 = 16 entries. Deeper pictures keep 0.
  if (s->bitCount <= 8) s->colourCount = int((offset - s->dib->bmiHeader.biSize) / 4);
}

// RGBQUAD stores blue first and COLORREF red first, so the channels are converted by name and not
// copied as a word.
RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }
COLORREF Colour(const RGBQUAD &q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

const RGBQUAD *Table(const PictureSource &s) {
  // Uses the header's own size, which may be more than 40 bytes.
  return reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const uint8_t *>(s.dib) + s.dib->bmiHeader.biSize);
}

// Header and colour table in aligned storage, the header cut to 40 bytes.
std::vector<uint32_t> InfoCopy(const PictureSource &s) {
  const size_t entries = s.colourCount > 0 ? size_t(s.colourCount) : 0;
  BITMAPINFOHEADER header;
  std::memcpy(&header, s.dib, sizeof header);
  header.biSize = sizeof header;
  // States the number of entries copied, since a 0 here would mean the full table for the bit
  // depth.
  header.biClrUsed = DWORD(entries);
  std::vector<uint32_t> info(sizeof header / 4 + entries);
  std::copy_n(reinterpret_cast<const uint32_t *>(&header), sizeof header / 4, info.begin());
  std::memcpy(info.data() + sizeof header / 4, Table(s), entries * 4);
  return info;
}

// The 40-byte header takes 10 words of 32 bits, so the table starts at word 10.
RGBQUAD *InfoTable(std::vector<uint32_t> &info) { return reinterpret_cast<RGBQUAD *>(info.data() + 10); }

}  // namespace

bool PictureSourceLoad(DriverContext *context, ULONG_PTR picture, PictureSource *out) {
  *out = PictureSource{};
  if (picture > 0xFFFF) {
    const auto *text = reinterpret_cast<LPCWSTR>(picture);
    // The first character is tested before the second, so an empty string is not read past its
    // end.
    if (text[0] && text[1] == u':') {
      LONG w = 0, h = 0;
      out->bitmap = UiLoadBmpFile(text, &w, &h);
      out->file = true;
    } else {
      out->bitmap = UiLoadNamedPicture(context, text);
      HMODULE library = out->bitmap ? UiPictureModule(context) : nullptr;
      HRSRC found = library ? FindResourceW(library, text, RT_BITMAP) : nullptr;
      if (found) AttachDib(LockResource(LoadResource(library, found)), SizeofResource(library, found), out);
    }
  } else if (picture) {
    out->bitmap = UiLoadPicture(context, DWORD(picture));
    DWORD size = 0;
    // Fetches the picture a second time as packed bytes, because the loaded bitmap does not carry
    // the resource's colour table. If this fails, the picture still loads without one.
    if (HGLOBAL resource = out->bitmap ? UiLoadPictureResource(context, DWORD(picture), &size) : nullptr)
      AttachDib(LockResource(resource), size, out);
  }
  if (Describe(out)) return true;
  PictureSourceFree(out);
  return false;
}

// Ownership passes even on failure: a bitmap that cannot be described is deleted here, so the
// caller must not use or delete it afterwards.
bool PictureSourceAdopt(HBITMAP bitmap, PictureSource *out) {
  *out = PictureSource{};
  out->bitmap = bitmap;
  if (Describe(out)) return true;
  PictureSourceFree(out);
  return false;
}

void PictureSourceFree(PictureSource *source) {
  // Just the bitmap is deleted; dib and bits point into the loaded library. The reset makes a
  // second call harmless.
  if (source->bitmap) DeleteObject(source->bitmap);
  *source = PictureSource{};
}

COLORREF PictureTransparentColour(const PictureSource &s) {
  if (!PictureIndexed(s) || s.bitCount != 4) return kFixedTransparent;
  // The bottom-left pixel: the first scan of a bottom-up picture.
  const LONG height = s.dib->bmiHeader.biHeight;
  // Scans are padded to four bytes: 10 pixels of 4 bits are 40 bits, giving (40 + 31) / 32 = 2
  // words, or 8 bytes.
  const size_t stride = ((size_t(s.dib->bmiHeader.biWidth) * 4 + 31) / 32) * 4;
  // A negative height means a top-down picture, whose bottom scan is stored last: height -3 skips
  // 2 scans.
  const uint8_t *row = height > 0 ? s.bits : s.bits + stride * size_t(-int64_t(height) - 1);
  // The high half of the first byte is the leftmost pixel.
  const int index = row[0] >> 4;
  return index < s.colourCount ? Colour(Table(s)[index]) : RGB(0, 0, 0);
}

std::vector<uint32_t> PictureMaskInfo(const PictureSource &s, COLORREF keyColour, COLORREF key, COLORREF other) {
  std::vector<uint32_t> info = InfoCopy(s);
  RGBQUAD *table = InfoTable(info);
  // Compares colours and not indices, so several entries with the key colour all count as
  // transparent.
  for (int i = 0; i < s.colourCount; ++i) table[i] = Quad(Colour(table[i]) == keyColour ? key : other);
  return info;
}

std::vector<uint32_t> PictureAdjustedInfo(DriverContext *context, HDC dc, const PictureSource &s) {
  std::vector<uint32_t> info = InfoCopy(s);
  RGBQUAD *table = InfoTable(info);
  const BOOL grey = UiGreyMode(context);
  for (int i = 0; i < s.colourCount; ++i) {
    const COLORREF c = UiAdjustColor(context, Colour(table[i]), grey);
    table[i] = Quad(c);
    // Recorded under the same index as the table entry, so palette and table stay in step.
    UiPaletteMode(dc, i, c);
  }
  return info;
}

void PictureBitsTo(HDC dc, int x, int y, const PictureSource &s, const std::vector<uint32_t> &info) {
  // Copies the scans unscaled in one call, starting at scan 0. DIB_RGB_COLORS makes GDI read the
  // table as colours, which is what lets a replaced table recolour the same bits.
  SetDIBitsToDevice(dc, x, y, DWORD(s.width), DWORD(s.height), 0, 0, 0, UINT(s.height), s.bits,
                    reinterpret_cast<const BITMAPINFO *>(info.data()), DIB_RGB_COLORS);
}
