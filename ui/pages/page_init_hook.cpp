// Texts that a page's dialog layout cannot know in advance, set when the
// page is initialised. The hook answers 0 always, so the hook modules see
// every message after it.
#include <memory>
#include <new>

#include "data/model_tables.h"
#include "data/vocabulary_binding.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/page_hooks.h"
#include "ui/pages/feature_services.h"

namespace {

constexpr UINT kPageInitMessage = 272;
constexpr WORD kEditPage = 1003, kOptionPage = 1011;
constexpr WORD kOverlayButton = 2407, kWatermarkCheck = 2088;
constexpr DWORD kStampOrOverlayText = 563;
constexpr WORD kFeedRadioFirst = 2173, kFeedRadioSecond = 2175;
constexpr WORD kMachineTypeFeed = 235;
// The two radio texts, named by the ids the pages use; this model binds
// each to a string of its own.
constexpr uint16_t kFeedTextA = 13724, kFeedTextB = 13725;
constexpr DWORD kTextChars = 1024;

DWORD PageTextId(uint16_t id) {
  const uint16_t bound = VocabularyBoundString(kBindPageText, id);
  return bound ? bound : id;
}

void SetText(DriverContext *context, PageRecord *page, WORD controlId, DWORD stringId) {
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[kTextChars + 1]);
  if (!text) return;
  ResGetString(context, stringId, text.get(), kTextChars, TRUE);
  SetDlgItemTextW(static_cast<HWND>(page->PageWindow), controlId, text.get());
}

}  // namespace

LONG_PTR PageInitHook(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM, LPARAM) {
  if (!context || !page || control || message != kPageInitMessage) return 0;
  if (page->PageId == kEditPage) {
    const ItemControl *overlay = PageControlById(context, page, kOverlayButton);
    if (overlay && CtlNodeHideState(context, static_cast<const MdImKeyword *>(overlay->Node), kOverlayButton) == 0)
      SetText(context, page, kWatermarkCheck, kStampOrOverlayText);
  } else if (page->PageId == kOptionPage) {
    const bool machineFeed = ItemGetValue(context, kMachineTypeFeed) != 0;
    SetText(context, page, kFeedRadioFirst, PageTextId(machineFeed ? kFeedTextA : kFeedTextB));
    SetText(context, page, kFeedRadioSecond, PageTextId(machineFeed ? kFeedTextB : kFeedTextA));
  }
  return 0;
}
