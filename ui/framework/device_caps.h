// Device capabilities for the spooler and applications, and the matching
// of a devmode's paper against the spooler's forms.
#pragma once

#include "plat/base.h"
#include "plat/printer_ui.h"

struct DriverContext;

// A form and the buffer its name points into.
struct FormRecord {
  FORM_INFO_1W info;
  WCHAR name[32];
};

// The first and last capability index answered.
constexpr WORD DC_FIRST_INDEX = 1;
constexpr WORD DC_LAST_INDEX = 33;
constexpr DWORD DC_NO_ANSWER = 0xFFFFFFFF;

DWORD UiDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD index, void *output, const DEVMODEW *devmode);

// The printer's forms (one GlobalAlloc block) and their count, or null.
FORM_INFO_1W *FormsEnum(HANDLE printer, DWORD *count);
// 0 a form matched (the devmode's paper fields rewritten), 1 no form matched
// the custom size (the record describes that size), 2 no forms or nothing
// to match. The devmode is read and written only within its dmSize.
int FormsMatchSize(HANDLE printer, DEVMODEW *devmode, FormRecord *form);
