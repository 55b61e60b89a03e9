// The printer-interface library's builds of settings-library operations
// that behave differently in the user interface.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct MdImKeyword;
struct PaperSize;

// The model's value checks without the library's two fixed acceptances
// (qdmUserPrintMacro 160, qdmColorMode 255): 0, 1, 4 or 5.
int UiItemCheckValue(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                     const MdImKeyword *keyword, DriverContext *context);
// The user quality set: macro values 32-39 and 160, loaded with the
// set-up's settings-file loader.
void UiQualityMacroLoad(DriverContext *context);
// A free-size paper; in mode 1 the landscape exchange stays for the
// devmode's length and width.
BOOL UiDmApplyFreeSizePaper(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int mode);
// The size of a free-size paper; flag 1 turns whichever pair it takes.
int UiFreeSizeDims(DriverContext *context, PaperSize *size, DWORD paperCode, int flag);
// The value texts of the sheets: custom media names cut by characters.
void UiAppendValueText(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity);
