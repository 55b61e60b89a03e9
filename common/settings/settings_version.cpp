// Settings versions of private devmode parts: which stored versions can be
// converted, and the step-by-step conversion by the data file's rules.
#include <cstring>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "data/settings_layout.h"
#include "data/template_context.h"
#include "model/rule_walker.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"

namespace {
constexpr char kConvertControl[] = "QMD_ConvertDevmode";

// The version this driver writes, taken from the model constants and cut to 32 bits.
DWORD DriverSettingsVersion() {
  return DWORD(CfgGetTemplateContext()->modelConstants->slot[kMcSettingsVersion].value);
}
}  // namespace

// A version is major * 100 + minor. 0 means nothing to convert, 1 an older minor of the same
// major, 2 not convertible. Against 312, a stored 305 gives 1, 320 and 412 give 0, and 212 gives
// 2. Two versions below major 3 give 2 even when they are equal.
int DmVersionCompare(DWORD stored, DWORD current) {
  const DWORD storedMajor = stored / 100, currentMajor = current / 100;
  if (storedMajor < 3 && currentMajor < 3) return 2;
  if (storedMajor == currentMajor) return stored % 100 < current % 100 ? 1 : 0;
  return storedMajor > currentMajor ? 0 : 2;
}

int DmVersionCheck(const BYTE *devmode) {
  if (!devmode) return -1;
  return DmVersionCompare(DevmodeGetSettingsVersion(devmode), DriverSettingsVersion());
}

// Runs the rules once for each version after the stored one: from 305 to 308 they see 306, 307 and
// 308 in the item. Returns 0 when the control, its symbol or the context is missing, otherwise 1,
// even if no step was due.
int DmRunConvertSteps(DWORD from, DWORD to, DriverContext *context) {
  const NamedControlRow *control = ControlFindByName(kConvertControl);
  if (!control || control->symbol == 0 || !context) return 0;
  for (DWORD v = from + 1; v <= to; ++v) {
    ItemSetValue(context, dmi::ConvertVersion, v);
    MdRunCondNodeRules(control->symbol, 0, context);
    // The rules may change the item themselves; once it stands at the target or beyond, the
    // remaining steps are skipped.
    if (DWORD(ItemGetValue(context, dmi::ConvertVersion)) >= to) break;
  }
  return 1;
}

int DmUpgradeVersion(const BYTE *devmode, DriverContext *context) {
  if (!context || !context->settings || DmVersionCheck(devmode) != 1) return 0;
  const DWORD current = DriverSettingsVersion();
  // The old version is read before the stamp below is written, because the devmode passed in may
  // be the context's own buffer.
  const int result = DmRunConvertSteps(DevmodeGetSettingsVersion(devmode), current, context);
  const uint32_t stamp = current;
  std::memcpy(context->settings + kPrivVersionOffset, &stamp, sizeof stamp);
  return result;
}
