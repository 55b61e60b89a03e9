// Text edits (types 61 and 62): the item's string shown in the edit and
// every keystroke stored back, cut to the bytes the item holds. A
// multi-line edit shows the two characters '\' 'n' of the stored text as a
// line break. The edits hold names, passwords and keys: the scratch texts
// are wiped before every handler returns and are never logged.
#include <string.h>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/typed_text.h"

namespace {

constexpr WORD kSummaryKind = 4;
constexpr DWORD kFileNameLimitFlag = 0x400000;
constexpr DWORD kKeepSpacesFlag = 0x800000;
constexpr WORD kFileNameChars = 260;
constexpr WORD kPasswordDisplay = 0x100;
constexpr int kTextChars = 1025;

// The item bound to the control when it lives in a storage area.
ItemRuntimeDescriptor *StoredItem(DriverContext *context, const ItemControl *control) {
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  return item && ItemArea(*item) != 0 ? item : nullptr;
}

bool MultiLine(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE) != 0; }

// Both conversions keep the length: two characters stand for two.
void StoredToShown(LPWSTR text) {
  for (; text[0] && text[1]; ++text)
    if (text[0] == u'\\' && text[1] == u'n') text[0] = u'\r', text[1] = u'\n', ++text;
}
void ShownToStored(LPWSTR text) {
  for (; text[0] && text[1]; ++text)
    if (text[0] == u'\r' && text[1] == u'\n') text[0] = u'\\', text[1] = u'n', ++text;
}

int TrimSpaces(LPWSTR text, int length) {
  int first = 0;
  while (first < length && text[first] == u' ') ++first;
  int last = length;
  while (last > first && text[last - 1] == u' ') --last;
  memmove(text, text + first, size_t(last - first) * sizeof(WCHAR));
  text[last - first] = 0;
  return last - first;
}

// The work area's scratch and one more text of its size, wiped on leaving.
struct Scratch {
  explicit Scratch(DriverContext *context) : shared(context->work->textBuffer) {}
  ~Scratch() {
    explicit_bzero(shared, kTextChars * sizeof(WCHAR));
    explicit_bzero(own, sizeof own);
  }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  WCHAR *shared;
  WCHAR own[kTextChars];
};

int ReadText(HWND window, LPWSTR text, int capacity) {
  text[0] = 0;
  const int length = GetWindowTextW(window, text, capacity);
  return length < 0 ? 0 : (length < capacity ? length : capacity - 1);
}

}  // namespace

LONG_PTR CtlTextEditInit(DriverContext *context, PageRecord *, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? static_cast<HWND>(control->Window) : nullptr;
  if (!window) return 0;
  if (const MdImString *record = CtlTextRecord(control)) {
    WORD limit = record->length;
    if (limit > kFileNameChars && (control->CtlFlags & kFileNameLimitFlag)) limit = kFileNameChars;
    SendMessageW(window, EM_LIMITTEXT, limit, 0);
    if ((record->flags & kPasswordDisplay) && SendMessageW(window, EM_GETPASSWORDCHAR, 0, 0) != u'*')
      SendMessageW(window, EM_SETPASSWORDCHAR, u'*', 0);
    return 0;
  }
  const DWORD size = ItemSize(*item);
  const DWORD chars = ItemTypeIsWide(ItemType(*item)) ? size / 2 : size;
  SendMessageW(window, EM_LIMITTEXT, chars ? chars - 1 : 0, 0);
  return 0;
}

LONG_PTR CtlTextEditRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  HWND window = item ? static_cast<HWND>(control->Window) : nullptr;
  if (!window || !context->work || CtlGetTypeData(control, kSummaryKind)) return 0;
  Scratch scratch(context);
  LPWSTR text = scratch.shared;
  if (ItemArea(*item) != 0) ItemGetString(context, item, text, kTextChars);
  else ReadText(window, text, kTextChars);
  text[kTextChars - 1] = 0;
  if (MultiLine(window)) StoredToShown(text);
  ReadText(window, scratch.own, kTextChars);
  if (lstrcmpW(text, scratch.own) != 0) SetWindowTextW(window, text);
  return 0;
}

LONG_PTR CtlTextEditCommand(DriverContext *context, PageRecord *, ItemControl *control, WPARAM wParam, LPARAM) {
  ItemRuntimeDescriptor *item = StoredItem(context, control);
  HWND window = item ? static_cast<HWND>(control->Window) : nullptr;
  const UINT code = HIWORD(DWORD(wParam));
  if (!window || !context->work || (code != EN_KILLFOCUS && code != EN_CHANGE && code != EN_UPDATE)) return 0;
  Scratch scratch(context);
  LPWSTR text = scratch.shared;
  if (code == EN_KILLFOCUS) {
    // The item's size plus one character at most, within the scratch.
    const DWORD wanted = ItemSize(*item) + 1;
    int length = ReadText(window, text, wanted < DWORD(kTextChars) ? int(wanted) : kTextChars);
    if (MultiLine(window)) ShownToStored(text);
    const int before = length;
    if (!(control->CtlFlags & kKeepSpacesFlag)) length = TrimSpaces(text, length);
    if (length != before) {
      ItemSetString(context, item, text);
      SetWindowTextW(window, text);
    }
    return 0;
  }
  ReadText(window, text, kTextChars);
  if (MultiLine(window)) ShownToStored(text);
  UiCutTextToItemBytes(text, ItemSize(*item));
  ItemGetString(context, item, scratch.own, kTextChars);
  scratch.own[kTextChars - 1] = 0;
  if (lstrcmpW(text, scratch.own) != 0) ItemSetString(context, item, text);
  return 1;
}
