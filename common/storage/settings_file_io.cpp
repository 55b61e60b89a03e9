// Export and import of whole settings files: the section a kind of file
// uses, the settings lock around the work, an export that carries what the
// settings refer to, and what a plain import keeps and re-derives.
#include <cstring>

#include "model/model_queries.h"
#include "plat/memory.h"
#include "settings/change_masks.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paper_setters.h"
#include "settings/paths.h"
#include "settings/settings_variants.h"
#include "settings/sync.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"

namespace {

constexpr WORD kItemFields = 6;
constexpr WORD kItemICMMethod = 27, kItemICMIntent = 28;
constexpr WORD kItemUIModeChange = 36, kItemPresetNo = 37, kItemWmId = 118, kItemAdjustMode = 128;
constexpr WORD kItemColorMatching = 130, kItemICMType = 131, kItemICMIntentQ = 132;
constexpr WORD kItemOSKind = 727;
constexpr WORD kFirstKept = 1200, kKeptCount = 16;
constexpr DWORD DM_ICMMETHOD_BIT = 0x00800000, DM_ICMINTENT_BIT = 0x01000000, DM_MEDIATYPE_BIT = 0x02000000;

// Another section in place of the cached printer name for one transfer.
class PrinterNameSwap {
 public:
  PrinterNameSwap(DriverContext *context, LPCWSTR name) : work_(context->work) {
    GetPrinterNameCached(context);  // the name to put back must be known first
    std::memcpy(saved_, work_->printerName, sizeof saved_);
    Copy(work_->printerName, name);
  }
  ~PrinterNameSwap() { std::memcpy(work_->printerName, saved_, sizeof saved_); }
  PrinterNameSwap(const PrinterNameSwap &) = delete;
  PrinterNameSwap &operator=(const PrinterNameSwap &) = delete;

  static void Copy(LPWSTR to, LPCWSTR from) {
    DWORD i = 0;
    for (; from && from[i] && i + 1 < 260; ++i) to[i] = from[i];
    to[i] = 0;
  }

 private:
  WorkArea *work_;
  WCHAR saved_[260];
};

// The settings lock for a scope; a transfer without it is not done.
class SettingsLockHold {
 public:
  explicit SettingsLockHold(DriverContext *context) : context_(context), held_(SettingsLock(context) != FALSE) {}
  ~SettingsLockHold() {
    if (held_) SettingsUnlock(context_);
  }
  bool held() const { return held_; }
  SettingsLockHold(const SettingsLockHold &) = delete;
  SettingsLockHold &operator=(const SettingsLockHold &) = delete;

 private:
  DriverContext *context_;
  bool held_;
};

bool Usable(DriverContext *context) { return context && context->items && context->work && context->settings; }

int WriteCore(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return RstWriteSectionWithPrinterItems(printer, path, flags, context);
}

// Plain and preset exports carry what the settings only refer to: the free
// sizes, stamp and quality set in use travel inside the file.
int WriteSelfContained(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  const DWORD bytes = context->work->settingsBytes;
  BYTE *saved = static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED, bytes));
  if (!saved) return 0;
  std::memcpy(saved, context->settings, bytes);
  const int input = FreeSizeSlotOfPaper(context);
  if (input >= 0) FreeSizeLoadSrc(context, input);
  const int output = FreeSizeSlotOfOutPaper(context);
  if (output >= 0) FreeSizeLoad(context, output);
  const LONG stamp = DmCurrentWatermarkId(context);
  if (stamp >= 0) StampLoad(context, int(stamp));
  const int macro = DmUserMacroIndex(context);
  if (macro >= 0) QualityListLoad(context, macro);
  HookQueryFlag(context);
  DmRefreshAll(context->settings, context, 3);
  const int result = WriteCore(printer, path, flags, context);
  std::memcpy(context->settings, saved, bytes);
  GlobalFree(saved);
  return result;
}

void Rederive(DriverContext *context, ULONG_PTR osKind, const ULONG_PTR *kept, const RstImportSteps &steps,
              LPCWSTR printerName) {
  for (WORD i = 0; i < kKeptCount; ++i) ItemSetValue(context, WORD(kFirstKept + i), kept[i]);
  const int output = FreeSizeSlotOfOutPaper(context);
  if (output >= 0) {
    FreeSizeSave(context, output);
    steps.itemsToSlot(context, output);
  }
  const int input = FreeSizeSlotOfPaper(context);
  if (input >= 0) {
    steps.srcItemsToSlot(context, input);
    FreeSizeSlotToItems(context, input);
    FreeSizeSave(context, input);
  }
  if (DmCurrentWatermarkId(context) >= 0) {
    const int count = StampGetCount(context);
    if (LONG(ItemGetValue(context, kItemWmId)) >= count) ItemSetValue(context, kItemWmId, count);
    StampSave(context, int(ItemGetValue(context, kItemWmId)));
  }
  DWORD fields = DWORD(ItemGetValue(context, kItemFields));
  if (osKind == 0 || osKind == 1) {
    ItemSetValue(context, kItemICMMethod, 1);
    ItemSetValue(context, kItemICMIntent, 1);
    fields &= ~(DM_ICMMETHOD_BIT | DM_ICMINTENT_BIT);
    ItemSetValue(context, kItemColorMatching, 0);
    ItemSetByOptionId(context, kItemICMType, ULONG_PTR(MdKeywordValue(kItemICMType, context)));
    ItemSetByOptionId(context, kItemICMIntentQ, ULONG_PTR(MdKeywordValue(kItemICMIntentQ, context)));
  }
  fields = (osKind == 0 || osKind == 3) ? (fields | DM_MEDIATYPE_BIT) : (fields & ~DM_MEDIATYPE_BIT);
  ItemSetValue(context, kItemFields, fields);
  ItemSetValue(context, kItemOSKind, osKind);
  const int macro = DmUserMacroIndex(context);
  if (macro >= 0) QualityListSave(context, macro);
  ItemSetValue(context, kItemPresetNo, 255);

  const ULONG_PTR adjust = ItemGetValue(context, kItemAdjustMode);
  const ULONG_PTR uiMode = ItemGetValue(context, kItemUIModeChange);
  if (adjust == 1 && steps.adjustModeOffForMerge) ItemSetValue(context, kItemAdjustMode, 0);
  if (uiMode == 1) ItemSetValue(context, kItemUIModeChange, 0);
  LocaleApplyDefaults(context);
  if (steps.identityExchange) {
    // The plug-in knows the queue by its own name, not the file's section.
    PrinterNameSwap real(context, printerName);
    steps.identityExchange(context);
  }
  steps.merge(context, nullptr, 0x10000008);
  if (steps.adjustModeOffForMerge) ItemSetValue(context, kItemAdjustMode, adjust);
  CtxFireEvent11(context);
  ItemSetValue(context, kItemUIModeChange, uiMode);
}

constexpr RstImportSteps kLibrarySteps = {FreeSizeItemsToSlot, FreeSizeSrcItemsToSlot, DmMerge, true,
                                           RstTransferSection, nullptr, false};

}  // namespace

int RstWriteSettings(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  if (!Usable(context)) return 0;
  SettingsLockHold lock(context);
  if (!lock.held()) return 0;
  flags |= RST_WRITE;
  if (flags & ~DWORD(RST_COMPLETE | RST_PRESET | RST_WRITE)) return WriteCore(printer, path, flags, context);
  return WriteSelfContained(printer, path, flags, context);
}

int RstSaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  if (!Usable(context) || !RstPathUsable(path)) return 0;
  if (flags & RST_LANGUAGE_SECTION) {
    WCHAR language[8];
    PrinterNameSwap::Copy(language, GetRsdSectionName(context));
    PrinterNameSwap swap(context, language);
    return RstWriteSettings(printer, path, flags & ~RST_LANGUAGE_SECTION, context);
  }
  if (flags & ~DWORD(RST_COMPLETE | RST_WRITE)) return RstWriteSettings(printer, path, flags, context);
  WCHAR driver[260];
  PrinterNameSwap::Copy(driver, GetDriverNameCached(context));
  PrinterNameSwap swap(context, driver);
  return RstWriteSettings(printer, path, flags, context);
}

int RstImportFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return SettingsVariantsGet().importFile(printer, path, flags, context);
}

int RstImportFileLibrary(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return RstImportFileWith(printer, path, flags, context, &kLibrarySteps);
}

int RstImportFileWith(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context,
                      const RstImportSteps *steps) {
  if (!Usable(context) || !steps) return 0;
  SettingsLockHold lock(context);
  if (!lock.held()) return 0;
  const bool plain = (flags & ~DWORD(RST_COMPLETE | RST_READ)) == 0;

  WCHAR section[260], printerName[260];
  PrinterNameSwap::Copy(printerName, GetPrinterNameCached(context));
  PrinterNameSwap::Copy(section, printerName);
  if ((plain || (flags & RST_DRIVER_SECTION)) && RstPathUsable(path)) {
    WCHAR driver[260];
    PrinterNameSwap::Copy(driver, GetDriverNameCached(context));
    WCHAR version[16];
    IniGetString(driver, u"RstVersion", u"*", version, 16, path);
    if (!(version[0] == u'*' && version[1] == 0)) PrinterNameSwap::Copy(section, driver);
  }
  PrinterNameSwap swap(context, section);

  ULONG_PTR osKind = 0, kept[kKeptCount] = {};
  if (plain) {
    osKind = ItemGetValue(context, kItemOSKind);
    for (WORD i = 0; i < kKeptCount; ++i) kept[i] = ItemGetValue(context, WORD(kFirstKept + i));
  }

  // A file of this driver cut short is refused whole, as one that did not
  // load: nothing of it is taken.
  if (plain && RstPathUsable(path)) {
    WCHAR chosen[260];
    RstChooseSection(context, flags | RST_READ, chosen);
    if (!RstSectionComplete(path, chosen, context)) {
      LastImportStatusSet(context, RST_STATUS_LOAD);
      return 0;
    }
  }

  // A selected key missing from the section does not fail the import: the
  // other items are taken, and the printer-level transfer decides.
  (steps->transfer ? steps->transfer : RstTransferSection)(printer, path, flags | RST_READ, context);
  const DWORD status = LastImportStatus(context);
  const bool moved = status == RST_STATUS_DONE;
  // A file refused by its header, its locks or its loading moves nothing at
  // all: its printer-level items are not taken either.
  int result = moved && RstTransferPrinterItems(path, flags | RST_READ, context, 10001, 10434) ? 1 : 0;
  if (status == RST_STATUS_HEADER && steps->headerRefusalLoads) result = 1;

  if ((flags & RST_QUALITY) && status == RST_STATUS_HEADER) {
    WCHAR shipped[260];
    // The driver's own copy replaces a quality set of another version; without
    // one the import has failed.
    if (RstDriverQualityPath(shipped, path, 260, context) && shipped[0] && FileExists(shipped)) {
      RstMergeFile(path, shipped, RST_QUALITY, context);
      result = 1;
    }
  }

  if (plain && moved) {
    Rederive(context, osKind, kept, *steps, printerName);
  }
  LastImportStatusSet(context, status);
  return result;
}
