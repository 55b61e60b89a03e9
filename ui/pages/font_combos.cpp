// Font-name combos of the header/footer, character-stamp and copy-protect
// dialogs: the screen's TrueType families, the item's font chosen with a
// fallback to the default font and then the first family, and the DEFAULT
// buttons that put the default, or the administrator's locked font, back.
#include <cstring>

#include "data/model_tables.h"
#include "plat/codepage.h"
#include "plat/controls.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/font_subst.h"
#include "ui/pages/stamp_module.h"

namespace {

// Serves a font combo and its DEFAULT button in three dialogs through one shared handler that is
// given the control and item ids. Init fills the combo from a font enumeration and selects the
// stored face, a command on the combo stores the selection, and a command on the button puts
// another font in its place. A choice is kept twice, as an index in the combo's own item and as a
// face in the font-name item. The index holds only for the list as enumerated, so filling works it
// out again from the face.
constexpr WORD kPageMargin = 1024;
constexpr WORD kPageCopyProtect = 4017;

constexpr WORD kItemHeaderFooterFontName = 115;
constexpr WORD kItemCopyProtectFontName = 525;

constexpr WORD kComboMarginFont = 2647;
constexpr WORD kButtonMarginDefault = 2357;
constexpr WORD kComboCopyProtectFont = 2948;
constexpr WORD kButtonCopyProtectDefault = 2973;
constexpr WORD kMarginNumberEdits[] = {2352, 2355, 2396, 2605};

constexpr UINT kControlInit = 272;
constexpr WORD kNotifyFocusLost = 512;
constexpr WORD kNotifyTextChanged = 768;

constexpr int kFaceChars = 64;
// Stored font names: ANSI strings of 32 bytes.
constexpr int kStoredNameBytes = 32;

HWND Window(const ItemControl *control) { return control ? static_cast<HWND>(control->Window) : nullptr; }

// The entry whose text equals the name exactly; -1 when none does.
int FindExact(HWND combo, const char16_t *name) {
  const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so an entry of 64 or more characters is passed over; 63
    // and the terminator just fit.
    if (SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) >= kFaceChars) continue;
    char16_t text[kFaceChars] = {};
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    // The + 1 takes in the terminator: for "Arial" six characters are compared, so "Arial Black"
    // differs at the sixth. Case counts as well.
    if (std::char_traits<char16_t>::compare(text, name, std::char_traits<char16_t>::length(name) + 1) == 0) return i;
  }
  return -1;
}

// The buffer must hold kFaceChars characters; a bad index or too long an entry leaves it empty.
void EntryText(HWND combo, int index, char16_t *text) {
  text[0] = 0;
  if (index < 0 || SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(index), 0) >= kFaceChars) return;
  SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
}

// The choice item holds the combo index; the name item the face.
void Choose(DriverContext *context, ItemControl *combo, WORD fontNameItem, int index, const char16_t *name) {
  if (ItemRuntimeDescriptor *choice = ControlItem(context, combo)) ItemWriteValue(context, choice, ULONG_PTR(index));
  // CB_SETCURSEL sends no selection notification, so FontComboStore does not run because of it and
  // both items must be written here.
  SendMessageW(Window(combo), CB_SETCURSEL, WPARAM(index), 0);
  if (ItemRuntimeDescriptor *item = ItemFindDescriptor(context, fontNameItem)) ItemSetString(context, item, name);
}

// A font name as the locked defaults hold it.
void LockedName(DriverContext *context, WORD itemId, char16_t *name) {
  name[0] = 0;
  const ItemRuntimeDescriptor *item = ItemFindDescriptor(context, itemId);
  const BYTE *bytes = item ? ItemLockedAddress(context, item) : nullptr;
  if (!bytes) return;
  // A stored name may fill all 32 bytes without a terminator, so the scan stops there. Given an
  // explicit length, the conversion adds no terminator either; the line after it does, and a
  // failed or empty conversion gives an empty name.
  const int length = int(strnlen(reinterpret_cast<const char *>(bytes), kStoredNameBytes));
  const int chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char *>(bytes), length, name, kFaceChars - 1);
  name[chars > 0 ? chars : 0] = 0;
}

// A font combo and its DEFAULT button, shared by the three dialogs.
LONG_PTR FontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                      LPARAM lParam, WORD comboId, WORD buttonId, WORD fontNameItem) {
  if (control->ControlId == comboId) {
    if (message == kControlInit) {
      // The enumeration callback only adds entries and FontComboFill clears nothing, so a second
      // init would list the families twice without this.
      SendMessageW(Window(control), CB_RESETCONTENT, 0, 0);
      FontComboFill(context, page, control, fontNameItem);
      CtlTypeRefresh(context, page, control);
      return 1;
    }
    if (message == WM_COMMAND) {
      // The notification code is not looked at: whatever the combo reports, its current selection
      // is stored again.
      FontComboStore(context, page, control, fontNameItem);
      return 1;
    }
    return 0;
  }
  if (control->ControlId == buttonId && message == WM_COMMAND) {
    CtlTypeCommand(context, page, control, wParam, lParam);
    FontComboReset(context, page, control, fontNameItem, comboId);
    return 1;
  }
  return 0;
}

}  // namespace

// Appends the families to the combo, then settles the selection in three steps: the stored face,
// the default font, the first entry. The index item is rewritten in each case.
void FontComboFill(DriverContext *context, PageRecord *, ItemControl *combo, WORD fontNameItem) {
  HWND window = Window(combo);
  if (!context || !window) return;
  HWND desktop = GetDesktopWindow();
  if (HDC screen = GetDC(desktop)) {
    // The callback tells a combo from the TrueType list by the window's control id; a target other
    // than 2385 gets bare face names.
    FontEnumRecord record{context, window, {}};
    EnumFontFamiliesW(screen, nullptr, FontSubstEnumProc, reinterpret_cast<LONG_PTR>(&record));
    ReleaseDC(desktop, screen);
  }
  char16_t name[kFaceChars] = {};
  ItemGetString(context, ItemFindDescriptor(context, fontNameItem), name, kFaceChars);
  const int index = FindExact(window, name);
  if (index >= 0) {
    // The name item already holds this face, so only the index is brought up to date.
    if (ItemRuntimeDescriptor *choice = ControlItem(context, combo)) ItemWriteValue(context, choice, ULONG_PTR(index));
    SendMessageW(window, CB_SETCURSEL, WPARAM(index), 0);
    return;
  }
  WCHAR fallback[kFaceChars] = {};
  GetDefaultFontName(context, fallback);
  // GetDefaultFontName is not told the buffer's size; the forced terminator keeps the length scan
  // in FindExact inside the buffer.
  fallback[kFaceChars - 1] = 0;
  int chosen = FindExact(window, fallback);
  if (chosen < 0) {
    chosen = 0;
    // The entry's own text replaces the default name, so that the stored face matches what the
    // combo shows; with no entries it becomes empty.
    EntryText(window, 0, fallback);
  }
  Choose(context, combo, fontNameItem, chosen, fallback);
}

void FontComboStore(DriverContext *context, PageRecord *, ItemControl *combo, WORD fontNameItem) {
  HWND window = Window(combo);
  if (!context || !window) return;
  const int index = int(SendMessageW(window, CB_GETCURSEL, 0, 0));
  // CB_ERR means that nothing is selected; both items then keep the last choice.
  if (index < 0) return;
  char16_t name[kFaceChars];
  EntryText(window, index, name);
  Choose(context, combo, fontNameItem, index, name);
}

void FontComboReset(DriverContext *context, PageRecord *page, ItemControl *, WORD fontNameItem, WORD comboId) {
  // The control handed in is the button, so the combo is looked up by its id on the same page.
  ItemControl *combo = PageControlById(context, page, comboId);
  if (!context || !combo || !Window(combo)) return;
  const WORD pageId = page->PageId;
  WCHAR name[kFaceChars] = {};
  // The general lock is asked first: under it the two known pages take their own locked face and
  // other pages the default font. The header/footer lock counts only on page 1024, and only while
  // the general one is off.
  if (LockDefaultActive(context)) {
    if (pageId == kPageMargin) LockedName(context, kItemHeaderFooterFontName, name);
    else if (pageId == kPageCopyProtect) LockedName(context, kItemCopyProtectFontName, name);
    else GetDefaultFontName(context, name);
  } else if (pageId == kPageMargin && LockHeaderFooterActive(context)) {
    LockedName(context, kItemHeaderFooterFontName, name);
  } else {
    GetDefaultFontName(context, name);
  }
  name[kFaceChars - 1] = 0;
  const int index = FindExact(Window(combo), name);
  Choose(context, combo, fontNameItem, index < 0 ? 0 : index, name);
}

LONG_PTR MarginFontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                            WPARAM wParam, LPARAM lParam) {
  if (!context || !page || !control) return 0;
  for (WORD id : kMarginNumberEdits) {
    if (control->ControlId != id) continue;
    const WORD notification = HIWORD(wParam);
    // An edit of the list is settled here: its other messages answer 0 and do not reach
    // FontControls.
    if (message != WM_COMMAND || (notification != kNotifyFocusLost && notification != kNotifyTextChanged)) return 0;
    CtlTypeCommand(context, page, control, wParam, lParam);
    PageRefresh(context, page, 1);
    return 1;
  }
  return FontControls(context, page, control, message, wParam, lParam, kComboMarginFont, kButtonMarginDefault,
                      kItemHeaderFooterFontName);
}

LONG_PTR CopyProtectFontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                                 WPARAM wParam, LPARAM lParam) {
  if (!context || !page || !control) return 0;
  return FontControls(context, page, control, message, wParam, lParam, kComboCopyProtectFont,
                      kButtonCopyProtectDefault, kItemCopyProtectFontName);
}

LONG_PTR StampFontControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  constexpr WORD kComboStampFont = 2314, kButtonStampDefault = 2330, kItemStampFontName = 965;
  // FontControls reads the control without testing it, so null arguments have to be turned away
  // before the call.
  if (!context || !page || !control) return 0;
  return FontControls(context, page, control, message, wParam, lParam, kComboStampFont, kButtonStampDefault,
                      kItemStampFontName);
}
