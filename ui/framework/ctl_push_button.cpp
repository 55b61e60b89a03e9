// Push buttons drawn by the driver (types 21 and 24): their captions, the
// action of their keyword, the step buttons that move several number
// controls at once, and their window procedure.
#include <algorithm>
#include <string>

#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/button_captions.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_rules.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kStepKind = 5;
constexpr WORD kTwoLineKind = 9;
constexpr DWORD kLineChars = 1025;

std::u16string LoadString(DriverContext *context, WORD id) {
  WCHAR text[kLineChars];
  ResGetString(context, id, text, kLineChars, TRUE);
  return std::u16string(text);
}

}  // namespace

LONG_PTR CtlButtonInit(DriverContext *context, PageRecord *, ItemControl *control) {
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  ButtonCaptionLookup(context, control);
  const UiWorkArea *ui = UiWork(context);
  const WORD caption = ui ? ui->buttonCaptionId : 0;
  ButtonCaptionClear(context);
  // Without a row the template's text stays; 0xFFFF is loaded as any id.
  if (caption && window) SetWindowTextW(window, LoadString(context, caption).c_str());
  return 1;
}

LONG_PTR CtlTwoLineButtonInit(DriverContext *context, PageRecord *, ItemControl *control) {
  const auto *data = reinterpret_cast<const TwoLineTypeData *>(CtlGetTypeData(control, kTwoLineKind));
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  if (!data || !window) return 1;
  const std::u16string text =
      LoadString(context, data->firstStringId) + u" " + LoadString(context, data->secondStringId);
  SetWindowTextW(window, text.c_str());
  return 1;
}

LONG_PTR CtlButtonCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM, LPARAM) {
  const void *keyword = control ? control->Node : nullptr;
  // The keyword's action opens the dialog or sheet of the button, unless
  // one of its alerts spoke first.
  if (keyword && CtlCheckNode(context, page, keyword) == 0)
    CtlApplyNodeChange(context, page, keyword, control->RefreshKind);
  // A button of no setting sends its row's command to the modules.
  else if (!keyword && control && control->RefreshKind)
    UiRefreshKind(context, control->RefreshKind);
  return 1;
}

void CtlStepButtonsApply(DriverContext *context, PageRecord *page, ItemControl *control) {
  const auto *data = reinterpret_cast<const StepTypeData *>(CtlGetTypeData(control, kStepKind));
  if (!data || !data->rows) return;
  for (WORD i = 0; i < data->count; ++i) {
    const StepRow &row = data->rows[i];
    const ItemControl *target = GroupFindOptionByKey(context, page, row.controlId);
    const ItemRuntimeDescriptor *item = target ? ControlItem(context, target) : nullptr;
    const MdImNumeric *numeric = target ? MdNumericOfNode(target->Node) : nullptr;
    if (!item || !numeric) continue;
    // Numbers are kept as 32-bit patterns; the sum is taken wide so that
    // no step wraps round.
    long long value = LONG(DWORD(ItemReadOptionId(context, item))) + (long long)row.step;
    value = std::min<long long>(value, numeric->maximum);
    value = std::max<long long>(value, numeric->minimum);
    ItemSetByControl(context, target, ULONG_PTR(DWORD(LONG(value))));
  }
}

LRESULT CtlButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!GetWindowLongPtrW(window, GWLP_USERDATA)) return 0;
  return CtlWindowProc(window, message, wParam, lParam);
}
