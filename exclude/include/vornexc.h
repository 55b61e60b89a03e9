// What an application includes to use the driver's application interface:
// the handle type, the error codes, the level record and the exports. The
// library, its tests and the vorn harness share these declarations. Only
// fixed-width standard types, so that a program needs nothing else.
#pragma once

#include <cstdint>

// Names one open settings handle; 0 is never issued and means none.
using DrvApiHandle = uint32_t;

// The application's level record of VORNDrvInit: only the level is read.
struct VornApiLevelRecord {
  uint32_t size;
  int32_t level;
};
static_assert(sizeof(VornApiLevelRecord) == 8);

// Error codes answered by VORNDrvGetLastError (kept from level 9 on).
enum : uint32_t {
  VORN_API_OK = 0,
  VORN_API_NO_MODE = 1,
  VORN_API_NOT_SUPPORTED = 2,
  VORN_API_NOT_APPLICABLE = 3,
  VORN_API_NULL_ARGUMENT = 5,
  VORN_API_VERSION = 6,
  VORN_API_RULE = 7,
  VORN_API_FONT = 8,
  VORN_API_NO_STAMP = 9,
  VORN_API_FILE = 10,
  VORN_API_TEXT = 11,
  VORN_API_SUBCODE = 12,
  VORN_API_SUBCODE2 = 13,
  VORN_API_ADMIN = 14,
  VORN_API_RANGE = 15,
  VORN_API_GENERAL = 100,
  VORN_API_DEVICE = 200,
  VORN_API_DEVICE_MEMORY = 201,
  VORN_API_DEVICE_ENVIRONMENT = 202,
  VORN_API_QUALITY = 1000,
  VORN_API_IMPORT = 1001,
  VORN_API_TERMINAL_SERVER = 1002,
};

// Mode word bits of VORNDrvGetDevmode and VORNDrvGetDevmodeEx.
enum : int32_t {
  VORN_DM_REBUILD = 0x1,        // defaults rebuilt from the printer
  VORN_DM_NEW_DEFAULT = 0x2,    // a new default devmode
  VORN_DM_REFRESH = 0x4,        // the current settings refreshed
  VORN_DM_MERGE_CALLER = 0x8,   // Ex only, the whole word: merge the caller's devmode
  VORN_DM_DEVICE_OPTIONS = 0x10,
  VORN_DM_PRINT_NOTIFY = 0x20,
  VORN_DM_INSTALL_PRESETS = 0x40,
};

// Special capability ids, found at every level.
enum : uint32_t {
  VORN_CAP_SETTING_MASK = 0,
  VORN_CAP_SPECIAL_3 = 0x30000,
  VORN_CAP_SPECIAL_4 = 0x40000,
  VORN_CAP_SPECIAL_5 = 0x50000,
  VORN_CAP_AGGREGATE = 0x80000001u,
  VORN_CAP_AGGREGATE_FREE = 0x80000002u,
};

extern "C" {
int32_t VORNDrvCheckAPIVer(const char *printerName);
DrvApiHandle VORNDrvEnable(const char *printerName);
int32_t VORNDrvInit(DrvApiHandle handle, const VornApiLevelRecord *record);
int32_t VORNDrvDisable(DrvApiHandle handle);
int32_t VORNDrvGetLastError(DrvApiHandle handle);
int32_t VORNDrvGetCaps(DrvApiHandle handle, uint32_t id, void *buffer);
int32_t VORNDrvSetStatus(DrvApiHandle handle, uint32_t id, void *structure, uint8_t *changedMap, uint32_t version);
int32_t VORNDrvGetStatus(DrvApiHandle handle, uint32_t id, void *structure, uint32_t version);
int32_t VORNDrvGetDevmode(DrvApiHandle handle, int32_t mode, void *out);
int32_t VORNDrvGetDevmodeEx(DrvApiHandle handle, int32_t mode, void *out, const void *callerDevmode);
int32_t VORNDrvSaveQualityData(DrvApiHandle handle);
int32_t VORNDrvRestoreQualityData(DrvApiHandle handle);
}

// The export names, in the order above (the harness resolves each by name).
inline constexpr const char *kVornExcExports[] = {
    "VORNDrvCheckAPIVer", "VORNDrvEnable",     "VORNDrvInit",         "VORNDrvDisable",
    "VORNDrvGetLastError", "VORNDrvGetCaps",   "VORNDrvSetStatus",    "VORNDrvGetStatus",
    "VORNDrvGetDevmode",  "VORNDrvGetDevmodeEx", "VORNDrvSaveQualityData", "VORNDrvRestoreQualityData",
};
