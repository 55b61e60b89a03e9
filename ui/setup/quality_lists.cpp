// Quality sets: settings files of quality items named under "QualityList%d"
// of the printer's section, with their display names beside them.
#include <cstdio>

#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/settings_history.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/setup/user_lists.h"

namespace {

constexpr WORD kItemUserSetName = 947;  // wdmUserSetName

// The comparison runs on to the terminator, so a match also means that the path ends with the
// extension. Case is ignored.
bool ExtensionIs(LPCWSTR extension, int length, LPCWSTR wanted) {
  return length == 3 && lstrlenW(wanted) == 3 && lstrcmpiW(extension, wanted) == 0;
}

void WriteCount(DriverContext *context, int n) {
  IniWriteInt(GetDriverIniPath(context), GetIniSectionName(context), n, u"QualityCount");
}

// The key with "Name" behind it.
LPWSTR NameKey(LPWSTR buffer, LPCWSTR key) {
  // Cuts the key to LIST_KEY_CHARS - 5 characters, which leaves room for the four letters and the
  // terminator written next.
  lstrcpynW(buffer, key, int(LIST_KEY_CHARS) - 4);
  const int n = lstrlenW(buffer);
  lstrcpynW(buffer + n, u"Name", 5);
  return buffer;
}

}  // namespace

// Tested before a saved set is written over: the path must carry one of the four extensions and
// lie in the settings folder or the user's work folder. An empty path gives FALSE.
BOOL UserListPathWritable(LPCWSTR path, DriverContext *context) {
  if (!path || !path[0]) return FALSE;
  int length = 0;
  LPCWSTR extension = PathExtensionPart(path, &length);
  bool known = false;
  for (LPCWSTR e : {u"rst", u"rsr", u"rsd", u"rsq"}) known = known || ExtensionIs(extension, length, e);
  if (!known) return FALSE;
  WCHAR folder[kPathCapacity];
  if (GetSettingsDirectory(folder, kPathCapacity, context) && PathIsInFolder(path, folder)) return TRUE;
  if (GetUserWorkDirectoryCtx(folder, kPathCapacity, context) && PathIsInFolder(path, folder)) return TRUE;
  return FALSE;
}

void QualityResetCount(DriverContext *context) {
  // Only the count goes to 0. Old entries stay in the ini until QualityAdd, starting again at
  // index 0, writes over them.
  if (context) WriteCount(context, 0);
}

void QualityAdd(DriverContext *context, LPCWSTR path, LPCWSTR name) {
  if (!context) return;
  const int n = QualityGetCount(context);
  WCHAR key[LIST_KEY_CHARS];
  LPCWSTR section = GetIniSectionName(context);
  // The entry goes in at the old count and the count is raised last, so it does not cover an entry
  // still to be written: with 2 sets, QualityList2 and QualityList2Name are written, then the
  // count 3. No limit is tested here; InstQualityFiles tests kQualityListLimit before it adds.
  IniWriteString(section, QualityFormatListKey(key, n, 0), path ? path : u"", GetDriverIniPath(context));
  IniWriteString(section, QualityFormatListKey(key, n, 1), name ? name : u"", GetDriverIniPath(context));
  WriteCount(context, n + 1);
}

int QualityAddNamed(LPCWSTR path, LPCWSTR name, DriverContext *context) {
  QualityAdd(context, path, name && name[0] ? name : u"NoName");
  return 1;
}

LPWSTR QualityFormatListKey(LPWSTR buffer, int n, int mode) {
  // The text array bounds the key, so the buffer needs room for LIST_KEY_CHARS characters. Mode 1
  // gives the name's key, any other mode the path's.
  char text[LIST_KEY_CHARS];
  std::snprintf(text, sizeof text, mode == 1 ? "QualityList%dName" : "QualityList%d", n);
  int i = 0;
  for (; text[i]; ++i) buffer[i] = WCHAR(text[i]);
  buffer[i] = 0;
  return buffer;
}

int QualityReadFileName(LPCWSTR file, LPCWSTR section, LPWSTR name260) {
  if (name260) name260[0] = 0;
  IniGetStringChecked(file, section, u"qualityname", name260);
  return 0;
}

int UiQualityListSaveKey(DriverContext *context, LPCWSTR key) {
  if (!context || !key) return 0;
  WCHAR path[kPathCapacity];
  if (!SavedListFilePath(context, key, nullptr, path, false) || !UserListPathWritable(path, context)) return 0;
  // The save's result is held until the name is stored, so the caller learns how the save went and
  // not how the name was written.
  const int result = RstSaveSettingsFile(context->printer, path, LIST_CLASS_QUALITY, context);
  WCHAR name[kPathCapacity] = {}, nameKey[LIST_KEY_CHARS];
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemUserSetName))
    ItemGetString(context, d, name, kPathCapacity);
  // A refresh of every set mostly stores the names already there.
  IniWriteStringIfChanged(GetIniSectionName(context), NameKey(nameKey, key), name, GetDriverIniPath(context));
  return result;
}

void QualityListReadName(DriverContext *context, LPCWSTR key) {
  if (!context || !key) return;
  WCHAR path[kPathCapacity], work[kPathCapacity], companion[kPathCapacity], name[kPathCapacity] = {};
  if (SavedListFilePath(context, key, nullptr, path, false) && RstWorkCopyPath(work, path, kPathCapacity, context) &&
      PathWithQualityExtension(companion, work, context)) {
    IniGetString(SettingsLangSection(context), u"qualityname", u"", name, kPathCapacity, companion);
  }
  // Runs even when a step above failed, so the name of the set shown before gives way to an empty
  // one.
  ItemSetString(context, ItemFindDescriptor(context, kItemUserSetName), name);
}

void QualityListReadNameAt(DriverContext *context, int n) {
  WCHAR key[LIST_KEY_CHARS];
  QualityListReadName(context, QualityFormatListKey(key, n, 0));
}

void QualityRefreshAll(DriverContext *context) {
  if (!context) return;
  // Every set passes through this one context between load and save, hence the push before the
  // loop and the pop after it.
  HistoryPush(context);
  const int count = UserListBound(QualityGetCount(context), kQualityListLimit);
  for (int n = 0; n < count; ++n) {
    QualityListLoadRsq(context, n);
    QualityListLoad(context, n);
    QualityListSave(context, n);
  }
  HistoryPop(context, TRUE);
}
