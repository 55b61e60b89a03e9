// Saved presets through the application interface (setting 56): applying
// preset n of the printer's list, and describing a preset by its name and
// comment as the per-printer settings INI keeps them.
#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/api_setting_handlers.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kItemPresetNo = 37;
constexpr DWORD kPresetNumbersCapability = 85;
constexpr LONG kSize = 824;
constexpr DWORD kNameOffset = 264, kNameBytes = 37;
constexpr DWORD kCommentOffset = 301, kCommentBytes = 513;
constexpr DWORD kNumberOffset = 816;
constexpr DWORD kFirstVersion = 2;
// qdmPresetNo holds this while the settings are not those of a preset.
constexpr DWORD kNoPreset = 0xFF;
// From this level a number of 0 names the current preset.
constexpr LONG kCurrentPresetLevel = 14;

void ClearTexts(void *structure) {
  ApiAnsiInto(structure, kNameOffset, kNameBytes, nullptr);
  ApiAnsiInto(structure, kCommentOffset, kCommentBytes, nullptr);
}

}  // namespace

LONG ApiSetPreset(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  if (ApiLoadU32(structure, 0) < kFirstVersion || ApiSetVersionGate(id, ApiLoadU32(structure, 0)) < 0) return 0;
  const DWORD n = ApiLoadU32(structure, kNumberOffset);
  const int count = PresetGetCount(context);
  if (n < 1 || count < 1 || n > DWORD(count)) return 0;
  ItemSetValue(context, kItemPresetNo, n - 1);
  // A preset whose file cannot be read leaves the settings as they were:
  // it is not reported as applied.
  if (!PresetApplyByIndex(context, int(n - 1))) return 0;
  // The file brings its own preset number (none): the applied preset is
  // the one selected.
  ItemSetValue(context, kItemPresetNo, n - 1);
  ItemsStoreWorkSettings(context);
  return 1;
}

LONG ApiVerifyPreset(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  return DWORD(ItemGetValue(context, kItemPresetNo)) + 1 == ApiLoadU32(structure, kNumberOffset) ? 1 : -1;
}

LONG ApiGetPreset(DriverContext *context, DWORD id, void *structure, DWORD version) {
  if (!ApiCapabilityOn(context, kPresetNumbersCapability)) return -1;
  if (!structure) return kSize;
  if (ApiGetVersionGate(context, id, version) < 0) return -1;
  ApiStoreU32(structure, 0, version);
  DWORD n = ApiLoadU32(structure, kNumberOffset);
  if (n == 0 && ApiGetLevel() < kCurrentPresetLevel) {
    ApiStoreError(context, VORN_API_RULE);
    return -1;
  }
  if (n == 0) {
    const DWORD current = DWORD(ItemGetValue(context, kItemPresetNo)) & 0xFF;
    // No preset selected: nothing to describe.
    if (current == kNoPreset) {
      ClearTexts(structure);
      return kSize;
    }
    n = current + 1;
  }
  const int count = PresetGetCount(context);
  if (count < 1 || n > DWORD(count)) {
    ApiStoreError(context, VORN_API_RULE);
    return -1;
  }
  char16_t name[LIST_KEY_CHARS], comment[LIST_KEY_CHARS];
  PresetFormatKey(name, int(n - 1), PRESET_KEY_NAME);
  PresetFormatKey(comment, int(n - 1), PRESET_KEY_COMMENT);
  LPCWSTR ini = GetDriverIniPath(context);
  ApiIniTextInto(context, ini, name, structure, kNameOffset, kNameBytes);
  ApiIniTextInto(context, ini, comment, structure, kCommentOffset, kCommentBytes);
  ApiCommentLineBreaks(static_cast<char *>(structure) + kCommentOffset, kCommentBytes);
  return kSize;
}
