// The preset module's message hook: the focus request, every tab's preset
// choice, name edit and manage button, the preset tab's icon list, and then
// the pages the module owns (manage, save, the preset tab).
#include "ui/pages/preset_module.h"

#include "data/model_tables.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/propsheet.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "settings/saved_slots.h"
#include "storage/saved_lists.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/feature_services.h"
#include "ui/setup/ini_section_edit.h"

namespace {

// Routes the messages of the preset controls and keeps the views of the current preset number,
// item 37, in step. PresetModuleMessage filters first, then offers a control's message to
// TabControlMessage and hands what is left to the page's own handler. A new choice runs in a fixed
// order: load the preset, store its option id, tell the icon list, make the choices again, refresh
// the page. The manage button does the same after its dialog, passing the number in through the
// maintenance list's item and reading it back from there.
constexpr WORD kItemPresetNo = 37;
constexpr WORD kPagePreset = 1001, kPageMaintenance = 1007, kPageSavePreset = 1032;
constexpr WORD kIconList = 2001, kButtonMaintenance = 2002, kButtonChange = 2003;
constexpr WORD kMaintenanceList = 2139;
constexpr WORD kMenuIconList = 20001, kMenuChange = 20002, kMenuMaintenance = 20003;
constexpr UINT kMsgSheetChanged = PSM_CHANGED;  // 1128
constexpr WORD kNotifyKillFocus = 512;
constexpr DWORD kKeyChars = 32;
constexpr DWORD kNameChars = 1025;

// Each tab's preset choice, name edit and manage button; the focus target
// of the save dialog and of each tab.
struct TabControls {
  WORD page, choice, nameEdit, manage;
};
// The id tests and FocusTarget search these rows, so they learn of a new tab from its row here. By
// the first row, a focus request on page 1002 goes to edit 2388.
constexpr TabControls kTabs[] = {
    {1002, 2036, 2388, 2037}, {1003, 2078, 2389, 2079}, {1004, 2095, 2390, 2096}, {1005, 2109, 2391, 2114},
    {1042, 2713, 2733, 2714}, {4016, 2921, 2924, 2922}, {4030, 3112, 3113, 3114},
};
constexpr WORD kSaveNameEdit = 2452;

bool IsChoice(WORD id) {
  for (const TabControls &t : kTabs)
    if (t.choice == id) return true;
  return false;
}
bool IsNameEdit(WORD id) {
  for (const TabControls &t : kTabs)
    if (t.nameEdit == id) return true;
  return false;
}
bool IsManageButton(WORD id) {
  if (id == kButtonMaintenance) return true;
  for (const TabControls &t : kTabs)
    if (t.manage == id) return true;
  return false;
}

WORD FocusTarget(WORD pageId) {
  if (pageId == kPageSavePreset) return kSaveNameEdit;
  for (const TabControls &t : kTabs)
    if (t.page == pageId) return t.nameEdit;
  return 0;
}

HWND WindowOf(const PageRecord *page) { return static_cast<HWND>(page ? page->PageWindow : nullptr); }
HWND WindowOf(const ItemControl *control) { return static_cast<HWND>(control ? control->Window : nullptr); }

LONG_PTR FocusNameEdit(PageRecord *page) {
  // The 0 for an unlisted page lets the message go on to the page's handler. On a listed one the
  // request counts as handled even if the edit window is not there.
  const WORD target = page ? FocusTarget(page->PageId) : 0;
  if (!target) return 0;
  if (HWND edit = GetDlgItem(WindowOf(page), target)) SetFocus(edit);
  return 1;
}

// The combo's entries: one per stored preset, its text the entry's name.
LONG_PTR ChoiceInit(DriverContext *context, ItemControl *control) {
  HWND combo = WindowOf(control);
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  // The loop below stops once the combo holds Count entries, so entries left from an earlier fill
  // would keep the new names out.
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // One read of the printer's section serves the count and every entry's
  // name.
  const SectionEdit printer(GetIniSectionName(context), GetDriverIniPath(context));
  const LRESULT count = int(printer.Int(kPresetCountKey, 0));
  for (const auto *o = keyword ? MdPtr<const MdImOption>(keyword->options) : nullptr; combo && o;
       o = MdPtr<const MdImOption>(o->next)) {
    if (SendMessageW(combo, CB_GETCOUNT, 0, 0) >= count) break;
    const WORD v = CtlNodeValueId(keyword, o, nullptr);
    // The preset not stored yet has no entry: entry n stays option 119 + n.
    if (v < kPresetOptionFirst || v >= kPresetOptionFirst + kPresetListMax) continue;
    WCHAR key[kKeyChars + 4], name[kNameChars];
    // The option's resource string is the front part of its key, and "Name" completes it. At most
    // 31 characters are taken, so the buffer of 36 still holds the four letters and the
    // terminator.
    ResGetString(context, v, key, kKeyChars, FALSE);
    int n = lstrlenW(key);
    lstrcpynW(key + n, u"Name", 5);
    lstrcpynW(name, printer.Value(key).c_str(), kNameChars);
    const LRESULT entry = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // ChoiceCommand reads this id back but uses the entry's position as the preset's row, so
    // position and id must name the same preset.
    if (entry >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(entry), LPARAM(v));
  }
  // Option 121 selects entry 2. Option 118 gives -1 and leaves the combo without a selection.
  const long current = long(ItemGetOptionId(context, kItemPresetNo)) - kPresetOptionFirst;
  if (combo && current >= 0) SendMessageW(combo, CB_SETCURSEL, WPARAM(current), 0);
  return 1;
}

// The preset tab's icon list, wherever the caller stands.
ItemControl *IconList(DriverContext *context) {
  return const_cast<ItemControl *>(GroupFindOptionByKey(context, GroupFind(context, kPagePreset), kIconList));
}

void IconListChanged(DriverContext *context) {
  if (ItemControl *icons = IconList(context)) CtlOnValueChange(context, GroupFind(context, kPagePreset), icons, 0, 0);
}

LONG_PTR ChoiceCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam) {
  if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
  HWND combo = WindowOf(control);
  const LRESULT n = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (n < 0 || n >= kPresetListMax) return 1;
  const auto data = ULONG_PTR(SendMessageW(combo, CB_GETITEMDATA, WPARAM(n), 0));
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  // Choosing the current preset again stops here and does not load it over the present settings.
  if (!item || data == ItemGetOptionId(context, kItemPresetNo)) return 1;
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  PresetSelect(context, int(n));
  // Written after the load, so the chosen id stands whatever the load put into this item.
  ItemWriteByOptionId(context, item, data);
  IconListChanged(context);
  PresetChoicesRefresh(context);
  PageRefresh(context, page, 1);
  HWND window = WindowOf(page);
  // PSM_CHANGED tells the property sheet that this page has changes, which enables its Apply
  // button.
  if (window) SendMessageW(GetParent(window), kMsgSheetChanged, reinterpret_cast<WPARAM>(window), 0);
  return 1;
}

LONG_PTR ManageCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam,
                       LPARAM lParam) {
  ItemControl *list =
      const_cast<ItemControl *>(GroupFindOptionByKey(context, GroupFind(context, kPageMaintenance), kMaintenanceList));
  const ULONG_PTR current = ItemGetOptionId(context, kItemPresetNo);
  // The list's item is set before the button's command runs, so the dialog starts on the current
  // preset.
  if (list) ItemSetByControl(context, list, current);
  PresetSelect(context, int(long(current) - kPresetOptionFirst));
  IconListChanged(context);

  CtlTypeCommand(context, page, control, wParam, lParam);
  // Values kept by a refresh in the dialog go back as soon as it has closed; without a refresh
  // this does nothing.
  PresetDeviceValuesRestore(context);

  // The list's item holds the row the dialog ended on and wins over the old number, which serves
  // only when there is no list.
  long n = long(list ? CtlGetValue(context, list) : current) - kPresetOptionFirst;
  // Presets may have been deleted meanwhile: with 4 left, id 123 gives row 4, which is past the
  // end, so the first preset is taken.
  if (n >= PresetGetCount(context)) {
    n = 0;
    ItemSetByOptionId(context, kItemPresetNo, kPresetOptionFirst);
  }
  PresetSelect(context, int(n));
  ItemSetByOptionId(context, kItemPresetNo, ULONG_PTR(kPresetOptionFirst + n));
  IconListChanged(context);
  PresetChoicesRefresh(context);
  PageRefresh(context, page, 1);
  return 1;
}

// A button missing from the page counts as disabled, so its menu entry is greyed and a double
// click does nothing.
bool ButtonDisabled(PageRecord *page, WORD id) {
  HWND button = GetDlgItem(WindowOf(page), id);
  return !button || !IsWindowEnabled(button);
}

// A right press selects the entry under the pointer first, then offers
// the list's menu with the commands the buttons allow.
void IconListMenu(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam, LPARAM lParam) {
  HWND list = WindowOf(control);
  if (!list || !IsWindowEnabled(list)) return;
  // The imitated left click is sent, not posted, so the selection is made before the buttons are
  // read below. The left-button flag is added for the press and removed for the release, as in a
  // real click.
  SendMessageW(list, WM_LBUTTONDOWN, wParam | MK_LBUTTON, lParam);
  SendMessageW(list, WM_LBUTTONUP, wParam & ~WPARAM(MK_LBUTTON), lParam);
  HMENU menu = LoadMenuW(ResLoadDll(context), MAKEINTRESOURCEW(kMenuIconList));
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    // Entries are greyed by their place, so the menu resource must keep manage first and change
    // second.
    if (ButtonDisabled(page, kButtonMaintenance)) EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
    if (ButtonDisabled(page, kButtonChange)) EnableMenuItem(popup, 1, MF_BYPOSITION | MF_GRAYED);
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(list, &at);
    // TrackPopupMenu wants screen coordinates, hence the conversion above. The page window is the
    // owner and so receives the chosen menu command.
    TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, WindowOf(page), nullptr);
  }
  DestroyMenu(menu);
}

void IconListMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  HWND window = WindowOf(page);
  switch (message) {
    case WM_COMMAND:
      // Menu commands are posted on as presses of the matching button, so both ways run the same
      // code.
      if (LOWORD(wParam) == kMenuChange) PostMessageW(window, WM_COMMAND, kButtonChange, 0);
      if (LOWORD(wParam) == kMenuMaintenance) PostMessageW(window, WM_COMMAND, kButtonMaintenance, 0);
      break;
    case WM_LBUTTONDBLCLK:
      if (!ButtonDisabled(page, kButtonChange)) PostMessageW(window, WM_COMMAND, kButtonChange, 0);
      break;
    case WM_RBUTTONDOWN: IconListMenu(context, page, control, wParam, lParam); break;
    default: break;
  }
}

// The controls every tab carries; -1 when the control is none of them.
LONG_PTR TabControlMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  const WORD id = control->ControlId;
  // Choices, name edits and manage buttons take a command only when it carries their own id. The
  // icon list gets the message untested, since its menu commands carry menu ids.
  const bool command = message == WM_COMMAND && LOWORD(wParam) == id;
  if (IsChoice(id)) {
    if (message == WM_INITDIALOG) return ChoiceInit(context, control);
    return command ? ChoiceCommand(context, page, control, wParam) : 0;
  }
  if (IsNameEdit(id)) {
    if (!command || HIWORD(wParam) != kNotifyKillFocus) return 0;
    CtlTypeCommand(context, page, control, wParam, lParam);
    // The choices show preset names, so they are made again once the edited name has been passed
    // on.
    PresetChoicesRefresh(context);
    return 1;
  }
  if (IsManageButton(id)) return command ? ManageCommand(context, page, control, wParam, lParam) : 0;
  if (id == kIconList) IconListMessage(context, page, control, message, wParam, lParam);
  return 0;
}

}  // namespace

void PresetIconListChanged(DriverContext *context) { IconListChanged(context); }

LONG_PTR PresetModuleMessage(DriverContext *context, void *pageRecord, void *controlRecord, UINT message,
                             ULONG_PTR wParam, LONG_PTR lParam, void *) {
  auto *page = static_cast<PageRecord *>(pageRecord);
  auto *control = static_cast<ItemControl *>(controlRecord);
  // A control's message reaches the tab controls' handler only as one of
  // these; any other only the manage page's handler takes.
  if (control && message != kMsgPresetFocusEdit && message != WM_INITDIALOG && message != WM_COMMAND &&
      message != WM_LBUTTONDBLCLK && message != WM_RBUTTONDOWN && (!page || page->PageId != kPageMaintenance))
    return 0;
  if (!context || !context->work) return 0;
  if (message == kMsgPresetFocusEdit && FocusNameEdit(page)) return 1;
  if (control) {
    const LONG_PTR answer = TabControlMessage(context, page, control, message, wParam, lParam);
    // A 0 goes further only on the manage page, whose handler also deals with control messages;
    // elsewhere the control's message ends here.
    if (answer || !page || page->PageId != kPageMaintenance) return answer;
  }
  if (!page) return 0;
  switch (page->PageId) {
    case kPageMaintenance: return PresetMaintenancePage(context, page, control, message, wParam, lParam);
    // The save dialog and the preset tab act on page messages only.
    case kPageSavePreset: return control ? 0 : PresetSaveDialogMessage(context, page, message, wParam, lParam);
    case kPagePreset: return control ? 0 : PresetTabMessage(context, page, message, wParam, lParam);
    default: return 0;
  }
}
