// The preset list (type 50): one owner-drawn cell per preset with its name
// under a preview of the partner picture control as the preset would set
// it. Drawing loads each preset between a push and a restore of the
// settings, so a repaint changes nothing; choosing a preset keeps it unless
// the rules refuse it, when the first preset is taken instead.
#include "data/model_tables.h"
#include "model/model_image.h"
#include "plat/change_stamps.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/resource_strings.h"
#include "settings/saved_slots.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/ctl_choice_entry.h"
#include "ui/framework/ctl_picture.h"
#include "ui/framework/ctl_shown_options.h"
#include "ui/framework/drawn_cell_memo.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr DWORD kEntryChars = 1025;
constexpr WORD kFirstPresetOption = 119;  // option 119 + n is the preset of list key n
constexpr WORD kLastPresetOption = 134;
constexpr WORD kNameField = 1;
constexpr int kBandRise = 4;  // the caption band is this much higher than its text
// Switches that make a refused preset's fallback run its keyword's rules.
constexpr WORD kItemHiddenFunc13 = 362;
constexpr WORD kItemHiddenFunc14 = 363;
// Kept when the selected cell is redrawn for another reason than its
// selection: the source, media type, output tray and colour the user chose.
constexpr WORD kKeptOnRedraw[] = {13, 54, 53, 15};

HWND ListOf(const ItemControl *control) { return static_cast<HWND>(control ? control->Window : nullptr); }

bool IsPreset(ULONG_PTR option) { return option >= kFirstPresetOption && option <= kLastPresetOption; }

// Loads the preset an option stands for.
void LoadPreset(DriverContext *context, ULONG_PTR option) {
  if (!IsPreset(option)) return;
  WCHAR key[LIST_KEY_CHARS];
  PresetLoad(context, PresetFormatKey(key, int(option - kFirstPresetOption), PRESET_KEY_PATH));
}

// The font a window's children are drawn in (the stamp preview's text
// starts from its picture's parent's).
uint64_t ParentFont(const ItemControl *control) {
  HWND window = control ? static_cast<HWND>(control->Window) : nullptr;
  HWND parent = window ? GetParent(window) : nullptr;
  return parent ? uint64_t(SendMessageW(parent, WM_GETFONT, 0, 0)) : 0;
}

// Everything a cell's pixels come from but the preset's name and the
// files the drawing reads: the settings as loaded (the partner's pictures,
// their conditions and overlays read nothing else of the context), the
// colours and fonts, the partner control, what draws for it and the
// libraries its pictures come from (a library freed and loaded again may
// come back at the same address).
struct CellKey {
  uint64_t values[21];
};

CellKey KeyOf(DriverContext *context, PageRecord *page, const ItemControl *control, const ItemControl *partner,
              const DRAWITEMSTRUCT &item, COLORREF background, COLORREF colour, HGDIOBJ font) {
  const UiWorkArea *ui = UiWork(context);
  const WorkArea *w = context->work;
  auto adjust = [ui](int i) { return ui ? uint64_t(ui->colorAdjust[i]) | uint64_t(ui->colorAdjust[i + 1]) << 32 : 0; };
  return CellKey{{item.itemData, uint64_t(item.rcItem.right - item.rcItem.left),
                  uint64_t(item.rcItem.bottom - item.rcItem.top), background, colour,
                  font ? DrawnCellBits(font) : DrawnCellDcFont(item.hDC), DrawnCellBits(page),
                  DrawnCellBits(partner), partner ? DrawnCellBits(partner->Node) : 0,
                  partner ? DrawnCellBits(partner->Window) : 0, ParentFont(partner), control->BuddyId,
                  DrawnCellBits(context->image), DrawnCellBits(context->resourceLibrary),
                  DrawnCellBits(context->resourceLibrary2), w ? w->resourceLoads : 0,
                  w ? DrawnCellBits(w->hookModules) : 0, w ? w->hookModuleCount : 0, adjust(0), adjust(2),
                  adjust(4) | uint64_t(ui && ui->adjustOnce) << 63}};
}

// Draws the cell; true when every pixel of it is the drawing's own.
bool DrawCellPixels(DriverContext *context, PageRecord *page, ItemControl *control, ItemControl *partner,
                    const DRAWITEMSTRUCT &item, COLORREF background, COLORREF colour, HGDIOBJ font) {
  HDC dc = item.hDC;
  UiWorkArea *ui = UiWork(context);
  const DWORD savedFace = ui ? ui->faceColor : 0;
  if (ui) ui->faceColor = background;

  WCHAR caption[kEntryChars] = {};
  PresetReadField(context, control, int(WORD(item.itemData) - kFirstPresetOption), kNameField, caption);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  UiTextExtent(dc, caption[0] ? caption : nullptr, &size);
  const RECT &box = item.rcItem;
  RECT band{box.left, box.bottom - (size.cy + kBandRise), box.right, box.bottom};
  if (band.top < box.top) band.top = box.top;
  UiFillRectColor(dc, &band, background);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, colour);
  DrawTextW(dc, caption, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
  if (font) SelectObject(dc, oldFont);

  const RECT preview{box.left, box.top, box.right, band.top};
  // Without a picture above it, the cell keeps what was there.
  bool whole = false;
  if (control->BuddyId && partner) whole = CtlPictureListPaint(context, page, partner, dc, &preview);
  if (ui) ui->faceColor = savedFace;
  return whole && preview.bottom > preview.top;
}

// A cell drawn again from the same settings, name and look is copied from
// what its last drawing gave.
void DrawCell(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT &item) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF background = CtlIsDisabled(control)                ? face
                              : (item.itemState & ODS_SELECTED) != 0 ? highlight
                                                                     : RGB(255, 255, 255);
  const COLORREF colour = background == highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                          : background == face    ? GetSysColor(COLOR_GRAYTEXT)
                                                  : RGB(0, 0, 0);
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  HGDIOBJ font = pageWindow ? reinterpret_cast<HGDIOBJ>(SendMessageW(pageWindow, WM_GETFONT, 0, 0)) : nullptr;
  // The partner may stand on another page (the Basic tab's preview).
  auto *partner = const_cast<ItemControl *>(GroupFindOptionByKey(context, nullptr, control->BuddyId));
  const CellKey key = KeyOf(context, page, control, partner, item, background, colour, font);
  const DrawnCellKey cell{&key, sizeof key, context->settings, ContextSettingsBytes(context)};
  const UINT slot = UINT(WORD(item.itemData) - kFirstPresetOption);
  if (DrawnCellShow(context, control->ControlId, slot, cell, item.hDC, item.rcItem)) return;
  // The name comes from the printer's INI: the recording vouches for it.
  plat::ChangeStamps *reads = plat::ChangeStampsStart();
  const bool whole = DrawCellPixels(context, page, control, partner, item, background, colour, font);
  if (!reads) return;
  plat::ChangeStampsStop(reads);
  if (whole) DrawnCellKeep(context, control->ControlId, slot, cell, item.hDC, item.rcItem, reads);
  else plat::ChangeStampsFree(reads);
}

}  // namespace

LONG_PTR CtlPresetListInit(DriverContext *context, PageRecord *page, ItemControl *control) {
  HWND list = ListOf(control);
  if (!list) return 0;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  const int presets = PresetGetCount(context);
  WCHAR text[kEntryChars];
  WORD id = 0;
  for (const void *o = CtlNextShownOption(context, keyword, nullptr, &id); o;
       o = CtlNextShownOption(context, keyword, o, &id)) {
    // Each cell shows a preset; the option for none has no cell.
    if (!IsPreset(id)) continue;
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) >= presets) break;
    ResGetString(context, id, text, kEntryChars, TRUE);
    const LRESULT entry = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (entry >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(entry), LPARAM(id));
  }
  CtlListRefresh(context, page, control);
  return 0;
}

LONG_PTR CtlPresetListCommand(DriverContext *context, PageRecord *page, ItemControl *control, WPARAM wParam,
                              LPARAM) {
  HWND list = ListOf(control);
  ItemRuntimeDescriptor *item = ControlItem(context, control);
  if (HIWORD(wParam) != LBN_SELCHANGE || !list || !item) return 0;
  const LRESULT entry = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (entry == LB_ERR) return 0;
  const auto option = ULONG_PTR(SendMessageW(list, LB_GETITEMDATA, WPARAM(entry), 0));
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  HistoryPush(context);
  LoadPreset(context, option);
  ItemWriteByOptionId(context, item, option);
  if (CtlOnValueChange(context, page, control, 0, 0)) {
    HistoryPop(context, TRUE);
    MessageBeep(0xFFFFFFFF);
    const auto first = ULONG_PTR(SendMessageW(list, LB_GETITEMDATA, 0, 0));
    LoadPreset(context, first);
    ItemWriteByOptionId(context, item, first);
    if (ItemGetValue(context, kItemHiddenFunc13) || ItemGetValue(context, kItemHiddenFunc14))
      CtlApplyNodeChange(context, page, control->Node, control->RefreshKind);
    CtlListRefresh(context, page, control);
  } else {
    HistoryPop(context, FALSE);
  }
  PageRefresh(context, page, 1);
  return 1;
}

LONG_PTR CtlPresetListMessage(DriverContext *context, PageRecord *page, ItemControl *control, UINT message, WPARAM,
                              LPARAM lParam) {
  if (message != WM_DRAWITEM || !control || !lParam) return 0;
  const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (!item.hDC) return 1;
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item.itemID != UINT(-1)) {
    HistoryPush(context);
    const bool keep = !(item.itemAction & ODA_SELECT) && (item.itemState & ODS_SELECTED);
    ULONG_PTR kept[4] = {};
    if (keep)
      for (int i = 0; i < 4; ++i) kept[i] = ItemGetOptionId(context, kKeptOnRedraw[i]);
    LoadPreset(context, item.itemData);
    if (keep)
      for (int i = 0; i < 4; ++i) ItemSetByOptionId(context, kKeptOnRedraw[i], kept[i]);
    CtlApplyNodeChange(context, page, control->Node, control->RefreshKind);
    if (item.itemData) DrawCell(context, page, control, item);
    HistoryPop(context, TRUE);
  }
  CtlDrawEntryFocus(item);
  return 1;
}
