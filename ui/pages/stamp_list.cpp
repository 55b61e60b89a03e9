// The watermark choice of the EDIT tab: the list of stored stamps, the
// on/off box, and the buttons that create, change and delete stamps
// through the three stamp dialogs; and those dialogs' start.
#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "model/feature_switches.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_box.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/stamp_module.h"
#include "ui/setup/user_lists.h"

namespace {

// Keeps the EDIT tab's combo of stamps, the stored stamps and the current settings in step.
// StampListControls takes the messages: on page 1003 it fills the combo, follows a choice or the
// on/off box and passes the buttons on, while a stamp dialog's start goes to DialogInit. A
// position in the combo is also the stamp's index in the store and the value of its id item, so
// adding and deleting must keep all three equal. NewOrChange tells the dialog it opens how to
// start through the change mask, which DialogInit reads and clears.
constexpr WORD kPageStampChar = 1022, kPageStampImage = 1023, kPageOverlay = 1037;

constexpr WORD kCheckWaterMark = 2088;
constexpr WORD kStampList = 2089;
constexpr WORD kButtonChange = 2090;
constexpr WORD kButtonNewChar = 2091;
constexpr WORD kButtonNewImage = 2092;
constexpr WORD kButtonNewOverlay = 2407;
constexpr WORD kButtonDelete = 2406;
constexpr WORD kButtonDefault = 2093;
constexpr WORD kDefaultStampChar = 2330, kDefaultStampImage = 2347, kDefaultOverlay = 2581;
// DialogInit empties these after the defaults are applied, so the defaults cannot fill them again.
constexpr WORD kClearedFields[] = {2310, 2339, 2584, 2312, 2341, 2586};

constexpr WORD kItemWaterMarkOn = 60;
constexpr WORD kItemWmKind = 117;
constexpr WORD kItemWmId = 118;
constexpr WORD kItemWmCharName = 951;
constexpr WORD kItemWmImageName = 952;
constexpr WORD kItemWmFontName = 965;
constexpr WORD kItemValidDefaultStamp = 1259;

constexpr WORD kMessageFixedStamp = 10041;
constexpr WORD kMessageDeleteStamp = 10029;
constexpr WORD kMessageDeleteStampNoOverlay = 10063;
constexpr WORD kTitleChangeChar = 5005, kTitleChangeImage = 5006, kTitleChangeOverlay = 5007;

// With either of these two flags the mask's low word carries an id: 0x20000000 | 2330 asks for the
// defaults of control 2330, and 0x2000000 | 5005 for title string 5005.
constexpr DWORD kMaskApplyDefault = 0x20000000;
constexpr DWORD kMaskTitle = 0x2000000;
constexpr UINT kControlInit = 272;
constexpr WORD kSelectionChanged = 1;
constexpr DWORD kModeModal = 4;
constexpr DWORD kFeatureValidDefaultStamp = 2;
// Positions 0 to 4 cannot be deleted. ControlStateQuery in stamp_module.cpp disables the delete
// button by the same number, so both change together.
constexpr int kFixedStamps = 5;
constexpr int kNameChars = 260;

HWND Window(const ItemControl *control) { return control ? static_cast<HWND>(control->Window) : nullptr; }
HWND Owner(const PageRecord *page) { return static_cast<HWND>(page->PageWindow); }

// A control without a window answers -1, the value of CB_ERR, so callers see a missing list as one
// with no selection.
LRESULT Send(const ItemControl *control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  HWND w = Window(control);
  return w ? SendMessageW(w, message, wParam, lParam) : -1;
}

// The stamp's name by its kind; "read error" for a kind the list does not
// know.
void StampName(DriverContext *context, char16_t *name) {
  // An overlay, kind 3, shares the name item of an image stamp, kind 2.
  const ULONG_PTR kind = ItemGetOptionId(context, kItemWmKind);
  const WORD item = kind == 1 ? kItemWmCharName : kind == 2 || kind == 3 ? kItemWmImageName : 0;
  name[0] = 0;
  if (!item) {
    // Ten characters and the terminator make the 11.
    std::char_traits<char16_t>::copy(name, u"read error", 11);
    return;
  }
  ItemGetString(context, ItemFindDescriptor(context, item), name, kNameChars);
}

void SetStampId(DriverContext *context, ItemControl *list, int n) {
  if (ItemRuntimeDescriptor *item = ControlItem(context, list)) ItemWriteByOptionId(context, item, ULONG_PTR(n));
  else ItemSetByOptionId(context, kItemWmId, ULONG_PTR(n));
}

// Makes each entry's data equal to its position again. Deleting entry 6 of 8 leaves the old entry
// 7 at position 6 with data 7.
void Renumber(ItemControl *list) {
  const LRESULT count = Send(list, CB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i) Send(list, CB_SETITEMDATA, WPARAM(i), LPARAM(i));
}

LONG_PTR ListInit(DriverContext *context, PageRecord *page, ItemControl *list) {
  // A list with entries is left alone, so a repeated start message does not add the stamps twice.
  if (Send(list, CB_GETCOUNT) > 0) return 1;
  // StampName reads the current settings, so each stamp has to be loaded over them to get its
  // name. The pop after the loop pairs with this push; an exit in between would leave the two
  // unbalanced.
  HistoryPush(context);
  const int count = UserListBound(StampGetCount(context), kStampListLimit);
  for (int i = 0; i < count; ++i) {
    StampLoad(context, i);
    SetStampId(context, list, i);
    char16_t name[kNameChars];
    StampName(context, name);
    const LRESULT at = Send(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) Send(list, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
  }
  HistoryPop(context, TRUE);
  CtlComboRefresh(context, page, list);
  return 1;
}

// Opens a stamp dialog; true when it ended with OK.
bool RunDialog(DriverContext *context, PageRecord *page, WORD dialog) {
  return SubDialogOpen(context, kModeModal, dialog, Owner(page)) == IDOK;
}

// Serves the change button and the three buttons for new stamps. Both branches settle the name and
// position, and the shared block after them stores the stamp, only when the dialog ended with OK.
// A cancelled dialog still returns 1, because the command has been dealt with.
LONG_PTR NewOrChange(DriverContext *context, PageRecord *page, ItemControl *button) {
  ItemControl *list = PageControlById(context, page, kStampList);
  if (!list) return 0;
  int selected = int(Send(list, CB_GETCURSEL));
  int count = int(Send(list, CB_GETCOUNT));
  bool accepted = false;
  const WORD id = button->ControlId;
  if (id == kButtonChange) {
    if (count > 0) {
      if (BuildFeatureEnabled(kFeatureValidDefaultStamp)) ItemSetByOptionId(context, kItemValidDefaultStamp, 1);
      const ULONG_PTR kind = ItemGetOptionId(context, kItemWmKind);
      // A kind outside 1 to 3 gives title 0, which keeps the dialog from opening even though the
      // choice below would name the overlay page.
      const WORD title = kind == 1 ? kTitleChangeChar : kind == 2 ? kTitleChangeImage : kind == 3 ? kTitleChangeOverlay : 0;
      const WORD dialog = kind == 1 ? kPageStampChar : kind == 2 ? kPageStampImage : kPageOverlay;
      if (title) {
        // The mask must be set before the dialog opens, as DialogInit reads it while RunDialog is
        // still waiting.
        ChangeMaskSet(context, kMaskTitle | title);
        accepted = RunDialog(context, page, dialog);
      } else {
        context->work->dialogAccepted = 0;  // a stamp that cannot be read is not changed
      }
      if (accepted && selected >= 0) {
        char16_t name[kNameChars];
        StampName(context, name);
        // A combo has no message that changes an entry's text, so the entry is deleted and
        // inserted at the same position. That drops the selection, which the shared block sets
        // again.
        Send(list, CB_DELETESTRING, WPARAM(selected));
        Send(list, CB_INSERTSTRING, WPARAM(selected), reinterpret_cast<LPARAM>(name));
      }
    }
  } else if (count < kStampListLimit) {
    // The buttons are disabled at the limit; a command that comes anyway
    // must not add a stamp the list cannot hold.
    const WORD dialog = id == kButtonNewChar ? kPageStampChar : id == kButtonNewImage ? kPageStampImage : kPageOverlay;
    const WORD defaults = id == kButtonNewChar ? kDefaultStampChar : id == kButtonNewImage ? kDefaultStampImage
                                                                                          : kDefaultOverlay;
    if (id == kButtonNewChar && BuildFeatureEnabled(kFeatureValidDefaultStamp))
      ItemSetByOptionId(context, kItemValidDefaultStamp, 0);
    ChangeMaskSet(context, kMaskApplyDefault | defaults);
    accepted = RunDialog(context, page, dialog);
    if (accepted) {
      // StampName picks the name item by kind, so the kind is set first.
      ItemSetByOptionId(context, kItemWmKind, id == kButtonNewChar ? 1 : id == kButtonNewImage ? 2 : 3);
      char16_t name[kNameChars];
      StampName(context, name);
      // The position returned becomes the new stamp's index: appended to 7 entries it is 7, and
      // the count rises to 8. An error is negative, and the block below then stores nothing.
      selected = int(Send(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)));
      Send(list, CB_SETCURSEL, WPARAM(selected));
      ++count;
    }
  }
  if (count > 0 && accepted && selected >= 0) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so StampListControls will not write the id; it is
    // written here, before the save.
    SetStampId(context, list, selected);
    Send(list, CB_SETCURSEL, WPARAM(selected));
    StampSave(context, selected);
    Renumber(list);
  }
  for (WORD b : {kButtonChange, kButtonNewChar, kButtonNewImage, kButtonNewOverlay})
    if (HWND w = Window(PageControlById(context, page, b))) InvalidateRect(w, nullptr, TRUE);
  return 1;
}

LONG_PTR Delete(DriverContext *context, PageRecord *page) {
  ItemControl *list = PageControlById(context, page, kStampList);
  if (!list) return 1;
  const int selected = int(Send(list, CB_GETCURSEL));
  // No selection gives -1 and is refused here too.
  if (selected < kFixedStamps) {
    UiWarnBox(context, Owner(page), kMessageFixedStamp);
    return 1;
  }
  const ItemControl *overlay = PageControlById(context, page, kButtonNewOverlay);
  const bool overlayHidden = overlay && (overlay->CtlState & 0x3) == 1;
  const WORD question = overlayHidden ? kMessageDeleteStampNoOverlay : kMessageDeleteStamp;
  if (UiMessageBoxStyled(context, Owner(page), question, 0, MB_OKCANCEL) != IDOK) return 1;
  // The entry and the stored stamp go together at one position; with only one removed, later
  // entries would stand for their neighbours' stamps.
  Send(list, CB_DELETESTRING, WPARAM(selected));
  StampDeleteAt(context, selected);
  Renumber(list);
  int n = int(ItemGetOptionId(context, kItemWmId));
  // The id may now lie past the end: with 7 entries left, an id of 7 falls back to 0. An id still
  // in range is kept.
  if (n < 0 || n >= int(Send(list, CB_GETCOUNT))) n = 0;
  StampLoad(context, n);
  SetStampId(context, list, n);
  Send(list, CB_SETCURSEL, WPARAM(n));
  InvalidateRect(Window(list), nullptr, TRUE);
  // BM_SETCHECK sends no click notification, so the item and the box are cleared separately.
  ItemSetByOptionId(context, kItemWaterMarkOn, 0);
  if (ItemControl *check = PageControlById(context, page, kCheckWaterMark)) Send(check, BM_SETCHECK, BST_UNCHECKED);
  return 1;
}

// The stamp dialogs' start: a new stamp begins from the defaults with no
// name and the dialog's own font; a change shows its title.
void DialogInit(DriverContext *context, PageRecord *page) {
  // This copy supplies the low word to both blocks below, after the flags have been cleared.
  const DWORD mask = ChangeMaskGet(context);
  HWND dialog = Owner(page);
  if (mask & kMaskApplyDefault) {
    ChangeMaskClear(context, kMaskApplyDefault);
    if (ItemControl *button = PageControlById(context, page, WORD(mask & 0xFFFF)))
      CtlApplyNodeChange(context, page, button->Node, button->RefreshKind);
    for (WORD field : kClearedFields) ItemSetTextByControlId(context, field, u"");
    LOGFONTW lf{};
    HFONT font = dialog ? reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)) : nullptr;
    // WM_GETFONT gives null for a dialog in the system font; the font name item is then left
    // alone.
    if (font && GetObjectW(font, sizeof lf, &lf) == int(sizeof lf))
      ItemSetString(context, ItemFindDescriptor(context, kItemWmFontName), lf.lfFaceName);
  }
  if (ChangeMaskGet(context) & kMaskTitle) {
    ChangeMaskClear(context, kMaskTitle);
    WCHAR title[kNameChars] = {};
    if (ResGetString(context, mask & 0xFFFF, title, kNameChars, FALSE) > 0 && dialog) SetWindowTextW(dialog, title);
  }
  const WORD id = page->PageId;
  ItemSetByOptionId(context, kItemWmKind, id == kPageStampChar ? 1 : id == kPageStampImage ? 2 : 3);
}

}  // namespace

LONG_PTR StampListControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  // NewOrChange writes through context->work without a test of its own.
  if (!context || !context->work || !page) return 0;
  if (!control) {
    if (message == kControlInit && page->PageId != 1003) DialogInit(context, page);
    return 0;
  }
  if (page->PageId != 1003) return StampFontControls(context, page, control, message, wParam, lParam);
  const WORD id = control->ControlId;
  if (id == kStampList) {
    if (message == kControlInit) return ListInit(context, page, control);
    if (message != WM_COMMAND || HIWORD(wParam) != kSelectionChanged) return 0;
    const int selected = int(Send(control, CB_GETCURSEL));
    if (selected < 0) return 0;
    StampLoad(context, selected);
    SetStampId(context, control, selected);
    CtlTypeCommand(context, page, control, wParam, lParam);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (id) {
    case kCheckWaterMark: {
      const bool ticked = Send(control, BM_GETCHECK) == BST_CHECKED;
      const bool on = ItemGetOptionId(context, kItemWaterMarkOn) != 0;
      // The box and the item already agree, so there is nothing to switch.
      if (ticked == on) return 0;
      if (ticked) {
        ItemControl *list = PageControlById(context, page, kStampList);
        const int selected = list ? int(Send(list, CB_GETCURSEL)) : -1;
        if (selected >= 0) {
          // Ticking loads the selected stamp before the common handling runs; unticking loads
          // nothing.
          StampLoad(context, selected);
          SetStampId(context, list, selected);
        }
      }
      CtlTypeCommand(context, page, control, wParam, lParam);
      return 1;
    }
    case kButtonDefault:
      // The common command runs first, and the id is read only afterwards, so the stamp loaded is
      // the one the command left chosen.
      CtlTypeCommand(context, page, control, wParam, lParam);
      StampLoad(context, int(ItemGetOptionId(context, kItemWmId)));
      return 1;
    case kButtonChange:
    case kButtonNewChar:
    case kButtonNewImage:
    case kButtonNewOverlay: return NewOrChange(context, page, control);
    case kButtonDelete: return Delete(context, page);
    default: return 0;
  }
}
