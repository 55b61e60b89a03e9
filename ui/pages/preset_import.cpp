// Presets added from settings files: each file becomes a new last entry
// under the name it stores for this printer, else under its base name. A
// selection of several files fills the list up to its 16 entries and says
// when files were left out.
#include "data/model_tables.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/pages/preset_module.h"

namespace {

constexpr DWORD kTextChars = 1025;
constexpr DWORD kPathChars = 260;
constexpr WORD kMsgListFull = 10049;

// The file name without its folder and without its last extension.
void BaseName(LPCWSTR path, LPWSTR out, int capacity) {
  LPCWSTR name = PathFileNamePart(path);
  int dot = -1;
  for (int i = 0; name[i]; ++i)
    if (name[i] == u'.') dot = i;
  int length = dot >= 0 ? dot : lstrlenW(name);
  if (length >= capacity) length = capacity - 1;
  lstrcpynW(out, name, length + 1);
}

void TakeLast(DriverContext *context, PageRecord *page, ItemControl *list) {
  const int count = PresetGetCount(context);
  PresetSelect(context, count - 1);
  const auto option = ULONG_PTR(count + kPresetOptionFirst - 1);
  if (list) {
    ItemSetByControl(context, list, option);
    CtlOnValueChange(context, page, list, option, 0);
  }
  PresetChoicesRefresh(context);
  if (list) ItemSetByControl(context, list, option);
  PageRefresh(context, page, 1);
}

}  // namespace

int PresetImportFile(DriverContext *context, PageRecord *page, ItemControl *list, LPCWSTR path) {
  if (!context || !path || !path[0] || PresetGetCount(context) >= kPresetListMax) return 0;
  WCHAR section[260], name[kTextChars], comment[kTextChars];
  RstChooseSection(context, RST_WRITE, section);
  IniGetString(section, u"wdmPresetName", u"", name, kTextChars, path);
  IniGetString(section, u"wdmPresetComment", u"", comment, kTextChars, path);
  if (!name[0]) BaseName(path, name, int(kTextChars));
  if (!SetListAppend(context, path, name, comment)) return 0;
  TakeLast(context, page, list);
  return 1;
}

int PresetImportFiles(DriverContext *context, PageRecord *page, ItemControl *list, LPCWSTR selection, UINT offset) {
  if (!context || !selection || offset == 0 || offset >= kUiLastFilePathChars) return 0;
  // "folder name name ...": the folder ends at the blank before the first name.
  WCHAR folder[kPathChars];
  const UINT folderChars = offset - 1;
  if (folderChars >= kPathChars) return 0;
  lstrcpynW(folder, selection, int(folderChars + 1));
  const bool slash = folderChars > 0 && folder[folderChars - 1] == u'\\';
  int added = 0;
  bool left = false;
  for (LPCWSTR p = selection + offset; *p;) {
    while (*p == u' ') ++p;
    if (!*p) break;
    LPCWSTR end = p;
    while (*end && *end != u' ') ++end;
    if (PresetGetCount(context) >= kPresetListMax) {
      left = true;
      break;
    }
    const UINT nameChars = UINT(end - p);
    // A name that does not fit a path is left out rather than cut into another.
    if (folderChars + (slash ? 0 : 1) + nameChars < kPathChars) {
      WCHAR path[kPathChars];
      lstrcpynW(path, folder, int(kPathChars));
      UINT at = folderChars;
      if (!slash) path[at++] = u'\\';
      lstrcpynW(path + at, p, int(nameChars + 1));
      added += PresetImportFile(context, page, list, path);
    }
    p = end;
  }
  if (left) UiWarnBox(context, static_cast<HWND>(page ? page->PageWindow : nullptr), kMsgListFull);
  return added;
}
