// The context help of a control: its topic in HTML-help mode, else the
// help file's popup for the control (the page for a group box).
#include "data/model_tables.h"
#include "plat/dialog.h"
#include "settings/driver_context.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_services.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_environment.h"
#include "ui/pages/feature_services.h"

namespace {

constexpr WORD kTypeGroupBox = 4;

}  // namespace

void ContextHelpShow(HWND page, HWND target, UINT message) {
  if (!page || !target) return;
  auto *context = reinterpret_cast<DriverContext *>(GetWindowLongPtrW(page, DWLP_USER));
  if (!context) return;
  PageRecord *record = CtlFindPageByHwnd(context, page);
  ItemControl *control = record ? CtlFindByHwnd(context, record, target) : nullptr;
  if (!control || !IsWindowVisible(target)) return;

  // {control id, help id} and the closing zero pair.
  const DWORD helpArray[4] = {control->ControlId, control->HelpId, 0, 0};
  if (UiModelFlag0(context)) {
    if (LPCWSTR topic = HelpTopicFind(control->HelpId)) UiHtmlHelp(target, topic, 0, 0);
    return;
  }
  UINT command = HELP_WM_HELP;
  HWND shownFor = target;
  if (message != WM_HELP) {
    command = HELP_CONTEXTMENU;
    if (control->Type == kTypeGroupBox) shownFor = page;
  }
  WinHelpW(shownFor, UiHelpFilePath(context), command, reinterpret_cast<ULONG_PTR>(helpArray));
}
