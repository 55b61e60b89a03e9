// The job-control kinds' items in printer data, and the set-up of a queue
// for the plug-in.
#include <cstring>

#include "model/feature_switches.h"
#include "plat/base.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/job_control.h"
#include "ui/setup/device_settings.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/user_code.h"

namespace {

constexpr WORD kItemUserCode = 203;     // qdmUserCode
constexpr WORD kItemLogCodeUse = 10002;  // qdmLogCodeUse
constexpr WORD kItemLogCode = 10003;     // qdmLogCode
constexpr DWORD kLogCodeChars = 9;
constexpr DWORD kKindsUserCode = 0x1;
constexpr DWORD kKindsIdentity = 0x700;  // product word, driver version, language

// The group of a kind that keeps an item in printer data (kinds 1-11).
const JcGroup *ItemGroup(DWORD kind) {
  // Kinds outside 1 to 11, and kinds whose group has no item, give null, which the callers turn
  // into kJcNotTransferable.
  if (kind < 1 || kind > 11) return nullptr;
  const JcGroup *groups = JcGroupTable();
  for (int i = 0; i < kJcGroupCount; ++i)
    if (groups[i].kind == kind && groups[i].itemId) return &groups[i];
  return nullptr;
}

using KindOperation = DWORD (*)(DriverContext *, DWORD);

// Runs the operation for each group whose bit is left in the mask. Its results are dropped, so a
// kind without an item does not stop the ones after it, and the return is 0 whatever happened.
DWORD ForEachKind(DriverContext *context, DWORD kinds, KindOperation operation) {
  const DWORD mask = JobCtlKindMask(kinds);
  const JcGroup *groups = JcGroupTable();
  for (int i = 0; i < kJcGroupCount; ++i)
    if (mask & groups[i].bit) operation(context, groups[i].kind);
  return 0;
}

// 1 when a session can be had for the printer (or one is open already).
int ProbeSession(DriverContext *context) {
  // With job control switched off the answer is 1, so JobCtlInitPrinter does not take its
  // fallback.
  if (!CfgSwitchOn()) return 1;
  JobControlPlugin *p = &context->work->jobControl;
  if (JcLoad(p, context) != 0) return 0;
  // A connection already open answers the question. Returning here also skips JcUnload, so the
  // plug-in stays loaded for that connection.
  if (p->connection) return 1;
  int result = 0;
  HANDLE session = nullptr;
  // The open call returns 0 on success. The session serves only as a test and is closed at once,
  // before the plug-in is unloaded.
  if (p->iface && p->iface->open && p->iface->open(GetPrinterNameCached(context), &session) == 0) {
    if (p->iface->close) p->iface->close(session);
    result = 1;
  }
  JcUnload(p, context);
  return result;
}

// Copies the log code just fetched from the server into the user code item and then notifies the
// plug-in, which must come last so that the item is already set. An empty code leaves the item as
// it was, but the notice still goes out.
void UserCodeFromServerToPlugin(DriverContext *context) {
  if (!UserCodeFromServer(context) || !ItemGetValue(context, kItemLogCodeUse)) return;
  WCHAR code[kLogCodeChars + 1] = {};
  if (const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemLogCode))
    ItemGetString(context, d, code, kLogCodeChars + 1);
  code[kLogCodeChars] = 0;
  if (code[0])
    if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemUserCode)) ItemSetString(context, d, code);
  PluginNotify(context, kKindsUserCode);
}

}  // namespace

// The context is used unchecked here; JobCtlLoadKindItems tests it for null before it starts the
// loop.
DWORD JobCtlLoadKindItem(DriverContext *context, DWORD kind) {
  const JcGroup *group = ItemGroup(kind);
  if (!group) return kJcNotTransferable;
  ItemLoadFromPrinterDataAlt(context->printer, context, ItemFindDescriptor(context, group->itemId));
  return 0;
}

DWORD JobCtlStoreKindItem(DriverContext *context, DWORD kind) {
  const JcGroup *group = ItemGroup(kind);
  if (!group) return kJcNotTransferable;
  // Passwords of a user never go where every user reads them.
  if (group->bit & kJobCtlKindsNotStored) return 0;
  ItemStoreToPrinterDataAlt(context->printer, context, ItemFindDescriptor(context, group->itemId));
  return 0;
}

DWORD JobCtlLoadKindItems(DriverContext *context, DWORD kinds) {
  return context ? ForEachKind(context, kinds, JobCtlLoadKindItem) : 0;
}

DWORD JobCtlStoreKindItems(DriverContext *context, DWORD kinds) {
  return context ? ForEachKind(context, kinds, JobCtlStoreKindItem) : 0;
}

void JobCtlApplyFlags(DriverContext *context, DWORD flags) { JobCtlLoadKindItems(context, flags); }

// When no session can be had, the flags are reset first and the user code then comes from the
// server. The identity notice goes out in both cases, and its result is the one returned.
DWORD JobCtlInitPrinter(DriverContext *context) {
  if (!context || !context->work) return 0;
  if (!ProbeSession(context)) {
    JobCtlResetFlags(context);
    UserCodeFromServerToPlugin(context);
  }
  return PluginNotify(context, kKindsIdentity);
}
