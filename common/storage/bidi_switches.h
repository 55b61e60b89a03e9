// Where a device answer is remembered: the switches in the printer's data,
// the per-printer copy KT00C171.ini in the settings directory (used when
// the user may not write printer data), the refresh of a copy taken from a
// server, and the flags of the maker's remote-management component.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ServerSyncState;

constexpr char16_t BIDI_INI_NAME[] = u"KT00C171.ini";

// --- Printer data (fixed sizes: "BidiFlag" 4 bytes, "BidiFunc" 1 byte) ---
BOOL BidiDataFlagOn(HANDLE printer, DriverContext *context);
BOOL BidiIniGetFlag(HANDLE printer, DWORD *value, DriverContext *context);
BOOL BidiIniSetFlag(HANDLE printer, DWORD value, DriverContext *context);
BOOL BidiIniSetFunc(HANDLE printer, DWORD value, DriverContext *context);
// True when "BidiFlag" can be read and written back unchanged.
BOOL BidiDataWritable(DriverContext *context);
BOOL PrnDataGetDurnelConnection(HANDLE printer, DWORD *value, DriverContext *context);

// --- The per-printer copy -------------------------------------------------
// Imports the printer's section: only the items a device answer writes
// (the copy lies in a folder users may write), then "BidiFunc".
int BidiIniImport(DriverContext *context);
int BidiIniImportFrom(LPCWSTR path, DriverContext *context);
int BidiIniReadFunc(LPCWSTR path, DriverContext *context);
int BidiIniLoadFunc(DriverContext *context);
// Exports the printer-level items, then "BidiFlag" 1, "BidiFunc" and
// "BidiExFlag" 1; the export's result.
int BidiIniExport(DriverContext *context);
// Removes the printer's section; 1 (0 without memory).
int BidiIniDeleteSection(DriverContext *context);
BOOL BidiIniHasFlag(DriverContext *context);
// True when "BidiFlag" of the printer's section is nonzero (default 0).
BOOL BidiIniFlagOn(DriverContext *context);
int BidiIniWriteFlag(DriverContext *context, BOOL on);
int BidiIniSetExFlag(DriverContext *context, BOOL on);
int BidiIniWriteFunc(DriverContext *context, DWORD value);

// After the printer set-up interface copied a server's KT00C171.ini: takes
// the server printer's section of the copy as this printer's. 1.
int BidiPresetRefresh(LPCWSTR path, const ServerSyncState *state, DriverContext *context);

// --- The remote-management component ---------------------------------------
constexpr char16_t MGMT_REGISTRY_KEY[] = u"Software\\TAVEN\\Umbra Printer Driver";
constexpr char16_t MGMT_LIBRARY[] = u"XMBIDISS.dll";         // build feature 7
constexpr char16_t MGMT_LIBRARY_DURNEL[] = u"DURNELSV.dll";  // build feature 0

// 0 no management connection applies, 1 the component holds the
// connection (no device query then), 2 in use without the connection.
int MgmtConnectionState(DriverContext *context);
BOOL MgmtReadComponentFlags(DriverContext *context);
// <system directory>\<component library>; empty when it does not fit.
LPWSTR MgmtProbeComponents(LPWSTR buffer, DWORD size, DriverContext *context);
