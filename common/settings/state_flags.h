// The private devmode's one-byte state flags (items 725-742) and the other
// private words that are read directly from devmode records. The Devmode*
// accessors work on any record of the settings-buffer layout (a devmode
// being merged or tested); the Dm* ones on the context's settings buffer.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Byte offsets in a devmode record.
constexpr size_t DM_OFS_JOB_BINDER = 224;
// This and the next two are four-byte words packed back to back (349, 353, 357). Their odd offsets
// are why they are copied byte-wise and not read through a DWORD pointer.
constexpr size_t DM_OFS_MODEL_ID = 349;
constexpr size_t DM_OFS_PRIVATE_SIZE = 353;
constexpr size_t DM_OFS_SETTINGS_VERSION = 357;
// A single byte, unlike the three words before it.
constexpr size_t DM_OFS_MACHINE_ID = 368;
// Two bytes, 576 and 577.
constexpr size_t DM_OFS_QUALITY_FUNC_BITS = 576;
constexpr size_t DM_OFS_DRIVER_TYPE = 811;
constexpr size_t DM_OFS_FRONT_FUNC = 852;
constexpr size_t DM_OFS_HIDDEN2_FUNC_BITS = 896;
// A four-byte word whose bits 0 and 1 have setters of their own below; the other bits must survive
// those writes.
constexpr size_t DM_OFS_SUPPORT_FUNC2_BITS = 1020;
// A one-byte flag that lies apart from the run starting at 1218.
constexpr size_t DM_OFS_LOCK_PRN_METHOD = 1178;
// From here to DM_OFS_BIDI_FUNC the flags fill bytes 1218 to 1235 without a gap, 18 bytes for the
// 18 items 725-742. Moving one would make records already stored read wrongly.
constexpr size_t DM_OFS_HM_INSTALLED = 1218;
constexpr size_t DM_OFS_CALL_SRC = 1219;
constexpr size_t DM_OFS_OS_KIND = 1220;
constexpr size_t DM_OFS_BATCH_INST = 1221;
constexpr size_t DM_OFS_PRINT_LOG = 1222;
// A byte of its own, not to be mixed up with DM_OFS_BIDI_SUPPORT (1226) or DM_OFS_BIDI_FUNC
// (1235).
constexpr size_t DM_OFS_BI_DIRECT = 1223;
constexpr size_t DM_OFS_NO_PERMISSION = 1224;
constexpr size_t DM_OFS_PRESENT_UI_MODE = 1225;
constexpr size_t DM_OFS_BIDI_SUPPORT = 1226;
constexpr size_t DM_OFS_SERVER_CLIENT_MODE = 1227;
constexpr size_t DM_OFS_USER_CODE_FIX = 1228;
constexpr size_t DM_OFS_USER_CODE_GET = 1229;
constexpr size_t DM_OFS_JB_INSTALLED = 1230;
constexpr size_t DM_OFS_PROPERTY_TYPE = 1231;
constexpr size_t DM_OFS_USER_CODE_DLL = 1232;
constexpr size_t DM_OFS_TSE = 1233;
constexpr size_t DM_OFS_ADMIN = 1234;
constexpr size_t DM_OFS_BIDI_FUNC = 1235;

// On a devmode record.
void DevmodeSetCallSrc(void *devmode, DWORD value);
// Like the other flag getters on a record, returns the byte as 0 to 255 and needs a non-null
// record.
DWORD DevmodeGetCallSrc(const void *devmode);
void DevmodeSetOsKind(void *devmode, DWORD value);
DWORD DevmodeGetOsKind(const void *devmode);
void DevmodeSetBatchInst(void *devmode, DWORD value);
DWORD DevmodeGetBatchInst(const void *devmode);
void DevmodeSetPrintLog(void *devmode, DWORD value);
DWORD DevmodeGetPrintLog(const void *devmode);
void DevmodeSetBiDirect(void *devmode, DWORD value);
DWORD DevmodeGetBiDirect(const void *devmode);
void DevmodeSetNoPermission(void *devmode, DWORD value);
DWORD DevmodeGetNoPermission(const void *devmode);
void DevmodeSetServerClientMode(void *devmode, DWORD value);
DWORD DevmodeGetServerClientMode(const void *devmode);
void DevmodeSetPropertyType(void *devmode, DWORD value);
DWORD DevmodeGetPropertyType(const void *devmode);
void DevmodeSetTSE(void *devmode, DWORD value);
DWORD DevmodeGetTSE(const void *devmode);
void DevmodeSetAdmin(void *devmode, DWORD value);
DWORD DevmodeGetAdmin(const void *devmode);
void DevmodeSetBidiFunc(void *devmode, DWORD value);
// Reads the last flag byte, so the record must be at least 1236 bytes long.
DWORD DevmodeGetBidiFunc(const void *devmode);

DWORD DevmodeGetModelId(const void *devmode);
DWORD DevmodeGetPrivateSize(const void *devmode);
// The plain number, major * 100 + minor, that DmVersionCheck compares with the driver's own.
DWORD DevmodeGetSettingsVersion(const void *devmode);
DWORD DevmodeGetMachineId(const void *devmode);
DWORD DevmodeGetDriverType(const void *devmode);
// Overwrites the whole four-byte word, unlike the job bit setters below, which leave the other
// bits alone.
void DevmodeSetFrontFunc(void *devmode, DWORD value);
DWORD DevmodeGetFrontFunc(const void *devmode);
void DevmodeSetQualityFuncBits(void *devmode, WORD value);
WORD DevmodeGetQualityFuncBits(const void *devmode);
void DevmodeSetHidden2FuncBits(void *devmode, DWORD value);
DWORD DevmodeGetHidden2FuncBits(const void *devmode);
// Copy bit 0 (job complete) or bit 1 (job error) of the value into the
// support word; return the new word.
DWORD DevmodeSetJobCompleteBit(void *devmode, DWORD value);
// The value is masked and not treated as true or false: pass 2 to set the bit; 0 and 1 both clear
// it.
DWORD DevmodeSetJobErrBit(void *devmode, DWORD value);
DWORD DevmodeGetSupportFunc2Bits(const void *devmode);
// This flag has accessors for a record only, none for a context.
void DevmodeSetLockPrnMethod(void *devmode, DWORD value);
DWORD DevmodeGetLockPrnMethod(const void *devmode);

// On the context's settings buffer.
void DmSetCallSrc(DriverContext *context, DWORD value);
// Returns 0 when the context has no settings buffer, as do the other getters of this group.
DWORD DmGetCallSrc(DriverContext *context);
void DmSetOsKind(DriverContext *context, DWORD value);
DWORD DmGetOsKind(DriverContext *context);
void DmSetBatchInst(DriverContext *context, DWORD value);
void DmSetPrintLog(DriverContext *context, DWORD value);
// Stores any byte value; the two calls below write 1 and 0 to the same place.
void DmSetBiDirect(DriverContext *context, DWORD value);
// The device-query result flag (qdmBiDirect) set or cleared.
void DmSetBidiResultOn(DriverContext *context);
void DmSetBidiResultOff(DriverContext *context);
// There is no getter on the context for this flag; DevmodeGetNoPermission reads the same byte from
// a record.
void DmSetNoPermission(DriverContext *context, DWORD value);
// Only a setter is declared for this byte, in this group and in the one for records.
void DmSetPresentUIMode(DriverContext *context, DWORD value);
void DmSetBidiSupport(DriverContext *context, DWORD value);
void DmSetServerClientMode(DriverContext *context, DWORD value);
DWORD DmGetServerClientMode(DriverContext *context);
void DmSetUserCodeFIX(DriverContext *context, DWORD value);
void DmSetUserCodeGet(DriverContext *context, DWORD value);
void DmSetJBInstalled(DriverContext *context, DWORD value);
void DmSetHMInstalled(DriverContext *context, DWORD value);
void DmSetPropertyType(DriverContext *context, DWORD value);
void DmSetUserCodeDLL(DriverContext *context, DWORD value);
// Writes the byte that DevmodeGetTSE reads from a record, though the names differ.
void DmSetTerminalServerFlag(DriverContext *context, DWORD value);
DWORD DmIsTerminalServer(DriverContext *context);
// Shares its byte with DevmodeSetAdmin and DevmodeGetAdmin.
void DmSetAdminFlag(DriverContext *context, DWORD value);
DWORD DmIsAdmin(DriverContext *context);
void DmSetBidiFunc(DriverContext *context, DWORD value);
DWORD DmGetBidiFunc(DriverContext *context);
