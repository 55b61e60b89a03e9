// Stand-ins for h51b_stand_ins.h: the combo half of the font enumeration
// only; the TrueType list (control 2385) gets nothing.
#include "ui/pages/h51b_stand_ins.h"

#include "plat/controls.h"
#include "plat/fonts.h"

namespace {
constexpr int kTrueTypeList = 2385;
}

int FontSubstEnumProc(const LOGFONTW *font, const TEXTMETRICW *, DWORD fontType, LONG_PTR data) {
  auto *record = reinterpret_cast<FontSubstEnumRecord *>(data);
  if (!font || !record || !record->target || !(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@')
    return 1;
  if (GetDlgCtrlID(record->target) == kTrueTypeList) return 1;
  const LRESULT index = SendMessageW(record->target, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
  if (index >= 0) SendMessageW(record->target, CB_SETITEMDATA, WPARAM(index), LPARAM(index));
  return 1;
}
