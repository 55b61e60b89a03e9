// Binding of the job-control plug-in for a context and the dispatcher of
// its operations. The record lives in the context's work area and is used on
// the caller's thread only; no lock is taken around plug-in calls.
#include "storage/job_control.h"

#include <cstring>
#include <iterator>

#include "plat/modules.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/job_control_internal.h"

namespace {

// Rows are walked in this order, so mask 0x0041 handles kind 1 before the telephone line. The bits
// 0x0001 to 0x2000 add up to 0x3FFF, which is kJcAllGroups; a new row needs that mask and
// kJcGroupCount raised with it.
constexpr JcGroup kGroups[kJcGroupCount] = {
    {0x0001, 1, 203},                       // qdmUserCode
    {0x0002, 2, 204},                       // qdmOwnerName
    {0x0004, 3, 207},                       // qdmJOBPassword
    {0x0008, 4, 202},                       // qdmUserID
    {0x0010, 5, 206},                       // qdmDocumentName
    {0x0020, 6, 231},                       // qdmTelNo
    {0x0040, kJcKindTelLine, 232},          // qdmTelLine
    {0x0080, 8, 208},                       // qdmStoredPassword
    {0x0100, kJcKindProduct, 0},            // the product word, no item
    {0x0200, kJcKindDriverVersion, 1291},   // wdmDriverVersion
    {0x0400, kJcKindLanguage, 169},         // qdmLanguageID
    {0x0800, 9, 1141},                      // wdmAuthenticationUserName
    {0x1000, 10, 1142},                     // wdmAuthenticationPassword
    {0x2000, 11, 1143},                     // wdmAuthenticationNetworkKey
};

// Interface versions asked for, in order.
constexpr WORD kVersions[] = {kJcInterfaceVersion};

void ClearStateFlags(DriverContext *context) {
  DmSetUserCodeGet(context, 0);
  DmSetUserCodeDLL(context, 0);
}

// Results of the single transfers are dropped: a kind that fails does not stop the ones after it.
void GetGroups(DriverContext *context, DWORD mask) {
  for (const JcGroup &g : kGroups) {
    if (mask & g.bit) JcGetItem(context, g.kind);
  }
}

// The operation travels along because JcSetItem resets the item first for kJcOpResetAndSet alone.
void SetGroups(DriverContext *context, DWORD mask, DWORD operation) {
  for (const JcGroup &g : kGroups) {
    if (mask & g.bit) JcSetItem(context, g.kind, operation);
  }
}

// When only the connect fails, the library stays loaded until a close operation or a one-shot read
// or write unloads it.
DWORD LoadAndConnect(DriverContext *context) {
  DWORD rc = JcLoad(JcPluginOf(context), context);
  if (rc == 0) rc = JcConnect(context);
  return rc;
}

// The connection goes first: closing it calls through the table that unloading disposes of.
void CloseAndUnload(DriverContext *context) {
  JcCloseInterface(context);
  JcUnload(JcPluginOf(context), context);
}

}  // namespace

const JcGroup *JcGroupTable() { return kGroups; }

// A row found does not imply an item: kind 256 is in the table with item id 0.
const JcGroup *JcFindGroup(DWORD kind) {
  for (const JcGroup &g : kGroups) {
    if (g.kind == kind) return &g;
  }
  return nullptr;
}

JobControlPlugin *JcPluginOf(DriverContext *context) {
  return context && context->work ? &context->work->jobControl : nullptr;
}

const JcInterface *JcOpenInterface(DriverContext *context) {
  const JobControlPlugin *p = JcPluginOf(context);
  return p && p->connection && p->iface ? p->iface : nullptr;
}

DWORD JcAskInterface(FARPROC getInterface, JcInterface **iface, WORD *version) {
  auto ask = reinterpret_cast<JcGetInterfaceFn>(getInterface);
  DWORD rc = ERROR_PROC_NOT_FOUND;
  for (WORD v : kVersions) {
    *version = v;
    // Starts at null in each round, so a refused version cannot leave an older table behind.
    void *table = nullptr;
    rc = ask(v, &table);
    *iface = static_cast<JcInterface *>(table);
    if (rc == 0) break;
  }
  // An interface promised but not handed over cannot be called.
  if (rc == 0 && *iface == nullptr) rc = ERROR_INVALID_FUNCTION;
  return rc;
}

// Either the record ends with module, both exports and interface in place, or JcUnload has taken
// everything back and the error is returned.
DWORD JcLoad(JobControlPlugin *plugin, DriverContext *context) {
  if (plugin == nullptr) return ERROR_INVALID_PARAMETER;
  if (plugin->module == nullptr) {
    // Clears any connection or interface left from an earlier load, which JcConnect would
    // otherwise take for current.
    std::memset(plugin, 0, sizeof *plugin);
    plugin->module = LoadLibraryW(GetDriverDirFilePath(context, kJcLibraryName));
    if (plugin->module == nullptr) return GetLastError();
  }
  plugin->getInterface = GetProcAddress(plugin->module, "JCGetInterface");
  plugin->disposeInterface = GetProcAddress(plugin->module, "JCDisposeInterface");
  DWORD rc = 0;
  if (plugin->getInterface == nullptr || plugin->disposeInterface == nullptr) {
    rc = GetLastError();
    // A missing export must not be reported as 0, which callers read as success.
    if (rc == 0) rc = ERROR_PROC_NOT_FOUND;
  } else {
    rc = JcAskInterface(plugin->getInterface, &plugin->iface, &plugin->version);
  }
  // The code in rc was taken before this call, so freeing the library cannot change what is
  // reported.
  if (rc != 0) JcUnload(plugin, context);
  return rc;
}

// Leaves the connection field alone, so JcCloseInterface has to run before it. A second call finds
// only nulls and does nothing.
DWORD JcUnload(JobControlPlugin *plugin, DriverContext *) {
  if (plugin == nullptr) return 0;
  // Disposal runs code inside the plug-in and therefore comes before FreeLibrary.
  if (plugin->getInterface && plugin->disposeInterface && plugin->iface) {
    reinterpret_cast<JcDisposeInterfaceFn>(plugin->disposeInterface)(plugin->iface);
  }
  plugin->iface = nullptr;
  plugin->getInterface = nullptr;
  plugin->disposeInterface = nullptr;
  if (plugin->module) {
    FreeLibrary(plugin->module);
    plugin->module = nullptr;
  }
  return 0;
}

DWORD JcConnect(DriverContext *context) {
  JobControlPlugin *p = JcPluginOf(context);
  if (p == nullptr) return ERROR_INVALID_PARAMETER;
  // An open connection counts as success and is kept, so repeated opens do not stack up handles.
  if (p->connection) return 0;
  if (p->iface == nullptr || p->iface->open == nullptr) return ERROR_INVALID_FUNCTION;
  DWORD rc = p->iface->open(GetPrinterNameCached(context), &p->connection);
  // A refused open must not leave a handle that later calls take for open.
  if (rc != 0) p->connection = nullptr;
  return rc;
}

DWORD JcCloseInterface(DriverContext *context) {
  JobControlPlugin *p = JcPluginOf(context);
  if (p == nullptr || p->connection == nullptr) return 0;
  DWORD rc = 0;
  if (p->iface && p->iface->close) rc = p->iface->close(p->connection);
  // Forgotten even when the plug-in reports an error, so that the same handle is not closed twice.
  p->connection = nullptr;
  return rc;
}

// Get and set work on a connection that an open operation made and a close operation ends; read
// and write do the whole cycle in one call. Without a connection get and set do nothing, and they
// return 0 in either case, as do unknown operations, so 0 is no proof that a value moved.
DWORD JcDispatch(DriverContext *context, DWORD operation, DWORD mask) {
  if (JcPluginOf(context) == nullptr) return 0;
  switch (operation) {
    case kJcOpGet:
      GetGroups(context, mask);
      return 0;
    case kJcOpSet:
    case kJcOpResetAndSet:
      SetGroups(context, mask, operation);
      return 0;
    case kJcOpOpen:
      return LoadAndConnect(context);
    case kJcOpOpenAndFetch: {
      DWORD rc = LoadAndConnect(context);
      if (rc == 0) {
        // Fetches every group; the caller's mask is not used here.
        GetGroups(context, kJcAllGroups);
        ClearStateFlags(context);
      }
      return rc;
    }
    case kJcOpClose:
    case kJcOpClose2:
      CloseAndUnload(context);
      return 0;
    case kJcOpResetFlags:
      ClearStateFlags(context);
      return 0;
    case kJcOpRead: {
      DWORD rc = JcLoad(JcPluginOf(context), context);
      // A failed load has already cleaned up after itself. From here on the close must run, also
      // when the connect fails.
      if (rc != 0) return rc;
      rc = JcConnect(context);
      if (rc == 0) GetGroups(context, mask);
      // A connection left by an earlier open operation was reused by JcConnect and ends here too.
      CloseAndUnload(context);
      ClearStateFlags(context);
      return rc;
    }
    case kJcOpWrite: {
      DWORD rc = JcLoad(JcPluginOf(context), context);
      if (rc != 0) return rc;
      rc = JcConnect(context);
      // Since kJcOpWrite is not kJcOpResetAndSet, the items are sent as they stand.
      if (rc == 0) SetGroups(context, mask, operation);
      CloseAndUnload(context);
      return rc;
    }
    default:
      return 0;
  }
}

DWORD JcReadFromPlugin(DriverContext *context, DWORD mask) { return JcDispatch(context, kJcOpRead, mask); }
DWORD JcWriteToPlugin(DriverContext *context, DWORD mask) { return JcDispatch(context, kJcOpWrite, mask); }
// Moves values in one direction only, from the plug-in into the items.
DWORD JcExchangeChanged(DriverContext *context, DWORD mask) { return JcReadFromPlugin(context, mask); }
DWORD PluginNotify(DriverContext *context, DWORD mask) { return JcWriteToPlugin(context, mask); }

void *PrnGetPrinterInfoB(HANDLE printer, DWORD level) { return PrnGetPrinterInfo(printer, level); }
