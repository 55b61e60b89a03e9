// The sub-dialogs' own parts (SubDialogOpen is in sheet_services.h).
#pragma once

#include "plat/base.h"
#include "plat/commdlg.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct FileDialogBlock;

// Fills the dialog record of a zeroed block for the page: its texts are
// the block's, the page's template of the library with the hook, the
// context as custom data; then the page's flags, title, filter, name and
// folder (FileDialogInitialDir).
void FileDialogBlockFill(FileDialogBlock *block, DriverContext *context, const PageRecord *page, HWND owner,
                         HINSTANCE library, LPOFNHOOKPROC hook);

// Runs a file-dialog page and carries out the settings-file dialog's
// Save, Load or Delete; the common dialog's result.
INT_PTR SubDialogRunFile(DriverContext *context, PageRecord *page, HWND parent, HINSTANCE library);
