// TrueType substitution: the dialogs that pair the machine's TrueType faces
// with printer fonts (pages 1009 and 4004), and the font enumeration that
// also fills the font-name combo boxes of other pages.
#pragma once

#include "plat/base.h"
#include "plat/gdi.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

constexpr WORD kFontSubstTrueTypeList = 2385;  // QMD_IDC_TTF_CHOICE_TTF
constexpr DWORD kFontEnumTextChars = 1025;

// What FontSubstEnumProc fills. The TrueType list (control 2385) gets one
// row per face, "<face padded to 31> > <printer font>"; any other target is
// a combo box and gets the face names, each with its index as item data.
struct FontEnumRecord {
  DriverContext *context;
  HWND target;
  WCHAR text[kFontEnumTextChars];
};

// The callback of EnumFontFamiliesW (data: a FontEnumRecord). Passes over a
// missing font, a font that is not TrueType and a vertical ("@") face;
// always answers 1 so that the enumeration goes on.
int FontSubstEnumProc(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD fontType, LONG_PTR data);

// Row 6's message hook: pages 1009 and 4004 go to FontSubstControls, other
// pages answer 0.
LONG_PTR FontSubstModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                                LONG_PTR lParam, void *state);
// The two lists, the face shown beside them and DEFAULT; non-zero when the
// message was theirs. A WM_COMMAND counts only for the control it names.
LONG_PTR FontSubstControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam);

// The substitution table made from the rows of the TrueType list: one pair
// per row whose printer font is not the default one (the first of the font
// lists). FALSE, and the current table kept, when the pairs cannot be had
// or the table is refused.
BOOL FontSubstSave(DriverContext *context, HWND trueTypeList);
