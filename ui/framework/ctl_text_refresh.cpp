// The refresh of text controls and push buttons, which print the setting
// into the control's text, and of icon controls.
#include "data/model_tables.h"
#include "model/model_image.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_format.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"

namespace {

// The formatted text of one control, terminator included.
constexpr DWORD kRefreshTextChars = 1025;

const MdImKeyword *KeywordOf(const ItemControl *control) {
  return control ? static_cast<const MdImKeyword *>(control->Node) : nullptr;
}

ULONG_PTR OptionIdOf(DriverContext *context, const ItemControl *control) {
  const ItemRuntimeDescriptor *item = ControlItem(context, control);
  return item ? ItemReadOptionId(context, item) : 0;
}

}  // namespace

LONG_PTR CtlTextRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  const MdImKeyword *keyword = KeywordOf(control);
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!keyword || !window) return 0;
  // The option strings are texts of the language library: the value goes
  // in as data, through the formatter that fills only one number.
  const LONG value = LONG(OptionIdOf(context, control));
  const UiFormatArgs args{nullptr, &value, 1};
  WCHAR text[kRefreshTextChars];
  WCHAR shown[kRefreshTextChars];
  bool any = false;
  WORD id = 0;
  for (const void *o = CtlNextShownOption(context, keyword, nullptr, &id); o;
       o = CtlNextShownOption(context, keyword, o, &id)) {
    if (ResGetString(context, id, text, kRefreshTextChars, TRUE) <= 0 || !text[0]) continue;
    UiFormatText(text, args, shown, kRefreshTextChars);
    any = true;
  }
  // The last shown option with a string decides the text.
  if (any) SetWindowTextW(window, shown);
  return 0;
}

LONG_PTR CtlIconRefresh(DriverContext *context, PageRecord *, ItemControl *control) {
  const MdImKeyword *keyword = KeywordOf(control);
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!keyword || !keyword->options) return 0;
  const bool pickOne = (keyword->type & 0xFF) == kKeywordPickOne;
  const bool currentOnly = pickOne && control->BuddyId == 0;
  const WORD current = currentOnly ? WORD(OptionIdOf(context, control)) : 0;
  WORD id = 0;
  for (const void *o = CtlNextShownOption(context, keyword, nullptr, &id); o;
       o = CtlNextShownOption(context, keyword, o, &id)) {
    if (currentOnly && id != current) continue;
    UiShowIconInWindow(context, window, id);
    if (pickOne) break;
  }
  return 0;
}
