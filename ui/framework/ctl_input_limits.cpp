// What edits and sliders refuse: characters a number or a text item cannot
// hold, a paste into a full text, arrow steps past a bound, and slider
// clicks that would push past an end.
#include <algorithm>
#include <cstring>

#include "model/hook_modules.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/codepage.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "ui/framework/ctl_window_proc.h"
#include "ui/framework/ctl_picture.h"
#include "ui/framework/ctl_scroll.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/free_size_module.h"

namespace {

// Decides whether an input may take effect on an edit or a slider, with one entry point for each
// kind: typed characters, pastes, arrow steps and slider presses. Text limits are counted in ANSI
// bytes against the item's size less one, while number limits come from the keyword's numeric
// record. Whether a minus sign is accepted depends on the mark UiNumericItemMark sets, so that
// mark has to surround the key filter. Slider presses are judged by the value as shown, which a
// hook can mirror.
constexpr WORD kTextEditType = 61;
constexpr WORD kNumberEditType = 63;
constexpr DWORD kUserLengthFlag = 0x80000000;
constexpr WORD kLettersAndDigitsOnly = 0x2;
constexpr DWORD kTextChars = 1025;

// The string keyword's record; null for other keywords.
const MdImString *TextDataOf(const ItemControl *control) {
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  if (!keyword || MdTypeForm(keyword->type) != MD_TYPE_STRING || !keyword->options) return nullptr;
  return MdPtr<const MdImString>(keyword->options);
}

bool Alphanumeric(UINT c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The edit's text without its selection, in ANSI bytes. The text passes
// through the context's scratch buffer, which is wiped after: it may be a
// password.
size_t AnsiLengthWithoutSelection(DriverContext *context, HWND edit, bool withoutSelection) {
  WCHAR *buffer = context->work->textBuffer;
  const int n = GetWindowTextW(edit, buffer, int(kTextChars));
  std::u16string text(buffer, size_t(std::max(n, 0)));
  std::memset(buffer, 0, sizeof(WCHAR) * kTextChars);
  if (withoutSelection) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // A typed character replaces the selection, so the selected part does not count. The end is
    // cut to the text that was read, because the edit can hold more than the buffer takes. With
    // "abcdef" and positions 2 to 4 selected, "abef" is measured.
    if (start < end && start < text.size()) text.erase(start, std::min<size_t>(end, text.size()) - start);
  }
  // Counted after the conversion, since one character can take two bytes in a double-byte code
  // page.
  const size_t bytes = plat::WideToAnsi(text).size();
  std::fill(text.begin(), text.end(), u'\0');
  return bytes;
}

bool TextCharSwallowed(DriverContext *context, ItemControl *control, UINT character) {
  const MdImString *data = TextDataOf(control);
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  if (!data || !item || !context->work) return false;
  // Backspace arrives as a character and is not alphanumeric, so it needs the exception here; the
  // next line then lets it through even when the text is full.
  if ((data->flags & kLettersAndDigitsOnly) && !Alphanumeric(character) && character != VK_BACK) return true;
  if (character == VK_BACK) return false;
  const size_t length = AnsiLengthWithoutSelection(context, static_cast<HWND>(control->Window), true);
  const char16_t one[2] = {char16_t(character), 0};
  const size_t bytes = plat::WideToAnsi(std::u16string_view(one, 1)).size();
  // One byte of the item is held back. A size of 9 gives room for 8: after 7 bytes a one-byte
  // character still fits, but a two-byte one makes 9 and is swallowed. The test for size 0 keeps
  // the unsigned subtraction from wrapping round to a huge room.
  const size_t room = ItemSize(*item) > 0 ? ItemSize(*item) - 1 : 0;
  return room < length + std::max<size_t>(bytes, 1);
}

}  // namespace

DWORD CtlNumericKeyFilter(DriverContext *context, UINT character) {
  // The whole code unit is compared: a character beyond ASCII whose low
  // byte looks like a digit is not one.
  if ((character >= '0' && character <= '9') || character == VK_BACK) return 1;
  // Just one decimal separator is accepted, chosen by language, so a comma and a point are never
  // both valid at once.
  const UINT separator = LanguageIdInList(context) ? ',' : '.';
  if (character == separator) return 1;
  return character == '-' && NumbersAllowNegative(context) ? 1 : 0;
}

bool CtlCharSwallowed(DriverContext *context, ItemControl *control, UINT character) {
  if (control->Type == kNumberEditType) {
    // The filter reads this mark through NumbersAllowNegative. Its answer is kept in a variable so
    // that the mark is cleared before returning and does not carry over to the next control.
    UiNumericItemMark(context, control);
    const DWORD accepted = CtlNumericKeyFilter(context, character);
    UiNumericItemClear(context);
    return !accepted;
  }
  return control->Type == kTextEditType && TextCharSwallowed(context, control, character);
}

bool CtlPasteRefused(DriverContext *context, ItemControl *control) {
  if (control->Type != kTextEditType || !TextDataOf(control) || !context->work) return false;
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  if (!item) return false;
  HWND edit = static_cast<HWND>(control->Window);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // A paste over a selection replaces text, so it is let through even when the item is full.
  if (start < end) return false;
  const size_t room = ItemSize(*item) > 0 ? ItemSize(*item) - 1 : 0;
  return AnsiLengthWithoutSelection(context, edit, false) >= room;
}

LRESULT CtlNumericStep(DriverContext *context, PageRecord *page, ItemControl *control, UINT key, bool *handled) {
  *handled = false;
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  const MdImNumeric *numeric = MdNumericOfNode(control->Node);
  if (!item || !numeric) return 0;
  *handled = true;
  // The cast through DWORD to LONG restores the sign of a stored 32-bit number. The sum is then
  // made in 64 bits, so a step next to the 32-bit limits cannot overflow before it is clamped.
  const long long value = LONG(DWORD(ItemReadOptionId(context, item)));
  LONG upper = numeric->maximum, lower = numeric->minimum;
  long long step = 1;
  if (control->CtlFlags & kUserLengthFlag) {
    // A length steps by one display unit, converted to the item's units, and its bounds are
    // replaced by those of the free size.
    step = ItemSetDisplayLength(context, 0, 1);
    FreeSizeValueRange(context, control, &upper, &lower);
  }
  long long next = key == VK_UP ? value + step : value - step;
  // A step past the bound lands on the bound: at 95 with a step of 10 and a maximum of 100, the
  // result is 100. Another press then returns without an event or a write, yet still counts as
  // handled.
  if (key == VK_UP && next > upper) {
    if (value == upper) return 0;
    next = upper;
  } else if (key == VK_DOWN && next < lower) {
    if (value == lower) return 0;
    next = lower;
  }
  // Hooks receive the new value before the item holds it.
  HookControlLengthEvent event{control, LONG(next)};
  HookBroadcastEvent(context, HOOK_EVT_CUSTOM_SIZE_55, &event);
  ItemWriteByOptionId(context, item, ULONG_PTR(DWORD(LONG(next))));
  PostMessageW(static_cast<HWND>(control->Window), WM_PAINT, 0, 0);
  PostMessageW(static_cast<HWND>(page->PageWindow), WM_PAINT, 0, 0);
  return 0;
}

bool CtlSliderShownValue(DriverContext *context, ItemControl *control, LONG *value, LONG *minimum, LONG *maximum) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  const MdImNumeric *numeric = MdNumericOfNode(control->Node);
  if (!item || !numeric) return false;
  *value = LONG(DWORD(ItemReadOptionId(context, item)));
  *minimum = numeric->minimum;
  *maximum = numeric->maximum;
  HookControlValueEvent reversed{control, 0};
  HookBroadcastEvent(context, HOOK_EVT_DENSITY_SCROLL, &reversed);
  // A nonzero answer means the bar runs backwards. On a range of 0 to 100 a stored 30 becomes 70.
  // The bounds are sorted first because clamp requires the lower one to come first; minimum and
  // maximum stay as the record gives them.
  if (reversed.value) {
    LONG low = 0, high = 0;
    SendMessageW(static_cast<HWND>(control->Window), SBM_GETRANGE, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    *value = std::clamp<LONG>(high - *value, std::min(low, high), std::max(low, high));
  }
  return true;
}

LRESULT CtlSliderGuard(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  if (CtlHidden(control) || CtlDisabled(control)) return 0;
  HWND window = static_cast<HWND>(control->Window);
  LONG value = 0, minimum = 0, maximum = 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The message carries client coordinates and the window rectangle is in screen coordinates, so
  // the point is converted before comparing.
  ClientToScreen(window, &p);
  RECT r{};
  GetWindowRect(window, &r);
  const bool inside = p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
  if (!inside || !CtlSliderShownValue(context, control, &value, &minimum, &maximum))
    return CtlDefault(control, window, message, wParam, lParam);
  const int arrow = UiArrowWidth();
  // Only the arrow at the end already reached is dead; the opposite arrow and the track still
  // work.
  if ((p.x <= r.left + arrow && value <= minimum) || (p.x >= r.right - arrow && value >= maximum)) return 0;
  TipHide(context, nullptr, static_cast<HWND>(page->PageWindow), 0, 0);
  // The handler may leave a window (the pressed button's overlay) in the
  // scratch record for as long as the scroll bar's own tracking runs.
  PageRecord scratch{};
  CtlSliderMessage(context, &scratch, control, WM_LBUTTONDOWN, wParam, lParam);
  // The scroll bar tracks the mouse inside this call and returns when the button is released, so
  // the overlay must not be destroyed any earlier.
  const LRESULT result = CtlDefault(control, window, message, wParam, lParam);
  if (scratch.PageWindow) DestroyWindow(static_cast<HWND>(scratch.PageWindow));
  return result;
}
