// The interface library's own build of the settings-file transfer, header
// check and lock test: a refused file is reported to the user, and a stamp
// carries only the items of the stamp class.
#pragma once

#include <cstdint>

#include "plat/base.h"

struct DriverContext;
struct IniSectionBuffer;

// One section between the context and the file (flags of settings_files.h);
// 1 success (also a refused header: the import status says 1), 0 failure.
int UiRstTransferSection(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// The header of a section: 1 accept (written when writing), 0 refuse. A
// refusal shows message 10023 with the path unless show is 0 or the flags
// ask for a quality set.
int RstCheckHeader(LPCWSTR path, LPCWSTR section, DWORD flags, BOOL show, DriverContext *context, const char *body,
                   IniSectionBuffer *buffer, uint32_t *offset, BOOL majorOnly);
// 1 when every locked item holds the file's value; at the first difference
// message 12041 with the path, and 0.
BOOL UiRstLockedItemsMatch(DriverContext *context, LPCWSTR path, LPCWSTR section, DWORD flags);

// The resident items (preset class) in "VORNRsdSection" of the device
// settings file KT00C172.txt of the settings directory (the given file when
// that path cannot be made): written after a settings file was saved, read
// back after it was written. The transfer's result.
int RstWriteResidentFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// (RstReadDeviceFile is declared with the file dialogs' services.)
