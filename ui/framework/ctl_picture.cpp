// Picture controls (types 2 and 3): activation steps to the next shown
// option, a refresh repaints, and the painter draws the options' pictures.
#include "ui/framework/ctl_picture.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "data/model_tables.h"
#include "data/ui_page_tables.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "settings/hook_dispatch.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kAdjustKind = 1;     // words 3-8 name the six adjustment items
constexpr WORD kOnWhiteKind = 8;    // the picture is drawn on white
// Neutral point of the colour adjustments: an offset is stored as offset + 50, so 0 becomes 50 and
// 5 becomes 55.
constexpr DWORD kNoAdjust = 50;
// Preset into the density event before it is sent. A value still equal to this afterwards counts
// as no answer.
constexpr LONGLONG kNoAnswer = 0xFFFF;
constexpr DWORD kDrawAdjusted = 0x2;
constexpr DWORD kDrawTransparent = 0x1;

// Pictures whose overlay is anchored at (50, 69), and at (68, 50).
constexpr WORD kAnchorListA[] = {6001, 6004, 6005, 6008, 6009, 6011, 6013, 6016, 6017, 6019, 6021,
                                 6023, 6025, 6027, 6029, 6031, 6033, 6037, 6040, 6043, 6046, 7414};
constexpr WORD kAnchorListB[] = {6002, 6003, 6006, 6007, 6010, 6012, 6014, 6015, 6018, 6020, 6022, 6024, 6026,
                                 6028, 6030, 6032, 6034, 6035, 6036, 6038, 6039, 6041, 6042, 6044, 6045, 7415};

const MdImKeyword *KeywordOf(const ItemControl *control) {
  return control ? static_cast<const MdImKeyword *>(control->Node) : nullptr;
}

bool Listed(const WORD *first, const WORD *last, WORD id) { return std::find(first, last, id) != last; }

// The anchor of a picture's overlay; false when the picture has none.
bool OverlayAnchor(WORD picture, LONG *x, LONG *y) {
  if (Listed(std::begin(kAnchorListA), std::end(kAnchorListA), picture)) {
    *x = 50, *y = 69;
    return true;
  }
  if (Listed(std::begin(kAnchorListB), std::end(kAnchorListB), picture)) {
    *x = 68, *y = 50;
    return true;
  }
  return false;
}

// The table ends at the row whose id is 0. A picture that is not in it, or a missing table, gives
// 0, the same result as a match in the first row.
LONG PictureRowIndex(WORD picture) {
  const PictureRow *rows = UiGetPictureLayoutTable(0);
  for (LONG i = 0; rows && rows[i].id; ++i)
    if (rows[i].id == picture) return i;
  return 0;
}

// Hidden options stay in the list with a mark, so that CtlChoiceNext can still find its place when
// the current option is itself hidden.
struct Option {
  WORD id;
  bool hidden;
};

// The keyword's options in list order up to the first value id of 0.
std::vector<Option> Options(DriverContext *context, const MdImKeyword *keyword) {
  std::vector<Option> options;
  for (const void *o = MdPtr<const void>(keyword->options); o; o = MdNextOption(keyword, o)) {
    const void *conditions = nullptr;
    const WORD id = CtlNodeValueId(keyword, o, &conditions);
    if (!id) break;
    // An option without conditions is shown; for the others a nonzero evaluation means hidden.
    options.push_back({id, conditions && MdEvalOptionCond(keyword, id, context) != 0});
  }
  return options;
}

void SendOverlay(DriverContext *context, ItemControl *control, WORD picture, HDC dc, const RECT *rect, LONG x,
                 LONG y) {
  HWND window = static_cast<HWND>(control->Window);
  RECT area{};
  HDC target = dc;
  if (rect) {
    // The area is moved to the origin: a rect of (10, 20, 110, 70) is sent as (0, 0, 100, 50).
    area = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
  } else {
    GetClientRect(window, &area);
    target = UiGetPaintDC(context, window);
  }
  HookPictureOverlayEvent event{control, x, y, target, &area, PictureRowIndex(picture)};
  HookBroadcastEvent(context, HOOK_EVT_PICTURE_OVERLAY, &event);
  if (!dc && target) UiReleasePaintDC(context, window, target);
}

}  // namespace

// Returns 1 once another option is written, and 0 when nothing changed: no item, a current value
// outside the list, or no other shown option.
LONG_PTR CtlChoiceNext(DriverContext *context, PageRecord *, ItemControl *control, UINT, WPARAM, LPARAM) {
  const MdImKeyword *keyword = KeywordOf(control);
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  if (!keyword || !item) return 0;
  const ULONG_PTR current = ItemReadOptionId(context, item);
  const std::vector<Option> options = Options(context, keyword);
  const auto at = std::find_if(options.begin(), options.end(), [&](const Option &o) { return o.id == current; });
  if (at == options.end()) return 0;
  // Disabled options stay choosable here: only hidden ones are stepped over.
  const size_t start = size_t(at - options.begin());
  // The walk wraps round and stops short of the start: with four options and the current one at
  // index 2 it tries 3, 0, 1. A list of one never enters the loop.
  for (size_t step = 1; step < options.size(); ++step) {
    const Option &next = options[(start + step) % options.size()];
    if (next.hidden) continue;
    ItemWriteByOptionId(context, item, next.id);
    return 1;
  }
  return 0;
}

LONG_PTR CtlPictureRefresh(DriverContext *, PageRecord *, ItemControl *control) {
  // Only marks the whole client area for a later WM_PAINT; FALSE leaves the background unerased.
  if (control && control->Window) InvalidateRect(static_cast<HWND>(control->Window), nullptr, FALSE);
  return 0;
}

// Works through shared fields of the work area: the face colour, the paint DC and the six
// adjustments are changed for the drawing and put back at the end. A return added in between would
// leave them altered and the offscreen begin without its end.
bool CtlPictureListPaint(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, const RECT *rect) {
  UiWorkArea *ui = UiWork(context);
  const MdImKeyword *keyword = KeywordOf(control);
  if (!ui || !keyword || !keyword->options) return false;
  const DWORD face = ui->faceColor;
  const bool pickOne = (keyword->type & 0xFF) == kKeywordPickOne;
  // Zero means no particular option is asked for; a pick-one keyword then shows its first option
  // that isn't hidden.
  const ULONG_PTR current = pickOne && control->BuddyId == 0 ? CtlGetValue(context, control) : 0;

  DWORD flags = 0;
  if (const WORD *adjust = CtlGetTypeData(control, kAdjustKind)) {
    for (int i = 0; i < 6; ++i) ui->colorAdjust[i] = DWORD(ItemGetOptionId(context, adjust[3 + i]) + kNoAdjust);
    flags |= kDrawAdjusted;
  }
  void *const paintDC = ui->paintDC;
  // The white background applies only without a DC. A caller that passes one, as the preset list
  // does, keeps the face colour it has set.
  if (dc) ui->paintDC = dc;
  else if (CtlGetTypeData(control, kOnWhiteKind)) ui->faceColor = 0xFFFFFF;
  HWND window = static_cast<HWND>(control->Window);
  UiOffscreenBegin(context);

  bool overlaid = false;
  for (const Option &option : Options(context, keyword)) {
    if (current && option.id != current) continue;
    // Sent ahead of the hidden check, so modules are asked about hidden options too.
    HookControlPictureEvent density{control, option.id, kNoAnswer};
    HookBroadcastEvent(context, HOOK_EVT_DENSITY_PICTURE, &density);
    if (density.value != kNoAnswer) {
      // The answer replaces the adjustments read from the items: 10 gives 60 in the first field
      // and the neutral 50 in the other five.
      ui->colorAdjust[0] = DWORD(density.value + kNoAdjust);
      for (int i = 1; i < 6; ++i) ui->colorAdjust[i] = kNoAdjust;
      flags |= kDrawAdjusted;
      ui->adjustOnce = 1;
    }
    if (option.hidden) continue;
    if (dc) UiDrawPicture(context, page, control, nullptr, rect, option.id, flags, TRUE);
    else UiDrawPicture(context, page, control, window, nullptr, option.id, flags, FALSE);
    LONG x = 0, y = 0;
    // At most one overlay is sent per painting, for the first drawn picture that has an anchor.
    if (!overlaid && OverlayAnchor(option.id, &x, &y)) {
      SendOverlay(context, control, option.id, dc, rect, x, y);
      overlaid = true;
    }
    if (pickOne) break;
    // Pictures after the first are laid over it transparently. This assignment also drops the
    // adjusted flag, which returns only if a module answers for a later option.
    flags = kDrawTransparent;
  }

  if (control->ControlId == 0) {
    RECT client{};
    if (!rect && window) GetClientRect(window, &client);
    HookControlRectEvent painted{control, rect ? rect : &client, 0};
    HookBroadcastEvent(context, HOOK_EVT_PICTURE_PAINTED, &painted);
  }
  // Closes the offscreen drawing while the DC and face colour of this painting are still set; its
  // result is what the caller gets.
  const bool whole = UiOffscreenEnd(context, window, rect);
  if (dc) ui->paintDC = paintDC;
  // Reset to neutral, not to the values found on entry, so the next drawing starts without
  // adjustment.
  for (DWORD &v : ui->colorAdjust) v = kNoAdjust;
  ui->faceColor = face;
  return whole;
}
