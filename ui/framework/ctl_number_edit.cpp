// Number edits (type 63): the item's number shown with its decimals and
// unit, every keystroke stored back, the rules run when the edit loses the
// focus. A length control keeps 1/1200 inch in its item and shows tenths of
// a millimetre or hundredths of an inch.
#include <cstdint>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/controls.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/typed_text.h"

namespace {

// Keeps a number edit and its item in step, in both directions. The refresh writes the item's
// value into the edit, the change notification parses the text and stores it, and losing the focus
// settles the final value and runs the rules. For lengths there are two scales, display units in
// the text and finer units in the item, so comparisons are often made on the displayed form to
// keep rounding from altering a stored value. Hooks can supply another value at several points.
// The text passes through the context's shared buffer.
constexpr DWORD kLengthFlag = 0x80000000;
constexpr WORD kHiddenMask = 0x3;
constexpr WORD kDefaultTypingLimit = 6;
constexpr int kUnitChars = 16;
constexpr int kTextChars = 1025;
// The text compared on leaving the edit, and the one the refresh writes.
constexpr int kLeaveChars = 33;
constexpr int kShownChars = kFixedPointChars + kUnitChars;
// Integer parts a length may have, so that it still converts in 32 bits.
constexpr LONG kMillimetreIntegerLimit = 45454046;
// 1789569 times 1200 is 2147482800, just inside 32 bits; one inch more would overflow.
constexpr LONG kInchIntegerLimit = 1789569;
constexpr WORD kItemDisplayUnit = 171;  // qdmDspUnit
constexpr WORD kUserSizePage = 1017, kUserSizeInputPage = 1041;

enum : DWORD {
  kEventShownValue = 38,
  kEventTypedValue = 39,
  kEventCompareValue = 40,
  kEventStoredValue = 41,
  kEventInchCompare = 51,
};

// Negative numbers are allowed while one of the signed items is handled.
struct NegativeSwitch {
  // The constructor sets the mark and the destructor clears it, so every early return of a caller
  // clears it too. Copying is ruled out because each copy would clear the mark again.
  NegativeSwitch(DriverContext *context, const ItemControl *control) : context(context) {
    UiNumericItemMark(context, control);
  }
  ~NegativeSwitch() { UiNumericItemClear(context); }
  NegativeSwitch(const NegativeSwitch &) = delete;
  NegativeSwitch &operator=(const NegativeSwitch &) = delete;
  DriverContext *context;
};

bool IsLength(const ItemControl *control) { return (control->CtlFlags & kLengthFlag) != 0; }
// The number of display units in one shown unit: 21.0 mm is 210, and 8.27 inches is 827.
DWORD LengthScale(DriverContext *context) { return IsDisplayUnitMillimetre(context) ? 10 : 100; }
DWORD NumberScale(const MdImNumeric *record) { return record ? WORD(record->n5) : 0; }
LONG ValueOf(DriverContext *context, const ItemRuntimeDescriptor *item) {
  return LONG(DWORD(ItemReadOptionId(context, item)));
}
void Write(DriverContext *context, ItemRuntimeDescriptor *item, LONG value) {
  ItemWriteByOptionId(context, item, ULONG_PTR(DWORD(value)));
}

// The value a text stands for, in the item's units.
LONG TypedValue(DriverContext *context, const ItemControl *control, const MdImNumeric *record, LPCWSTR text) {
  // Two conversions for a length: 25.4 mm is parsed as 254 tenths, which become 1200 item units.
  // Other numbers are stored just as parsed with the record's scale.
  if (IsLength(control)) return ItemSetDisplayLength(context, 0, UiParseNumber(text, LengthScale(context), context));
  return UiParseNumber(text, NumberScale(record), context);
}

LONGLONG AskHooks(DriverContext *context, DWORD code, const ItemControl *control) {
  // The value starts at 0 and callers take 0 as no answer, so a hook cannot answer with zero
  // itself.
  HookControlValueEvent event{control, 0};
  HookBroadcastEvent(context, code, &event);
  return event.value;
}

void ReportStored(DriverContext *context, const ItemControl *control, LONG length) {
  HookControlLengthEvent event{control, length};
  HookBroadcastEvent(context, kEventStoredValue, &event);
}

int UnitText(DriverContext *context, const MdImNumeric *record, LPWSTR text, int capacity) {
  text[0] = 0;
  if (!record || !record->unit) return 0;
  ResGetString(context, WORD(record->unit), text, DWORD(capacity), TRUE);
  // Ends the text even when the string fills the buffer; lstrlenW in the next line depends on it.
  text[capacity - 1] = 0;
  return lstrlenW(text);
}

int ReadText(HWND window, LPWSTR text, int capacity) {
  text[0] = 0;
  const int length = GetWindowTextW(window, text, capacity);
  return length < 0 ? 0 : (length < capacity ? length : capacity - 1);
}

// The text of a value: a length in display units, kept inside the
// display limits while the value is inside its own range; the unit after.
void ShownText(DriverContext *context, const ItemControl *control, const MdImNumeric *record, LONG value,
               LPWSTR text, int capacity) {
  WCHAR number[kFixedPointChars] = {};
  if (IsLength(control)) {
    LONG shown = ItemGetDisplayLength(context, 0, value);
    LONG low = 0, high = 0;
    if (record && SizeControlDisplayLimits(context, control, &low, &high)) {
      // Rounding can put a value at its bound one display unit outside the limits: if the maximum
      // converts to 3000 and the limit is 2999, 2999 is shown. A value really outside its range is
      // left as it is, so the edit does not hide it.
      if (value <= record->maximum && shown > high) shown = high;
      if (value >= record->minimum && shown < low) shown = low;
    }
    FormatFixedPoint(number, LengthScale(context), shown, context);
  } else {
    FormatFixedPoint(number, NumberScale(record), value, context);
  }
  WCHAR unit[kUnitChars];
  UnitText(context, record, unit, kUnitChars);
  text[0] = 0;
  lstrcpynW(text, number, capacity);
  const int used = lstrlenW(text);
  // lstrcpynW counts the terminator, so the unit gets the rest of the buffer and is cut if it is
  // too long. With 5 of 33 characters used, 28 remain, including the terminator.
  if (used < capacity - 1) lstrcpynW(text + used, unit, capacity - used);
}

bool EndsWith(LPCWSTR text, int length, LPCWSTR tail, int tailLength) {
  // An empty unit never matches, otherwise every text would seem to end with it.
  return tailLength > 0 && length >= tailLength && lstrcmpW(text + length - tailLength, tail) == 0;
}

// Lengths typed beyond what converts, or beyond the item's own type.
bool LengthRefused(DriverContext *context, const ItemRuntimeDescriptor *item, LPCWSTR text) {
  // Scale 0 yields the integer part alone. Testing it first keeps the scaled parse below within 32
  // bits.
  const LONG integer = UiParseNumber(text, 0, context);
  const LONG limit = IsDisplayUnitMillimetre(context) ? kMillimetreIntegerLimit : kInchIntegerLimit;
  if (integer > limit || integer < -limit) return true;
  // The integer part alone lets decimals carry an inch length past 32 bits.
  const LONG display = UiParseNumber(text, LengthScale(context), context);
  const LONG largest =
      DisplayLimitMaximum(IsDisplayUnitMillimetre(context) ? UNIT_TENTH_MM : UNIT_HUNDREDTH_INCH, INT32_MAX);
  // Catches what the decimals add: 1789569.99 inches passes the integer test, but its 178956999
  // hundredths times 12 make 2147483988, more than 32 bits hold.
  if (display > largest || display < -largest) return true;
  const LONG typed = ItemSetDisplayLength(context, 0, display);
  const uint32_t type = ItemType(*item);
  // Typed inches are in steps of 12 item units, so a signed 16-bit item takes 27.30 inches as
  // 32760 and refuses 27.31, which would be 32772.
  if (type == kItemTypeI16 && typed > 32767) return true;
  if (type == kItemTypeU16 && typed > 65535) return true;
  return typed < 0 && !NumbersAllowNegative(context);
}

// Whether a number fits the item's own type; a wider one would be stored
// cut to the item's bytes.
bool FitsItem(const ItemRuntimeDescriptor *item, LONG value) {
  // For example, 300 in an unsigned 8-bit item would be stored as 44. Types not listed take the
  // full 32-bit value.
  switch (ItemType(*item)) {
    case kItemTypeI8: return value >= INT8_MIN && value <= INT8_MAX;
    case kItemTypeU8: return value >= 0 && value <= UINT8_MAX;
    case kItemTypeI16: return value >= INT16_MIN && value <= INT16_MAX;
    case kItemTypeU16: return value >= 0 && value <= UINT16_MAX;
    default: return true;
  }
}

}  // namespace

LONG_PTR CtlNumberEditInit(DriverContext *context, PageRecord *, ItemControl *control) {
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!window) return 0;
  NegativeSwitch negative(context, control);
  const MdImNumeric *record = MdNumericOfNode(control->Node);
  WCHAR unit[kUnitChars];
  const int unitLength = UnitText(context, record, unit, kUnitChars);
  const WORD typing = record ? WORD(record->n1) : kDefaultTypingLimit;
  // The unit is part of the edit's text, so its length is added to the typing limit; 6 digits with
  // a unit of 3 characters need 9.
  SendMessageW(window, EM_LIMITTEXT, WPARAM(typing) + WPARAM(unitLength), 0);
  return 0;
}

LONG_PTR CtlNumberEditRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? static_cast<HWND>(control->Window) : nullptr;
  if (!window || !context->work) return 0;
  NegativeSwitch negative(context, control);
  const MdImNumeric *record = MdNumericOfNode(control->Node);
  const bool length = IsLength(control);
  LPWSTR text = context->work->textBuffer;
  int textLength = ReadText(window, text, kTextChars);
  // A new display unit rewrites the edit in that unit.
  if (length && (ItemChangeMarks(context, ItemFindDescriptor(context, kItemDisplayUnit)) & 1)) text[0] = 0, textLength = 0;
  const LONG typed = TypedValue(context, control, record, text);
  const LONGLONG answer = AskHooks(context, kEventShownValue, control);
  // The hook answers in display units, so its value is converted before it is compared with the
  // typed one.
  LONG current = answer ? ItemSetDisplayLength(context, 0, LONG(answer)) : ValueOf(context, item);
  bool same = false;
  // One hundredth of an inch covers 12 item units. An item of 1205 shows as 1.00, which parses
  // back to 1200, so comparing item units would report a difference the user cannot see. When a
  // hook asks for it, the displayed values are compared instead.
  if (length && !IsDisplayUnitMillimetre(context) && AskHooks(context, kEventInchCompare, control))
    same = UiParseNumber(text, 100, context) == ItemGetDisplayLength(context, 0, ValueOf(context, item));
  const bool focused = GetFocus() == window;
  const bool marked = (ItemChangeMarks(context, item) & 1) != 0;
  // While the edit has the focus, it is rewritten only when its text stands for another value, so
  // half-typed input is not disturbed. Without the focus, an empty text or a changed item is
  // reason enough.
  if (!((textLength == 0 && !focused) || (marked && !focused) || (current != typed && !same))) return 0;
  // Stored lengths are brought into range just when the edit is being filled from empty and is not
  // hidden, not while the user is typing. The value is then read again, unless a hook has supplied
  // the one to show.
  if (length && record && textLength == 0 && !(control->CtlState & kHiddenMask)) {
    const LONG value = ValueOf(context, item);
    if (value > record->maximum) Write(context, item, record->maximum);
    else if (value < record->minimum) Write(context, item, record->minimum);
    if (!answer) current = ValueOf(context, item);
  }
  WCHAR shown[kShownChars];
  ShownText(context, control, record, current, shown, kShownChars);
  // Setting the same text again would move the caret and raise another change notification.
  if (lstrcmpW(shown, text) != 0) SetWindowTextW(window, shown);
  return 0;
}

LONG_PTR CtlNumberEditCommand(DriverContext *context, PageRecord *, ItemControl *control, WPARAM wParam, LPARAM) {
  if (!control || (control->CtlState & kHiddenMask)) return 0;
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = static_cast<HWND>(control->Window);
  if (!window || !context || !context->work) return 0;
  NegativeSwitch negative(context, control);
  const MdImNumeric *record = MdNumericOfNode(control->Node);
  LPWSTR text = context->work->textBuffer;
  const UINT code = HIWORD(DWORD(wParam));
  if (code == EN_UPDATE && record) {
    const int textLength = ReadText(window, text, kTextChars);
    WCHAR unit[kUnitChars];
    const int unitLength = UnitText(context, record, unit, kUnitChars);
    const bool withUnit = EndsWith(text, textLength, unit, unitLength);
    // The limit follows the unit: with 6 characters allowed and a unit of 3, it is 9 while the
    // unit is there and 6 once the user has deleted it.
    SendMessageW(window, EM_LIMITTEXT, WPARAM(WORD(record->n1)) + WPARAM(withUnit ? unitLength : 0), 0);
    return 0;
  }
  if (code != EN_CHANGE || !item || !ItemTypeIsInteger(ItemType(*item))) return 0;
  ReadText(window, text, kTextChars);
  const LONG value = ValueOf(context, item);
  LONG asTyped;
  if (IsLength(control)) {
    if (LengthRefused(context, item, text)) {
      // Posted, so the backspace is handled after this notification has returned; the shortened
      // text then comes back through EN_CHANGE and is tested again.
      PostMessageW(window, WM_CHAR, 8, 0);  // the keystroke is taken back
      return 0;
    }
    asTyped = UiParseNumber(text, LengthScale(context), context);
    // Compared in display units, so an item of 1205 shown as 1.00 inch is not overwritten with
    // 1200 merely because its text was read.
    if (asTyped == ItemGetDisplayLength(context, 0, value)) return 0;
  } else {
    asTyped = UiParseNumber(text, NumberScale(record), context);
    if (!FitsItem(item, asTyped)) {
      PostMessageW(window, WM_CHAR, 8, 0);
      return 0;
    }
  }
  const LONG typed = TypedValue(context, control, record, text);
  if (typed == value) return 0;
  // The hook is given the number as typed, in display units for a length, while the item receives
  // the converted value.
  HookControlValueEvent event{control, asTyped};
  HookBroadcastEvent(context, kEventTypedValue, &event);
  Write(context, item, typed);
  return 1;
}

LONG_PTR CtlNumberEditMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM,
                              LPARAM) {
  if (message != WM_KILLFOCUS) return 0;
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? static_cast<HWND>(control->Window) : nullptr;
  if (!window || !context->work) return 0;
  NegativeSwitch negative(context, control);
  const MdImNumeric *record = MdNumericOfNode(control->Node);
  const bool length = IsLength(control);
  const LONG value = ValueOf(context, item);
  LONG leaving = value;
  if (record) {
    LPWSTR text = context->work->textBuffer;
    ReadText(window, text, kTextChars);
    if (length) {
      WCHAR shown[kLeaveChars];
      ShownText(context, control, record, value, shown, kLeaveChars);
      // A text equal to what the stored value would show means nothing was edited, so the exact
      // value is kept. Parsing it would round the value to a whole display unit.
      if (lstrcmpW(text, shown) != 0) leaving = TypedValue(context, control, record, text);
    } else {
      leaving = TypedValue(context, control, record, text);
    }
  }
  const LONGLONG answer = AskHooks(context, kEventCompareValue, control);
  // With a hook's answer, the comparison is against that value, so the item can be written even if
  // it already equals the typed number.
  const LONG compare = answer ? ItemSetDisplayLength(context, 0, LONG(answer)) : value;
  if (leaving != compare) {
    if (answer) ReportStored(context, control, leaving);
    Write(context, item, leaving);
  }
  // Runs even when nothing was written here, because the keystrokes were already stored by the
  // change notification without running the rules.
  CtlOnValueChange(context, page, control, 0, 0);
  LONG low = 0, high = 0;
  if (length && page && (page->PageId == kUserSizePage || page->PageId == kUserSizeInputPage) &&
      SizeControlDisplayLimits(context, control, &low, &high)) {
    // Read again because the rules may have changed the item. The limits are in display units, so
    // the nearer one is converted back before it is reported and stored.
    const LONG shown = ItemGetDisplayLength(context, 0, ValueOf(context, item));
    if (shown < low || shown > high) {
      const LONG limit = ItemSetDisplayLength(context, 0, shown < low ? low : high);
      ReportStored(context, control, limit);
      Write(context, item, limit);
    }
  }
  InvalidateRect(window, nullptr, TRUE);
  return 1;
}
