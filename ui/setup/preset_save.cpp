// Saving presets: the preset items into the entry's file, the name and
// comment into the list, and the rewrite of every preset after an upgrade.
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/saved_slots.h"
#include "settings/settings_history.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"
#include "ui/framework/export_services.h"
#include "ui/setup/presets.h"
#include "ui/setup/user_lists.h"

namespace {

constexpr WORD kItemPresetName = 945, kItemPresetComment = 946;
constexpr DWORD kTextChars = 1025;
constexpr DWORD kReadonlyChars = 16;  // 15 characters and the terminator

// A broken entry is never written; an empty one goes to the writer, which
// refuses a path that names no file.
int SaveFile(DriverContext *context, LPCWSTR key) {
  WCHAR path[kPathCapacity];
  const bool usable = PresetReadPath(context, key, path);
  const int result = usable || !path[0] ? RstSaveSettingsFile(context->printer, path, RST_PRESET, context) : 0;
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  return result;
}

void StoreName(DriverContext *context, LPCWSTR key, LPCWSTR suffix, WORD item) {
  WCHAR listKey[LIST_KEY_CHARS + 8], text[kTextChars] = {};
  lstrcpynW(listKey, key, LIST_KEY_CHARS);
  int n = 0;
  while (listKey[n]) ++n;
  lstrcpynW(listKey + n, suffix, 8);
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item)) ItemGetString(context, d, text, kTextChars);
  // The rewrite of every preset mostly stores what is there already: the
  // settings INI is rewritten only for a change.
  IniWriteStringIfChanged(GetIniSectionName(context), listKey, text, GetDriverIniPath(context));
}

}  // namespace

int PresetSaveByKey(DriverContext *context, LPCWSTR key) {
  if (!context || !context->work || !key) return 0;
  const int result = SaveFile(context, key);
  StoreName(context, key, u"Name", kItemPresetName);
  StoreName(context, key, u"Comment", kItemPresetComment);
  return result;
}

void PresetSaveNames(DriverContext *context, int index) {
  if (index < 0 || index >= PRESET_APPLY_SLOTS) return;
  WCHAR key[LIST_KEY_CHARS];
  PresetSaveByKey(context, PresetFormatKey(key, index, PRESET_KEY_PATH));
}

int PresetSaveFileByKey(DriverContext *context, LPCWSTR key) {
  if (!context || !context->work || !key) return 0;
  return SaveFile(context, key);
}

int PresetSaveFileAt(DriverContext *context, int n) {
  if (n < 0 || n >= PRESET_APPLY_SLOTS) return 0;
  WCHAR key[LIST_KEY_CHARS];
  return PresetSaveFileByKey(context, PresetFormatKey(key, n, PRESET_KEY_PATH));
}

void PresetRefreshAll(DriverContext *context) {
  if (!context || !context->work) return;
  const int count = UserListBound(PresetGetCount(context), kPresetListLimit);
  WCHAR section[260];
  RstChooseSection(context, RST_WRITE, section);
  HistoryPush(context);
  for (int i = 0; i < count; ++i) {
    WCHAR key[LIST_KEY_CHARS], path[kPathCapacity], readonly[kReadonlyChars] = {};
    const bool usable = PresetReadPath(context, PresetFormatKey(key, i, PRESET_KEY_PATH), path);
    // The save writes the section anew: a file's "Readonly" is put back.
    bool hadReadonly = false;
    if (usable) {
      static constexpr char16_t kAbsent[] = u"\x01";
      IniGetString(section, u"Readonly", kAbsent, readonly, kReadonlyChars, path);
      hadReadonly = !(readonly[0] == 1 && readonly[1] == 0);
    }
    PresetLoadDefaultCopy(context, i);
    PresetSelect(context, i);
    PresetSaveNames(context, i);
    if (hadReadonly) IniWriteString(section, u"Readonly", readonly, path);
  }
  HistoryPop(context, TRUE);
}
