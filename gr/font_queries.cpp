// The device offers no fonts of its own (its device-font list is always
// empty): every font question answers over that empty list, with the
// engine's error codes.
#include "font_queries.h"

namespace {

// The kerning pairs of every device font: only the terminating entry.
const FD_KERNINGPAIR kNoKerningPairs[1] = {{0, 0, 0}};

}  // namespace

IFIMETRICS *DrvQueryFont(void *, ULONG_PTR, ULONG, ULONG_PTR *id) {
  if (id) *id = 0;
  SetLastError(ERROR_INVALID_PARAMETER);  // no face has metrics to give
  return nullptr;
}

void *DrvQueryFontTree(void *device, ULONG_PTR, ULONG, ULONG mode, ULONG_PTR *id) {
  if (id) *id = 0;
  if (GrIsValidPdev(static_cast<GrPdev *>(device))) {
    if (mode == QFT_KERNPAIRS) return const_cast<FD_KERNINGPAIR *>(kNoKerningPairs);
    if (mode == QFT_GLYPHSET) return nullptr;  // no glyph set, and no error
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

LONG DrvQueryFontData(void *, FONTOBJ *, ULONG, HGLYPH, GLYPHDATA *, void *, ULONG) {
  SetLastError(ERROR_INVALID_PARAMETER);  // no face index has a device font
  return LONG(FD_ERROR);
}

BOOL DrvQueryAdvanceWidths(void *device, FONTOBJ *, ULONG mode, HGLYPH *, void *, ULONG count) {
  if (!GrIsValidPdev(static_cast<GrPdev *>(device))) return FALSE;
  if ((mode == QAW_GETWIDTHS || mode == QAW_GETEASYWIDTHS) && count == 0) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

void GrFreeDeviceFonts(GrPdev *, void *) {
  // Device fonts are never made, so there is never a list to free.
}
