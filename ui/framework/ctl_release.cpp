// Activation on release (the left button, or the space bar on a step
// button): the printer pictures choose the tray under the pointer; other
// controls pass the activation to their partner.
#include "data/ui_page_tables.h"
#include "data/vocabulary_binding.h"
#include "model/feature_switches.h"
#include "plat/propsheet.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_window_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kPictureType = 2;
constexpr WORD kIconType = 3;
constexpr WORD kCheckListType = 49;
constexpr WORD kSliderType = 84;
constexpr WORD kFeatureTrayLock = 2;
constexpr WORD kItemDefaultSource = 13;
constexpr WORD kItemLockedSource = 1233;  // wdmLock001Info
constexpr WORD kItemTrayLock = 10419;     // qdmLock000InfoBitTray

// Both states rule a control out, so the searches below skip hidden members as well as disabled
// ones.
bool Usable(const ItemControl *c) { return !CtlHidden(c) && !CtlDisabled(c); }

// The administrator's tray lock lets only the locked paper source be chosen.
bool SourceAllowed(DriverContext *context, WORD option) {
  // The lock needs both the feature switch and a non-zero lock item; if either is off, each source
  // is allowed.
  if (!CfgIsFeatureOn(kFeatureTrayLock) || !ItemGetValue(context, kItemTrayLock)) return true;
  ItemRuntimeDescriptor *source = ItemFindDescriptor(context, kItemDefaultSource);
  // The locked source is stored as an item value, so it is first turned into an option id through
  // the default source's descriptor. Without that descriptor no source is allowed.
  return source && ItemOptionIdFromValue(context, source, ItemGetValue(context, kItemLockedSource)) == option;
}

// Picks the combo entry whose data is the option, posts a repaint to the page and tells the
// property sheet, the page's parent, that the page has changed.
void Choose(DriverContext *context, PageRecord *page, WORD combo, WORD option) {
  CtlComboSelectByData(context, page, combo, option);
  HWND pageWindow = static_cast<HWND>(page->PageWindow);
  PostMessageW(pageWindow, WM_PAINT, 0, 0);
  SendMessageW(GetParent(pageWindow), PSM_CHANGED, reinterpret_cast<WPARAM>(pageWindow), 0);
}

// Tries the same point against the paper source spots and then the output tray spots. Returns -1
// only when the tray lock refuses the source, and then the output trays are not tried; a click
// that hits no spot still returns 0.
LRESULT PrinterPictureClick(DriverContext *context, PageRecord *page, ItemControl *control, LPARAM lParam) {
  RECT window{};
  GetWindowRect(static_cast<HWND>(control->Window), &window);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(static_cast<HWND>(control->Window), &p);
  // The extension picture measures x from its right edge, so x is zero or negative inside it. With
  // a window from 100 to 300 and a click at screen x 260, it gets -40, any other picture 160.
  const POINT relative{control->ControlId == kExtensionPicture ? p.x - window.right : p.x - window.left,
                       p.y - window.top};
  if (CtlEnabledOnPage(page, kPaperSourceCombo)) {
    if (const HotSpotRow *row = ChoiceListFilter(context, nullptr, relative, OptionTableGet2(0))) {
      const WORD option = VocabularyBoundOption(kBindPaperSourceSpot, row->optionId);
      if (!SourceAllowed(context, option)) return -1;
      Choose(context, page, kPaperSourceCombo, option);
    }
  }
  if (CtlEnabledOnPage(page, kOutputTrayCombo)) {
    if (const HotSpotRow *row = ChoiceListFilter(context, nullptr, relative, OptionTableGet3(0)))
      Choose(context, page, kOutputTrayCombo, VocabularyBoundOption(kBindOutputTraySpot, row->optionId));
  }
  return 0;
}

// The symbol group's member that follows the selected one (whose id is its
// own value), else the first usable member that is not selected.
ItemControl *GroupMemberAfterSelected(DriverContext *context, PageRecord *page, int16_t symbol) {
  // With usable members 101, 102 and 103 in list order, 101 selected gives 102, and 103 selected
  // wraps round to 101. Null comes back when nothing is selected or no other member is usable.
  ItemControl *begin = page->Controls, *end = page->Controls + page->ControlCount;
  ItemControl *selected = nullptr;
  for (ItemControl *c = begin; c < end && !selected; ++c)
    if (c->Symbol == symbol && c->ControlId == LOWORD(CtlGetValue(context, c))) selected = c;
  if (!selected) return nullptr;
  for (ItemControl *c = selected + 1; c < end; ++c)
    if (c->Symbol == symbol && Usable(c)) return c;
  for (ItemControl *c = begin; c < end; ++c)
    if (c->Symbol == symbol && Usable(c) && c->ControlId != LOWORD(CtlGetValue(context, c))) return c;
  return nullptr;
}

}  // namespace

// Without a buddy id the control is its own partner. Otherwise the id is looked up as a control id
// on all pages first, and only when that fails is it read as a symbol.
ItemControl *CtlFindPartner(DriverContext *context, PageRecord *page, ItemControl *control, bool selectedRule,
                            PageRecord **partnerPage) {
  if (partnerPage) *partnerPage = page;
  if (!control->BuddyId) return control;
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  for (int i = 0; pages && i < count; ++i)
    for (int j = 0; pages[i].Controls && j < pages[i].ControlCount; ++j)
      if (pages[i].Controls[j].ControlId == control->BuddyId) return &pages[i].Controls[j];
  // Symbols are compared as signed 16-bit numbers, so a buddy id of 0xFFFE looks for symbol -2.
  const auto symbol = int16_t(control->BuddyId);
  for (int i = 0; pages && i < count; ++i) {
    if (!pages[i].Controls) continue;
    ItemControl *found = nullptr;
    if (selectedRule) {
      // Under the selected rule each activation steps the group on by one member; without it the
      // first usable member is taken.
      found = GroupMemberAfterSelected(context, &pages[i], symbol);
    } else {
      for (int j = 0; j < pages[i].ControlCount && !found; ++j)
        if (pages[i].Controls[j].Symbol == symbol && Usable(&pages[i].Controls[j])) found = &pages[i].Controls[j];
    }
    if (found) {
      if (partnerPage) *partnerPage = &pages[i];
      return found;
    }
  }
  return nullptr;
}

// The result is 0 on every path; whether the release was used up is told only through handled.
LRESULT CtlReleaseActivate(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                           WPARAM wParam, LPARAM lParam, bool *handled) {
  *handled = false;
  HWND window = static_cast<HWND>(control->Window);
  // Posted ahead of all the type checks, so it goes out for every release, even one that activates
  // nothing.
  PostMessageW(window, kMsgAutoRepeat, 0, 0);
  const UiWorkArea *ui = UiWork(context);
  if (ui && ui->cursor8001 && GetCursor() == ui->cursor8001) SetCursor(static_cast<HCURSOR>(ui->cursor8000));
  if (control->Type == kCheckListType) {
    CtlTypeMessage(context, page, control, message, wParam, lParam);
    return 0;
  }
  // A hidden or disabled slider swallows the release.
  if (control->Type == kSliderType && (CtlHidden(control) || CtlDisabled(control))) {
    *handled = true;
    return 0;
  }
  const bool overSpot = ui && ui->savedCursor;
  if (control->Type != kPictureType && control->Type != kIconType && !overSpot) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(window, &p);
  RECT r{};
  GetWindowRect(window, &r);
  // A button pressed on the control but released outside its window activates nothing.
  if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom) return 0;
  if (control->Type == kPictureType &&
      (control->ControlId == kPrinterPicture || control->ControlId == kExtensionPicture)) {
    const LRESULT refused = PrinterPictureClick(context, page, control, lParam);
    *handled = refused == 0;
    return 0;
  }
  PageRecord *partnerPage = page;
  // A control without a buddy id gets itself back here, so its own OnKey runs.
  ItemControl *partner = CtlFindPartner(context, page, control, true, &partnerPage);
  if (!partner || CtlHidden(partner) || CtlDisabled(partner)) return 0;
  const ControlTypeRow *row = CtlTypeFind(partner->Type);
  // The partner's handler gets the page the search reported, and focus and repaint follow only if
  // it accepts the message.
  if (!row || !row->OnKey || !row->OnKey(context, partnerPage, partner, message, wParam, lParam)) return 0;
  if (partner->Window) SetFocus(static_cast<HWND>(partner->Window));
  PostMessageW(static_cast<HWND>(page->PageWindow), WM_PAINT, 0, 0);
  *handled = true;
  return 0;
}
