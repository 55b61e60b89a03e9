// The setting table's handlers and the small routines they share: reading
// the caller's structure, the value test every write goes through, the
// structure-version tables and the function-switch convention.
#pragma once

#include "exclude/api_levels.h"
#include "exclude/api_tables.h"
#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;

// --- Structure versions -------------------------------------------------------
struct ApiStructVersionRow {
  DWORD size;
  DWORD level;  // lowest API level at which the version may be used
};
// The version table of a setting with more than one structure version
// (row 0 is {0, 0}); none for the others.
const ApiStructVersionRow *ApiStructVersionTable(DWORD id, int *count);
// 0 when the caller's version is 0 or the row's, 1 when lower, 2 when higher.
int ApiSettingVersionCheck(DWORD id, DWORD rowVersion, DWORD callerVersion);
// 2 without a structure; 0 when its version is not above the row's; else
// 2 for version mode 2 and 1 for every other mode.
int ApiSetVersionCompare(DWORD id, const void *structure, DWORD rowVersion, DWORD versionMode);
// The version a handler works with: a newer one than the row's counts as
// the row's. -1 when the API level in force is below the version's lowest
// level (a get also stores error 6).
LONG ApiSetVersionGate(DWORD id, DWORD version);
LONG ApiGetVersionGate(DriverContext *context, DWORD id, DWORD version);
// The start of a versioned get: the version in force and the size to
// answer. False when the handler answers *answer at once (-1 for a version
// the level refuses, the size when there is no structure to fill).
bool ApiGetBegin(DriverContext *context, DWORD id, const void *structure, DWORD version, LONG *effective,
                 LONG *answer);
// The structure size of a setting at a version (get handlers answer it).
LONG ApiStructSize(DWORD id, DWORD version);

// --- The caller's structure -----------------------------------------------------
DWORD ApiLoadU32(const void *structure, DWORD offset);
void ApiStoreU32(void *structure, DWORD offset, DWORD value);
SHORT ApiLoadI16(const void *structure, DWORD offset);
void ApiStoreI16(void *structure, DWORD offset, SHORT value);
// The NUL-terminated text of a fixed field: its length, or -1 when the field
// holds no NUL within its width (too long).
LONG ApiFieldText(const void *structure, DWORD offset, DWORD width);
const char *ApiFieldPtr(const void *structure, DWORD offset);
// Copies an item's text (or nothing when it is longer than limit
// characters or empty) into a field of the caller's structure of width
// bytes; answers the characters copied.
DWORD ApiPutItemText(DriverContext *context, WORD itemId, void *structure, DWORD offset, DWORD width, DWORD limit);
// Writes a text field of the structure into a text item, taking at most the
// item's own size, the rest zero-filled.
void ApiSetItemText(DriverContext *context, WORD itemId, const char *text);
LONG ApiItemTextLength(DriverContext *context, WORD itemId);
// How many of length bytes of an ANSI text fit in room bytes without
// splitting a two-byte character.
size_t ApiAnsiFit(const char *text, size_t length, size_t room);
// An item's text into a field of width bytes: cut at a character boundary
// where it is longer, always terminated, the rest of the field zero.
void ApiItemTextToField(DriverContext *context, WORD itemId, void *structure, DWORD offset, DWORD width);
// Whether an item holds exactly this text.
bool ApiItemTextIs(DriverContext *context, WORD itemId, const char *text);
// A field of bytes filled with the ANSI form of a text: cut at the last
// whole character that fits, zero-filled and terminated.
void ApiAnsiInto(void *structure, DWORD offset, DWORD bytes, const char16_t *text);
// A key of the printer's section of an INI, as ANSI text in a field.
void ApiIniTextInto(DriverContext *context, const char16_t *iniPath, const char16_t *key, void *structure,
                    DWORD offset, DWORD bytes);
// A stored comment writes a line break as a backslash and the letter n:
// CR LF in place.
void ApiCommentLineBreaks(char *text, DWORD bytes);

// A copy of the whole settings buffer, and the buffer put back from it
// (the copy freed).
BYTE *ApiSaveSettings(DriverContext *context);
void ApiRestoreSettings(DriverContext *context, BYTE *copy, bool restore);

// --- Values -----------------------------------------------------------------------
// ItemValueAllowed as the handlers read it: answers 0, 2 and 3 refuse.
bool ApiAllowed(DriverContext *context, WORD itemId, ULONG_PTR value);
// Runs the rules of every keyword node of the item.
void ApiRunItemRules(DriverContext *context, WORD itemId);
// Whether a capability answers neither -1 nor 0.
bool ApiCapabilityOn(DriverContext *context, DWORD capability);
// Whether a value list capability lists the value: 1 yes, 0 no (or no
// list), -1 no memory for the list.
int ApiCapabilityListHas(DriverContext *context, DWORD capability, LONG value);
// The three-state value of two switches (0 both off, 1 the first on, 2
// both on), and whether the switches hold a value of it (other values pass).
DWORD ApiThreeState(DriverContext *context, WORD first, WORD second);
LONG ApiVerifyThreeState(DriverContext *context, DWORD value, WORD first, WORD second);
// 0.1 mm of the interface to and from the item store's 1/1200 inch.
LONG ApiTenthsToInternal(LONG tenths);
LONG ApiInternalToTenths(LONG internal);

// --- Shared handlers ------------------------------------------------------------
LONG ApiSetSimple(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD versionMode);
LONG ApiVerifySimple(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD versionMode);
LONG ApiGetSimple(DriverContext *context, DWORD id, void *structure, DWORD version);
LONG ApiVerifyAlways(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD versionMode);
LONG ApiVerifyFunctionSwitch(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD versionMode);

// --- Per-setting handlers -------------------------------------------------------
#define VORN_API_SETTING_HANDLERS(name)                                                        \
  LONG ApiSet##name(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);    \
  LONG ApiVerify##name(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode); \
  LONG ApiGet##name(DriverContext *context, DWORD id, void *structure, DWORD version);
VORN_API_SETTING_HANDLERS(Import)       // 1
VORN_API_SETTING_HANDLERS(PaperSize)    // 7
VORN_API_SETTING_HANDLERS(OutPaper)     // 8
VORN_API_SETTING_HANDLERS(PrintMethod)  // 10
VORN_API_SETTING_HANDLERS(Scaling)      // 11
VORN_API_SETTING_HANDLERS(Sheet)        // 12, 13: verify and get (set: Cover, MarkSheet)
VORN_API_SETTING_HANDLERS(Nup)          // 14
VORN_API_SETTING_HANDLERS(Duplex)       // 15
VORN_API_SETTING_HANDLERS(ImageShift)   // 18
VORN_API_SETTING_HANDLERS(Sort)         // 19
VORN_API_SETTING_HANDLERS(Finisher)     // 20, 21, 51
VORN_API_SETTING_HANDLERS(UserId)       // 26
VORN_API_SETTING_HANDLERS(Rotation)     // 28
VORN_API_SETTING_HANDLERS(Action)       // 29-33
VORN_API_SETTING_HANDLERS(Resolution)   // 34: set and get (verify: ApiVerifyAlways)
VORN_API_SETTING_HANDLERS(Planes)       // 35
VORN_API_SETTING_HANDLERS(Quality)      // 39-43, 46
VORN_API_SETTING_HANDLERS(Misc)         // 50
VORN_API_SETTING_HANDLERS(Notify)       // 52, 53
VORN_API_SETTING_HANDLERS(HeaderFooter) // 47
VORN_API_SETTING_HANDLERS(CopyGuard)    // 55
VORN_API_SETTING_HANDLERS(UserMacro)    // 262
VORN_API_SETTING_HANDLERS(TonerSave)    // 264
VORN_API_SETTING_HANDLERS(Matching)     // 265-269
VORN_API_SETTING_HANDLERS(Preset)       // 56
VORN_API_SETTING_HANDLERS(AuthMode)     // 60
VORN_API_SETTING_HANDLERS(LoadShare)    // 61
VORN_API_SETTING_HANDLERS(IndexPaper)   // 62
VORN_API_SETTING_HANDLERS(ManualOrient) // 58
VORN_API_SETTING_HANDLERS(CoverSheet)   // 64, 65
VORN_API_SETTING_HANDLERS(Chapters)     // 67
VORN_API_SETTING_HANDLERS(EdgeCorner)   // 68
VORN_API_SETTING_HANDLERS(Crops)        // 70
VORN_API_SETTING_HANDLERS(Creep)        // 71
VORN_API_SETTING_HANDLERS(Folding)      // 79
#undef VORN_API_SETTING_HANDLERS

// 16 and 17: set and get (verify: ApiVerifyAlways).
LONG ApiSetStamp(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);
LONG ApiGetStamp(DriverContext *context, DWORD id, void *structure, DWORD version);
LONG ApiSetStampSelect(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);
LONG ApiGetStampSelect(DriverContext *context, DWORD id, void *structure, DWORD version);
LONG ApiGetAuthState(DriverContext *context, DWORD id, void *structure, DWORD version);  // 54

// Set and get of presets, authentication, paper sources, job handling,
// covers and the finishing details; their verify is shared.
LONG ApiSetAuthUser(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);     // 59
LONG ApiGetAuthUser(DriverContext *context, DWORD id, void *structure, DWORD version);
LONG ApiSetPreview(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);      // 57
LONG ApiGetPreview(DriverContext *context, DWORD id, void *structure, DWORD version);
LONG ApiSetPageSeparation(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);  // 73
LONG ApiGetPageSeparation(DriverContext *context, DWORD id, void *structure, DWORD version);
LONG ApiSetStoredJob(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);    // 76-78
LONG ApiSetCoverMedia(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);   // 66
LONG ApiGetCoverMedia(DriverContext *context, DWORD id, void *structure, DWORD version);
LONG ApiSetOverlap(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);      // 69
LONG ApiGetSource(DriverContext *context, DWORD id, void *structure, DWORD version);             // 63

LONG ApiSetCover(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);
LONG ApiSetMarkSheet(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode);

// Trial of a switched function: whether the type value holds once the
// switch is on (settings 14, 15, 20, 21, 51).
int ApiTryFunctionValue(DriverContext *context, DWORD id, WORD switchItem, WORD typeItem, ULONG_PTR value);
// The N-up kind of an N-up type, -1 to leave the kind as it is.
LONG ApiNupKindOfType(DWORD type);

// --- Cores ------------------------------------------------------------------------
LONG ApiSetStatusCore(DrvApiHandle handle, DWORD id, void *structure, BYTE *map, DWORD versionMode);
LONG ApiGetStatusCore(DrvApiHandle handle, DWORD id, void *structure, DWORD version);
void ApiApplySetting(DriverContext *context, const ApiSettingRow *row, void *structure, BYTE *map);
LONG ApiBuildDisabledMatrix(DriverContext *context);
// Clears the map and marks every setting whose items this call changed
// (chapters: the chapter table before the call, or none).
void ApiFillChangedMap(DriverContext *context, const ApiSettingRow *row, const void *structure, BYTE *map,
                       const BYTE *chapters);
void ApiRefreshBase(DriverContext *context);
// Bytes of the changed-setting map at the level in force.
LONG ApiMapBytes();
