// The default settings of a context: the printer's stored devmode when it is
// ours, otherwise every item from the model's defaults.
#include <cstring>
#include <iterator>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "data/model_constants.h"
#include "data/settings_sizes.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/devmode_fields.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_defaults_table.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/language.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "settings/settings_variants.h"
#include "settings/spooler_query.h"
#include "storage/printer_data.h"

namespace {

constexpr DWORD kFontListItems = 2;  // indexed value list of the font-list items
constexpr LONG kPresetFirstOption = 119;
constexpr WORD kItemDriverVersion = dmi::DriverVersion;

// An administrator lock that keeps an item at its locked value.
struct LockSkip {
  WORD itemId;
  BOOL (*active)(DriverContext *);
};
constexpr LockSkip kLockSkips[] = {
    {dmi::DefaultSource, LockTrayActive},         {dmi::QdmMediaType, LockMediaActive},
    {dmi::NUPPOSTKind, LockNupKindActive},        {dmi::FuncSelectDuplex, LockDuplexActive},
    {dmi::LockPrnMethod, LockPrintTypeActive},    {dmi::LockDstResolutionBoth, LockResolutionActive},
    {dmi::Color, LockColorActive},                {dmi::FuncSelectMargin, LockHeaderFooterActive},
};

// The font-table ids of the indexed value list, with their bounds so that
// the ids outside them (nearly all) cost two compares.
struct FontListIds {
  const ValidValueRow *row = nullptr;
  LONG low = 1;
  LONG high = 0;
};

FontListIds FontListIdsGet() {
  FontListIds ids;
  ids.row = CfgValueListAt(kFontListItems);
  for (DWORD i = 0; ids.row && ids.row->values && i < ids.row->count; ++i) {
    const LONG v = ids.row->values[i];
    if (ids.low > ids.high) ids.low = ids.high = v;
    if (v < ids.low) ids.low = v;
    if (v > ids.high) ids.high = v;
  }
  return ids;
}

// The lock of each item by id, found without walking the table: the lock
// items are low ids and one high one.
constexpr WORD kHighestLowLockItem = dmi::LockPrnMethod;
struct LockIndex {
  int8_t low[kHighestLowLockItem + 1] = {};  // 1 + index in kLockSkips; 0: none
  int8_t high = 0;                           // that of LockDstResolutionBoth
  constexpr LockIndex() {
    for (size_t i = 0; i < std::size(kLockSkips); ++i) {
      const WORD id = kLockSkips[i].itemId;
      if (id <= kHighestLowLockItem) low[id] = int8_t(i + 1);
      else high = int8_t(i + 1);
    }
  }
  constexpr const LockSkip *Of(WORD id) const {
    const int8_t n = id <= kHighestLowLockItem ? low[id] : id == dmi::LockDstResolutionBoth ? high : 0;
    return n ? &kLockSkips[n - 1] : nullptr;
  }
};
constexpr LockIndex kLockIndex;
static_assert([] {
  for (const LockSkip &skip : kLockSkips)
    if (kLockIndex.Of(skip.itemId) != &skip) return false;
  return true;
}());

// Items never written from the model's defaults: the font tables and lists.
bool SkippedAlways(WORD id, const FontListIds &fonts) {
  if (LONG(id) >= fonts.low && LONG(id) <= fonts.high && CfgValueListHas(fonts.row, id)) return true;
  return id >= dmi::FontTableNum && id <= dmi::OptionFont;
}

bool Skipped(WORD id, DriverContext *context, const FontListIds &fonts) {
  if (SkippedAlways(id, fonts)) return true;
  const LockSkip *lock = kLockIndex.Of(id);
  return lock && lock->active(context);
}

// What decides an item's default, for the model's kept table.
ItemDefaultsTable::Kind DefaultKindOf(WORD id) {
  static const FontListIds fonts = FontListIdsGet();  // of the fixed tables
  if (SkippedAlways(id, fonts)) return ItemDefaultsTable::kSkip;
  return kLockIndex.Of(id) ? ItemDefaultsTable::kAsked : ItemDefaultsTable::kValue;
}

void SetDriverVersion(DriverContext *context) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemDriverVersion);
  const char16_t *text = context->constants->slot[kMcDriverVersionText].text;
  if (d && text) ItemSetString(context, d, text);
}

void SetLanguages(DriverContext *context) {
  const WORD language = HelpFileLanguageId(context);
  ItemSetValue(context, dmi::LanguageID, language);
  ItemSetValue(context, dmi::DspLanguageID, language);
}

void SetFaceNames(DriverContext *context) {
  WCHAR face[kFaceNameCapacity + 1] = {};
  GetDefaultFontName(context, face);
  for (WORD id : {dmi::HFFontName, dmi::CopyProtectFontName}) {
    if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id)) ItemSetString(context, d, face);
  }
}

// The stored devmode was taken: its area-3 model items and the version
// text still need their defaults.
void CompleteStoredDefaults(DriverContext *context, WORD mode, bool modelItems) {
  DmWriteAreaOffsets(context->settings);
  for (int row = 0; modelItems && row < context->items->count; ++row) {
    const ItemRuntimeDescriptor &d = context->items->rows[row];
    const WORD id = ItemId(d);
    if (ItemArea(d) != kItemAreaWork || id < 743) continue;
    ItemSetFromOptionOrResource(context, id, DWORD(MdKeywordValue(id, context)));
  }
  if (modelItems) SetDriverVersion(context);
  if (mode == 1) DmPrepareItems(context->settings, context, 1);
}

}  // namespace

void DmResetItem(DriverContext *context, ItemRuntimeDescriptor *descriptor) {
  if (!context || !descriptor) return;
  ItemWriteByOptionId(context, descriptor, ULONG_PTR(DWORD(MdKeywordValue(ItemId(*descriptor), context))));
}

void DmSetItemDefaults(DriverContext *context) { DmSetItemDefaultsWith(context, true); }

void DmSetItemDefaultsWith(DriverContext *context, bool keptTable) {
  DmWritePrivateHeader(context->settings, context);
  const FontListIds fonts = FontListIdsGet();
  // In a table of rising ids a row is the one its id finds, so it is
  // written as it stands; otherwise each id is looked up, as a write by id
  // does.
  bool rising = true;
  for (int row = 1; rising && row < context->items->count; ++row)
    rising = ItemId(context->items->rows[row - 1]) < ItemId(context->items->rows[row]);
  // The model's values, worked out once per model, where no lock and no
  // other item decides them.
  const std::shared_ptr<const ItemDefaultsTable> table =
      rising && keptTable ? ItemDefaultsTableOf(context, DefaultKindOf) : nullptr;
  for (int row = 0; row < context->items->count; ++row) {
    ItemRuntimeDescriptor *d = &context->items->rows[row];
    const WORD id = ItemId(*d);
    if (const ItemDefaultsTable::Row *kept = table ? ItemDefaultsRowFor(*table, row, *d) : nullptr) {
      if (kept->kind == ItemDefaultsTable::kSkip) continue;
      if (kept->kind == ItemDefaultsTable::kValue) {
        ItemWriteValue(context, d, kept->value);
        continue;
      }
    }
    if (id == 0 || Skipped(id, context, fonts)) continue;
    const LONG value = MdKeywordValue(id, context);
    if (id == dmi::PresetNo) {
      ItemSetByOptionId(context, id, ULONG_PTR(DWORD(value - kPresetFirstOption)));
    } else if (rising) {
      ItemWriteFromOptionOrResource(context, d, DWORD(value));
    } else {
      ItemSetFromOptionOrResource(context, id, DWORD(value));
    }
  }
  SetLanguages(context);
  SetFaceNames(context);
  AuthCharsetRefresh(context, 3);
  DriverIdLoad(context);
  ItemSetAnsiCharset(context, dmi::CharSet);
}

void DmSetDefaults(DriverContext *context) {
  if (!context || !context->settings || !context->items || !context->constants) return;
  ResourceMissMemo memo(context);
  const SettingsVariants &variants = SettingsVariantsGet();
  variants.resetItems(context);
  SetDriverVersion(context);
  DmPublicValidate(context);
  ItemsRepairPrivate(context->settings, context, REPAIR_RESET);
  DmPrepareItems(context->settings, context, 1);
  variants.fillCommonBlock(context);
  variants.recordEnvironment(context);
  SetLanguages(context);
}

namespace {

// Takes the printer's stored devmode over the settings when it is wholly
// this driver's, its version included.
void LoadPrinterDevmodeFrom(DriverContext *context, const PRINTER_INFO_2W *info) {
  const DEVMODEW *stored = info->pDevMode;
  const auto *own = reinterpret_cast<const DEVMODEW *>(context->settings);
  if (stored && stored->dmSize != 0 && stored->dmDriverExtra != 0 && stored->dmDriverVersion != 0 &&
      stored->dmSize == own->dmSize && stored->dmDriverExtra == own->dmDriverExtra &&
      stored->dmDriverVersion == own->dmDriverVersion && stored->dmSize == DmPublicSize() &&
      stored->dmDriverExtra == DmPrivateSize() && DmIsOwnDevmode(stored, DmTotalSize())) {
    std::memcpy(context->settings, stored, DmTotalSize());
    // Stored bytes are outside input: every item is addressed through the
    // area offsets, so they are always this buffer's, never the stored ones.
    DmWriteAreaOffsets(context->settings);
  }
}

}  // namespace

void DmLoadPrinterDevmode(DriverContext *context) {
  if (!context || !context->settings) return;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(context->printer, 2));
  if (!info) return;
  LoadPrinterDevmodeFrom(context, info);
  GlobalFree(info);
}

BYTE *DmBuildDefault(DriverContext *context, WORD openMode) { return DmBuildDefaultWith(context, openMode, true); }

BYTE *DmBuildDefaultWith(DriverContext *context, WORD openMode, bool completeStored) {
  if (!context || !context->items || !context->constants) return nullptr;
  auto *buffer = static_cast<BYTE *>(ZeroAlloc(DmSettingsBufferSize()));
  if (!buffer) return nullptr;
  BYTE *previous = context->settings;
  context->settings = buffer;
  ResourceMissMemo memo(context);
  // One look at the printer's record serves the stored devmode's two uses.
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(context->printer, 2));
  const bool stored = info && DmTakePrinterDefaultFrom(context, info) != FALSE;
  if (stored && openMode != 3) {
    CompleteStoredDefaults(context, openMode, completeStored);
  } else {
    DmSetDefaults(context);
    if (info) LoadPrinterDevmodeFrom(context, info);
  }
  GlobalFree(info);
  context->settings = previous;
  return buffer;
}
