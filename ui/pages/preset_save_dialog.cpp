// The save-preset dialog: a proposed name for a new preset, and the checks
// of OK before the framework stores the preset under the entry chosen here.
// Every refusal keeps the dialog open with the name edit focused.
#include "data/model_tables.h"
#include "plat/dialog.h"
#include "plat/wstr.h"
#include "settings/change_masks.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "storage/saved_lists.h"
#include "ui/framework/export_services.h"
#include "ui/framework/message_box.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/preset_module.h"

namespace {

constexpr WORD kItemPresetNo = 37, kItemPresetName = 945;
constexpr WORD kNameEdit = 2452;
constexpr DWORD kMaskNewPreset = 0x10000000;
constexpr WORD kStringCopyPrefix = 564;
constexpr WORD kMsgNameTaken = 10052, kMsgListFull = 10049, kMsgReadOnly = 10024, kMsgOverwrite = 10032;
constexpr DWORD kTextChars = 1025;

void ReadName(DriverContext *context, WCHAR (&name)[kTextChars]) {
  name[0] = 0;
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemPresetName))
    ItemGetString(context, d, name, kTextChars);
}

// A refusal: the message, then the name edit to correct it in.
LONG_PTR Stay(DriverContext *context, HWND dialog, WORD messageId) {
  if (messageId) UiWarnBox(context, dialog, messageId);
  if (HWND edit = GetDlgItem(dialog, kNameEdit)) SetFocus(edit);
  return 1;
}

LONG_PTR CheckOk(DriverContext *context, HWND dialog) {
  WCHAR name[kTextChars];
  ReadName(context, name);
  const long current = long(ItemGetOptionId(context, kItemPresetNo));
  const bool overwrite = current >= kPresetOptionFirst;
  int n = PresetFindByName(context, name, int(current - kPresetOptionFirst));
  if (overwrite) {
    // The current entry keeps its place under a name no other entry has.
    if (n < 0) n = int(current - kPresetOptionFirst);
    else if (n != current - kPresetOptionFirst) return Stay(context, dialog, kMsgNameTaken);
  }
  if (PresetGetCount(context) >= kPresetListMax && n < 0) return Stay(context, dialog, kMsgListFull);
  if (n >= 0 && !PresetIsWritable(context, n)) return Stay(context, dialog, kMsgReadOnly);
  if (n >= 1 && current == kPresetOptionNew &&
      UiWarnBoxButtons(context, dialog, kMsgOverwrite, MB_YESNO) != IDYES)
    return Stay(context, dialog, 0);
  ItemSetByOptionId(context, kItemPresetNo, n < 0 ? kPresetOptionNew : ULONG_PTR(kPresetOptionFirst + n));
  // The dialog closes with OK and the framework saves the preset.
  return 0;
}

}  // namespace

void PresetSaveDialogInit(DriverContext *context) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemPresetName);
  if (!d) return;
  WCHAR name[kTextChars], proposal[kTextChars];
  ReadName(context, name);
  const int prefix = ResGetString(context, kStringCopyPrefix, proposal, kTextChars, FALSE);
  if (prefix >= 0 && DWORD(prefix) < kTextChars) lstrcpynW(proposal + prefix, name, int(kTextChars - DWORD(prefix)));
  // A stored name is never proposed unchanged.
  const long current = long(ItemGetOptionId(context, kItemPresetNo));
  if (PresetFindByName(context, name, int(current - kPresetOptionFirst)) >= 0) ItemSetString(context, d, proposal);
}

LONG_PTR PresetSaveDialogMessage(DriverContext *context, PageRecord *page, UINT message, WPARAM wParam, LPARAM) {
  if (ChangeMaskGet(context) & kMaskNewPreset) {
    ItemSetByOptionId(context, kItemPresetNo, kPresetOptionNew);
    ChangeMaskClear(context, kMaskNewPreset);
  }
  if (message == WM_INITDIALOG) {
    PresetSaveDialogInit(context);
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return CheckOk(context, static_cast<HWND>(page->PageWindow));
  return 0;
}
