// Stand-ins for services that the context builder and the item store call
// and that are not in place yet. Each one does the least that lets a
// context build; the real implementation removes its stand-in from here.
#include <cstring>

#include "data/model_constants.h"
#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "model/condition_evaluator.h"
#include "model/resolution_fallback.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/names.h"
#include "settings/paper_setters.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"


BYTE *DmBuildDefault(DriverContext *context, WORD openMode) {
  if (!context) return nullptr;
  auto *buffer = static_cast<BYTE *>(ZeroAlloc(DmSettingsBufferSize()));
  if (!buffer) return nullptr;
  const uint16_t bases[3] = {kArea1Base, kArea2Base, kArea3Base};
  for (uint32_t area = 1; area <= 3; ++area) {
    std::memcpy(buffer + AreaBaseWordOffset(area), &bases[area - 1], 2);
  }
  return buffer;
}

int ResGetString(DriverContext *context, DWORD stringId, LPWSTR destination, DWORD capacity, BOOL append) {
  if (destination && capacity) destination[0] = 0;
  return 0;
}

void ResFreeDlls(DriverContext *context) {
  if (!context) return;
  context->resourceLibrary = nullptr;
  context->resourceLibrary2 = nullptr;
}

SHORT ResolutionFallbackMin(DriverContext *context, WORD target) { return 0; }

int ItemsLoadWithBidiIni(DriverContext *context) { return 1; }

int FontsFreeLists(DriverContext *context) {
  if (!context || !context->settings) return 1;
  for (const FontListItems &f : kFontListItems) {
    ContextFontListFree(context, DWORD(ItemGetValue(context, f.listItem)));
    ItemSetValue(context, f.listItem, 0);
  }
  return 1;
}

BOOL DmApplyPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) { return TRUE; }
BOOL DmApplyOutPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode) { return TRUE; }
int FreeSizeLoad(DriverContext *context, int n) { return 0; }


WORD DmSpecVersionFromSize(const DEVMODEW *devmode) {
  if (!devmode) return 0;
  switch (devmode->dmSize) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return devmode->dmSpecVersion;
  }
}

BOOL DmIsOwnDevmodeNoVersion(const DEVMODEW *devmode) {
  if (!devmode) return FALSE;
  const BYTE *bytes = reinterpret_cast<const BYTE *>(devmode);
  uint32_t modelId = 0, privateSize = 0;
  std::memcpy(&modelId, bytes + kPrivModelIdOffset, 4);
  std::memcpy(&privateSize, bytes + kPrivSizeOffset, 4);
  return modelId == uint32_t(kModelConstants.slot[kMcModelId].value) && privateSize == kDmPrivateSize;
}

const char16_t *MdUiResDllName(DriverContext *context) { return nullptr; }
