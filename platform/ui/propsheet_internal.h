// Between the sheet engine and its two callers (PropertySheetW, the host).
#pragma once

#include <vector>

#include "plat/propsheet.h"
#include "plat/wstr.h"

namespace plat::ui {

struct SheetRequest {
  HWND owner = nullptr;
  WString caption;
  DWORD flags = 0;  // PSH_ flags
  std::vector<HPROPSHEETPAGE> pages;
  int startPage = 0;
};

// Runs a modal sheet; >= 1 OK, 0 Cancel, -1 failure. The pages stay the
// caller's.
INT_PTR SheetRun(const SheetRequest &request);
bool PageKnown(HPROPSHEETPAGE page);

}  // namespace plat::ui
