// The interface's half of the stamps-and-fonts hook row: the watermark
// list of the EDIT tab and its three stamp dialogs, the font-name combos
// of the header/footer, character-stamp and copy-protect dialogs, and the
// stamp and copy-guard overlays of the page pictures.
#pragma once

#include "plat/base.h"
#include "plat/gdi.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// The row's message hook: routes by page (EDIT and the stamp dialogs to
// the stamp list, MARGIN and ILLEGALCOPY_PROTECT to their fonts and
// layout); non-zero when handled.
LONG_PTR StampModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                            LONG_PTR lParam, void *state);
// The row's event hook: 3 (the stamp buttons' enable states) and 7 (the
// page picture's overlays); 1 when answered.
DWORD StampModuleEvent(DriverContext *context, DWORD code, void *record, void *state);

// The EDIT tab's stamp controls (with a control) and the stamp dialogs'
// initialisation (without).
LONG_PTR StampListControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam);
// The font combo and the number edits of the header/footer dialog.
LONG_PTR MarginFontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                            WPARAM wParam, LPARAM lParam);
// The character-stamp dialog's font combo and DEFAULT button.
LONG_PTR StampFontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam);
// The header/footer dialog without its edge, creep and crop rows.
void MarginLayout(PageRecord *page);
// The font combo of the copy-protect dialog.
LONG_PTR CopyProtectFontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                 WPARAM wParam, LPARAM lParam);

// Font combos: filled with the screen's TrueType families and the item's
// font chosen (else the default font, else the first entry); the choice
// stored; the default (or locked) font put back.
void FontComboFill(DriverContext *context, PageRecord *page, ItemControl *combo, WORD fontNameItem);
void FontComboStore(DriverContext *context, PageRecord *page, ItemControl *combo, WORD fontNameItem);
void FontComboReset(DriverContext *context, PageRecord *page, ItemControl *button, WORD fontNameItem, WORD comboId);
// Both corners of a screen rectangle in the window's client coordinates.
void UiRectScreenToClient(HWND window, RECT *rect);

// The overlays of a W x H page picture centred in `rect` of `dc`; 1 when
// something was drawn.
int PreviewDrawStamp(DriverContext *context, const ItemControl *control, long width, long height, HDC dc,
                     const RECT *rect);
int PreviewDrawCopyGuard(DriverContext *context, const ItemControl *control, long width, long height, HDC dc,
                         const RECT *rect);
