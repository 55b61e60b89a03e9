// Hover over a control (WM_NCHITTEST): whether the pointer rests on a
// clickable spot (the hand cursor), where the tip of the control goes,
// and the slider's ends that refuse the pointer.
#include "data/ui_page_tables.h"
#include "data/vocabulary_binding.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_cell_size.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/ctl_window_proc.h"
#include "ui/framework/ctl_picture.h"
#include "ui/framework/ctl_scroll.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kTabType = 104;
constexpr WORD kPictureType = 2;
constexpr WORD kIconType = 3;
constexpr WORD kDrawnListType = 47;
constexpr WORD kIconListType = 50;
constexpr WORD kSliderType = 84;
constexpr WORD kListWithoutSpots = 2164;
constexpr WORD kPreviewPicture = 2039;

// Half-open, so two rectangles that share an edge never both claim a point; the inclusive variant
// below also accepts the right and bottom edges.
bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool InsideInclusive(const RECT &r, POINT p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool IsItemWindow(const PageRecord *page, HWND window) {
  for (int i = 0; i < page->ControlCount; ++i)
    if (page->Controls[i].Window == window) return true;
  return false;
}

// Another window lies over the point: a child that is not an item control
// (a mark), or a later control of the table (drawn over this one).
bool Covered(const PageRecord *page, const ItemControl *control, POINT p) {
  HWND pageWindow = static_cast<HWND>(page->PageWindow);
  for (HWND c = GetWindow(pageWindow, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    RECT r{};
    GetWindowRect(c, &r);
    // Item controls are left to the second pass, which can tell by table position whether they lie
    // above this one.
    if (Inside(r, p) && !IsItemWindow(page, c)) return true;
  }
  const ItemControl *end = page->Controls + page->ControlCount;
  if (control < page->Controls || control >= end) return false;  // not of this page's table
  for (const ItemControl *c = control + 1; c < end; ++c) {
    // Controls of type 104 never count as cover, nor do hidden or windowless ones.
    if (c->Type == kTabType || CtlHidden(c) || !c->Window) continue;
    RECT r{};
    GetWindowRect(static_cast<HWND>(c->Window), &r);
    if (InsideInclusive(r, p)) return true;
  }
  return false;
}

// The printer pictures: a paper source's spot, else an output tray's,
// each while its combo on the page can be used.
bool PrinterPictureSpot(DriverContext *context, PageRecord *page, ItemControl *control, const RECT &window,
                        POINT relative, POINT *anchor) {
  // Cleared first, so that a miss does not leave the tip of an earlier spot behind.
  control->TipStringId = 0;
  struct List {
    WORD combo;
    const HotSpotRow *rows;
    uint16_t bind;
  };
  const List lists[] = {{kPaperSourceCombo, OptionTableGet2(0), kBindPaperSourceSpot},
                        {kOutputTrayCombo, OptionTableGet3(0), kBindOutputTraySpot}};
  for (const List &list : lists) {
    // A combo that is missing from the page is treated like a disabled one: its list is skipped.
    if (!CtlEnabledOnPage(page, list.combo)) continue;
    RECT spot{};
    const HotSpotRow *row = ChoiceListFilter(context, &spot, relative, list.rows);
    if (!row) continue;
    // The spot is relative to the window, so the window's edge is added to get screen coordinates.
    // For kExtensionPicture the x values count from the right edge and are negative, with `left`
    // the greater one; both cases therefore anchor at the spot's right-hand side.
    control->TipStringId = VocabularyBoundOption(list.bind, row->optionId);
    *anchor = control->ControlId == kExtensionPicture ? POINT{spot.left + window.right, spot.top + window.top}
                                                      : POINT{spot.right + window.left, spot.top + window.top};
    return true;
  }
  return false;
}

// An option picture of the control under the point.
bool OptionPictureSpot(DriverContext *context, const ItemControl *control, POINT relative) {
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  if (!keyword || !keyword->options) return false;
  const PictureRow *pictures = UiGetPictureLayoutTable(0);
  bool found = false;
  for (const void *option = MdPtr<const void>(keyword->options); option; option = MdNextOption(keyword, option)) {
    const void *conditions = nullptr;
    const WORD id = CtlNodeValueId(keyword, option, &conditions);
    // An option without a value id ends the search, not just this step.
    if (!id) break;
    // A disabled or hidden option offers no spot. Without a condition list nothing is evaluated
    // and the option counts as usable.
    if (conditions && (MdEvalOptionCond2(keyword, id, context) || MdEvalOptionCond(keyword, id, context))) continue;
    // The table ends at a row with id 0. The scan goes on after a match because several rows may
    // carry the same id.
    for (const PictureRow *row = pictures; row && row->id; ++row) {
      if (row->id != id) continue;
      const RECT r{row->x, row->y, row->x + row->width, row->y + row->height};
      if (Inside(r, relative)) found = true;
    }
  }
  return found;
}

// Refuses the pointer over an arrow that can move the value no further. With the window's left
// edge at 100 and an arrow width of 16, x up to 116 is refused while the value is at its minimum;
// the right end mirrors this with the maximum.
LRESULT SliderEnds(DriverContext *context, ItemControl *control, const RECT &window, POINT p, bool *handled) {
  LONG value = 0, minimum = 0, maximum = 0;
  if (!CtlSliderShownValue(context, control, &value, &minimum, &maximum)) return 0;
  const int arrow = UiArrowWidth();
  if ((p.x <= window.left + arrow && value <= minimum) || (p.x >= window.right - arrow && value >= maximum)) {
    *handled = true;
    return HTERROR;
  }
  return 0;
}

}  // namespace

// The first control with the id decides: null when it is disabled, even if a later one has the
// same id.
const ItemControl *CtlEnabledOnPage(const PageRecord *page, WORD controlId) {
  for (int i = 0; i < page->ControlCount; ++i)
    if (page->Controls[i].ControlId == controlId) return CtlDisabled(&page->Controls[i]) ? nullptr : &page->Controls[i];
  return nullptr;
}

// Returns the first row whose conditions hold and whose rectangle contains the point. `rect` is
// overwritten for each row that is tested, so it describes a hit only when a row is returned. The
// list ends at a row with option id 0.
const HotSpotRow *ChoiceListFilter(DriverContext *context, RECT *rect, POINT point, const HotSpotRow *list) {
  for (const HotSpotRow *row = list; row && row->optionId; ++row) {
    // An item id of 0 means no condition. The first condition demands option 1, the second the
    // option named in the row.
    if (row->condItem && ItemGetOptionId(context, row->condItem) != 1) continue;
    if (row->condItem2 && ItemGetOptionId(context, row->condItem2) != row->condOption2) continue;
    RECT r{row->left, row->top, row->right, row->bottom};
    // Offsets add up: a spot from x 10 to 30 with active offsets of 5 and 3 is tested from 18 to
    // 38.
    for (const HotSpotOffset *o = row->offsets; o && o->itemId; ++o) {
      if (ItemGetOptionId(context, o->itemId) != 1) continue;
      r.left += o->dx;
      r.right += o->dx;
      r.top += o->dy;
      r.bottom += o->dy;
    }
    if (rect) *rect = r;
    // A negative x is measured from the right edge, where `left` is greater than `right`: a spot
    // with left -10 and right -40 contains x = -25.
    const bool across = point.x < 0 ? (r.right <= point.x && point.x < r.left) : (r.left <= point.x && point.x < r.right);
    if (across && r.top <= point.y && point.y < r.bottom) return row;
  }
  return nullptr;
}

LRESULT CtlHover(DriverContext *context, PageRecord *page, ItemControl *control, LPARAM lParam, bool *handled) {
  *handled = false;
  // These macros keep the sign, which matters on monitors left of or above the primary one, where
  // screen coordinates are negative.
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // A covered control leaves cursor and tip as they are.
  if (Covered(page, control, p)) return 0;
  RECT window{};
  GetWindowRect(static_cast<HWND>(control->Window), &window);
  const WORD type = control->Type;
  bool clickable = false, anchored = false;
  POINT anchor{};
  const bool spotType = type == kPictureType || type == kIconType || type == kIconListType ||
                        (type == kDrawnListType && control->ControlId != kListWithoutSpots);
  if (!CtlHidden(control) && !CtlDisabled(control) && spotType) {
    // These two list types are clickable all over, while the picture types must find a spot below.
    clickable = type == kDrawnListType || type == kIconListType;
    const bool measuredFromRight = control->ControlId == kExtensionPicture;
    const POINT relative{measuredFromRight ? p.x - window.right : p.x - window.left, p.y - window.top};
    const bool printer = control->ControlId == kPrinterPicture || control->ControlId == kExtensionPicture;
    if (printer && type == kPictureType) {
      anchored = clickable = PrinterPictureSpot(context, page, control, window, relative, &anchor);
    } else if (control->Node && control->BuddyId && control->ControlId != kPreviewPicture && control->ControlId) {
      // The earlier value is kept when no option picture is hit, so a list stays clickable.
      clickable = OptionPictureSpot(context, control, relative) || clickable;
    }
    // A picture also loses its clickable spot when its partner control's hide or disable state is
    // exactly 1.
    if (clickable && type == kPictureType && control->BuddyId) {
      const ItemControl *partner = CtlFindPartner(context, page, control, false, nullptr);
      if (partner && ((partner->CtlState & 0x3) == 1 || ((partner->CtlState >> 2) & 0x3) == 1)) clickable = false;
    }
  }
  if (UiWorkArea *ui = UiWork(context)) {
    HCURSOR now = GetCursor();
    // The cursor is swapped only if neither of the two work area cursors is showing. Otherwise
    // repeated moves would save the hand cursor itself as the one to restore.
    if (clickable && now != ui->cursor8000 && now != ui->cursor8001) {
      ui->savedCursor = SetCursor(static_cast<HCURSOR>(ui->cursor8000));
    } else if (!clickable && ui->savedCursor) {
      SetCursor(static_cast<HCURSOR>(ui->savedCursor));
      // Clearing the saved cursor makes the restore happen once; later moves then leave the cursor
      // alone.
      ui->savedCursor = nullptr;
    }
  }
  if (!anchored) {
    // Default tip position: four pixels below the window's lower left corner.
    anchor = POINT{window.left, window.bottom + 4};
    if (type == kIconListType) {
      anchor = p;
      const CellSizeRow *cell = CtlCellSize(control->ControlId);
      // In the first row of cells the tip is centred on the cell's column. With the window's left
      // edge at 100, a cell width of 40 and x = 190, the column is 90 / 40 = 2 and the anchor x is
      // 80 + 100 + 20 = 200.
      if (cell && cell->width && p.y < window.top + cell->height)
        anchor.x = (p.x - window.left) / cell->width * cell->width + window.left + cell->width / 2;
    }
  }
  HWND pageWindow = static_cast<HWND>(page->PageWindow);
  // The anchor is in screen coordinates up to here; the tip call gets it relative to the page
  // window.
  ScreenToClient(pageWindow, &anchor);
  TipHide(context, control, pageWindow, anchor.x, anchor.y);
  if (type >= 1 && type <= 4) {
    *handled = true;
    return HTCLIENT;
  }
  // The slider's ends are checked last, so cursor and tip are updated even when the pointer is
  // then refused.
  if (type == kSliderType) return SliderEnds(context, control, window, p, handled);
  return 0;
}
