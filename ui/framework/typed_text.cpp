/*
 * Decides what an edit accepts and turns its text into a stored value. Number edits pass each key
 * through CtlNumericKeyFilter, and UiParseNumber later reads the whole text as a scaled integer.
 * Text edits go through a key or paste filter that fetches text and selection from the window,
 * then leaves the decision to a function working on plain arguments. Text limits are counted in
 * ANSI bytes by UiAnsiBytes, with one byte of the item kept back. The window filters share the
 * context's text buffer and wipe it before they return.
 */
#include "ui/framework/typed_text.h"

#include <string.h>

#include <cstdint>

#include "data/model_tables.h"
#include "model/model_image.h"
#include "plat/codepage.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "ui/framework/item_controls.h"

namespace {

constexpr WCHAR kBackspace = 8;
constexpr uint16_t kStringKeywordType = 0x10;
constexpr uint16_t kLettersDigitsClass = 0x2;
// Passed to GetWindowTextW as the buffer size, terminator included, so textBuffer must hold at
// least this many characters.
constexpr DWORD kTextChars = 1025;
// Magnitudes are kept one past the largest positive value so that the
// smallest negative one is reached exactly.
constexpr uint64_t kMagnitudeLimit = uint64_t(INT32_MAX) + 1;

// Digits of other scripts are refused, which keeps the subtraction in AddDigit within 0 to 9.
bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool IsLetterOrDigit(WCHAR c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

WCHAR DecimalSeparator(DriverContext *context) { return LanguageIdInList(context) ? u',' : u'.'; }

// Clamping after every digit keeps the next multiplication by ten far inside 64 bits, however long
// the typed number is.
uint64_t AddDigit(uint64_t magnitude, WCHAR digit) {
  magnitude = magnitude * 10 + uint64_t(digit - u'0');
  return magnitude > kMagnitudeLimit ? kMagnitudeLimit : magnitude;
}

// The code units of the character at a terminated text's position (a
// surrogate pair is one character).
int CharacterUnits(LPCWSTR text, int at) {
  const WCHAR c = text[at];
  // Looking one unit ahead stays inside the text: a high surrogate is not the terminator, so the
  // next unit is at worst the terminator itself.
  return c >= 0xD800 && c <= 0xDBFF && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF ? 2 : 1;
}

}  // namespace

const MdImString *CtlTextRecord(const ItemControl *control) {
  const auto *keyword = control ? static_cast<const MdImKeyword *>(control->Node) : nullptr;
  // Only the low byte of the type names the kind of keyword. The options may be read as a string
  // record only once that kind has matched.
  if (!keyword || (keyword->type & 0xFF) != kStringKeywordType || !keyword->options) return nullptr;
  return MdPtr<const MdImString>(keyword->options);
}

LONG UiParseNumber(LPCWSTR text, DWORD scale, DriverContext *context) {
  if (!text) return 0;
  int decimals = 0;
  // Scale 100 is divided to 10 and then to 1, which gives two decimals; 0 and 1 skip the loop.
  for (DWORD s = scale; s > 1; s /= 10) ++decimals;
  const WCHAR separator = DecimalSeparator(context);
  bool negative = false;
  const WCHAR *p = text;
  // A '-' anywhere before the first digit counts, even with other characters between them.
  for (; *p && !IsDigit(*p); ++p)
    if (*p == u'-') negative = true;
  if (!*p) return 0;
  uint64_t magnitude = 0;
  for (; IsDigit(*p); ++p) magnitude = AddDigit(magnitude, *p);
  int given = 0;
  // With scale 100 and '.' as separator, "12.345" reads 12, then 3 and 4, giving 1234; the 5 stays
  // unread. "7" has no decimals and is filled up to 700.
  if (*p == separator)
    for (++p; given < decimals && IsDigit(*p); ++p, ++given) magnitude = AddDigit(magnitude, *p);
  for (; given < decimals; ++given) magnitude = AddDigit(magnitude, u'0');
  // INT32_MIN is returned by name because its magnitude does not fit a LONG; smaller magnitudes
  // can be cast and negated.
  if (negative) return magnitude >= kMagnitudeLimit ? INT32_MIN : -LONG(magnitude);
  return magnitude >= kMagnitudeLimit ? INT32_MAX : LONG(magnitude);
}

// Judges the character alone, without regard to its position or to what the edit already holds.
int CtlNumericKeyFilter(DriverContext *context, WCHAR character) {
  if (IsDigit(character) || character == kBackspace) return 1;
  if (character == DecimalSeparator(context)) return 1;
  return character == u'-' && NumbersAllowNegative(context) ? 1 : 0;
}

DWORD UiAnsiBytes(LPCWSTR text, int length) {
  if (!text || length <= 0) return 0;
  // With no output buffer the call only reports the size needed. The explicit length leaves the
  // terminator out of the count; a length of -1 would include it, hence the check above.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  return bytes > 0 ? DWORD(bytes) : 0;
}

// Measures the text as it would be after the key: what lies outside the selection plus the new
// character. With itemBytes 9 the room is 8; eight one-byte characters with two selected leave 6,
// so another one-byte character makes 7 and is taken.
int CtlTextKeyAccepts(LPCWSTR text, int selStart, int selEnd, WCHAR character, DWORD itemBytes,
                      BOOL lettersDigitsOnly) {
  if (character == kBackspace) return 1;
  if (lettersDigitsOnly && !IsLetterOrDigit(character)) return 0;
  int length = 0;
  while (text && text[length]) ++length;
  // The selection may arrive reversed or beyond the text; it is ordered and then clamped so that
  // both kept parts have valid lengths.
  int a = selStart < selEnd ? selStart : selEnd, b = selStart < selEnd ? selEnd : selStart;
  a = a < 0 ? 0 : (a > length ? length : a);
  b = b < 0 ? 0 : (b > length ? length : b);
  const uint64_t kept = uint64_t(UiAnsiBytes(text, a)) + UiAnsiBytes(text ? text + b : nullptr, length - b);
  const DWORD own = UiAnsiBytes(&character, 1);
  // An item size of 0 means no room; subtracting from it would wrap to a huge unsigned limit.
  const uint64_t room = itemBytes ? itemBytes - 1 : 0;
  return kept + own <= room ? 1 : 0;
}

int CtlTextKeyFilter(DriverContext *context, const ItemControl *control, WCHAR character) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  const MdImString *record = CtlTextRecord(control);
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  // Without an item, a string record, a window and a work area there is no limit to apply, so the
  // key is let through.
  if (!item || !record || !window || !context->work) return 1;
  const BOOL lettersDigits = (record->charClass & kLettersDigitsClass) ? TRUE : FALSE;
  // These two answers do not depend on the text, so they are given before the buffer is filled.
  if (character == kBackspace) return 1;
  if (lettersDigits && !IsLetterOrDigit(character)) return 0;
  // Any earlier content of this shared buffer is lost here, so callers must not keep text in it
  // across the call.
  WCHAR *text = context->work->textBuffer;
  GetWindowTextW(window, text, int(kTextChars));
  DWORD start = 0, end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int accepted = CtlTextKeyAccepts(text, int(start), int(end), character, ItemSize(*item), lettersDigits);
  // The scratch may hold a password or a key.
  explicit_bzero(text, sizeof(context->work->textBuffer));
  return accepted;
}

// Only the room left in the present text is tested; the length of the pasted text plays no part.
int CtlTextPasteAccepts(LPCWSTR text, int selStart, int selEnd, DWORD itemBytes) {
  // Expects start not above end, the order EM_GETSEL reports; equal positions mean a bare caret.
  if (selStart < selEnd) return 1;
  int length = 0;
  while (text && text[length]) ++length;
  // An item size of 0 or 1 leaves no room, so even an empty text refuses the paste.
  return UiAnsiBytes(text, length) >= (itemBytes ? itemBytes - 1 : 0) ? 0 : 1;
}

int CtlTextPasteAllowed(DriverContext *context, const ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!item || !CtlTextRecord(control) || !window || !context->work) return 1;
  DWORD start = 0, end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  WCHAR *text = context->work->textBuffer;
  GetWindowTextW(window, text, int(kTextChars));
  const int accepted = CtlTextPasteAccepts(text, int(start), int(end), ItemSize(*item));
  explicit_bzero(text, sizeof(context->work->textBuffer));
  return accepted;
}

// Walks whole characters and stops at the first that does not fit, without trying shorter ones
// after it. With itemBytes 6 the room is 5: two double-byte characters use 4, and a third would
// make 6.
int UiCutTextToItemBytes(LPWSTR text, DWORD itemBytes) {
  if (!text) return 0;
  const uint64_t room = itemBytes ? itemBytes - 1 : 0;
  uint64_t used = 0;
  int at = 0;
  while (text[at]) {
    // A surrogate pair is measured and passed as one step, so the cut cannot fall between its
    // halves.
    const int units = CharacterUnits(text, at);
    // A character the conversion drops still takes its place.
    DWORD bytes = UiAnsiBytes(text + at, units);
    if (bytes == 0) bytes = 1;
    if (used + bytes > room) break;
    used += bytes;
    at += units;
  }
  // The index is at most that of the old terminator, so this write never lengthens the text.
  text[at] = 0;
  return at;
}
