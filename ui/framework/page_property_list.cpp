// The one-time set-up of a context's page set: controls bound to their
// items and keywords, the pages' cursors and brushes, the selected preset's
// names, the watermark and quality list in force, and the history's first
// level.
#include <algorithm>

#include "data/model_tables.h"
#include "plat/codepage.h"
#include "plat/gdi.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/item_flags_init.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/framework/export_services.h"
#include "ui/setup/presets.h"

namespace {

constexpr WORD kItemUiStart = 1009;
constexpr WORD kItemChapterMax = 1014;
constexpr WORD kItemPresetNo = 37;
constexpr WORD kItemUseUserMacro = 176;
constexpr WORD kItemUserPrintMacro = 179;
constexpr WORD kFreeRunType = 23;
constexpr DWORD kChapterNameBytes = 38;

// No separate flag is kept: a control with a keyword node shows that BindControls has already run.
bool SetUpRan(const PageRecord *page) {
  for (int i = 0; page && page->Controls && i < page->ControlCount; ++i)
    if (page->Controls[i].Node) return true;
  return false;
}

void BindControls(DriverContext *context, PageRecord *pages, int count) {
  for (int p = 0; p < count; ++p) {
    PageRecord &page = pages[p];
    for (int i = 0; page.Controls && i < page.ControlCount; ++i) CtlBindControl(context, page, page.Controls[i]);
  }
}

// ANSI text of the code page cut at the last whole character that fits,
// always terminated.
void AnsiCut(char *out, DWORD capacity, LPCWSTR text) {
  if (!out || capacity == 0) return;
  ULONG written = 0;
  ULONG chars = 0;
  while (text[chars]) ++chars;
  // One byte is held back for the terminator, so a buffer of 37 bytes takes at most 36 bytes of
  // text.
  RtlUnicodeToMultiByteN(out, capacity - 1, &written, text, chars * sizeof(WCHAR));
  out[std::min<ULONG>(written, capacity - 1)] = 0;
}

void LoadPresetNames(DriverContext *context) {
  // Option ids 119 to 134 map to presets 0 to 15, so 121 gives preset 2. For any other id the name
  // and comment buffers are left untouched.
  const long n = long(ItemGetOptionId(context, kItemPresetNo)) - 119;
  if (n < 0 || n >= 16) return;
  for (int kind : {int(PRESET_KEY_NAME), int(PRESET_KEY_COMMENT)}) {
    WCHAR key[64] = {};
    PresetFormatKey(key, int(n), kind);
    WCHAR value[1025] = {};
    // A missing key yields the empty default, so the buffer is emptied and does not keep the text
    // of an earlier preset.
    GetPrivateProfileStringW(GetIniSectionName(context), key, u"", value, 1025, GetDriverIniPath(context));
    // Items 945 and 946 hold 37 and 513 bytes.
    if (kind == PRESET_KEY_NAME) AnsiCut(PresetNameBuffer(context), 37, value);
    else AnsiCut(PresetCommentBuffer(context), 513, value);
  }
}

}  // namespace

// The symbol leads to the item in every case, but to a keyword only when the context has an image;
// without one the node is null.
void CtlBindControl(DriverContext *context, const PageRecord &page, ItemControl &c) {
  c.Item = reinterpret_cast<const ItemDescriptor *>(ItemFindByControlId(context, WORD(c.Symbol)));
  c.Node = context->image ? MdFindKeywordBySymbol(context, WORD(c.Symbol)) : nullptr;
  // A free-run control that has a keyword of its own takes the keyword of its buddy instead. The
  // buddy is sought on the same page only, and the control keeps its own node if none is found
  // there.
  if (c.Node && c.Type == kFreeRunType && c.BuddyId) {
    for (int j = 0; j < page.ControlCount; ++j)
      if (page.Controls[j].ControlId == c.BuddyId) c.Node = MdFindKeywordBySymbol(context, WORD(page.Controls[j].Symbol));
  }
  if (!context->image) c.Node = nullptr;
  // After binding, the alternative id can be used without a test for 0, as it falls back to the
  // control's own id.
  if (c.AltControlId == 0) c.AltControlId = c.ControlId;
}

// The start item and the chapter buffer are looked after on each call. The rest is skipped once
// the page's controls are bound, so a repeated call does not reload names or add a history level.
void PagePropertyList(DriverContext *context, PageRecord *page) {
  UiWorkArea *ui = UiWork(context);
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  if (!ui || !pages) return;
  if (ItemGetOptionId(context, kItemUiStart) == 0) {
    ItemSetByOptionId(context, kItemUiStart, 1);
    // The item's two lowest flag bits are dropped only when the start item goes from 0 to 1, not
    // on later calls.
    if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemUiStart)) d->flags &= ~uint64_t(0x3);
  }
  if (!ui->chapterBuffer) {
    // There is room for one name more than the maximum: a maximum of 50 gives 51 * 38 = 1938
    // bytes. GPTR zeroes them, so each name starts out empty.
    const SIZE_T bytes = (SIZE_T(ItemGetValue(context, kItemChapterMax) & 0xFFFF) + 1) * kChapterNameBytes;
    ui->chapterBuffer = GlobalAlloc(GPTR, bytes);
    HookQueryFlag(context);
  }
  // Without a page the first one is examined. The test has to come before BindControls, which
  // fills in the very nodes it looks at.
  if (SetUpRan(page ? page : &pages[0])) return;
  ItemFlagsInit(context);
  BindControls(context, pages, count);
  ChangeMaskSet(context, 0);
  FreeSizeLoadAll(context);
  HINSTANCE library = ResLoadDll(context);
  ui->cursor8000 = LoadCursorW(library, MAKEINTRESOURCEW(8000));
  ui->cursor8001 = LoadCursorW(library, MAKEINTRESOURCEW(8001));
  ui->cursor3 = nullptr;
  ui->faceColor = GetSysColor(COLOR_BTNFACE);
  for (DWORD &adjust : ui->colorAdjust) adjust = 50;
  // The brushes are created only when absent, so a repeated set-up does not leak the earlier
  // handles.
  if (!ui->faceBrush) ui->faceBrush = CreateSolidBrush(ui->faceColor);
  if (!ui->whiteBrush) ui->whiteBrush = CreateSolidBrush(0xFFFFFF);
  LoadPresetNames(context);
  PresetRepairStamp(context);
  // The stored macro number is 32 above the list number, so a value of 33 loads list 1. The list
  // is loaded only while the user macro is switched on.
  if (ItemGetValue(context, kItemUseUserMacro) == 1)
    QualityListLoad(context, int(ItemGetValue(context, kItemUserPrintMacro)) - 32);
  // Set-up itself changes items, so the dirty flag and change marks are cleared after it. The
  // history push comes last, so that its first level holds the finished starting state.
  context->work->dirty = 0;
  ItemChangeMarksClear(context);
  HistoryPush(context);
}
