/*
 * Looks up which code page, charset and font signature bit belong together, searching one fixed
 * table by code page or by charset.
 */
#include "plat/charset.h"

#include <cstdint>

namespace {

struct Row {
  UINT codePage;
  UINT charset;
  DWORD codePageBit;  // bit of fsCsb[0]
};

const Row kRows[] = {
    {1252, 0, 0},     {1250, 238, 1},  {1251, 204, 2},  {1253, 161, 3},  {1254, 162, 4},
    {1255, 177, 5},   {1256, 178, 6},  {1257, 186, 7},  {1258, 163, 8},  {874, 222, 16},
    {932, 128, 17},   {936, 134, 18},  {949, 129, 19},  {950, 136, 20},  {1361, 130, 21},
};

}  // namespace

BOOL TranslateCharsetInfo(DWORD *source, CHARSETINFO *info, DWORD flags) {
  if (info == nullptr) return FALSE;
  // The number itself travels in the pointer argument, so source is never dereferenced.
  UINT value = static_cast<UINT>(reinterpret_cast<uintptr_t>(source));
  for (const Row &row : kRows) {
    bool match = (flags == TCI_SRCCODEPAGE && row.codePage == value) ||
                 (flags == TCI_SRCCHARSET && row.charset == value);
    if (!match) continue;
    *info = CHARSETINFO{};
    info->ciCharset = row.charset;
    info->ciACP = row.codePage;
    // For code page 932 the bit is 17, giving 0x20000.
    info->fs.fsCsb[0] = 1u << row.codePageBit;
    return TRUE;
  }
  return FALSE;
}
