// Capabilities that depend on the settings: answered in a context that the
// caller's devmode was merged into, parked in cache table 1 afterwards so
// that the data call after the count call takes it back.
#include "ui/framework/device_caps.h"

#include <cstring>
#include <vector>

#include "model/caps.h"
#include "plat/codepage.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/device_caps_internal.h"
#include "ui/framework/export_services.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/ui_context.h"

namespace {

constexpr DWORD kCapsMergeFlags = 0x1000008;
constexpr WORD kItemPaperSize = 8, kItemStapleType = 121;
constexpr WORD kItemTrayField = 10111, kItemTrayPaper = 10175;
constexpr int kTrays = 32;
constexpr DWORD kBinNameChars = 24, kPaperNameChars = 64;

DWORD FromList(LONG n) { return n < 0 ? DC_NO_ANSWER : DWORD(n); }

// The papers loaded in the trays, first occurrence kept.
DWORD MediaReady(DriverContext *context, LPWSTR out) {
  struct Loaded {
    DWORD paper;
    ULONG_PTR optionId;
  };
  std::vector<Loaded> list;
  for (int j = 0; j < kTrays; ++j) {
    if ((ItemGetValue(context, WORD(kItemTrayField + j)) & 0xFFFF) == 0) continue;
    const DWORD paper = DWORD(ItemGetValue(context, WORD(kItemTrayPaper + j)));
    if (paper == 0) continue;
    bool seen = false;
    for (const Loaded &l : list) seen = seen || l.paper == paper;
    if (!seen) list.push_back({paper, ItemGetOptionId(context, WORD(kItemTrayPaper + j))});
  }
  if (!out) return DWORD(list.size());
  bool slotsLoaded = false;
  for (size_t i = 0; i < list.size(); ++i) {
    LPWSTR entry = out + i * kPaperNameChars;
    std::memset(entry, 0, kPaperNameChars * sizeof(WCHAR));
    if (!IsFreeSizePaperRange(list[i].paper)) {
      ResGetString(context, DWORD(list[i].optionId), entry, kPaperNameChars, TRUE);
      continue;
    }
    if (!slotsLoaded) FreeSizeLoadAll(context);
    slotsLoaded = true;
    const int slot = FreeSizeSlotFromPaperId(list[i].paper, context);
    if (slot < 0 || slot >= kFreeSizeRecordCount) continue;
    char name[sizeof(FreeSizeRecord::userName) + 1] = {};
    std::memcpy(name, context->work->freeSizes[slot].userName, sizeof context->work->freeSizes[slot].userName);
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, entry, int(kPaperNameChars)) == 0) entry[0] = 0;
    entry[kPaperNameChars - 1] = 0;
  }
  return DWORD(list.size());
}

DWORD ContextAnswer(DriverContext *context, WORD index, void *output) {
  switch (index) {
    case 1: return reinterpret_cast<const DEVMODEW *>(context->settings)->dmFields;
    case 2: return FromList(CapsOptionValues(context, static_cast<WORD *>(output), kItemPaperSize));
    case 3: return FromList(CapsOptionSizes(context, static_cast<LONG *>(output), kItemPaperSize));
    case 6: return FromList(CapsBinCodes(context, static_cast<WORD *>(output)));
    case 12: return FromList(CapsBinNames(context, static_cast<LPWSTR>(output), kBinNameChars));
    case 13: return FromList(CapsListResolutions(context, static_cast<DWORD *>(output), CAPS_RES_PAIRS));
    case 15: return (DevmodeGetFrontFunc(context->settings) & 0x1) ? 5 : 1;
    case 16: return FromList(CapsOptionNames(context, static_cast<LPWSTR>(output), kPaperNameChars, kItemPaperSize));
    case 22: return SortIsAvailable(context) ? 1 : 0;
    case 29: return MediaReady(context, static_cast<LPWSTR>(output));
    case 30: return OptValueIsOne(context, kItemStapleType) ? 1 : 0;
    default: return DC_NO_ANSWER;  // 19, 20, 21
  }
}

}  // namespace

DWORD UiDeviceCapabilities(HANDLE printer, LPWSTR, WORD index, void *output, const DEVMODEW *devmode) {
  if (index < DC_FIRST_INDEX || index > DC_LAST_INDEX) return DC_NO_ANSWER;
  DWORD answer = DC_NO_ANSWER;
  if (CapsQueueAnswer(printer, index, output, &answer)) return answer;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (InstUpgradeCheck(printer, 0, info) != 1) {
    if (info) GlobalFree(info);
    return DC_NO_ANSWER;
  }
  DriverContext *context = UiContextOpenWithInfo(printer, printer, nullptr, UI_KIND_DEVCAPS, info);
  const bool merged = context && (index == 15 || index == 21 || DmApplyIncoming(context, devmode, kCapsMergeFlags));
  if (merged) answer = ContextAnswer(context, index, output);
  if (info) GlobalFree(info);
  UiContextClose(context, UI_RELEASE_CACHE1);
  return answer;
}
