// What a context of the printer-interface library knows of the request or
// property sheet it serves: the caller's devmodes and mode, the host's
// callback and what the apply did. Plain data inside the library's part of
// the work area.
#pragma once

#include "plat/base.h"

struct DEVMODEW;
struct DriverContext;

// Bits of DocPropFlags (the document-properties mode).
constexpr DWORD DOCPROP_UPDATE = 0x1;
constexpr DWORD DOCPROP_COPY = 0x2;
constexpr DWORD DOCPROP_PROMPT = 0x4;
constexpr DWORD DOCPROP_INPUT = 0x8;
constexpr DWORD DOCPROP_ADVANCED = 0x10;
constexpr DWORD DOCPROP_NO_PERMISSION = 0x20;
constexpr DWORD DOCPROP_USER_DEFAULT = 0x40;

// SheetKind: 1 document sheet, 2 device sheet.
constexpr DWORD SHEET_KIND_DOCUMENT = 1;
constexpr DWORD SHEET_KIND_DEVICE = 2;

// The host's callback (PFNCOMPROPSHEET) as plain data.
using UiComPropSheetProc = LONG_PTR (*)(HANDLE, UINT, LONG_PTR, LONG_PTR);

struct UiSheetState {
  DWORD docPropFlags;
  UiComPropSheetProc comPropSheetProc;
  HANDLE comPropSheetHandle;
  DEVMODEW *devmodeIn;
  DEVMODEW *devmodeOut;
  DWORD sheetApplied;
  DWORD sheetKind;
  BYTE *bidiSnapshot;
};

// The context's sheet state; null for a context another builder made.
UiSheetState *UiSheet(DriverContext *context);
