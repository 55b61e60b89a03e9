// Operations that each deliverable may build its own way. The settings
// library calls them through this one table; a deliverable installs its
// versions when it is loaded, and every entry left null keeps the
// library's own version.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct MdImKeyword;
struct MdImTransactEntry;
struct PaperSize;
struct HookModule;
struct PRINTER_INFO_2W;

struct SettingsVariants {
  // ContextCreate and ContextRelease end here.
  DriverContext *(*contextCreate)(HANDLE printer, HANDLE printer2, void *callerData, WORD creationMode, DWORD kind,
                                  DWORD match, const PRINTER_INFO_2W *info);
  void (*contextClose)(DriverContext *context, WORD disposal);
  // The rule walk under MdRunRules and MdRunCondNodeRules.
  WORD (*walkRules)(const MdImTransactEntry *first, DriverContext *context);
  // The value test under ItemValueAllowed and ItemSetChecked: 0, 1, 4 or 5.
  int (*checkValue)(const ItemRuntimeDescriptor *descriptor, WORD itemId, ULONG_PTR value,
                    const MdImKeyword *keyword, DriverContext *context);
  // The user quality set step of DmPublicApplyToItems.
  void (*qualityMacroLoad)(DriverContext *context);
  // A free-size paper applied to the items and the devmode; mode 1 follows
  // the devmode's orientation.
  BOOL (*applyFreeSizePaper)(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode, int mode);
  // The size of a free-size paper (flag 1: as the devmode shows it).
  int (*freeSizeDims)(DriverContext *context, PaperSize *size, DWORD paperCode, int flag);
  // The value text that ResGetString appends.
  void (*appendValueText)(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity);
  // The steps of DmSetDefaults: item defaults, the maker-common block at
  // defaults, the environment facts.
  void (*resetItems)(DriverContext *context);
  void (*fillCommonBlock)(DriverContext *context);
  void (*recordEnvironment)(DriverContext *context);
  // Every settings-file import (RstImportFile ends here).
  int (*importFile)(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
  // An output paper applied to the items (DmApplyOutPaperSize ends here).
  BOOL (*applyOutPaper)(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
  // A quality list named by its INI key imported (QualityListLoad ends here).
  int (*qualityListLoadByKey)(DriverContext *context, LPCWSTR key);
  // The hook-module table each new context copies (HOOK_MODULE_COUNT rows;
  // null: the library's).
  const HookModule *hookModules;
  // The entries of a font substitution table written to printer data
  // (FontsStoreTable ends here; flags as FontsWriteTableEntries).
  int (*fontTableWrite)(HANDLE printer, const BYTE *records, DWORD count, DWORD flags);
  // The quality items saved into the file of a list key (QualityListSave
  // ends here).
  int (*qualityListSaveKey)(DriverContext *context, LPCWSTR key);
};

// The table in force: the library's operations where none was installed.
const SettingsVariants &SettingsVariantsGet();
// Installs a deliverable's versions (null entries keep the library's);
// null restores the library's table.
void SettingsVariantsInstall(const SettingsVariants *variants);
