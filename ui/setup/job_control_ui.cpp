// Guarded operations over the library's dispatcher, and the calls of the
// plug-in's command slots on the context's session.
#include "ui/setup/job_control_ui.h"

#include "model/feature_switches.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/language.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/job_control.h"

namespace {

constexpr WORD kItemLanguage = 169;       // qdmLanguageID
constexpr DWORD kLanguageCode = 1;        // DataSet code of the language record
constexpr DWORD kModeJobQuery = 2;
constexpr DWORD kPropertyJobs = 9;
constexpr DWORD kJobCapability = 0x100;

// Handed to the plug-in by address with its own size in the first field. The layout is fixed at 4
// + 2 + 2 = 8 bytes, which the assertion below holds in place.
struct LanguageRecord {
  DWORD size;
  WORD primary;
  WORD sub;
};
static_assert(sizeof(LanguageRecord) == 8);

JobControlPlugin *PluginOf(DriverContext *context) {
  return context && context->work ? &context->work->jobControl : nullptr;
}

// The interface of an open session, or null.
const JcInterface *Session(DriverContext *context, HANDLE *connection) {
  // The connection is written only when an interface is returned, so callers start with null and
  // test the interface first.
  JobControlPlugin *p = PluginOf(context);
  if (!p || !p->connection || !p->iface) return nullptr;
  *connection = p->connection;
  return p->iface;
}

// Adds a version check to Session. The mode and property calls go through it, so their slots are
// not touched in a plug-in older than kJcInterfaceVersion.
const JcInterface *CurrentSession(DriverContext *context, HANDLE *connection) {
  const JcInterface *iface = Session(context, connection);
  return iface && PluginOf(context)->version >= kJcInterfaceVersion ? iface : nullptr;
}

// Common gate of the dispatcher calls: with the switch off or no context it returns 0 and
// dispatches nothing.
DWORD Guarded(DriverContext *context, DWORD operation, DWORD kinds) {
  if (!CfgSwitchOn() || !context) return 0;
  return JcDispatch(context, operation, kinds);
}

}  // namespace

// Kinds 9-11 take part only where the first model feature is on.
DWORD JobCtlKindMask(DWORD kinds) { return CfgIsFeatureOn(0) ? kinds : kinds & ~kJobCtlAuthenticationKinds; }

DWORD JobCtlResetFlags(DriverContext *context) { return Guarded(context, kJcOpResetFlags, 0); }
// Opens what JobCtlEndChange closes; JobCtlHasJobCapability shows the pairing, with the session
// calls in between.
DWORD JobCtlBeginChange(DriverContext *context) { return Guarded(context, kJcOpOpen, 0); }
DWORD JobCtlEndChange(DriverContext *context) { return Guarded(context, kJcOpClose, 0); }
DWORD JobCtlFetchKinds(DriverContext *context, DWORD kinds) {
  return Guarded(context, kJcOpGet, JobCtlKindMask(kinds));
}
DWORD JobCtlSendKinds(DriverContext *context, DWORD kinds) {
  return Guarded(context, kJcOpSet, JobCtlKindMask(kinds));
}
DWORD JobCtlResetKinds(DriverContext *context, DWORD kinds) {
  return Guarded(context, kJcOpResetAndSet, JobCtlKindMask(kinds));
}

// Clears the kinds one by one through JobCtlClearKindItem and not through the dispatcher, so it
// repeats the gate of Guarded itself.
DWORD JobCtlClearKinds(DriverContext *context, DWORD kinds) {
  if (!CfgSwitchOn() || !context) return 0;
  const DWORD mask = JobCtlKindMask(kinds);
  const JcGroup *groups = JcGroupTable();
  for (int i = 0; i < kJcGroupCount; ++i)
    if (mask & groups[i].bit) JobCtlClearKindItem(context, groups[i].kind);
  return 0;
}

// A return of 0 can come from the command itself or mean that there was no session or no such
// slot.
DWORD JobCtlCall(DriverContext *context, DWORD code) {
  HANDLE connection = nullptr;
  const JcInterface *iface = Session(context, &connection);
  return iface && iface->kindCommand ? iface->kindCommand(connection, code) : 0;
}

DWORD JobCtlSendLanguage(DriverContext *context) {
  if (!CfgSwitchOn()) return 0;
  HANDLE connection = nullptr;
  const JcInterface *iface = Session(context, &connection);
  if (!iface || !iface->dataSet) return 0;
  WORD sub = 0;
  const WORD id = LanguageToWindowsLangId(DWORD(ItemGetValue(context, kItemLanguage)), &sub);
  // The low byte of the Windows language id is the primary language, so 0x0409 gives 0x09. The
  // sublanguage comes back separately through the pointer in the line above.
  LanguageRecord record{sizeof(LanguageRecord), WORD(id & 0xFF), sub};
  return iface->dataSet(connection, kLanguageCode, &record);
}

DWORD JobCtlSetMode(DriverContext *context, DWORD setBits, DWORD clearBits) {
  HANDLE connection = nullptr;
  const JcInterface *iface = CurrentSession(context, &connection);
  return iface && iface->modeSet ? iface->modeSet(connection, setBits, clearBits) : 0;
}

// Also returns 0 when nothing was called, and 0 is what JobCtlHasJobCapability takes as success.
// The caller must therefore set the value beforehand, since it may be left untouched.
DWORD JobCtlGetProperty(DriverContext *context, DWORD property, DWORD *value) {
  HANDLE connection = nullptr;
  const JcInterface *iface = CurrentSession(context, &connection);
  return iface && iface->propertyGet && value ? iface->propertyGet(connection, property, value) : 0;
}

// Opens a session, asks for the jobs property and closes again. Without a usable session the
// property stays 0, and so does the answer.
int JobCtlHasJobCapability(DriverContext *context) {
  if (!CfgSwitchOn() || !CfgIsFeatureOn(0) || !context) return 0;
  JobCtlBeginChange(context);
  DWORD property = 0;
  HANDLE connection = nullptr;
  if (CurrentSession(context, &connection)) {
    // The query mode bit is set just for this one read and cleared right after it, also when the
    // read fails, so the session does not stay in that mode.
    JobCtlSetMode(context, kModeJobQuery, 0);
    // A failed read may have left something in the variable, so it is put back to 0 and counts as
    // no capability.
    if (JobCtlGetProperty(context, kPropertyJobs, &property) != 0) property = 0;
    JobCtlSetMode(context, 0, kModeJobQuery);
  }
  // Runs whether or not a session was found, so each begin has its end.
  JobCtlEndChange(context);
  // Only bit 0x100 counts: 0x301 gives 1 and 0x0FF gives 0.
  return (property & kJobCapability) ? 1 : 0;
}
