// The files behind the preset list: which entries may be used, whether a
// preset file may be written, and the next free user preset file.
#include <cstdio>

#include "plat/wstr.h"

#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"
#include "ui/framework/export_services.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/setup/presets.h"
#include "ui/setup/user_lists.h"

namespace {

constexpr WORD kItemPresetName = 945, kItemPresetComment = 946;
constexpr DWORD kKindSharedSettings = 0x40000;  // install: the machine-wide folder
constexpr int kUserFiles = 10000;
constexpr UINT kBuildChars = 1025;

// The section of a settings file that a preset's keys live in.
void FileSection(DriverContext *context, WCHAR (&section)[260]) { RstChooseSection(context, RST_WRITE, section); }

bool FileHasMachine(DriverContext *context, LPCWSTR path) {
  if (!FileExists(path)) return false;
  WCHAR section[260];
  FileSection(context, section);
  return IniGetInt(section, u"RstMachine", 0, path) != 0;
}

char *ItemBytes(DriverContext *context, WORD id) {
  if (!context || !context->items) return nullptr;
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
  return d ? reinterpret_cast<char *>(ItemCurrentAddress(context, d)) : nullptr;
}

}  // namespace

bool PresetReadPath(DriverContext *context, LPCWSTR key, LPWSTR path260) {
  if (!path260) return false;
  path260[0] = 0;
  if (!context || !key) return false;
  WCHAR text[kBuildChars];
  IniGetString(GetIniSectionName(context), key, u"", text, kBuildChars, GetDriverIniPath(context));
  UINT n = 0;
  while (text[n]) ++n;
  // A path longer than any file name is not cut into another one.
  if (n >= kPathCapacity) {
    lstrcpynW(path260, text, kPathCapacity);
    return false;
  }
  lstrcpynW(path260, text, kPathCapacity);
  return path260[0] && UserListPathWritable(path260, context);
}

char *PresetNameBuffer(DriverContext *context) { return ItemBytes(context, kItemPresetName); }
char *PresetCommentBuffer(DriverContext *context) { return ItemBytes(context, kItemPresetComment); }

BOOL RstIsWritable(DriverContext *context, LPCWSTR path) {
  if (!context || !path) return FALSE;
  WCHAR section[260];
  FileSection(context, section);
  return IniGetInt(section, u"Readonly", 0, path) == 1 ? FALSE : TRUE;
}

BOOL PresetIsWritable(DriverContext *context, int index) {
  if (index < 0 || index >= PRESET_APPLY_SLOTS) return FALSE;
  WCHAR key[LIST_KEY_CHARS], path[kPathCapacity];
  const bool usable = PresetReadPath(context, PresetFormatKey(key, index, PRESET_KEY_PATH), path);
  // A broken entry is never written; an empty one becomes a user file.
  if (!usable && path[0]) return FALSE;
  return RstIsWritable(context, path);
}

void RstNextUserFile(DriverContext *context, LPWSTR buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!context || !context->work) return;
  WCHAR folder[kBuildChars];
  const bool perUser = OsIsTerminalServerCached(context->printer) && !(context->work->kind & kKindSharedSettings);
  const UINT n = perUser ? GetUserWorkDirectoryCtx(folder, kBuildChars, context)
                         : GetSettingsDirectory(folder, kBuildChars, context);
  // "\user0000.rst" must fit the caller's path with its terminator.
  constexpr UINT kNameChars = 13;
  if (n == 0 || n + kNameChars >= kPathCapacity) return;
  WCHAR path[kPathCapacity];
  for (int i = 0; i < kUserFiles; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "\\user%04d.rst", i);
    lstrcpynW(path, folder, kPathCapacity);
    for (UINT k = 0; name[k]; ++k) path[n + k] = WCHAR(name[k]);
    path[n + kNameChars] = 0;
    if (!FileHasMachine(context, path)) {
      lstrcpynW(buffer, path, kPathCapacity);
      return;
    }
  }
  // Every name is taken: none is given, so that no user's file is
  // overwritten.
}

void PresetEnsureUserFile(DriverContext *context, int index) {
  if (!context || index < 0 || index >= PRESET_APPLY_SLOTS) return;
  WCHAR key[LIST_KEY_CHARS], path[kPathCapacity];
  PresetFormatKey(key, index, PRESET_KEY_PATH);
  const bool usable = PresetReadPath(context, key, path);
  UINT n = 0;
  while (path[n]) ++n;
  // An empty or broken entry, or a work copy of a shipped file ("rsr"),
  // gets a user file of its own.
  const bool workCopy = usable && n >= 3 && (path[n - 1] == u'R' || path[n - 1] == u'r');
  if (usable && !workCopy) return;
  WCHAR next[kPathCapacity];
  RstNextUserFile(context, next);
  if (!next[0]) return;
  IniWriteString(GetIniSectionName(context), key, next, GetDriverIniPath(context));
}
