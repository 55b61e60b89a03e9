// The printer-interface library's part of a context's work area.
#pragma once

#include "plat/base.h"
#include "ui/framework/sheet_state.h"

constexpr UINT kUiPathCapacity = 260;

struct UiWorkArea {
  // The numeric item being typed when it may be negative (701, 702, 708).
  WORD negativeNumberItem;
  // The batch-install INI's path.
  WCHAR batchIniPath[kUiPathCapacity];
  // The request or sheet the context serves.
  UiSheetState sheet;
};
