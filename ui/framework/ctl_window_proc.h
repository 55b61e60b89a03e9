// The parts of the item controls' window procedure: hover over clickable
// spots, activation on release (of the control or its partner), the
// printer pictures' hot spots, the input limits of edits, arrow-key
// stepping, the slider guard and the step buttons' auto-repeat.
#pragma once

#include "data/model_tables.h"
#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct HotSpotRow;

// Posted to a step button: wParam names the input that starts the
// auto-repeat, 0 stops it.
constexpr UINT kMsgAutoRepeat = 32770;
// The printer picture, its extension unit's picture and the combos they
// choose in.
constexpr WORD kPrinterPicture = 2067;
constexpr WORD kExtensionPicture = 3203;
constexpr WORD kPaperSourceCombo = 2007;
constexpr WORD kOutputTrayCombo = 2066;

// The first row of the list that applies under the current settings and
// holds the point (a negative x is measured from the picture's right
// edge); its rectangle, moved by its offsets, in *rect. Null when none.
const HotSpotRow *ChoiceListFilter(DriverContext *context, RECT *rect, POINT point, const HotSpotRow *list);

// The control with the id on the page when it can be used; null when it is
// disabled or not there.
const ItemControl *CtlEnabledOnPage(const PageRecord *page, WORD controlId);

// The control that stands in for this one on release: its BuddyId as a
// control id on any page, else the symbol group's member after the
// selected one (selectedRule) or the first shown and enabled member. The
// control itself without a BuddyId. *partnerPage is where it was found.
ItemControl *CtlFindPartner(DriverContext *context, PageRecord *page, ItemControl *control, bool selectedRule,
                            PageRecord **partnerPage);

// 1 when the numeric edit may take the UTF-16 code unit.
DWORD CtlNumericKeyFilter(DriverContext *context, UINT character);

// The message handlers; each answers *handled = false to let default
// processing run.
LRESULT CtlHover(DriverContext *context, PageRecord *page, ItemControl *control, LPARAM lParam, bool *handled);
LRESULT CtlReleaseActivate(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam, bool *handled);
LRESULT CtlNumericStep(DriverContext *context, PageRecord *page, ItemControl *control, UINT key, bool *handled);
// WM_CHAR on numeric (63) and text (61) edits: true when swallowed.
bool CtlCharSwallowed(DriverContext *context, ItemControl *control, UINT character);
// WM_PASTE on a text edit: true when refused.
bool CtlPasteRefused(DriverContext *context, ItemControl *control);
LRESULT CtlSliderGuard(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                       LPARAM lParam);
// The slider's value as the user sees it (mirrored when a hook runs it
// reversed); false without an item or numeric data.
bool CtlSliderShownValue(DriverContext *context, ItemControl *control, LONG *value, LONG *minimum, LONG *maximum);
void CtlAutoRepeat(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM startedBy);

// A step button: type 21 with kind-5 type data.
bool CtlIsStepButton(const ItemControl *control);
// Default processing: the procedure the control replaced.
LRESULT CtlDefault(ItemControl *control, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Hidden (bits 0-1) or disabled (bits 2-3).
inline bool CtlHidden(const ItemControl *control) { return (control->CtlState & 0x3) != 0; }
inline bool CtlDisabled(const ItemControl *control) { return (control->CtlState & 0xC) != 0; }
