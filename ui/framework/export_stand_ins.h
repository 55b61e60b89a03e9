// The sheet side of the entry points (the property sheets and their host)
// comes with the pages; until then these answer the entry points' failure
// value, so that a prompted request fails cleanly instead of showing
// nothing.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DOCUMENTPROPERTYHEADER;
struct PROPSHEETUI_INFO;

// Runs the common property-sheet host for a document request: -1 for now.
LONG PageCallCommonUI(HWND window, DOCUMENTPROPERTYHEADER *header);
// The document sheet's reasons: -1 for now.
LONG DocumentSheetWithDialog(PROPSHEETUI_INFO *info);
