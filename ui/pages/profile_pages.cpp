// The colour-profile dialogs: the profile choice listing the stored
// profiles under their names, and the add and change dialogs whose
// reference button looks for a profile file.
#include "data/model_tables.h"
#include "model/cmm_profiles.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/quality_module.h"

namespace {

// Serves the messages of the pages 4010, 4011 and 4012, which ProfilePageMessage tells apart by
// page id. On 4010 it fills the choice when the dialog opens and loads the picked profile after
// each command of the choice. On the other two it opens the file page from the reference button
// and empties the fields of a new entry. Name and path are ordinary items that CmmLoadEntry fills
// for one profile at a time, so an entry has to be loaded before its name is read.
constexpr WORD kPageIcmMode = 4010;
constexpr WORD kPageAddProfile = 4011;
constexpr WORD kPageChangeProfile = 4012;
constexpr WORD kPageFileRefer = 4003;
constexpr WORD kControlProfileChoice = 2256;
constexpr WORD kControlReference = 2826;
// Option values count up from here with the profile index: 565 is profile 0, 567 is profile 2.
constexpr WORD kOptionFirstProfile = 565;
constexpr DWORD kEntryChars = 1025;
constexpr DWORD kNewEntryEmpty = 0x10000000;

// Fills the profile choice: the stored profiles by name (as far as the
// count reaches), the other options by their strings unless a rule hides
// them.
void FillChoice(DriverContext *context, ItemControl *control) {
  // Without a window the options are still walked, but nothing is added.
  HWND combo = static_cast<HWND>(control->Window);
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  const int count = CmmGetCount(context);
  const int max = CmmGetMax(context);
  WCHAR text[kEntryChars];
  for (const void *o = keyword ? MdPtr<const void>(keyword->options) : nullptr; o; o = MdNextOption(keyword, o)) {
    const void *conditions = nullptr;
    const WORD value = CtlNodeValueId(keyword, o, &conditions);
    if (!value) break;
    text[0] = 0;
    if (value >= kOptionFirstProfile && value < kOptionFirstProfile + max) {
      // The first slot past the count ends the whole fill: with a count of 2, 565 and 566 are
      // listed and 567 stops the loop.
      if (value - kOptionFirstProfile >= count) break;
      CmmLoadEntry(context, value - kOptionFirstProfile);
      ItemGetTextByControlId(context, CMM_CONTROL_PROFILE_NAME, text, kEntryChars);
    } else if (conditions && MdEvalOptionCond(keyword, value, context)) {
      continue;
    } else {
      ResGetString(context, value, text, kEntryChars, TRUE);
    }
    if (!combo) continue;
    const LRESULT entry = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The option value travels as item data, so reading a choice back does not depend on its
    // position. A negative result from CB_ADDSTRING is an error code, not an index.
    if (entry >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(entry), LPARAM(value));
  }
}

LONG_PTR ProfileChoiceMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                              WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ItemRuntimeDescriptor *item = ControlItem(context, control);
    if (!item) return 1;
    FillChoice(context, control);
    HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
    // Writing the value back unchanged marks the item as changed.
    ItemWriteValue(context, item, ItemReadValue(context, item));
    CtlTypeRefresh(context, page, control);
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == control->ControlId) {
    // The control type handles the command first; the entry loaded next is the one selected after
    // that.
    CtlTypeCommand(context, page, control, wParam, lParam);
    CmmLoadEntry(context, CmmSelectedIndex(context));
    return 1;
  }
  return 0;
}

// The reference button looks for colour profiles through the picture
// file page, its flags widened for the one dialog.
LONG_PTR BrowseProfile(DriverContext *context, PageRecord *page) {
  PageRecord *files = GroupFind(context, kPageFileRefer);
  if (!files) return 1;
  // The page record is shared with the picture dialogs, so the flags must go back as soon as
  // SubDialogOpen returns.
  files->PageFlags = kPagePictureFile | kPageColorProfile;
  SubDialogOpen(context, 4, kPageFileRefer, page ? static_cast<HWND>(page->PageWindow) : nullptr);
  files->PageFlags = kPagePictureFile;
  return 1;
}

}  // namespace

LONG_PTR ProfilePageMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                            WPARAM wParam, LPARAM lParam) {
  if (!context || !page) return 0;
  if (page->PageId == kPageIcmMode) {
    if (!control || control->ControlId != kControlProfileChoice) return 0;
    return ProfileChoiceMessage(context, page, control, message, wParam, lParam);
  }
  if (page->PageId != kPageAddProfile && page->PageId != kPageChangeProfile) return 0;
  // Messages for a control end here; only those for the page itself reach the emptying below.
  if (control) {
    if (control->ControlId == kControlReference && message == WM_COMMAND && LOWORD(wParam) == kControlReference)
      return BrowseProfile(context, page);
    return 0;
  }
  // A new profile starts empty.
  if (ChangeMaskGet(context) & kNewEntryEmpty) {
    ItemSetTextByControlId(context, CMM_CONTROL_PROFILE_NAME, u"");
    ItemSetTextByControlId(context, CMM_CONTROL_PROFILE_PATH, u"");
    // Clearing the bit makes the emptying happen once; left set, the next page message would wipe
    // what the user has typed.
    ChangeMaskClear(context, kNewEntryEmpty);
  }
  return 0;
}
