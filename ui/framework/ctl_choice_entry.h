// What combo boxes and lists share: the kind-4 choice data that marks the
// options a condition disables, the note that refuses such an option, and
// the drawing of one owner-drawn entry's text beside an optional picture.
#pragma once

#include "plat/gdi.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// Type data kind 4: word 0 kind, word 1 reserved, words 2-3 the mark flag,
// word 4 the mark picture.
constexpr WORD kChoiceKind = 4;
// Bits 2-3 of CtlState: the control is disabled.
constexpr WORD kCtlStateDisabled = 0xC;

// The option's disable condition holds (no keyword: no).
bool CtlOptionDisabled(DriverContext *context, const ItemControl *control, WORD optionId);
// The mark flag of the control's kind-4 data; its mark picture through
// `picture` (0 when none).
bool CtlChoiceMarks(const ItemControl *control, WORD *picture);
bool CtlIsDisabled(const ItemControl *control);
// A disabled option of a control that marks them and has a note: the note
// is shown in an "Information" box owned by `owner` and the option is
// refused (true). Otherwise false and nothing shown.
bool CtlChoiceRefuse(DriverContext *context, const ItemControl *control, WORD optionId, HWND owner);

// One entry's text, clipped and opaque, vertically centred in the entry.
// An option a condition disables, of a control that marks them, is drawn in
// grey after its mark picture; otherwise the text is drawn in the colour of
// the control's and the entry's state, after `picture` (0: none) when
// given. A picture stands in a square of the entry's height at the left.
// The text colour is reset to the menu-text colour afterwards.
void CtlDrawChoiceEntry(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item,
                        LPCWSTR text, WORD picture);
// The focus rectangle when the action or the state asks for it.
void CtlDrawEntryFocus(const DRAWITEMSTRUCT &item);
// The list's entry text into a buffer of `capacity` characters; empty when
// it does not fit or the entry is missing.
void CtlEntryText(HWND window, bool combo, UINT entry, LPWSTR buffer, DWORD capacity);
