// Settings files: one section of an INI file holding item values under
// their key names, imported into or exported from a context. A header ties
// a file to the model, its settings-file version and its language; filters
// decide which items a kind of transfer moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct IniSectionBuffer;

// Transfer flags (one word for import, export and the printer-level part).
constexpr DWORD RST_READ = 0x1;
constexpr DWORD RST_WRITE = 0x2;
constexpr DWORD RST_PRESET = 0x4;
constexpr DWORD RST_PRINTER_VARIANT = 0x8;
constexpr DWORD RST_QUALITY = 0x10;
constexpr DWORD RST_STAMP = 0x20;
constexpr DWORD RST_FREE_SIZE = 0x80;
constexpr DWORD RST_PRINTER_ITEMS = 0x100;
constexpr DWORD RST_FREE_SIZE_SRC = 0x200;
constexpr DWORD RST_RESIDENT = 0x800;
constexpr DWORD RST_AREA3 = 0x1000;
constexpr DWORD RST_NO_HEADER_CHECK = 0x2000;
constexpr DWORD RST_COMPLETE = 0x8000;
constexpr DWORD RST_LANGUAGE_SECTION = 0x10000;
constexpr DWORD RST_DRIVER_SECTION = 0x20000;

// LastImportStatus values.
constexpr DWORD RST_STATUS_DONE = 0;
constexpr DWORD RST_STATUS_HEADER = 1;
constexpr DWORD RST_STATUS_LOAD = 2;
constexpr DWORD RST_STATUS_LOCKED = 3;

// 1 = written, 0 = failed (the file is then as it was).
int RstSaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// Export core under the settings lock; the printer-level transfer's result.
int RstWriteSettings(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// 1 = imported, 0 = failed or refused (the reason in LastImportStatus).
// Goes to the deliverable's import when one is installed.
int RstImportFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);

// What a plain import does afterwards that a deliverable may do its own
// way: how the imported free sizes reach their slots, and the closing
// merge (the library clears qdmAdjustMode around it).
// A deliverable that reports refusals to its user also supplies its own
// section transfer and the exchange of identity items after a whole-file
// import, which runs under the real printer name (null: none); with
// headerRefusalLoads a file refused by its header still answers 1 (the
// status tells).
struct RstImportSteps {
  void (*itemsToSlot)(DriverContext *context, int n);
  void (*srcItemsToSlot)(DriverContext *context, int n);
  int (*merge)(DriverContext *context, const BYTE *devmode, DWORD flags);
  bool adjustModeOffForMerge;
  int (*transfer)(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
  void (*identityExchange)(DriverContext *context);
  bool headerRefusalLoads;
};
int RstImportFileWith(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context,
                      const RstImportSteps *steps);
// The library's import.
int RstImportFileLibrary(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);

// One section between the context and the file; 1 when every selected item
// moved (also for a rejected header, which moves nothing), 0 on a failure.
int RstTransferSection(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// What a deliverable's build of the section transfer does its own way: the
// header check (show: its refusal may be reported) and the lock test; with
// stampPatternItems a stamp carries the watermark's pattern items
// 1051-1061 and the second-colour choice; with numericPublicKeys an item
// of rows 0-33 without a key name goes under its decimal id.
constexpr WORD kItemStampPatternFirst = 1051;
constexpr WORD kItemStampPatternLast = 1061;
constexpr WORD kItemStampTwoPlane = 1110;  // wdmWMPrinterStamp2PlanePrint
// The items whose class a stamp transfer with stampPatternItems makes a
// stamp's (the only class a context's rows change after they are made).
constexpr bool RstStampClassItem(WORD itemId) {
  return (itemId >= kItemStampPatternFirst && itemId <= kItemStampPatternLast) || itemId == kItemStampTwoPlane;
}
struct RstTransferSteps {
  int (*checkHeader)(LPCWSTR path, LPCWSTR section, DWORD flags, BOOL show, DriverContext *context,
                     const char *body, IniSectionBuffer *buffer, uint32_t *offset, BOOL majorOnly);
  BOOL (*lockedItemsMatch)(DriverContext *context, LPCWSTR path, LPCWSTR section, DWORD flags);
  bool stampPatternItems;
  bool numericPublicKeys;
};
int RstTransferSectionWith(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context,
                           const RstTransferSteps *steps);
// Printer-level items firstId..lastId of a plain transfer; true when every
// item of the walk moved. A write with a buffer appends the lines to it
// (at *offset) instead of storing each into the file.
BOOL RstTransferPrinterItems(LPCWSTR path, DWORD flags, DriverContext *context, WORD firstId, WORD lastId,
                             IniSectionBuffer *buffer = nullptr, uint32_t *offset = nullptr);
// The export core's write: the section and, after its items, the
// printer-level items 10001-10434 built in memory and written into the
// file in one rewrite. The printer-level transfer's result; 0 when the
// file could not be written (it is then as it was).
int RstWriteSectionWithPrinterItems(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
// The item keys a plain export writes into its section, in file order:
// the items of the section walk, then the printer-level items.
std::vector<std::u16string> RstPlainExportItemKeys(DriverContext *context);
// The key names of the printer-level items firstId..lastId that a transfer
// of these flags walks, appended in id order.
void RstPrinterItemKeys(DriverContext *context, DWORD flags, WORD firstId, WORD lastId,
                        std::vector<std::u16string> *keys);
// The printer-level section "VORNPrnSection" (10001-10434, then 1494-1584).
BOOL RstTransferPrnSection(LPCWSTR path, DWORD flags, DriverContext *context);
BOOL RstTransferItemRange(LPCWSTR path, DWORD flags, DriverContext *context, LPCWSTR section, WORD firstId,
                          WORD lastId);
// With flag 8 the file is KT00C172.txt of the settings directory.
BOOL RstWritePrinterItems(LPCWSTR path, DWORD flags, DriverContext *context);

// Header: 1 accept (written when writing), 0 reject. body is the found
// section of the in-memory text (null: none), buffer the section under
// construction (null when reading).
int RstCheckHeader(LPCWSTR path, LPCWSTR section, DWORD flags, DriverContext *context, const char *body,
                   IniSectionBuffer *buffer, uint32_t *offset, BOOL strict);
int RstWriteHeader(LPCWSTR path, IniSectionBuffer *buffer, DriverContext *context, LPCWSTR section,
                   uint32_t *offset, BOOL versionOnly);
BOOL RstVersionMajorEqual(WORD a, WORD b);

// Administrator locks on a plain import: false at the first locked item
// whose value in the file's section differs.
BOOL RstLockedItemsMatch(DriverContext *context, LPCWSTR path, LPCWSTR section, DWORD flags);
BOOL RstLockedItemMatches(DriverContext *context, LPCWSTR path, LPCWSTR section, LPCWSTR keyName, WORD itemId);

// Item filters: true = transfer.
BOOL RstItemNotAuthSecret(WORD id);
BOOL RstItemNotLockInfo(WORD id);
BOOL RstItemNotJobNotify(WORD id);
BOOL RstItemNotInList3(WORD id);
BOOL RstItemIsExportable(WORD id);
BOOL RstItemNotJobNotifySupport(WORD id);
BOOL RstItemNotPassword(WORD id);
BOOL RstItemIsPrinterLevel(WORD id);
BOOL RstItemIsLockGroup(WORD id);

// The target takes the source's "condition" and "disable" sections whole,
// then the source's values as this driver exports them; the context's
// settings are as before afterwards.
void RstMergeFile(LPCWSTR target, LPCWSTR source, DWORD flags, DriverContext *context);
// The printer's section of the file has "RstVersion".
BOOL RstHasVersion(LPCWSTR path, DriverContext *context);
// Acceptance hook for a work copy: every copy is accepted.
int RstFileCheckHook(LPCWSTR path, DriverContext *context);

// False when the section of a file of this driver's own settings-file
// version lacks any key that a plain export writes into it: the file was
// cut short. True for another version, a missing file or section.
bool RstSectionComplete(LPCWSTR path, LPCWSTR section, DriverContext *context);
