/*
 * Reads and writes state flags and a few wider words at fixed byte offsets of a devmode record.
 * The small helpers at the top do the access, and macros generate the flag accessors from them.
 * One family takes any record and uses its pointer unchecked; the other takes a context, finds its
 * settings buffer and tolerates a missing one. Both use the same offsets, so a flag written
 * through the context can be read from the buffer as a record.
 */
#include "settings/state_flags.h"

#include <cstring>

#include "settings/driver_context.h"

namespace {

// Offsets count bytes, hence the cast before the addition.
BYTE *At(void *devmode, size_t offset) { return static_cast<BYTE *>(devmode) + offset; }
const BYTE *At(const void *devmode, size_t offset) {
  return static_cast<const BYTE *>(devmode) + offset;
}

// Only the low byte is stored: 256 is written as 0 and reads back as 0.
void PutByte(void *devmode, size_t offset, DWORD value) { *At(devmode, offset) = static_cast<BYTE>(value); }
DWORD GetByte(const void *devmode, size_t offset) { return *At(devmode, offset); }

// The private words are not aligned: copy them byte-wise (little endian).
DWORD GetDword(const void *devmode, size_t offset) {
  DWORD v;
  std::memcpy(&v, At(devmode, offset), sizeof v);
  return v;
}
void PutDword(void *devmode, size_t offset, DWORD value) {
  std::memcpy(At(devmode, offset), &value, sizeof value);
}
WORD GetWord(const void *devmode, size_t offset) {
  WORD v;
  std::memcpy(&v, At(devmode, offset), sizeof v);
  return v;
}
void PutWord(void *devmode, size_t offset, WORD value) {
  std::memcpy(At(devmode, offset), &value, sizeof value);
}

// Replaces just the bits of the mask and keeps the rest of the word. With word 5, bit 2 and value
// 3, the result is (5 & ~2) | (3 & 2) = 7. The value must carry the flag at its own bit position,
// as nothing is shifted.
DWORD CopyBit(void *devmode, DWORD bit, DWORD value) {
  DWORD word = GetDword(devmode, DM_OFS_SUPPORT_FUNC2_BITS);
  word = (word & ~bit) | (value & bit);
  PutDword(devmode, DM_OFS_SUPPORT_FUNC2_BITS, word);
  return word;
}

}  // namespace

// Defines a setter and a getter for one byte of a record. Neither checks the pointer, so the
// record must exist and reach past the offset.
#define VORN_DEVMODE_BYTE_FLAG(Name, Offset)                                    \
  void DevmodeSet##Name(void *devmode, DWORD value) { PutByte(devmode, Offset, value); } \
  DWORD DevmodeGet##Name(const void *devmode) { return GetByte(devmode, Offset); }

VORN_DEVMODE_BYTE_FLAG(CallSrc, DM_OFS_CALL_SRC)
VORN_DEVMODE_BYTE_FLAG(OsKind, DM_OFS_OS_KIND)
VORN_DEVMODE_BYTE_FLAG(BatchInst, DM_OFS_BATCH_INST)
VORN_DEVMODE_BYTE_FLAG(PrintLog, DM_OFS_PRINT_LOG)
VORN_DEVMODE_BYTE_FLAG(BiDirect, DM_OFS_BI_DIRECT)
VORN_DEVMODE_BYTE_FLAG(NoPermission, DM_OFS_NO_PERMISSION)
VORN_DEVMODE_BYTE_FLAG(ServerClientMode, DM_OFS_SERVER_CLIENT_MODE)
VORN_DEVMODE_BYTE_FLAG(PropertyType, DM_OFS_PROPERTY_TYPE)
VORN_DEVMODE_BYTE_FLAG(TSE, DM_OFS_TSE)
VORN_DEVMODE_BYTE_FLAG(Admin, DM_OFS_ADMIN)
VORN_DEVMODE_BYTE_FLAG(BidiFunc, DM_OFS_BIDI_FUNC)
VORN_DEVMODE_BYTE_FLAG(LockPrnMethod, DM_OFS_LOCK_PRN_METHOD)
#undef VORN_DEVMODE_BYTE_FLAG

DWORD DevmodeGetModelId(const void *devmode) { return GetDword(devmode, DM_OFS_MODEL_ID); }
DWORD DevmodeGetPrivateSize(const void *devmode) { return GetDword(devmode, DM_OFS_PRIVATE_SIZE); }
DWORD DevmodeGetSettingsVersion(const void *devmode) { return GetDword(devmode, DM_OFS_SETTINGS_VERSION); }
// One byte in the record, widened to a DWORD, so the result is 0 to 255.
DWORD DevmodeGetMachineId(const void *devmode) { return GetByte(devmode, DM_OFS_MACHINE_ID); }
DWORD DevmodeGetDriverType(const void *devmode) { return GetByte(devmode, DM_OFS_DRIVER_TYPE); }
void DevmodeSetFrontFunc(void *devmode, DWORD value) { PutDword(devmode, DM_OFS_FRONT_FUNC, value); }
DWORD DevmodeGetFrontFunc(const void *devmode) { return GetDword(devmode, DM_OFS_FRONT_FUNC); }
// Replaces all 16 bits; a caller that wants to change one must read the word first and merge.
void DevmodeSetQualityFuncBits(void *devmode, WORD value) { PutWord(devmode, DM_OFS_QUALITY_FUNC_BITS, value); }
WORD DevmodeGetQualityFuncBits(const void *devmode) { return GetWord(devmode, DM_OFS_QUALITY_FUNC_BITS); }
void DevmodeSetHidden2FuncBits(void *devmode, DWORD value) { PutDword(devmode, DM_OFS_HIDDEN2_FUNC_BITS, value); }
DWORD DevmodeGetHidden2FuncBits(const void *devmode) { return GetDword(devmode, DM_OFS_HIDDEN2_FUNC_BITS); }
DWORD DevmodeSetJobCompleteBit(void *devmode, DWORD value) { return CopyBit(devmode, 1u, value); }
// A value of 1 clears this flag, since only bit 1 of the value is looked at; 2 sets it.
DWORD DevmodeSetJobErrBit(void *devmode, DWORD value) { return CopyBit(devmode, 2u, value); }
DWORD DevmodeGetSupportFunc2Bits(const void *devmode) { return GetDword(devmode, DM_OFS_SUPPORT_FUNC2_BITS); }

// The context's own settings buffer; a context without one (open modes
// above 3) has no flags to read or write.

namespace {
// Null for a missing context as well as for one without settings, so the accessors below need just
// one test.
BYTE *Buffer(DriverContext *context) { return context ? context->settings : nullptr; }
}  // namespace

// Without a buffer the write is dropped silently.
#define VORN_DM_SET(Name, Offset) \
  void DmSet##Name(DriverContext *context, DWORD value) { if (BYTE *b = Buffer(context)) PutByte(b, Offset, value); }
// Without a buffer the result is 0, which a caller can't tell from a cleared flag. The name is
// passed with its verb, so GetOsKind becomes DmGetOsKind and IsAdmin becomes DmIsAdmin.
#define VORN_DM_GET(Name, Offset) \
  DWORD Dm##Name(DriverContext *context) { BYTE *b = Buffer(context); return b ? GetByte(b, Offset) : 0; }

// Flags listed with VORN_DM_SET alone get no getter on the context.
VORN_DM_SET(CallSrc, DM_OFS_CALL_SRC)
VORN_DM_GET(GetCallSrc, DM_OFS_CALL_SRC)
VORN_DM_SET(OsKind, DM_OFS_OS_KIND)
VORN_DM_GET(GetOsKind, DM_OFS_OS_KIND)
VORN_DM_SET(BatchInst, DM_OFS_BATCH_INST)
VORN_DM_SET(PrintLog, DM_OFS_PRINT_LOG)
VORN_DM_SET(BiDirect, DM_OFS_BI_DIRECT)
void DmSetBidiResultOn(DriverContext *context) { DmSetBiDirect(context, 1); }
void DmSetBidiResultOff(DriverContext *context) { DmSetBiDirect(context, 0); }
VORN_DM_SET(NoPermission, DM_OFS_NO_PERMISSION)
VORN_DM_SET(PresentUIMode, DM_OFS_PRESENT_UI_MODE)
VORN_DM_SET(BidiSupport, DM_OFS_BIDI_SUPPORT)
VORN_DM_SET(ServerClientMode, DM_OFS_SERVER_CLIENT_MODE)
VORN_DM_GET(GetServerClientMode, DM_OFS_SERVER_CLIENT_MODE)
VORN_DM_SET(UserCodeFIX, DM_OFS_USER_CODE_FIX)
VORN_DM_SET(UserCodeGet, DM_OFS_USER_CODE_GET)
VORN_DM_SET(JBInstalled, DM_OFS_JB_INSTALLED)
VORN_DM_SET(HMInstalled, DM_OFS_HM_INSTALLED)
VORN_DM_SET(PropertyType, DM_OFS_PROPERTY_TYPE)
VORN_DM_SET(UserCodeDLL, DM_OFS_USER_CODE_DLL)
VORN_DM_SET(TerminalServerFlag, DM_OFS_TSE)
VORN_DM_GET(IsTerminalServer, DM_OFS_TSE)
VORN_DM_SET(AdminFlag, DM_OFS_ADMIN)
VORN_DM_GET(IsAdmin, DM_OFS_ADMIN)
VORN_DM_SET(BidiFunc, DM_OFS_BIDI_FUNC)
VORN_DM_GET(GetBidiFunc, DM_OFS_BIDI_FUNC)
#undef VORN_DM_SET
#undef VORN_DM_GET
