// Items reached through the controls of the property pages, the numeric
// item that may go negative, and small item questions of the sheets.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemControl;
struct ItemRuntimeDescriptor;

// The context's descriptor of the item bound to the control; null when none.
ItemRuntimeDescriptor *ControlItem(DriverContext *context, const ItemControl *control);
// The option id of the item bound to a control symbol; 0 when none. The
// descriptor is handed out when asked (null when none).
ULONG_PTR ItemGetOptionIdByControlId(DriverContext *context, WORD symbol, ItemRuntimeDescriptor **descriptor);
// Writes the option id to the control's item; 0 without one.
DWORD ItemSetByControl(DriverContext *context, const ItemControl *control, ULONG_PTR optionId);
// The text of the item of the first control with the dialog id on any
// page, into a buffer of `capacity` characters; 0 when no control has the
// id (the buffer then is left alone).
LPVOID ItemGetTextByControlId(DriverContext *context, WORD controlId, LPWSTR buffer, DWORD capacity);
// Sets that item's text; null when no control has the id.
LPVOID ItemSetTextByControlId(DriverContext *context, WORD controlId, LPCWSTR text);

// The numeric item being typed, when it is one that may be negative (701,
// 702, 708); read by NumbersAllowNegative.
void UiNumericItemMark(DriverContext *context, const ItemControl *control);
void UiNumericItemClear(DriverContext *context);
WORD UiNegativeNumberItem(DriverContext *context);

// Request and result bits of ItemHasIdentity.
constexpr DWORD UI_IDENTITY_USER = 0x1;
constexpr DWORD UI_IDENTITY_PASSWORD = 0x2;
constexpr DWORD UI_IDENTITY_KEY = 0x4;
// Which of the asked credentials hold text (0 while authentication is off).
DWORD ItemHasIdentity(DriverContext *context, DWORD request);
// The value of qdmLockInfoLockInfo.
ULONG_PTR ItemLockInfoOn(DriverContext *context);
// True when the option list of the item answers 1 asked without a buffer
// (it has values enabled under the current settings).
BOOL OptValueIsOne(DriverContext *context, WORD itemId);
