// Devmode merge and the default devmode, the public-part import that the
// merge runs, and the settings-version conversion of a private part.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// --- Merge ---------------------------------------------------------------------
// Flag bits of DmMerge (kept in the work area as the merge flags).
constexpr DWORD MERGE_DO = 0x8;
constexpr DWORD MERGE_DO_API = 0x2000000;
constexpr DWORD MERGE_PROMPT = 0x4;
constexpr DWORD MERGE_KEEP_PRN_METHOD = 0x10000;
constexpr DWORD MERGE_IMAGE_FORM = 0x20000;
constexpr DWORD MERGE_KEEP_JOB_BITS = 0x400000;
constexpr DWORD MERGE_KEEP_FORBIDDEN = 0x80000;
constexpr DWORD MERGE_NO_LOAD = 0x10000000;
constexpr DWORD MERGE_FULL_REFRESH = 0x40000000;
constexpr DWORD MERGE_LOAD_MASK = 0xC220004;
constexpr DWORD MERGE_RULE_MASK = 0x1D220004;

// Merges a caller's devmode (null: the context's own) into the context.
// The caller's bytes are read only, never past dmSize + dmDriverExtra.
// 1 done (also without a merge bit), 0 when no scratch copy was available.
int DmMerge(DriverContext *context, const BYTE *devmode, DWORD flags);

// The steps of the merge after the scratch copy holds the caller's devmode,
// in order, so that a library with its own merge reuses the ones it keeps
// and replaces the others. Every step is present.
struct DmMergeState;
struct DmMergeSteps {
  void (*saveState)(DriverContext *context, DmMergeState *state);
  // The scratch copy's private part: kept, upgraded, or replaced by the
  // context's own.
  void (*classify)(DriverContext *context, BYTE *scratch);
  void (*takePrivate)(DriverContext *context, const BYTE *scratch, const DmMergeState *state, DWORD flags);
  void (*modelBits)(DriverContext *context, DWORD flags);
  void (*serverLocks)(DriverContext *context, DWORD flags);
  void (*publicImport)(DriverContext *context, const BYTE *scratch);
  void (*companions)(DriverContext *context);
  void (*loadPersisted)(DriverContext *context, DWORD flags);
  void (*publicApply)(DriverContext *context, const BYTE *scratch);
  void (*finish)(DriverContext *context, DWORD flags);
  void (*finalRefresh)(DriverContext *context);
  // The environment is saved after the classification, so that an
  // upgraded devmode of the caller brings its own.
  bool stateAfterClassify;
};
const DmMergeSteps *DmMergeStepTable();
int DmMergeWith(const DmMergeSteps *steps, DriverContext *context, const BYTE *devmode, DWORD flags);

// --- Defaults ------------------------------------------------------------------
// A new zero-filled settings buffer holding the context's defaults, or null.
BYTE *DmBuildDefault(DriverContext *context, WORD openMode);
// Without completeStored a printer's stored default devmode keeps its own
// work-area model items and driver version.
BYTE *DmBuildDefaultWith(DriverContext *context, WORD openMode, bool completeStored);
void DmSetDefaults(DriverContext *context);
void DmSetItemDefaults(DriverContext *context);
void DmLoadPrinterDevmode(DriverContext *context);
// Writes the item from its keyword's current option.
void DmResetItem(DriverContext *context, ItemRuntimeDescriptor *descriptor);

// --- Public-part import -----------------------------------------------------------
// target and source are devmodes of this driver's shape; target is the
// context's own.
void DmPublicToItems(BYTE *target, const BYTE *source, DriverContext *context);
// With orientedPaper the paper fields arrive turned to the page: custom
// and free sizes exchange length and width in landscape, and a custom
// paper code given with its size is kept.
void DmPublicToItemsWith(BYTE *target, const BYTE *source, DriverContext *context, bool orientedPaper);
void DmImportPrintQuality(BYTE *target, const BYTE *source, DriverContext *context);
void DmPublicApplyToItems(BYTE *target, const BYTE *source, DriverContext *context);
void DmUserMacroQualityImport(DriverContext *context);
// The user quality set step with the loader of the build; takePlaceholder
// accepts the macro value 160 (list number 128).
using QualityFileLoader = int (*)(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
void QualityMacroLoadWith(DriverContext *context, bool takePlaceholder, QualityFileLoader load);
// Modes: 1 defaults, 2 merge, 3 and 4 other callers.
void DmPrepareItems(BYTE *target, DriverContext *context, DWORD mode);
void DmRefreshAll(BYTE *target, DriverContext *context, DWORD mode);
void CtxFireEvent11(DriverContext *context);
void CtxFireEvent13(DriverContext *context);

// --- Settings version --------------------------------------------------------------
// 1 convertible (same major, older minor), 0 nothing to do, 2 not convertible.
int DmVersionCompare(DWORD stored, DWORD current);
// Of a devmode's stored version with the driver's; -1 for no devmode.
int DmVersionCheck(const BYTE *devmode);
// 1 after running the conversion steps from+1 .. to; 0 without the
// conversion control of the data file.
int DmRunConvertSteps(DWORD from, DWORD to, DriverContext *context);
// Converts from the devmode's version when it is convertible and stamps the
// driver's version into the context's devmode; the steps' result, else 0.
int DmUpgradeVersion(const BYTE *devmode, DriverContext *context);
