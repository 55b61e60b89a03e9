// The printer's work directory ("_vorn" on the system drive, or the folder
// an override names) and its owner and access rights.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;
struct SECURITY_ATTRIBUTES;

// Lengths in characters, 0 when no path could be had.
UINT GetWorkDirectoryForPrinterInfo(LPWSTR buffer, UINT size, HANDLE printer, const PRINTER_INFO_2W *info);
UINT GetSettingsDirectoryForPrinterInfo(LPWSTR buffer, UINT size, HANDLE printer, const PRINTER_INFO_2W *info);
// <system drive>_vorn, whatever overrides exist.
UINT GetDefaultWorkDirectory(LPWSTR buffer, UINT size);

// Creates the folder (1 also when it existed), hidden, with its owner and
// access list set on the folder itself; 0 when no path could be built.
int WorkDirCreate(HANDLE printer);
int WorkDirCreateForContext(DriverContext *context);
// Owner and access list of the folder and of the files directly in it; 1
// when the access descriptor was built, 0 when no path.
int WorkDirResetAccess(HANDLE printer);
// The reset after set-up steps (older systems: the bidi INI instead).
void WorkDirReset(DriverContext *context);
// Removes the default work directory; non-zero on success.
int WorkDirRemove();

// Flag of the two setters: the named file or folder alone.
constexpr DWORD WORKDIR_SECURITY_SELF = 1;
int SetEveryoneFullAccess(LPCWSTR path, DWORD flags);
int SetAdministratorsOwner(LPCWSTR path, DWORD flags);

// Absolute descriptors built as the system builds them; null when memory
// runs out. Each is freed by its own function.
PSECURITY_DESCRIPTOR BuildEveryoneFullAccessDescriptor();
void FreeDaclDescriptor(PSECURITY_DESCRIPTOR descriptor);
PSECURITY_DESCRIPTOR BuildAdministratorsOwnerDescriptor();
void FreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor);
// Sets the descriptor's parts named by `information` on every file directly
// in the folder (sub-folders, links and files with several links are left).
void ApplySecurityToFolderFiles(LPCWSTR folder, SECURITY_ATTRIBUTES *security, DWORD flags, DWORD information);
