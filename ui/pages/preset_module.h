// The preset module of the interface: the preset tab, every tab's preset
// choice, name edit and manage button, the save dialog's checks, and the
// manage dialog with its list operations. Entry n of the list is option
// 119 + n of qdmPresetNo; option 118 is a preset not stored yet.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// Option ids of the preset list and its bounds.
constexpr WORD kPresetOptionNew = 118;
constexpr WORD kPresetOptionFirst = 119;
constexpr int kPresetListMax = 16;

// Private messages of the pages.
constexpr UINT kMsgPresetFocusEdit = 32775;  // focus the page's name edit
constexpr UINT kMsgPresetDuplicate = 32772;  // wParam: the later of two equal names

// Row 0 of the hook table.
LONG_PTR PresetModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                             LONG_PTR lParam, void *state);
DWORD PresetModuleEvent(DriverContext *context, DWORD code, void *record, void *state);

// The preset tab's own buttons and the save dialog (preset_tab.cpp,
// preset_save_dialog.cpp); non-zero when handled.
LONG_PTR PresetTabMessage(DriverContext *context, PageRecord *page, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR PresetSaveDialogMessage(DriverContext *context, PageRecord *page, UINT message, WPARAM wParam,
                                 LPARAM lParam);
// Proposes a name for a new preset: string 564 before the current name
// when the current name is taken.
void PresetSaveDialogInit(DriverContext *context);

// The manage dialog (page 1007).
LONG_PTR PresetMaintenancePage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                               WPARAM wParam, LPARAM lParam);
// 1 when the name is empty (after the name edit: with message 10031, the
// edit focused and the row selected again).
int PresetNameEmptyCheck(DriverContext *context, PageRecord *page, ItemControl *list, int row);
// Registers one settings file as a new last entry; the files of a
// multi-selection ("folder name name ...", the names from offset) until
// the list is full. Each answers the files registered.
int PresetImportFile(DriverContext *context, PageRecord *page, ItemControl *list, LPCWSTR path);
int PresetImportFiles(DriverContext *context, PageRecord *page, ItemControl *list, LPCWSTR selection, UINT offset);

// The preset tab's icon list told that the preset changed.
void PresetIconListChanged(DriverContext *context);

// Device values kept by the manage dialog's refresh: pairs of item-table row
// and option id, ended by a zero pair (a GlobalAlloc block of the work
// area). Restore writes them back, frees them and makes the tray, output
// and paper choices again; nothing without kept values.
struct PresetDeviceValue {
  DWORD itemRow;
  DWORD optionId;
};
void PresetDeviceValuesKeep(DriverContext *context);
void PresetDeviceValuesRestore(DriverContext *context);
void PresetDeviceValuesForget(DriverContext *context);

// List operations on the printer's section of the settings INI; each change
// forgets the saved slots.
void SettingsSwapKeys(DriverContext *context, LPCWSTR section, LPCWSTR keyA, LPCWSTR keyB);
void PresetListSwapRows(DriverContext *context, const ItemControl *list, int rowA, int rowB);
void PresetSetNameComment(DriverContext *context, const ItemControl *list, int row, LPCWSTR name, LPCWSTR comment);
void PresetDeleteRow(DriverContext *context, const ItemControl *list, int row);
// The later index j of the first pair i < j of equal names; -1 when none.
int PresetFindDuplicate(DriverContext *context, HWND dialog, int unused);
