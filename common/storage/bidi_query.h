// The conversation with the maker's bidirectional-communication library:
// the function table its one export fills, the reads of a device answer,
// the code maps that turn device codes into item values, and the refresh
// that records the result in the settings.
#pragma once

#include <cstdint>

#include "plat/base.h"

struct DriverContext;

constexpr char16_t BIDI_LIBRARY[] = u"kt4man64.dll";
constexpr char16_t BIDI_LIBRARY_9X[] = u"ktoman32.dll";  // the system directory's
constexpr char BIDI_INIT_EXPORT[] = "TavenInitializeBidiApiV2W";

// Request flags.
constexpr DWORD BIDI_REQUEST_FULL = 0x2011C;
constexpr DWORD BIDI_REQUEST_SHORT = 0x104;

// Refresh flags.
constexpr DWORD BIDI_REFRESH_UI = 1;
constexpr DWORD BIDI_REFRESH_SHORT = 2;
constexpr DWORD BIDI_REFRESH_NO_UI = 8;

// Data kinds of an answer and the properties of a property request.
constexpr DWORD BIDI_KIND_TRAYS = 1;
constexpr DWORD BIDI_KIND_OPTIONS = 2;
constexpr DWORD BIDI_KIND_SYSTEM_VERSION = 8;
constexpr DWORD BIDI_KIND_MEMORY = 11;
constexpr DWORD BIDI_KIND_TRAY_PAPER = 20;
constexpr DWORD BIDI_KIND_TRAY_MEDIA = 21;
constexpr DWORD BIDI_KIND_TRAY_ATTRIBUTES = 23;
constexpr WORD BIDI_PROPERTY_KIND = 15;
constexpr DWORD BIDI_PROPERTY_MEMORY_TYPE = 258;
constexpr DWORD BIDI_PROPERTY_EMULATION = 2;
constexpr DWORD BIDI_PROPERTY_OTHER = 259;

constexpr DWORD BIDI_MODEL_CHARS = 33;

// The slots of the table; every string is UTF-16, nonzero is success.
using BidiOpenFn = BOOL (*)(LPCWSTR printerName, HANDLE *device, DWORD *supported);
using BidiCloseFn = void (*)(HANDLE device);
using BidiRequestFn = BOOL (*)(HANDLE device, void **answer, DWORD flags, DWORD *status);
using BidiPropertyRequestFn = BOOL (*)(HANDLE device, void **answer, WORD kind, DWORD one);
using BidiModelNameFn = BOOL (*)(HANDLE device, DWORD zero, LPWSTR buffer, DWORD chars);
// Entries of an array kind, nonzero for another kind; -1 on failure.
using BidiGetDataFn = LONG (*)(void *answer, DWORD kind, void *buffer, DWORD size, DWORD *needed);
using BidiGetPropertyFn = BOOL (*)(void *answer, DWORD kind, DWORD propertyId, void *buffer, DWORD size,
                                   DWORD *needed);

struct BidiApiTable {
  uint64_t header;  // the library's own
  BidiOpenFn open;
  BidiCloseFn close;
  BidiRequestFn request;
  BidiPropertyRequestFn propertyRequest;
  BidiModelNameFn modelName;
  void *unused;
  BidiGetDataFn getData;
  BidiGetPropertyFn getProperty;
};
static_assert(sizeof(BidiApiTable) == 72);

// The library fills a table it knows only as memory of the caller's: called
// through an untyped pointer, as it defines the export.
using BidiInitializeFn = BOOL (*)(void *table);

// --- Refresh ---------------------------------------------------------------

// 1 = the device answered (or bidi is not supported), 0 = no answer.
int BidiRefresh(DriverContext *context, void *uiState, DWORD flags);
int BidiRefreshWithUi(DriverContext *context, void *uiState);
int BidiRefreshNoUi(DriverContext *context);
// The stored bidi switch: printer data "BidiFlag" for a server-client
// context or when the bidi INI has no "BidiFlag" key, else that key.
BOOL BidiStoredSwitchOn(DriverContext *context);
// 1 when a stored result or a new query says the device answers.
int BidiEnsureResult(DriverContext *context, BOOL refreshAllowed);
int BidiMarkResultBySupport(DriverContext *context);
// Both version items (system, emulation) to zero bytes: what a failed
// query leaves.
void BidiClearVersions(DriverContext *context);
BOOL BidiIsSupported(DriverContext *context);
BOOL BidiIsSupportedForModel(DriverContext *context);

// --- Query -----------------------------------------------------------------

BOOL BidiProbeDll(DriverContext *context, DWORD flags);
int BidiQueryDevice(DWORD osKind, DWORD flags, DriverContext *context);
// The settings library's query under BidiRefresh: no window is shown.
int BidiQueryDeviceQuiet(DWORD flags, void *uiState, DriverContext *context);
int BidiApplyFullAnswer(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context);
int BidiApplyShortAnswer(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context);
int BidiApplyOptions(const BidiApiTable *table, void *answer, DriverContext *context);
int BidiApplyDeviceOptions(const BidiApiTable *table, void *answer, DriverContext *context);
int BidiApplyMemory(const BidiApiTable *table, void *answer, DriverContext *context);
int BidiApplySystemVersion(const BidiApiTable *table, void *answer, DriverContext *context);
int BidiApplyDeviceInfo(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context);
int BidiApplyEmulationVersion(const BidiApiTable *table, HANDLE device, void **answer, DriverContext *context);

// --- Trays and codes -------------------------------------------------------

// Set the default item to the tray value of the preferred candidate, or of
// device tray 3 without one; the item write's result.
DWORD BidiChooseCoverTray(const DWORD *trays, DWORD count, DriverContext *context);
DWORD BidiChooseMarkTray(const DWORD *trays, DWORD count, DriverContext *context);
DWORD BidiChooseReverseCoverTray(const DWORD *trays, DWORD count, DriverContext *context);
// The candidate earliest in the preferred order; 0 when none.
DWORD BidiPickPreferredTray(const DWORD *trays, DWORD count);

DWORD BidiMapTrayToInstalledItem(DWORD code);
DWORD BidiMapTrayToOrientItem(DWORD code);
DWORD BidiMapTrayToPaperItem(DWORD code);
DWORD BidiMapTrayToMediaItem(DWORD code);
DWORD BidiMapTrayToLockItem(DWORD code);
// Paper: rotated is set to 1 when the code is known only for the other
// feed direction. 2048 and 2049 (no paper) give 0.
DWORD BidiMapPaperCode(DWORD code, DWORD *rotated);
DWORD BidiMapMediaCode(DWORD code);
DWORD BidiMapOptionCode(DWORD code);

BOOL BidiTrayLocked(DWORD attributes);
BOOL BidiTrayIsCover(DWORD attributes);
BOOL BidiTrayIsMark(DWORD attributes);
BOOL BidiTrayIsReverseCover(DWORD attributes);
// The chapter module's answer (setting-hook event 8) for a kind 0-3.
WORD BidiTrayChapterQuery(DWORD attributes, DWORD kind, DriverContext *context);

// The thread's last error into the application interface's last error.
void BidiRecordError(DriverContext *context);
DWORD BidiTranslateError(DWORD error);
