// The refresh of the device settings from the printer and the switches
// that say whether a stored answer can be trusted.
#include <cstring>

#include "data/item_descriptor.h"
#include "model/feature_switches.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/spooler_query.h"
#include "settings/settings_variants.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/bidi_switches.h"

namespace {

constexpr WORD kItemSystemVersion = 10271;     // qdmSystemVersion
constexpr WORD kItemEmulationVersion = 10272;  // qdmEmulationVersion

// Clears the item's full size in place. An item without a descriptor or an address is passed over.
void ClearItemBytes(DriverContext *context, WORD itemId) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  BYTE *bytes = d ? ItemCurrentAddress(context, d) : nullptr;
  if (bytes) std::memset(bytes, 0, ItemSize(*d));
}

bool IsAbsolutePath(LPCWSTR path) {
  if (!path) return false;
  // Each character is read only after the one before it matched, so a short string is not read
  // past its end. "C:\x.ini" and "\\host" pass, while "x.ini" and "C:x.ini" do not.
  const bool drive = ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
                     path[1] == u':' && path[2] == u'\\';
  return drive || (path[0] == u'\\' && path[1] == u'\\');
}

BOOL SupportKey(DriverContext *context, LPCWSTR key) {
  LPCWSTR ini = GetDriverIniPath(context);
  if (!IsAbsolutePath(ini)) return FALSE;
  // The default of 1 makes a missing key count as support; only an INI path that is not absolute,
  // or another value, says no.
  return IniGetInt(GetLanguageCodeCached(context), key, 1, ini) == 1;
}

// After an answer: printer data first; the INI copy only when this user may
// not write printer data and the printer is not a server's.
void RememberAnswer(DriverContext *context) {
  BidiIniSetFlag(context->printer, 1, context);
  BidiIniSetFunc(context->printer, DmGetBidiFunc(context), context);
  DmSetBiDirect(context, 1);
  // A server's client that may not write printer data gets neither step: its INI section is not
  // deleted and nothing is exported.
  if (BidiDataWritable(context)) {
    BidiIniDeleteSection(context);
  } else if (DmGetServerClientMode(context) != 1) {
    BidiIniExport(context);
  }
}

}  // namespace

BOOL BidiIsSupported(DriverContext *context) { return SupportKey(context, u"bIsBIDISupportForVORN"); }

// Also steers the model check of a query: when this is off, an empty first model entry is accepted
// without comparing names.
BOOL BidiIsSupportedForModel(DriverContext *context) {
  return SupportKey(context, u"bIsBIDISupportForVORNModel");
}

int BidiMarkResultBySupport(DriverContext *context) {
  DmSetBiDirect(context, BidiIsSupported(context) ? 1 : 0);
  return 1;
}

int BidiRefresh(DriverContext *context, void *uiState, DWORD flags) {
  if (!context || !context->settings) return 0;
  // Under feature 0 or 7, a connection state of 1 reports success at once, leaving the stored
  // flags and versions as they are.
  if ((BuildFeatureEnabled(0) || BuildFeatureEnabled(7)) && MgmtConnectionState(context) == 1) return 1;
  // Missing support is a settled result, not a failure: the setting goes off, but 1 is returned
  // and the version items are kept.
  if (!BidiIsSupported(context)) {
    DmSetBiDirect(context, 0);
    return 1;
  }
  int result = 0;
  // The probe closes its own session before it returns, so nothing is left open for the query that
  // follows.
  if (PrnIsBidiEnabled(context) && BidiProbeDll(context, flags)) {
    if (SettingsVariantsGet().deviceQuery(flags, uiState, context)) {
      RememberAnswer(context);
      result = 1;
    } else {
      DmSetBiDirect(context, 0);
    }
  } else {
    DmSetBiDirect(context, 0);
  }
  // Covers a disabled switch, a failed probe and a failed query alike, so that versions from an
  // earlier answer do not outlive it.
  if (result == 0) BidiClearVersions(context);
  return result;
}

void BidiClearVersions(DriverContext *context) {
  ClearItemBytes(context, kItemSystemVersion);
  ClearItemBytes(context, kItemEmulationVersion);
}

int BidiRefreshWithUi(DriverContext *context, void *uiState) {
  return BidiRefresh(context, uiState, BIDI_REFRESH_UI);
}

// On Windows 9x this flag also makes the session load the library of the system directory.
int BidiRefreshNoUi(DriverContext *context) { return BidiRefresh(context, nullptr, BIDI_REFRESH_NO_UI); }

BOOL BidiStoredSwitchOn(DriverContext *context) {
  if (!context) return FALSE;
  const BOOL fromPrinterData = DmGetServerClientMode(context) == 1 || !BidiIniHasFlag(context);
  return fromPrinterData ? BidiDataFlagOn(context->printer, context) : BidiIniFlagOn(context);
}

int BidiEnsureResult(DriverContext *context, BOOL refreshAllowed) {
  if (!context) return 0;
  // A stored switch that is on settles the matter without contacting the printer, and the result
  // is 1 even if support turns out to be off.
  if (BidiStoredSwitchOn(context)) return BidiMarkResultBySupport(context);
  if (refreshAllowed) return BidiRefreshNoUi(context);
  DmSetBiDirect(context, 0);
  return 0;
}
