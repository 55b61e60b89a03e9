// The manage-presets dialog: rows moved and deleted (the first preset keeps
// its place), presets added from settings files, the device configuration
// refreshed with the preset list made again, names and comments edited,
// and a duplicate name shown and selected.
#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "storage/bidi_query.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "storage/storage_keys.h"
#include "ui/framework/control_types.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/pages/status_text.h"
#include "ui/pages/preset_module.h"

namespace {

// Carries out the dialog's buttons and edits by changing the stored list first and then bringing
// the choices, the list window and the list's item into line with it. PresetMaintenancePage splits
// the messages: a control's go to EditCommand or the status text, the page's to one function per
// button. A row and an option id stand for the same entry, row 0 being id 119. Refresh also leaves
// a block of device values in the work area for the opener to write back later.
constexpr WORD kList = 2139, kDelete = 2140, kRefresh = 2141, kAdd = 2142, kUp = 2143, kDown = 2144;
constexpr WORD kNameEdit = 2145, kCommentEdit = 2146, kStatus = 2148;
constexpr WORD kMsgNameEmpty = 10031, kMsgNameTaken = 10052;
constexpr WORD kNotifyKillFocus = 512, kNotifyChange = 768;
constexpr DWORD kTextChars = 1025;
constexpr WORD kItemPresetName = 945;

HWND WindowOf(const PageRecord *page) { return static_cast<HWND>(page ? page->PageWindow : nullptr); }

// The device values a refresh keeps: printer-level and custom-media items
// that hold a number. A text or a block has no option id; its address is no
// value to put back.
bool KeptDeviceValue(const ItemRuntimeDescriptor &d) {
  const WORD id = ItemId(d);
  const uint32_t type = ItemType(d);
  if (ItemTypeIsAnsi(type) || ItemTypeIsWide(type) || ItemTypeIsBlock(type)) return false;
  return RstItemIsPrinterLevel(id) || ItemIsCustomMedia(id);
}

ItemControl *ListOf(DriverContext *context, PageRecord *page) {
  return const_cast<ItemControl *>(GroupFindOptionByKey(context, page, kList));
}

// The selected row: the list's option id less the first preset's.
int SelectedRow(DriverContext *context, const ItemControl *list) {
  // The subtraction is signed, so option 118, a preset not stored yet, gives -1 like a missing
  // list. Move, Delete and EditCommand shut out that case together with row 0 by asking for a row
  // of at least 1.
  return list ? int(long(CtlGetValue(context, list)) - kPresetOptionFirst) : -1;
}

void SelectRow(const ItemControl *list, int row) {
  // LB_SETCURSEL sends no selection notice, so this marks the row on screen only; the list's item
  // has to be set separately.
  if (list && list->Window) SendMessageW(static_cast<HWND>(list->Window), LB_SETCURSEL, WPARAM(row), 0);
}

// The row loaded and stored as the list's value, the list told.
void TakeRow(DriverContext *context, PageRecord *page, ItemControl *list, int row) {
  PresetSelect(context, row);
  if (!list) return;
  ItemSetByControl(context, list, ULONG_PTR(kPresetOptionFirst + row));
  CtlOnValueChange(context, page, list, ULONG_PTR(kPresetOptionFirst + row), 0);
}

// The selected row's name and comment into the two edits' items.
void ShowRowTexts(DriverContext *context, PageRecord *page, ItemControl *list, int flag) {
  // The row comes from the list's item, not from the window, so the item must already hold the new
  // row when this is called.
  const int row = SelectedRow(context, list);
  WCHAR name[kTextChars], comment[kTextChars];
  PresetReadField(context, list, row, 1, name);
  PresetReadField(context, list, row, 2, comment);
  ItemSetTextByControlId(context, kNameEdit, name);
  ItemSetTextByControlId(context, kCommentEdit, comment);
  PageRefresh(context, page, flag);
}

// Swaps the stored rows and follows the preset to its new place. The same preset stays selected,
// so its new number is stored without loading it again. With 4 presets, row 2 moves up to 1, but
// row 1 cannot go up and row 3 cannot go down.
LONG_PTR Move(DriverContext *context, PageRecord *page, ItemControl *list, bool up) {
  const int r = SelectedRow(context, list);
  const int count = PresetGetCount(context);
  int m = r;
  if (up && r > 0) m = r - 1;
  if (!up && r < count - 1) m = r + 1;
  // The first preset keeps its place.
  if (m == r || r < 1 || m < 1) return 1;
  PresetListSwapRows(context, list, r, m);
  PresetChoicesRefresh(context);
  SelectRow(list, m);
  if (list) ItemSetByControl(context, list, ULONG_PTR(kPresetOptionFirst + m));
  ShowRowTexts(context, page, list, 0);
  return 1;
}

LONG_PTR Delete(DriverContext *context, PageRecord *page, ItemControl *list) {
  const int r = SelectedRow(context, list);
  if (r < 1) return 0;
  // A rule of the button may ask first; only a refusal stops the delete.
  ItemControl *button = const_cast<ItemControl *>(GroupFindOptionByKey(context, page, kDelete));
  const LONG answer = button ? CtlCheckNode(context, page, button->Node) : 0;
  if (answer != 0 && answer != IDOK) return 1;
  const int count = PresetGetCount(context);
  if (r >= count) return 1;
  // The swaps push the row to the end, where PresetDeleteRow can drop it, and the others keep
  // their order. With 5 presets and r 2, rows 2 and 3 are swapped, then 3 and 4, and row 4 goes.
  for (int i = r; i + 1 < count; ++i) PresetListSwapRows(context, list, i, i + 1);
  PresetDeleteRow(context, list, count - 1);
  PresetChoicesRefresh(context);
  // The preset that followed now stands in row r. When the last one was deleted, the one before it
  // is taken: row 3 after deleting row 4 of 5.
  const int row = r == count - 1 ? count - 2 : r;
  SelectRow(list, row);
  TakeRow(context, page, list, row);
  ShowRowTexts(context, page, list, 1);
  return 1;
}

LONG_PTR Add(DriverContext *context, PageRecord *page, ItemControl *list, WPARAM wParam, LPARAM lParam) {
  if (PresetGetCount(context) >= kPresetListMax) return 1;
  LPWSTR last = UiLastFilePath(context);
  if (!last) return 1;
  // Only a file chosen with OK leaves a path.
  last[0] = 0;
  CtlTypeCommand(context, page, const_cast<ItemControl *>(GroupFindOptionByKey(context, page, kAdd)), wParam, lParam);
  if (!last[0]) return 1;
  WCHAR chosen[kUiLastFilePathChars];
  lstrcpynW(chosen, last, int(kUiLastFilePathChars));
  const UINT offset = UiGetFileNameOffset();
  // offset is where the first file name starts. In "C:\dir a.ini b.ini" it is 7 and a blank stands
  // at 6, which marks a selection of several files; in "C:\dir\a.ini" a backslash stands there, so
  // the text is one path.
  if (offset > 0 && offset < kUiLastFilePathChars && chosen[offset - 1] == u' ')
    PresetImportFiles(context, page, list, chosen, offset);
  else
    PresetImportFile(context, page, list, chosen);
  return 1;
}

LONG_PTR Refresh(DriverContext *context, PageRecord *page, ItemControl *list) {
  HWND window = WindowOf(page);
  BidiRefreshWithUi(context, window);
  TipHide(context, nullptr, window, 0, 0);
  // Kept after the device was asked and before a preset is loaded, so the pairs hold what the
  // query left in the items and a later load cannot change them.
  PresetDeviceValuesKeep(context);
  UiPresetInstallDefaults(context, 1);
  // A duplicate found here is selected at once, and its posted message brings the warning after
  // Refresh has returned. Without one, row 0 is taken.
  int d = PresetCheckDuplicate(context, window, -1);
  if (d < 0) d = 0;
  PresetChoicesRefresh(context);
  SelectRow(list, d);
  if (HWND edit = GetDlgItem(window, kNameEdit)) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
  }
  TakeRow(context, page, list, d);
  PageRefresh(context, page, 1);
  return 1;
}

LONG_PTR Duplicate(DriverContext *context, PageRecord *page, ItemControl *list, int row) {
  HWND window = WindowOf(page);
  // The box comes first because it takes the focus; the name edit gets it back once the box is
  // closed.
  UiWarnBox(context, window, kMsgNameTaken);
  if (HWND edit = GetDlgItem(window, kNameEdit)) SetFocus(edit);
  SelectRow(list, row);
  TakeRow(context, page, list, row);
  PageRefresh(context, page, 1);
  return 1;
}

LONG_PTR EditCommand(DriverContext *context, PageRecord *page, ItemControl *edit, WPARAM wParam, LPARAM lParam) {
  const WORD notification = HIWORD(wParam);
  if (notification != kNotifyKillFocus && notification != kNotifyChange) return 0;
  // The edit's text is passed on first, since the empty check below reads the item, not the
  // window. A change needs no more than that; names are saved when the focus leaves.
  CtlTypeCommand(context, page, edit, wParam, lParam);
  if (notification == kNotifyChange) return 1;
  ItemControl *list = ListOf(context, page);
  const int r = SelectedRow(context, list);
  // The first preset's texts are not saved here, and an empty name skips the save.
  if (r > 0 && PresetNameEmptyCheck(context, page, list, r) != 1) PresetSaveNames(context, r);
  return 1;
}

LONG_PTR PageCommand(DriverContext *context, PageRecord *page, WPARAM wParam, LPARAM lParam) {
  ItemControl *list = ListOf(context, page);
  switch (LOWORD(wParam)) {
    case kUp: return Move(context, page, list, true);
    case kDown: return Move(context, page, list, false);
    case kDelete: return Delete(context, page, list);
    case kAdd: return Add(context, page, list, wParam, lParam);
    case kRefresh: return Refresh(context, page, list);
    default: return 0;
  }
}

}  // namespace

LONG_PTR PresetMaintenancePage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                               WPARAM wParam, LPARAM lParam) {
  if (!context || !page) return 0;
  // A control's message never reaches the page switch below. Painting the status field builds its
  // text but still answers 0.
  if (control) {
    const WORD id = control->ControlId;
    if ((id == kNameEdit || id == kCommentEdit) && message == WM_COMMAND && LOWORD(wParam) == id)
      return EditCommand(context, page, control, wParam, lParam);
    if (id == kStatus && message == WM_PAINT) StatusTextBuild(context, page, control);
    return 0;
  }
  switch (message) {
    case kMsgPresetDuplicate: return Duplicate(context, page, ListOf(context, page), int(wParam));
    case WM_INITDIALOG: PresetDeviceValuesForget(context); return 0;
    case WM_COMMAND: return PageCommand(context, page, wParam, lParam);
    default: return 0;
  }
}

int PresetNameEmptyCheck(DriverContext *context, PageRecord *page, ItemControl *list, int row) {
  WCHAR name[kTextChars] = {};
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemPresetName))
    ItemGetString(context, d, name, kTextChars);
  if (name[0]) return 0;
  const UiWorkArea *ui = UiWork(context);
  // Only the name edit brings the warning: leaving the comment edit while the name is empty also
  // answers 1, but shows nothing and does not move the focus.
  if (ui && ui->lastCommandId == kNameEdit) {
    HWND window = WindowOf(page);
    UiWarnBox(context, window, kMsgNameEmpty);
    if (HWND edit = GetDlgItem(window, kNameEdit)) SetFocus(edit);
    SelectRow(list, row);
  }
  return 1;
}

void PresetDeviceValuesForget(DriverContext *context) {
  // The values belong to the opener until it takes them; a new dialog
  // starts without any.
  UiWorkArea *ui = UiWork(context);
  if (!ui || !ui->presetDeviceValues) return;
  GlobalFree(ui->presetDeviceValues);
  ui->presetDeviceValues = nullptr;
}

void PresetDeviceValuesKeep(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  // The old block goes even when no new one can be made, so values from an earlier refresh are not
  // put back later.
  PresetDeviceValuesForget(context);
  if (!ui || !context->items) return;
  const ItemRuntimeTable &table = *context->items;
  int kept = 0;
  for (int row = 0; row < table.count; ++row) kept += KeptDeviceValue(table.rows[row]) ? 1 : 0;
  // The first pass sized the block. GPTR zeroes it, so the extra pair ends the list without being
  // written: three kept items take four pairs, 32 bytes.
  auto *pairs = static_cast<PresetDeviceValue *>(GlobalAlloc(GPTR, sizeof(PresetDeviceValue) * size_t(kept + 1)));
  // Without memory nothing is kept and the opener has nothing to put back.
  if (!pairs) return;
  int n = 0;
  for (int row = 0; row < table.count && n < kept; ++row) {
    if (!KeptDeviceValue(table.rows[row])) continue;
    // The row number is stored rather than an address, so Restore can check it against the table's
    // count at that time.
    pairs[n].itemRow = DWORD(row);
    pairs[n].optionId = DWORD(ItemReadOptionId(context, &table.rows[row]));
    ++n;
  }
  ui->presetDeviceValues = pairs;
}

void PresetDeviceValuesRestore(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  if (!ui || !ui->presetDeviceValues || !context->items) return;
  ItemRuntimeTable &table = *context->items;
  // Row 0 with option 0 is a value like any other: the count is in the
  // allocation, the zero pair only ends the list.
  const auto *pairs = static_cast<const PresetDeviceValue *>(ui->presetDeviceValues);
  const size_t count = GlobalSize(ui->presetDeviceValues) / sizeof(PresetDeviceValue);
  for (size_t i = 0; i + 1 < count; ++i)
    if (pairs[i].itemRow < DWORD(table.count)) ItemWriteByOptionId(context, &table.rows[pairs[i].itemRow], pairs[i].optionId);
  PresetDeviceValuesForget(context);
  // The choices follow the writes so that they are made from the restored values.
  TrayChoicesRefresh(context);
  OutputChoicesRefresh(context);
  PaperChoicesRefresh(context);
}
