// The sub-dialogs' own parts (SubDialogOpen is in sheet_services.h).
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;

// Runs a file-dialog page and carries out the settings-file dialog's
// Save, Load or Delete; the common dialog's result.
INT_PTR SubDialogRunFile(DriverContext *context, PageRecord *page, HWND parent, HINSTANCE library);
