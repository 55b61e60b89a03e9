// Colour-matching profile list in the driver INI and the module that keeps
// the colour-matching selections pointing at existing entries.
#include "model/cmm_profiles.h"

#include <cstdio>
#include <initializer_list>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

constexpr char16_t kKeyCount[] = u"CmmCount";
constexpr char16_t kKeyMax[] = u"CmmMax";
constexpr char16_t kKeyDefault[] = u"CmmDefault";
constexpr char16_t kKeyName[] = u"qdmColorMatchingMode";
constexpr char16_t kKeyPath[] = u"wdmColorProfilePath";
constexpr int kDefaultMax = 16;
constexpr int kDefaultBuiltIn = 4;

// The quality dialog's selection and the add-profile dialog's two edits.
constexpr WORD kPageIcmMode = 4010;
constexpr WORD kControlIcmChoice = 2256;
constexpr WORD kPageAddProfile = 4011;
constexpr WORD kControlProfileName = CMM_CONTROL_PROFILE_NAME;
constexpr WORD kControlProfilePath = CMM_CONTROL_PROFILE_PATH;

constexpr WORD kItemAdjustMode = 128;    // qdmAdjustMode: 0 one choice for the page
constexpr WORD kItemAdjustObject = 129;  // qdmAdjustObject: 0 text, 1 line, 2 image
// qdmColorMatchingMode, wdmColorMatchingText, -Line, -Image; snapshot bit i
// holds item i.
constexpr WORD kCmmItems[4] = {133, 981, 982, 983};

constexpr DWORD kPageNestedSheet = 0x20;

constexpr WORD kStringProfileFirst = 565, kStringProfileLast = 580;

// The density dialog: its sample picture and its three scroll bars.
constexpr WORD kControlDensitySample = 3039;
constexpr WORD kControlDensityScrollText = 3032, kControlDensityScrollLine = 3035, kControlDensityScrollPhoto = 3038;
struct DensityPicture {
  WORD picture;
  WORD item;
};
constexpr DensityPicture kDensityPictures[] = {
    {6990, 606},  // qdmTonerSaveDensityImage
    {6982, 604},  // qdmTonerSaveDensityText
    {7668, 605},  // qdmTonerSaveDensityLine
};
constexpr LONGLONG kDensitySampleValues[] = {25, 13, 0};  // by option id 0, 1, 2

constexpr WORD kJudgeSelectionBuiltIn = 1333;
constexpr WORD kJudgeListFull = 1334;
constexpr WORD kJudgePathControl = 1335;

struct ProfileItems {
  ItemRuntimeDescriptor *name;
  ItemRuntimeDescriptor *path;
};

const ItemControl *DialogControl(DriverContext *context, WORD pageId, WORD controlId) {
  PageRecord *page = GroupFind(context, pageId);
  return page ? GroupFindOptionByKey(context, page, controlId) : nullptr;
}

// The context's own descriptor of the item a control shows; null when the
// control is missing or bound to no item.
ItemRuntimeDescriptor *BoundItem(DriverContext *context, const ItemControl *control) {
  if (!control || !control->Item) return nullptr;
  return ItemFindDescriptor(context, ItemId(*control->Item));
}

ProfileItems ItemsOfDialog(DriverContext *context) {
  return {BoundItem(context, DialogControl(context, kPageAddProfile, kControlProfileName)),
          BoundItem(context, DialogControl(context, kPageAddProfile, kControlProfilePath))};
}

ProfileItems ItemsByLookup(DriverContext *context) {
  return {ItemFindByControlId(context, kControlProfileName), ItemFindByControlId(context, kControlProfilePath)};
}

int LanguageInt(DriverContext *context, LPCWSTR key, int fallback) {
  return static_cast<int>(IniGetInt(GetLanguageCodeCached(context), key, fallback, GetDriverIniPath(context)));
}

void LoadInto(DriverContext *context, const ProfileItems &items, int n) {
  if (n >= CmmGetCount(context)) n = 0;
  WCHAR name[CMM_TEXT_CHARS] = {};
  WCHAR path[CMM_TEXT_CHARS] = {};
  if (n >= 0) {
    WCHAR section[CMM_SECTION_CHARS];
    CmmFormatSection(context, section, n);
    IniGetString(section, kKeyName, u"", name, CMM_TEXT_CHARS, GetDriverIniPath(context));
    IniGetString(section, kKeyPath, u"", path, CMM_TEXT_CHARS, GetDriverIniPath(context));
  }
  if (items.name) ItemSetString(context, items.name, name);
  if (items.path) ItemSetString(context, items.path, path);
}

void StoreText(DriverContext *context, LPCWSTR section, LPCWSTR key, const ItemRuntimeDescriptor *item) {
  if (!item) return;
  WCHAR text[CMM_TEXT_CHARS] = {};
  ItemGetString(context, item, text, CMM_TEXT_CHARS);
  IniWriteString(section, key, text, GetDriverIniPath(context));
}

DWORD Value(DriverContext *context, WORD itemId) { return static_cast<DWORD>(ItemGetValue(context, itemId)); }

// Which of the four items holds the colour-matching choice in force: 0 for
// the whole page, else by object kind; -1 for an unknown object kind.
int SlotInForce(DriverContext *context) {
  if (Value(context, kItemAdjustMode) == 0) return 0;
  DWORD object = Value(context, kItemAdjustObject);
  return object <= 2 ? static_cast<int>(object) + 1 : -1;
}

bool IsNestedSheet(const PageRecord *page) { return page && (page->PageFlags & kPageNestedSheet); }

// Command 124: the entry that the choice in force selects, loaded into the
// profile items.
void LoadEntryInForce(DriverContext *context) {
  if (!CfgIsValidValue(kItemAdjustMode, static_cast<LONG>(Value(context, kItemAdjustMode)))) return;
  WORD item = kCmmItems[0];
  if (Value(context, kItemAdjustMode) != 0) {
    DWORD object = Value(context, kItemAdjustObject);
    item = object == 0 ? kCmmItems[1] : object == 1 ? kCmmItems[2] : kCmmItems[3];
  }
  int index = CmmIndexOfItem(context, item);
  if (index >= 0) CmmLoadEntryByItemId(context, index);
}

DWORD CarryOverCounters(DriverContext *context, const HookListsCarryOverEvent *event) {
  LPCWSTR language = GetLanguageCodeCached(context);
  if (!language || !language[0]) return 0;
  if (!event || !event->source || !event->destination) return 1;
  int max = static_cast<int>(IniGetInt(language, kKeyMax, 0, event->source));
  IniWriteInt(event->destination, language, max, kKeyMax);
  int builtIn = static_cast<int>(IniGetInt(language, kKeyDefault, 0, event->source));
  IniWriteInt(event->destination, language, builtIn, kKeyDefault);
  bool keep = event->keep && static_cast<int>(IniGetInt(language, kKeyCount, -1, event->destination)) != -1;
  if (!keep) IniWriteInt(event->destination, language, builtIn, kKeyCount);
  return 1;
}

DWORD ProfileNameText(DriverContext *context, HookValueTextEvent *event) {
  if (!event || event->stringId < kStringProfileFirst || event->stringId > kStringProfileLast) return 0;
  const ItemControl *control = DialogControl(context, kPageAddProfile, kControlProfileName);
  if (!control) return 1;
  CmmLoadEntry(context, event->stringId - kStringProfileFirst);
  ItemRuntimeDescriptor *name = BoundItem(context, control);
  // The sender's buffer is filled no further than it says it reaches.
  if (name && event->buffer && event->capacity > 0) ItemGetString(context, name, event->buffer, event->capacity);
  return 1;
}

void DensitySample(DriverContext *context, HookControlPictureEvent *event) {
  if (!event || !event->control || event->control->ControlId != kControlDensitySample) return;
  for (const DensityPicture &p : kDensityPictures) {
    if (p.picture != event->pictureId) continue;
    ULONG_PTR option = ItemGetOptionId(context, p.item);
    if (option < sizeof kDensitySampleValues / sizeof kDensitySampleValues[0])
      event->value = kDensitySampleValues[option];
    return;
  }
}

void DensityScroll(HookControlValueEvent *event) {
  if (!event || !event->control) return;
  WORD id = event->control->ControlId;
  if (id == kControlDensityScrollText || id == kControlDensityScrollLine || id == kControlDensityScrollPhoto)
    event->value = 1;
}

}  // namespace

int CmmGetCount(DriverContext *context) { return LanguageInt(context, kKeyCount, 0); }
int CmmGetMax(DriverContext *context) { return LanguageInt(context, kKeyMax, kDefaultMax); }
int CmmGetDefault(DriverContext *context) { return LanguageInt(context, kKeyDefault, kDefaultBuiltIn); }

void CmmSetCount(DriverContext *context, int n) {
  IniWriteInt(GetDriverIniPath(context), GetLanguageCodeCached(context), n, kKeyCount);
}

LPWSTR CmmFormatSection(DriverContext *context, LPWSTR buffer, int n) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", n);
  constexpr char kPrefix[] = "ColorMatching";
  DWORD i = 0;
  for (const char *p : {kPrefix, static_cast<const char *>(number)})
    for (; *p && i + 1 < CMM_SECTION_CHARS; ++p) buffer[i++] = WCHAR(*p);
  LPCWSTR language = GetLanguageCodeCached(context);
  for (DWORD k = 0; language && language[k] && i + 1 < CMM_SECTION_CHARS; ++k) buffer[i++] = language[k];
  buffer[i] = 0;
  return buffer;
}

void CmmLoadEntry(DriverContext *context, int n) { LoadInto(context, ItemsOfDialog(context), n); }
void CmmLoadEntryByItemId(DriverContext *context, int n) { LoadInto(context, ItemsByLookup(context), n); }

void CmmStoreEntry(DriverContext *context, int n) {
  if (n < 0 || n >= CmmGetCount(context)) return;
  ProfileItems items = ItemsOfDialog(context);
  WCHAR section[CMM_SECTION_CHARS];
  CmmFormatSection(context, section, n);
  StoreText(context, section, kKeyName, items.name);
  StoreText(context, section, kKeyPath, items.path);
}

void CmmDeleteEntry(DriverContext *context, int n) {
  int count = CmmGetCount(context);
  if (n < 0 || n >= count) return;
  for (int b = n + 1; b < count; ++b) {
    CmmLoadEntry(context, b);
    CmmStoreEntry(context, b - 1);
  }
  CmmSetCount(context, count - 1);
}

int CmmIndexFromValue(DriverContext *context, LONG value) {
  LONG index = value - CMM_ENTRY_VALUE_BASE;
  return index >= 0 && index < CmmGetCount(context) ? static_cast<int>(index) : -1;
}

int CmmIndexOfItem(DriverContext *context, WORD itemId) {
  return CmmIndexFromValue(context, static_cast<LONG>(ItemGetOptionId(context, itemId)));
}

int CmmSelectedIndex(DriverContext *context) {
  ItemRuntimeDescriptor *item = BoundItem(context, DialogControl(context, kPageIcmMode, kControlIcmChoice));
  if (!item) return -1;
  return CmmIndexFromValue(context, static_cast<LONG>(ItemReadValue(context, item)));
}

void CmmNotifySelect(DriverContext *context, int index) {}

void CmmSaveSnapshot(DriverContext *context) {
  if (!context || !context->work) return;
  int slot = SlotInForce(context);
  if (slot < 0) return;
  CmmSnapshot &snapshot = context->work->cmmSnapshot;
  snapshot.values[slot] = static_cast<BYTE>(Value(context, kCmmItems[slot]));
  snapshot.held |= static_cast<BYTE>(1u << slot);
}

void CmmRestoreSnapshot(DriverContext *context, const PageRecord *page) {
  if (!context || !context->work || !IsNestedSheet(page)) return;
  const CmmSnapshot &snapshot = context->work->cmmSnapshot;
  for (int i = 0; i < 4; ++i)
    if (snapshot.held & (1u << i)) ItemSetValue(context, kCmmItems[i], snapshot.values[i]);
  HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
  int set = DmUserMacroIndex(context);
  if (set >= 0) QualityListSave(context, set);
  HookBroadcastEvent(context, HOOK_EVT_SUBDIALOG_OK, const_cast<PageRecord *>(page));
}

void CmmClearSnapshot(DriverContext *context, const PageRecord *page) {
  if (!context || !context->work || !IsNestedSheet(page)) return;
  context->work->cmmSnapshot.held = 0;
}

void CmmRevalidateSelections(DriverContext *context) {
  int set = DmUserMacroIndex(context);
  if (set < 0) return;
  BYTE before[4], learnt[4];
  for (int i = 0; i < 4; ++i) before[i] = static_cast<BYTE>(Value(context, kCmmItems[i]));
  // Learn what the quality set would give, then put everything back.
  HistoryPush(context);
  ItemTableCopy *table = ItemTableSnapshot(context);
  QualityListLoadRsq(context, set);
  for (int i = 0; i < 4; ++i) learnt[i] = static_cast<BYTE>(Value(context, kCmmItems[i]));
  HistoryPop(context, TRUE);
  ItemTableRestore(context, table);

  int count = CmmGetCount(context);
  for (int i = 0; i < 4; ++i) {
    if (before[i] >= CMM_ENTRY_VALUE_BASE && before[i] - CMM_ENTRY_VALUE_BASE >= count)
      ItemSetValue(context, kCmmItems[i], learnt[i]);
  }
}

DWORD CmmJudgeItemValue(DriverContext *context, WORD itemId) {
  switch (itemId) {
    case kJudgeSelectionBuiltIn:
      return CmmSelectedIndex(context) < CmmGetDefault(context) ? 1 : 0;
    case kJudgeListFull:
      return CmmGetCount(context) >= CmmGetMax(context) ? 1 : 0;
    case kJudgePathControl:
      return DialogControl(context, kPageAddProfile, kControlProfilePath) ? 1 : 0;
    default:
      return 0;
  }
}

DWORD CmmCommandHook(DriverContext *context, WORD code, void *state) {
  switch (code) {
    case 111: {  // add the name and path in the dialog as a new last entry
      int count = CmmGetCount(context);
      if (count < CmmGetMax(context)) {
        CmmSetCount(context, count + 1);
        CmmStoreEntry(context, count);
      }
      return 1;
    }
    case 112: {  // delete the selected entry
      int selected = CmmSelectedIndex(context);
      CmmDeleteEntry(context, selected);
      if (selected >= CmmGetCount(context)) CmmNotifySelect(context, -1);
      CmmSaveSnapshot(context);
      HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
      return 1;
    }
    case 113:  // modify the selected entry
      CmmStoreEntry(context, CmmSelectedIndex(context));
      return 1;
    case 114: case 115: case 116: case 117:
      CmmLoadEntryByItemId(context, CmmIndexOfItem(context, kCmmItems[code - 114]));
      return 1;
    case 118: case 119: case 120: case 121:
      CmmStoreEntry(context, CmmIndexOfItem(context, kCmmItems[code - 118]));
      return 1;
    case 122:
      HookBroadcastCommand(context, 113);
      return 1;
    case 123:
      HookBroadcastCommand(context, 111);
      CmmNotifySelect(context, CmmGetCount(context) - 1);
      return 1;
    case 124:
      LoadEntryInForce(context);
      return 1;
    default:
      return 0;
  }
}

DWORD CmmEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  switch (code) {
    case HOOK_EVT_LISTS_CARRY_OVER:
      return CarryOverCounters(context, static_cast<const HookListsCarryOverEvent *>(record));
    case HOOK_EVT_VALUE_TEXT:
      return ProfileNameText(context, static_cast<HookValueTextEvent *>(record));
    case HOOK_EVT_CMM_REVALIDATE:
      CmmRevalidateSelections(context);
      return 1;
    case HOOK_EVT_DENSITY_PICTURE:
      DensitySample(context, static_cast<HookControlPictureEvent *>(record));
      return 1;
    case HOOK_EVT_DENSITY_SCROLL:
      DensityScroll(static_cast<HookControlValueEvent *>(record));
      return 1;
    default:
      return 0;
  }
}
