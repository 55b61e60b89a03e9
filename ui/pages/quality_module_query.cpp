// The quality module's commands: the adjustment controls rebound to the
// object being adjusted, the choices that a rebinding leaves stale
// cleared, and the user quality set of the quality tab loaded, named and
// saved.
#include <initializer_list>

#include "data/model_tables.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_refresh.h"
#include "ui/pages/quality_module.h"
#include "ui/setup/user_lists.h"

namespace {

// Answers numbered commands, partly by doing the work and partly by broadcasting further commands
// in a fixed order. Codes 100 to 110 rebind the adjustment controls and clear or rebind the
// choices that depend on them; 308 clears the density choice; 310, 311 and 325 show, name and save
// the user set held in item 179. Other codes go to ProfileCommand. The binding commands must run
// before 110, which settles the intent control last.
constexpr WORD kPagePrintQuality = 1006;
constexpr WORD kPageUserQuality = 1021;
constexpr WORD kPageIcmMode = 4010;
constexpr WORD kPageDensity = 4024;
constexpr WORD kControlModeChoice = 2632;
constexpr WORD kControlIntent = 2574;
constexpr WORD kControlDensityType = 3029;
constexpr WORD kControlSetList = 2134;

constexpr WORD kItemAdjustMode = 128;    // qdmAdjustMode: 0 all objects alike
constexpr WORD kItemAdjustObject = 129;  // qdmAdjustObject: 0 text, 1 line, 2 image
constexpr WORD kItemIcmType = 131;       // qdmICMType
constexpr WORD kItemIcmIntent = 132;     // qdmICMIntent
constexpr WORD kItemUseUserMacro = 176;  // qdmUseUserMacro
constexpr WORD kItemUserPrintMacro = 179;  // qdmUserPrintMacro: 32-39 user sets 0-7
// Indexed by the adjusted object, in the order text, line, image.
constexpr WORD kObjectIntents[3] = {978, 979, 980};
constexpr ULONG_PTR kFirstSetValue = 32, kLastSetValue = 39;

ItemControl *ControlOn(DriverContext *context, WORD pageId, WORD controlId) {
  PageRecord *page = GroupFind(context, pageId);
  return page ? const_cast<ItemControl *>(GroupFindOptionByKey(context, page, controlId)) : nullptr;
}

DWORD Value(DriverContext *context, WORD itemId) { return DWORD(ItemGetValue(context, itemId)); }

// The choice's item takes no option and its combo shows no selection.
void ClearChoice(DriverContext *context, WORD pageId, WORD controlId) {
  // Both steps need the control record; the combo is touched only while its dialog has a window,
  // but the item is cleared either way.
  ItemControl *control = ControlOn(context, pageId, controlId);
  if (!control) return;
  ItemSetByControl(context, control, ULONG_PTR(-1));
  if (control->Window) SendMessageW(static_cast<HWND>(control->Window), CB_SETCURSEL, WPARAM(-1), 0);
}

// The codes run in the order listed, and that order matters: a later one may override what an
// earlier one bound.
void BroadcastAll(DriverContext *context, std::initializer_list<WORD> codes) {
  for (WORD code : codes) HookBroadcastCommand(context, code);
}

// The intent choice follows the colour-matching type: the common intent,
// or the intent of the object being adjusted.
void BindIntent(DriverContext *context) {
  HookBroadcastCommand(context, 100);
  // With all objects alike the intent control keeps its present binding; only the mode choice has
  // been cleared.
  if (Value(context, kItemAdjustMode) == 0) return;
  WORD itemId = 0;
  const DWORD type = Value(context, kItemIcmType);
  const DWORD object = Value(context, kItemAdjustObject);
  // Type 0 uses the common intent even when a single object is adjusted. With type 1 and object 2
  // the item is 980. Any other combination leaves 0, and the binding stays as it is.
  if (type == 0) itemId = kItemIcmIntent;
  else if ((type == 1 || type == 2) && object <= 2) itemId = kObjectIntents[object];
  if (!itemId) return;
  ItemRuntimeDescriptor *item = ItemFindDescriptor(context, itemId);
  if (!item) return;
  // The intent control has the same id on both pages, and a page that lacks it is skipped.
  for (WORD pageId : {kPageUserQuality, kPageIcmMode}) {
    ItemControl *control = ControlOn(context, pageId, kControlIntent);
    if (!control) continue;
    control->Item = reinterpret_cast<const ItemDescriptor *>(item);
    // The value stays the same; the write marks the item as changed.
    ItemWriteValue(context, item, ItemReadValue(context, item));
  }
}

bool HoldsUserSet(ULONG_PTR value) { return value >= kFirstSetValue && value <= kLastSetValue; }

// The quality tab's list shows the set the item holds.
void ShowUserSet(DriverContext *context) {
  PageRecord *page = GroupFind(context, kPagePrintQuality);
  ItemControl *list = ControlOn(context, kPagePrintQuality, kControlSetList);
  const ULONG_PTR value = ItemGetValue(context, kItemUserPrintMacro);
  HWND window = QualitySetListOf(list);
  // Values outside 32 to 39 name no user set and have no row; 35 gives row 3.
  if (!window || !HoldsUserSet(value)) return;
  const int row = int(value - kFirstSetValue);
  if (SendMessageW(window, LB_GETCURSEL, 0, 0) != row) SendMessageW(window, LB_SETCURSEL, WPARAM(row), 0);
  // LB_SETCURSEL sends no selection notification, so the set has to be loaded here, and before the
  // refresh so that the page shows its values. A set that is not in force is only highlighted.
  if (Value(context, kItemUseUserMacro) == 1) QualityListLoad(context, row);
  PageRefresh(context, page, 1);
}

}  // namespace

void QualityRefreshCurrentPage(DriverContext *context) {
  if (context) PageRefresh(context, GroupFind(context, WORD(context->activePageId)), 1);
}

// Once a code is recognised the answer is 1, even when its control or item was not found.
DWORD QualityModuleQuery(DriverContext *context, WORD code, void *) {
  if (!context) return 0;
  switch (code) {
    case 100: ClearChoice(context, kPageUserQuality, kControlModeChoice); return 1;
    case 101: QualityBindControls(context, QUALITY_BIND_TEXT); return 1;
    case 102: QualityBindControls(context, QUALITY_BIND_LINE); return 1;
    case 103: QualityBindControls(context, QUALITY_BIND_IMAGE); return 1;
    // 105 broadcasts 102, 100 and 110. The binding puts the intent control on the object's item
    // 979; 110 comes last so that it can move it back to 132 when the colour-matching type is 0.
    case 104: case 105: case 106: BroadcastAll(context, {WORD(code - 3), 100, 110}); return 1;
    case 107: QualityBindControls(context, QUALITY_BIND_COMMON); return 1;
    case 108: BroadcastAll(context, {107, 100, 110}); return 1;
    case 109: {
      const DWORD object = Value(context, kItemAdjustObject);
      // Objects 0, 1 and 2 lead to 104, 105 and 106; for any other value only the intent is
      // settled.
      if (object <= 2) HookBroadcastCommand(context, WORD(104 + object));
      HookBroadcastCommand(context, 110);
      return 1;
    }
    case 110: BindIntent(context); return 1;
    case 308: ClearChoice(context, kPageDensity, kControlDensityType); return 1;
    case 310: ShowUserSet(context); return 1;
    case 311: {
      const int set = DmUserMacroIndex(context);
      // A negative index means there is no set to name, and the command still counts as handled.
      if (set >= 0) QualityListReadNameAt(context, set);
      return 1;
    }
    case 325: {
      const ULONG_PTR value = ItemGetValue(context, kItemUserPrintMacro);
      // Saves only while the set is in force, since otherwise the current settings are not that
      // set's. Value 34 is saved as set 2.
      if (Value(context, kItemUseUserMacro) == 1 && HoldsUserSet(value)) QualityListSave(context, int(value - kFirstSetValue));
      return 1;
    }
    default: return ProfileCommand(context, code);
  }
}
