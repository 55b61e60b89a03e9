// The query itself: the library loaded and bound for this one conversation,
// the printer opened, the device's model checked against the driver's, the
// request sent and its answer applied. Every path closes the device and
// frees the library.
#include <cstdio>
#include <cstring>

#include "plat/modules.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "storage/bidi_query.h"

namespace {

// One bound library; the table is the query's own, so concurrent queries
// never share slots.
struct BidiSession {
  HMODULE library;
  BidiApiTable table;
  HANDLE device;
};

void SessionEnd(BidiSession *session) {
  if (session->device && session->table.close) session->table.close(session->device);
  session->device = nullptr;
  if (session->library) FreeLibrary(session->library);
  session->library = nullptr;
}

bool SessionBind(DriverContext *context, DWORD flags, BidiSession *session) {
  *session = {};
  if ((flags & BIDI_REFRESH_NO_UI) && OsIsWin9x()) {
    session->library = LoadLibraryW(BIDI_LIBRARY_9X);  // the system directory only
  } else {
    LPCWSTR path = GetDriverDirFilePath(context, BIDI_LIBRARY);
    if (path && path[0]) session->library = LoadLibraryW(path);
  }
  if (!session->library) return false;
  auto init = reinterpret_cast<BidiInitializeFn>(GetProcAddress(session->library, BIDI_INIT_EXPORT));
  const BidiApiTable &t = session->table;
  if (!init || !init(&session->table) || !t.open || !t.close || !t.request || !t.propertyRequest ||
      !t.modelName || !t.getData || !t.getProperty) {
    SessionEnd(session);
    return false;
  }
  return true;
}

// Opens the printer; true when it opened and speaks bidi.
bool SessionOpen(DriverContext *context, BidiSession *session) {
  DWORD supported = 0;
  HANDLE device = nullptr;
  const BOOL opened = session->table.open(GetPrinterNameCached(context), &device, &supported);
  session->device = device;
  return opened && supported;
}

bool SameText(LPCWSTR a, LPCWSTR b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// The device's model against the driver's list in the common INI.
bool ModelMatches(DriverContext *context, LPCWSTR deviceModel, LPCWSTR driverModel) {
  LPCWSTR ini = GetCommonIniPath(context);
  LPCWSTR driver = GetDriverNameCached(context);
  const BOOL forModel = BidiIsSupportedForModel(context);
  for (int i = 1; i < 10000; ++i) {
    char section[24];
    std::snprintf(section, sizeof section, "Models%d", i);
    WCHAR wide[24] = {};
    for (int k = 0; section[k]; ++k) wide[k] = WCHAR(section[k]);
    WCHAR entry[BIDI_MODEL_CHARS] = {};
    IniGetString(wide, driver, u"", entry, BIDI_MODEL_CHARS, ini);
    if (!entry[0]) {
      if (i == 1) return !forModel || SameText(deviceModel, driverModel);
      return false;
    }
    if (forModel && SameText(entry, deviceModel)) return true;
  }
  return false;
}

}  // namespace

BOOL BidiProbeDll(DriverContext *context, DWORD flags) {
  BidiSession session;
  if (!SessionBind(context, flags, &session)) return FALSE;
  const bool ok = SessionOpen(context, &session);
  SessionEnd(&session);
  return ok ? TRUE : FALSE;
}

int BidiQueryDevice(DWORD, DWORD flags, DriverContext *context) {
  WCHAR driverModel[BIDI_MODEL_CHARS] = {};
  LPCWSTR fromIni = GetModelNameFromIni(context);
  if (!fromIni || !fromIni[0]) return 0;
  for (DWORD i = 0; i + 1 < BIDI_MODEL_CHARS && fromIni[i]; ++i) driverModel[i] = fromIni[i];

  BidiSession session;
  if (!SessionBind(context, flags, &session)) return 0;
  int result = 0;
  WCHAR deviceModel[BIDI_MODEL_CHARS] = {};
  void *answer = nullptr;
  DWORD status = 0;
  const DWORD request = (flags & BIDI_REFRESH_SHORT) ? BIDI_REQUEST_SHORT : BIDI_REQUEST_FULL;
  if (!SessionOpen(context, &session)) {
    BidiRecordError(context);
  } else if (!session.table.modelName(session.device, 0, deviceModel, BIDI_MODEL_CHARS)) {
    BidiRecordError(context);
  } else if (deviceModel[BIDI_MODEL_CHARS - 1] = 0; !ModelMatches(context, deviceModel, driverModel)) {
    // Another model's answer would be read against the wrong tables.
  } else if (SetLastError(ERROR_SUCCESS),
             !session.table.request(session.device, &answer, request, &status) &&
                 GetLastError() != ERROR_SEM_IS_SET) {
    BidiRecordError(context);
  } else if (request == BIDI_REQUEST_SHORT) {
    result = BidiApplyShortAnswer(&session.table, session.device, &answer, context);
  } else {
    result = BidiApplyFullAnswer(&session.table, session.device, &answer, context);
  }
  SessionEnd(&session);
  return result;
}

int BidiQueryDeviceQuiet(DWORD flags, void *, DriverContext *context) { return BidiQueryDevice(0, flags, context); }
