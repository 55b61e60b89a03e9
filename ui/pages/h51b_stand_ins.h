// Stand-ins for services of the TrueType-substitution pages that the font
// combos call, until those pages land.
#pragma once

#include "plat/base.h"
#include "plat/gdi.h"
#include "plat/window.h"

struct DriverContext;

// What the font enumeration fills: a combo box (any control but the
// TrueType list) takes each TrueType face name with its index as item data.
struct FontSubstEnumRecord {
  DriverContext *context;
  HWND target;
  WCHAR text[1025];
};

// The callback of EnumFontFamiliesW; 1 so that the enumeration goes on.
int FontSubstEnumProc(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD fontType, LONG_PTR record);
