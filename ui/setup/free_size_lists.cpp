// The ten free paper sizes: saved from the work area's slots, defaulted from
// the strings and the shipped defaults, rewritten in a refresh.
#include <cstring>

#include "plat/codepage.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/resource_strings.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/setup/user_lists.h"

namespace {


// The key name comes from the item's descriptor through ItemGetKeyName; the fallback stands in
// when that gives none.
struct SizeKey {
  WORD item;
  const char16_t *fallback;
  INT defaultValue;  // A4 in 1/1200 inch, the manual tray, portrait
};
// The order is that of values[] in FreeSizeLoadDefaults, so a row moved here would land in the
// wrong slot field. As a check of the unit, 9921 / 1200 inch is 210 mm and 14031 / 1200 inch is
// 297 mm.
constexpr SizeKey kSizeKeys[] = {
    {936, u"wdmFreeSizeWidth", 9921},
    {937, u"wdmFreeSizeLength", 14031},
    {938, u"wdmFreeSizeTray", 4},
    {939, u"wdmFreeSizeOrient", 1},
};

// The field must have 64 bytes. A text that does not fit makes the conversion fail, possibly with
// part of it written and no terminator, so the last byte is set to zero afterwards.
void ToAnsiField(char *field, LPCWSTR text) {
  std::memset(field, 0, 64);
  WideCharToMultiByte(CP_ACP, 0, text, -1, field, 63, nullptr, nullptr);
  field[63] = 0;
}

}  // namespace

void FreeSizeSaveAll(DriverContext *context) {
  if (!context) return;
  HistoryPush(context);
  // One set of items serves all slots in turn, so the two calls for a slot must stay together: the
  // next slot overwrites what the first call put there.
  for (int n = 0; n < FreeSizeSlotCount(context); ++n) {
    FreeSizeSlotToItems(context, n);
    FreeSizeSave(context, n);
  }
  HistoryPop(context, TRUE);
}

void FreeSizeLoadDefaults(DriverContext *context) {
  if (!context || !context->work) return;
  WCHAR ini[kPathCapacity], section[LIST_KEY_CHARS], text[kPathCapacity];
  lstrcpynW(ini, GetCommonIniPath(context), kPathCapacity);
  for (int n = 0; n < FreeSizeSlotCount(context) && n < kFreeSizeRecordCount; ++n) {
    FreeSizeRecord &slot = context->work->freeSizes[n];
    // Cleared before each read, so a string that cannot be loaded gives an empty name and not the
    // one of the slot before.
    text[0] = 0;
    ResGetString(context, kFreeSizeSlotFirstString + DWORD(n), text, kPathCapacity, FALSE);
    ToAnsiField(slot.displayName, text);
    ToAnsiField(slot.userName, text);
    text[0] = 0;
    ResGetString(context, kFreeSizeSlotFirstString + DWORD(n), text, kPathCapacity, TRUE);
    ToAnsiField(slot.displayName2, text);

    FreeSizeFormatSection(section, n, context);
    INT values[4];
    for (int k = 0; k < 4; ++k) {
      LPCWSTR key = ItemGetKeyName(context, kSizeKeys[k].item);
      // Both no name and an empty name lead to the fallback, so the INI read has a real key either
      // way.
      if (!key || !key[0]) key = kSizeKeys[k].fallback;
      values[k] = INT(IniGetInt(section, key, kSizeKeys[k].defaultValue, ini));
    }
    slot.width = values[0];
    slot.length = values[1];
    slot.tray = SHORT(values[2]);
    slot.orientation = SHORT(values[3]);
  }
}

void FreeSizeRefreshAll(DriverContext *context) {
  if (!context) return;
  HistoryPush(context);
  // Each size is loaded and saved again before the next, as both calls share the items. Unlike
  // FreeSizeSaveAll, this does not start from FreeSizeSlotToItems.
  for (int n = 0; n < FreeSizeSlotCount(context); ++n) {
    FreeSizeLoad(context, n);
    FreeSizeSave(context, n);
  }
  HistoryPop(context, TRUE);
}
