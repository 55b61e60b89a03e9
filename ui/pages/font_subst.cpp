// The rows of the TrueType list and the substitution table made from them.
// A row is the face padded to 31 characters, " > " and the printer font, so
// that the face is the row's first 32 characters less their trailing spaces
// and the printer font starts at character 34.
#include "ui/pages/font_subst.h"

#include <algorithm>
#include <cstring>

#include "plat/controls.h"
#include "plat/fonts.h"
#include "plat/memory.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/page_services.h"
#include "ui/pages/font_subst_rows.h"

namespace {

constexpr DWORD kPairChars = 64;  // TrueType face, then printer font, 32 each
constexpr DWORD kFieldChars = 32;

// Up to `limit` characters of a text that may lack its terminator.
DWORD Length(LPCWSTR text, DWORD limit) {
  DWORD n = 0;
  while (text && n < limit && text[n]) ++n;
  return n;
}

// The field's text, cut to leave room for its terminator.
void Field(WCHAR *field, LPCWSTR text, DWORD length) {
  const DWORD n = std::min(length, kFieldChars - 1);
  std::copy_n(text, n, field);
  field[n] = 0;
}

}  // namespace

DWORD FontSubstRowFace(LPCWSTR row, WCHAR *face) {
  DWORD n = Length(row, kFontSubstFaceChars);
  while (n > 0 && row[n - 1] == u' ') --n;
  std::copy_n(row, n, face);
  face[n] = 0;
  return n;
}

LPCWSTR FontSubstRowFont(LPCWSTR row) {
  return Length(row, kFontSubstFontAt) == kFontSubstFontAt ? row + kFontSubstFontAt : u"";
}

void FontSubstRowBuild(LPCWSTR face, LPCWSTR printerFont, WCHAR *row, DWORD capacity) {
  DWORD at = 0;
  auto put = [&](char16_t c) {
    if (at + 1 < capacity) row[at++] = c;
  };
  const DWORD faceLength = Length(face, kFontSubstFaceChars - 1);
  for (DWORD i = 0; i < faceLength; ++i) put(face[i]);
  for (DWORD i = faceLength; i < kFontSubstFaceChars - 1; ++i) put(u' ');
  put(u' ');
  put(u'>');
  put(u' ');
  for (DWORD i = 0; printerFont && printerFont[i]; ++i) put(printerFont[i]);
  if (capacity) row[at] = 0;
}

int FontSubstEnumProc(const LOGFONTW *font, const TEXTMETRICW *, DWORD fontType, LONG_PTR data) {
  auto *record = reinterpret_cast<FontEnumRecord *>(data);
  if (!font || !record || !(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@') return 1;
  // A face name fills at most 31 characters of its field.
  WCHAR face[LF_FACESIZE];
  Field(face, font->lfFaceName, Length(font->lfFaceName, LF_FACESIZE));
  if (GetDlgCtrlID(record->target) == kFontSubstTrueTypeList) {
    FontSubstRowBuild(face, FontSubstLookup(record->context, face), record->text, kFontEnumTextChars);
    SendMessageW(record->target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->text));
    return 1;
  }
  const LRESULT entry = SendMessageW(record->target, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
  if (entry >= 0) SendMessageW(record->target, CB_SETITEMDATA, WPARAM(entry), entry);
  return 1;
}

BOOL FontSubstSave(DriverContext *context, HWND trueTypeList) {
  const LRESULT rows = SendMessageW(trueTypeList, LB_GETCOUNT, 0, 0);
  if (rows == LB_ERR || rows < 0) return FALSE;
  WCHAR defaultFont[kFieldChars + 1];
  Field(defaultFont, FontListNameAt(context, 0), Length(FontListNameAt(context, 0), kFieldChars));
  // Rows printed with the default font make no pair.
  WCHAR row[kFontEnumTextChars];
  auto paired = [&](LRESULT i) {
    CtlEntryText(trueTypeList, false, UINT(i), row, kFontEnumTextChars);
    return std::u16string_view(FontSubstRowFont(row)) != std::u16string_view(defaultFont);
  };
  DWORD count = 0;
  for (LRESULT i = 0; i < rows; ++i) count += paired(i);
  // An empty table is a table all the same: at least one pair's room, so
  // that it is never taken for "no table" (which reloads the defaults).
  auto *pairs = static_cast<WCHAR *>(GlobalAlloc(GPTR, std::max<DWORD>(count, 1) * kPairChars * sizeof(WCHAR)));
  if (!pairs) return FALSE;
  WCHAR *pair = pairs;
  for (LRESULT i = 0; i < rows && DWORD(pair - pairs) < count * kPairChars; ++i) {
    if (!paired(i)) continue;
    WCHAR face[kFontSubstFaceChars + 1];
    const DWORD faceLength = FontSubstRowFace(row, face);
    Field(pair, face, faceLength);
    const LPCWSTR printerFont = FontSubstRowFont(row);
    Field(pair + kFieldChars, printerFont, Length(printerFont, kFieldChars));
    pair += kPairChars;
  }
  if (!FontSubstSetTable(context, count, pairs)) {
    GlobalFree(pairs);
    return FALSE;
  }
  return TRUE;
}
