// Loading a preset into the items: from its saved slot when it was loaded
// before, else from its file, dropping an entry whose file cannot be used;
// and the shipped default copy of a preset.
#include <utility>

#include "plat/wstr.h"
#include "settings/change_masks.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/saved_slots.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/export_services.h"
#include "ui/framework/message_box.h"
#include "ui/setup/presets.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr WORD kItemFuncSelectWaterMark = 60, kItemWmKind = 117, kItemWmId = 118;
constexpr WORD kItemPresetName = 945, kItemPresetComment = 946;
constexpr DWORD kPresetCheck = RST_PRESET | RST_COMPLETE;
constexpr WORD kMsgFileUnusable = 10023;
constexpr DWORD kTextChars = 1025;

void SetText(DriverContext *context, WORD id, LPCWSTR text) {
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id)) ItemSetString(context, d, text);
}

// Items 945 and 946 from the entry's "Name" and "Comment".
void LoadNames(DriverContext *context, LPCWSTR key) {
  WCHAR listKey[LIST_KEY_CHARS + 8], text[kTextChars];
  for (const auto &[suffix, id] : {std::pair{u"Name", kItemPresetName}, std::pair{u"Comment", kItemPresetComment}}) {
    lstrcpynW(listKey, key, LIST_KEY_CHARS);
    int n = 0;
    while (listKey[n]) ++n;
    lstrcpynW(listKey + n, suffix, 8);
    IniGetString(GetIniSectionName(context), listKey, u"", text, kTextChars, GetDriverIniPath(context));
    SetText(context, id, text);
  }
}

// Whether the load of an entry's file failed in a way that makes the entry
// unusable.
bool Broken(DriverContext *context) { return LastImportStatus(context) != RST_STATUS_DONE; }

void Finish(DriverContext *context, LPCWSTR key) {
  PresetRepairStamp(context);
  SavedSlots(context, key, SAVED_SLOTS_SAVE);
}

}  // namespace

void PresetRepairStamp(DriverContext *context) {
  const ULONG_PTR stamp = ItemGetOptionId(context, kItemWmId);
  if (ItemGetOptionId(context, kItemFuncSelectWaterMark) != 0 && stamp < ULONG_PTR(StampGetCount(context))) {
    const ULONG_PTR kind = ItemGetOptionId(context, kItemWmKind);
    if (kind >= 1 && kind <= 3) {
      StampLoad(context, int(stamp));
      ItemSetByOptionId(context, kItemWmId, stamp);
    }
    return;
  }
  ItemSetByOptionId(context, kItemFuncSelectWaterMark, 0);
  ItemSetByOptionId(context, kItemWmId, 0);
}

void PresetLoad(DriverContext *context, LPCWSTR key) {
  if (!context || !context->work || !key) return;
  if (SavedSlots(context, key, SAVED_SLOTS_RESTORE)) return;

  WCHAR path[kPathCapacity], first[LIST_KEY_CHARS];
  PresetFormatKey(first, 0, PRESET_KEY_PATH);
  bool usable = PresetReadPath(context, key, path);
  if (!path[0]) usable = PresetReadPath(context, first, path);
  LastImportStatusSet(context, RST_STATUS_DONE);
  if (usable) RstLoadSettingsFile(context->printer, path, kPresetCheck, context);
  bool pending = false;
  if (path[0] && (!usable || Broken(context))) {
    // The entry is dropped from the list and the first preset taken.
    pending = true;
    IniWriteString(GetIniSectionName(context), key, u"", GetDriverIniPath(context));
    LastImportStatusSet(context, RST_STATUS_DONE);
    if (PresetReadPath(context, first, path)) RstLoadSettingsFile(context->printer, path, RST_PRESET, context);
  }
  LoadNames(context, key);
  Finish(context, key);
  if (pending) UiWarnBox(context, nullptr, kMsgFileUnusable);
  CtxFireEvent11(context);
}

void PresetSelect(DriverContext *context, int index) {
  if (!context) return;
  if (index >= 0 && index < PRESET_APPLY_SLOTS) {
    WCHAR key[LIST_KEY_CHARS];
    PresetLoad(context, PresetFormatKey(key, index, PRESET_KEY_PATH));
    return;
  }
  SetText(context, kItemPresetName, u"");
  SetText(context, kItemPresetComment, u"");
}

void PresetLoadDefaultCopy(DriverContext *context, int n) {
  if (!context || !context->work || n < 0 || n >= PRESET_APPLY_SLOTS) return;
  WCHAR key[LIST_KEY_CHARS], path[kPathCapacity];
  PresetFormatKey(key, n, PRESET_KEY_PATH);
  if (!PresetReadPath(context, key, path)) return;
  // <settings directory>\<the entry's file name with the extension "rsd">.
  WCHAR name[kPathCapacity];
  lstrcpynW(name, PathFileNamePart(path), kPathCapacity);
  int length = 0;
  LPWSTR extension = const_cast<LPWSTR>(PathExtensionPart(name, &length));
  if (length == 0) return;
  lstrcpynW(extension, u"rsd", 4);
  WCHAR copy[kTextChars];
  if (!JoinSettingsDirPath(copy, kTextChars, name, context) || !copy[0] || !FileExists(copy)) return;
  if (SavedSlots(context, key, SAVED_SLOTS_RESTORE)) return;

  // The shipped copy keeps its items in the language's section.
  WorkArea &w = *context->work;
  GetPrinterNameCached(context);
  lstrcpynW(w.savedPrinterName, w.printerName, 260);
  lstrcpynW(w.printerName, GetLanguageCodeCached(context), 260);
  RstLoadSettingsFile(context->printer, copy, kPresetCheck, context);
  lstrcpynW(w.printerName, w.savedPrinterName, 260);
  // A copy that was not taken is not kept as the preset: the preset's own
  // file is read next instead of the settings as they happen to be.
  if (LastImportStatus(context) != RST_STATUS_DONE) return;

  LoadNames(context, key);
  Finish(context, key);
  CtxFireEvent11(context);
}
