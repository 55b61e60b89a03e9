/*
 * Opens a printer for an application and closes it again. Enable settles the process-wide
 * requested level from the INI, opens the printer, builds a context, fills its work area and
 * defaults, and only then enters it in the handle table. Disable goes the other way: out of the
 * table first, then release. ApiCheckApiVer has to run before the steps that borrow the requested
 * level through RequestedLevelScope. ApiInit is the later call by which an application settles the
 * effective level.
 */
#include "exclude/api_enable.h"

#include <cstring>

#include "exclude/api_handles.h"
#include "exclude/api_ini.h"
#include "exclude/api_levels.h"
#include "exclude/api_profile_kept.h"
#include "exclude/api_release.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/printer_ui.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "plat/stat_scope.h"
#include "settings/api_state.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "data/model_tables.h"
#include "data/settings_sizes.h"
#include "storage/saved_lists.h"

namespace {

constexpr int kEnableNameChars = 261;
constexpr WORD kItemShiftDir = 95;
constexpr WORD kItemShiftMarginX = 96;
constexpr WORD kItemWmKind = 117;
constexpr WORD kItemWmCharName = 951;
constexpr WORD kItemChapterMax = 1014;
constexpr WORD kKeywordLoadShare = 227;
constexpr DWORD kChapterEntryBytes = 38;
constexpr DWORD kQualityEntryNameString = 922;
constexpr int kStampFromScratch = 256;

// The effective level set to the requested one for a scope, put back on
// every path.
class RequestedLevelScope {
 public:
  RequestedLevelScope() : kept_(ApiGetLevel()) { ApiSetLevel(ApiGetRequestedLevel()); }
  ~RequestedLevelScope() { ApiSetLevel(kept_); }

 private:
  LONG kept_;
};

void WriteDefault(DriverContext *context, WORD itemId) {
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId))
    ItemWriteByOptionId(context, d, ULONG_PTR(MdKeywordValue(itemId, context)));
}

// Step 5: the spooler is asked for the printer's devmode; the answer is not
// used, but a devmode the spooler cannot give fails the enable.
bool AskSpoolerDevmode(HANDLE printer, LPWSTR name) {
  // With no buffers and mode 0 the call answers the bytes needed, driver-private part included, so
  // the allocation must use this size and not sizeof(DEVMODEW).
  const LONG size = DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0);
  if (size <= 0) return false;
  void *buffer = GlobalAlloc(GPTR, SIZE_T(size));
  if (!buffer) return false;
  DocumentPropertiesW(nullptr, printer, name, static_cast<DEVMODEW *>(buffer), nullptr, DM_COPY);  // the output buffer mode
  GlobalFree(buffer);
  return true;
}

// Steps 8.2-8.4: the handle's state and the chapter buffer.
bool PrepareWorkArea(DriverContext *context, LPCWSTR name) {
  WorkArea &w = *context->work;
  // Clearing first and stopping one character short keeps the copy terminated. ApiOpenPrinter
  // later opens the printer by this copy.
  std::memset(w.printerName, 0, sizeof w.printerName);
  for (size_t i = 0; name[i] && i + 1 < sizeof w.printerName / sizeof(WCHAR); ++i) w.printerName[i] = name[i];
  auto *state = static_cast<ApiState *>(GlobalAlloc(GPTR, sizeof(ApiState)));
  if (!state) return false;
  // Attached before its buffers are allocated, so that after a false return the state can still be
  // reached from the context.
  w.apiState = state;
  {
    RequestedLevelScope scope;
    // Every setting id has its row, whatever the level.
    state->Availability = static_cast<ApiAvailabilitySlot *>(
        GlobalAlloc(GPTR, SIZE_T(kApiMaxSettingId) * API_AVAILABILITY_SLOTS * sizeof(ApiAvailabilitySlot)));
    state->Snapshot = static_cast<BYTE *>(GlobalAlloc(GPTR, DmSettingsBufferSize()));
    if (!state->Availability || !state->Snapshot || !context->settings) return false;
    std::memcpy(state->Snapshot, context->settings, DmSettingsBufferSize());
    state->LastError = 0;
  }
  // The low 16 bits plus one give the entry count: a value of 9 makes 10 entries, 380 bytes, and 0
  // still makes one.
  const DWORD entries = DWORD(ItemGetValue(context, kItemChapterMax) & 0xFFFF) + 1;
  void *chapters = GlobalAlloc(GPTR, entries * kChapterEntryBytes);
  if (!chapters) return false;
  // The old table goes only once the new one exists, so a failed allocation leaves the work area
  // with the table it had. The new one is zeroed, hence chaptersLoaded returns to 0.
  if (w.chapterTable) GlobalFree(w.chapterTable);
  w.chapterTable = chapters;
  w.chaptersLoaded = 0;
  HookQueryFlag(context);
  return true;
}

}  // namespace

// Turns the INI value into a level from 0 to the maximum: -1 (key or path missing) becomes 3, -5
// becomes 0 and 25 becomes 18. An empty name answers 0 and leaves both levels alone.
LONG ApiCheckApiVer(LPCSTR printerName) {
  if (!printerName || !printerName[0]) return 0;
  LONG level = ApiGetIniLevel(printerName);
  // Values below -1 are not levels: they count as 0.
  if (level == -1) level = 3;
  if (level < -1) level = 0;
  if (level > kApiMaxLevel) level = kApiMaxLevel;
  ApiSetRequestedLevel(level);
  // Levels up to 3 take effect at once. A higher one, say 9, is only recorded as requested, and
  // the effective level waits for ApiInit.
  if (level <= 3) ApiSetLevel(level);
  return level;
}

LONG ApiInit(DrvApiHandle handle, const VornApiLevelRecord *record) {
  // The level is process-wide: an id that is not open must not move it.
  if (handle == 0 || !record || !ApiContextOf(handle)) return 0;
  LONG level = ApiGetRequestedLevel();
  // The smaller level wins: with 9 requested, a record of 6 gives 6 and a record of 12 gives 9.
  if (record->level < level) level = record->level;
  ApiSetLevel(level);
  return 1;
}

// The threshold of 9 matches ApiStoreError, which keeps no code below it. A handle that is not
// open, or a context without state, also answers -1.
LONG ApiGetLastErrorOf(DrvApiHandle handle) {
  if (handle == 0 || ApiGetLevel() < 9) return -1;
  ApiState *state = ApiStateOf(handle);
  return state ? LONG(state->LastError) : -1;
}

void ApiShiftMarginDefaults(DriverContext *context) {
  LONG min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  // Only the return value counts here; the four range values are received and dropped. Nonzero
  // leaves both items as they are.
  if (CapsShiftMarginRange(context, &min1, &max1, &min2, &max2)) return;
  WriteDefault(context, kItemShiftDir);
  WriteDefault(context, kItemShiftMarginX);
}

// Maps the system to a code: 2 for NT 5 or later, 1 for older NT, 3 for Windows 98 or Me, 0 for
// other 9x systems.
void DmSetOsKindFromOs(DriverContext *context) {
  DWORD kind = 2;
  if (OsIsWin9x()) {
    kind = OsIsWin98OrMe() ? 3 : 0;
  } else if (!OsIsNt5OrLater()) {
    kind = 1;
  }
  DmSetOsKind(context, kind);
}

bool ApiStamp256Exists(DriverContext *context) {
  WCHAR section[64] = {};
  StampFormatSection(section, kStampFromScratch, context);
  LPCWSTR key = ItemGetKeyName(context, kItemWmKind);
  if (!key) return false;
  // Only the first character is tested, so a value cut to fit this small buffer still counts as
  // present.
  WCHAR value[8] = {};
  ApiProfileStringKept(section, key, u"", value, 8, GetDriverIniPath(context));
  return value[0] != 0;
}

// Follows the item to its page, then to the control on that page, then to the keyword node of the
// control's symbol. If a lookup finds nothing, the control keeps the Node it had.
void ApiBindPresetControl(DriverContext *context, WORD itemId) {
  const ItemPageControlRow *row = ItemPageControlFind(itemId);
  if (!row) return;
  PageRecord *page = GroupFind(context, row->page);
  if (!page) return;
  const ItemControl *control = GroupFindOptionByKey(context, page, row->control);
  if (!control) return;
  if (const MdImKeyword *node = MdFindKeywordNode(WORD(control->Symbol), context))
    const_cast<ItemControl *>(control)->Node = node;  // the context's own row
}

// A condition result of 0 means the option is offered. Entries are only ever set to 1, so the
// caller must pass a zeroed array.
void ApiLoadShareMarkUsable(DriverContext *context, DWORD usable[kApiLoadShareRows]) {
  for (int i = 0; i < kApiLoadShareRows; ++i)
    if (MdEvalKeywordOptionCond(kKeywordLoadShare, ApiLoadShareOptionId(i), context) == 0) usable[i] = 1;
}

bool ApiDeriveQualityEntry(DriverContext *context) {
  auto *text = static_cast<LPWSTR>(GlobalAlloc(GPTR, kApiPathChars * sizeof(WCHAR)));
  if (!text) return false;
  LPCWSTR path = GetDriverIniPath(context);
  LPCWSTR section = GetIniSectionName(context);
  ApiProfileStringKept(section, u"QualityList0", u"", text, kApiPathChars, path);
  int lastDot = -1;
  // Starts at 1 because the character before the dot is replaced below; a dot at index 0 has none.
  // Testing text[i - 1] as well stops the loop on an empty string.
  for (int i = 1; text[i - 1] && text[i]; ++i)
    if (text[i] == u'.') lastDot = i;
  // The character before the last dot becomes 'y': "ab1.x" has its dot at 3 and is written as
  // "aby.x". Without such a dot nothing is written, and the result is still true.
  if (lastDot > 0) {
    text[lastDot - 1] = u'y';
    WritePrivateProfileStringW(section, u"QualityList128", text, path);
    WCHAR name[256] = {};
    ResGetString(context, kQualityEntryNameString, name, 256, FALSE);
    WritePrivateProfileStringW(section, u"QualityList128Name", name, path);
  }
  GlobalFree(text);
  return true;
}

DrvApiHandle ApiEnable(LPCSTR printerName) {
  if (!printerName || !printerName[0]) return 0;
  // The enable asks the spooler, the registry and the profile files about
  // the same few files many times: one look at each serves it.
  plat::StatScope oneLook;
  ApiCheckApiVer(printerName);
  {
    // The support maps are built from the effective level, so the requested one is lent for this
    // call. The maps keep that content after the level is put back.
    RequestedLevelScope scope;
    ApiCapabilityBitmaps();
  }
  WCHAR name[kEnableNameChars] = {};
  if (!ApiConvertName(printerName, name, kEnableNameChars)) return 0;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr) || !printer) return 0;

  DrvApiHandle handle = 0;
  DriverContext *context = nullptr;
  // Runs once; a break leaves handle at 0 and goes to the shared clean-up after the loop.
  do {
    if (!AskSpoolerDevmode(printer, name)) break;
    context = ContextCreate(printer, printer, name, CONTEXT_KIND_DRVAPI);
    if (!context) break;
    ApiShiftMarginDefaults(context);
    if (context->work && !PrepareWorkArea(context, name)) break;
    DmEnvRefresh(context);
    DmSetOsKindFromOs(context);
    if (!ApiDeriveQualityEntry(context)) break;
    // Stamp 256 is built only when absent, from stamp 0 with an empty character name. The history
    // push and pop bracket this because the load and the string write work on the context's own
    // items.
    if (!ApiStamp256Exists(context)) {
      HistoryPush(context);
      StampLoad(context, 0);
      if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemWmCharName)) ItemSetString(context, d, u"");
      StampSave(context, kStampFromScratch);
      HistoryPop(context, TRUE);
    }
    ApiBindPresetControl(context, dmi::PresetNo);
    DWORD usable[kApiLoadShareRows] = {};
    ApiLoadShareMarkUsable(context, usable);
    // Comes last, so an identifier is issued only for a context that passed all the steps above.
    handle = ApiHandleAdd(context, usable);
  } while (false);

  if (!handle && context) ApiReleaseContext(context);
  // Later operations open the printer again by name.
  ClosePrinter(printer);
  if (context) {
    if (context->printer == printer) context->printer = nullptr;
    if (context->printer2 == printer) context->printer2 = nullptr;
  }
  return handle;
}

LONG ApiDisable(DrvApiHandle handle) {
  if (handle == 0) return 1;
  DriverContext *context = ApiContextOf(handle);
  if (!context) return 1;
  // Leaves the table before the release, so no lookup can return a context that is being torn
  // down. Unknown or repeated identifiers also answer 1.
  ApiHandleRemove(handle);
  ApiReleaseContext(context);
  return 1;
}
