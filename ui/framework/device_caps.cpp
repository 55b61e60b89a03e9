// Capabilities that depend on the settings: answered in a context that the
// caller's devmode was merged into, parked in cache table 1 afterwards so
// that the data call after the count call takes it back. A context taken
// back with the settings its last merge left, asked again with the same
// devmode, is answered as it stands: merging the same devmode into the
// settings it made leaves them as they are, and the count and data calls
// of a pair then answer from one state.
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
#include "settings/devmode_outside.h"
#include "settings/item_store_internal.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

// The caller's devmode bytes (none: merged without one) followed by the
// settings the merge left.
struct UiCapsMerge {
  DWORD devmodeBytes;
  DWORD settingsBytes;
  BYTE *Devmode() { return reinterpret_cast<BYTE *>(this + 1); }
  BYTE *Settings() { return Devmode() + devmodeBytes; }
};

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

DWORD DevmodeBytes(const DEVMODEW *devmode) { return devmode ? DmOutsideExtent(devmode, 0) : 0; }

// True when the context's settings are those its last merge of these same
// devmode bytes left.
bool MergeStands(DriverContext *context, const DEVMODEW *devmode) {
  UiWorkArea *ui = UiWork(context);
  UiCapsMerge *kept = ui ? ui->capsMerge : nullptr;
  if (!kept || !context->settings) return false;
  const DWORD devmodeBytes = DevmodeBytes(devmode);
  return kept->devmodeBytes == devmodeBytes && kept->settingsBytes == ContextSettingsBytes(context) &&
         (devmodeBytes == 0 || std::memcmp(kept->Devmode(), devmode, devmodeBytes) == 0) &&
         std::memcmp(kept->Settings(), context->settings, kept->settingsBytes) == 0;
}

// Notes what a merge took and left; a failed merge (or no memory) leaves
// nothing noted, and the next call merges.
void NoteMerge(DriverContext *context, const DEVMODEW *devmode, bool merged) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  GlobalFree(ui->capsMerge);
  ui->capsMerge = nullptr;
  if (!merged || !context->settings) return;
  const DWORD devmodeBytes = DevmodeBytes(devmode), settingsBytes = ContextSettingsBytes(context);
  auto *kept = static_cast<UiCapsMerge *>(GlobalAlloc(GMEM_FIXED, sizeof(UiCapsMerge) + devmodeBytes + settingsBytes));
  if (!kept) return;
  kept->devmodeBytes = devmodeBytes;
  kept->settingsBytes = settingsBytes;
  if (devmodeBytes) std::memcpy(kept->Devmode(), devmode, devmodeBytes);
  std::memcpy(kept->Settings(), context->settings, settingsBytes);
  ui->capsMerge = kept;
}

bool Merge(DriverContext *context, WORD index, const DEVMODEW *devmode) {
  if (index == 15 || index == 21) return true;
  if (MergeStands(context, devmode)) return true;
  const bool merged = DmApplyIncoming(context, devmode, kCapsMergeFlags) != 0;
  NoteMerge(context, devmode, merged);
  return merged;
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
  const bool merged = context && Merge(context, index, devmode);
  if (merged) answer = ContextAnswer(context, index, output);
  if (info) GlobalFree(info);
  UiContextClose(context, UI_RELEASE_CACHE1);
  return answer;
}
