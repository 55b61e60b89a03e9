// Row 2 of the interface's hook table: the user quality sets of the
// quality tab, the colour-adjustment controls that follow the object being
// adjusted, and the user's colour profiles with their dialogs.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// The row's command hook: 1 when the command was the module's.
DWORD QualityModuleQuery(DriverContext *context, WORD code, void *state);
// The row's message hook: non-zero when it handled the message.
LONG_PTR QualityModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                              LONG_PTR lParam, void *state);
// The quality tab's check box, set list and edit button; 1 when handled.
LONG_PTR QualityListControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                             WPARAM wParam, LPARAM lParam);

// The window of the quality tab's set list when the control is that
// owner-drawn list (one row per user set); null for any other control.
HWND QualitySetListOf(const ItemControl *control);

// --- Binding of the adjustment controls -------------------------------------
enum QualityBinding : int { QUALITY_BIND_COMMON = 0, QUALITY_BIND_TEXT, QUALITY_BIND_LINE, QUALITY_BIND_IMAGE };
// Every control of the binding table that the context's pages hold is bound
// to its item of the kind (the sample picture to its word list), and each
// item so bound is marked changed.
void QualityBindControls(DriverContext *context, QualityBinding binding);
// The sample picture's word list of a binding: nine words, words 3-8 the
// items it previews. Made once; never written.
const WORD *QualitySampleWords(QualityBinding binding);
// The item a table control takes under a binding; 0 when the control is
// not in the table or takes no item.
WORD QualityBoundItem(WORD pageId, WORD controlId, QualityBinding binding);

// --- Colour profiles ----------------------------------------------------------
// The profile selection takes stored profile n, or the first entry of its
// choice when n is no stored profile.
void ProfileSelectItem(DriverContext *context, int n);
// 1 when the file carries the header of a colour profile this driver takes.
int ProfileHeaderCheck(LPCWSTR path);
// Hook procedure of the colour-profile open dialog.
UINT_PTR ProfileFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The profile commands 111-124; 0 for any other.
DWORD ProfileCommand(DriverContext *context, WORD code);
// The profile dialogs' messages; 1 when handled.
LONG_PTR ProfilePageMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                            WPARAM wParam, LPARAM lParam);
// The page the context shows now, refreshed from the items.
void QualityRefreshCurrentPage(DriverContext *context);
