// The header and footer page-form texts sent to the rendering library when
// a document starts (printer escape 122).
#pragma once

#include "plat/base.h"

struct HDC__;
using HDC = HDC__ *;

// Loads the three texts from the help-string library and sends them on the
// device context in one escape.
void UiSendStringsToGraphics(HANDLE printer, HDC dc);
// Empties the text, loads the help-string library into the slot when it is
// empty, and loads the string (at most size - 1 characters).
void UiLoadHelpString(HANDLE printer, HMODULE *slot, UINT stringId, LPWSTR text, int size);
// The help-string library: the printer's help file name with the extension
// "dll", in the driver directory; null when it does not load.
HMODULE UiHelpStringModule(HANDLE printer, HMODULE *slot);
void UiFreeModule(HMODULE module);
