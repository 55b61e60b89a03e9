// Small steps the feature dialogs share: the text of an item or of a
// dialog item, clearing a refused field and giving it the focus.
#pragma once

#include <string>

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;

// The item's text, at most maxChars characters; "" when it has none.
std::u16string ItemText(DriverContext *context, WORD itemId, DWORD maxChars);
void ItemTextSet(DriverContext *context, WORD itemId, LPCWSTR text);
// The dialog item's text, at most maxChars characters.
std::u16string FieldText(HWND dialog, int controlId, DWORD maxChars);
// Empties the dialog item and, when given, its item, then focuses it.
void FieldRefuse(DriverContext *context, HWND dialog, int controlId, WORD itemId);
HWND PageWindowOf(const PageRecord *page);
