// Character sets of the code pages (TranslateCharsetInfo).
#pragma once

#include "plat/base.h"

constexpr DWORD TCI_SRCCHARSET = 1;
constexpr DWORD TCI_SRCCODEPAGE = 2;

struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};
struct CHARSETINFO {
  UINT ciCharset;
  UINT ciACP;
  FONTSIGNATURE fs;
};
static_assert(sizeof(CHARSETINFO) == 32);

extern "C" {
// As on Windows, the source value itself travels in the pointer argument
// ((DWORD *)(UINT_PTR)codePage). FALSE for an unknown code page or set.
BOOL TranslateCharsetInfo(DWORD *source, CHARSETINFO *info, DWORD flags);
}
