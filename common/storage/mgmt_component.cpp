// Whether the maker's remote-management component is in use on this
// machine and holds the printer's connection (a terminal server): then no
// device query is made.
#include "model/feature_switches.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "storage/bidi_switches.h"
#include "storage/registry_access.h"

namespace {

// Feature 7 takes precedence over feature 0. ComponentFlagName tests them in the same order, which
// keeps library and registry flag a matching pair.
LPCWSTR ComponentLibrary() {
  if (BuildFeatureEnabled(7)) return MGMT_LIBRARY;
  if (BuildFeatureEnabled(0)) return MGMT_LIBRARY_DURNEL;
  return nullptr;
}

LPCWSTR ComponentFlagName() {
  if (BuildFeatureEnabled(7)) return u"XMBIDI_FLG";
  if (BuildFeatureEnabled(0)) return u"DURNEL_FLG";
  return nullptr;
}

}  // namespace

// Leaves either a complete path or an empty string in a usable buffer, so callers test the first
// character.
LPWSTR MgmtProbeComponents(LPWSTR buffer, DWORD size, DriverContext *) {
  if (!buffer || size == 0) return buffer;
  buffer[0] = 0;
  LPCWSTR name = ComponentLibrary();
  if (!name) return buffer;
  UINT n = GetSystemDirectoryW(buffer, size);
  // When the buffer is too small, the call returns the size it needs, so a result of at least size
  // is no path.
  if (n == 0 || n >= size) {
    buffer[0] = 0;
    return buffer;
  }
  DWORD nameLength = 0;
  while (name[nameLength]) ++nameLength;
  // Counts the backslash and the terminator: a 19-character directory and a 10-character name need
  // 31.
  if (n + 1 + nameLength + 1 > size) {
    buffer[0] = 0;
    return buffer;
  }
  buffer[n++] = u'\\';
  for (DWORD i = 0; i <= nameLength; ++i) buffer[n + i] = name[i];
  return buffer;
}

BOOL MgmtReadComponentFlags(DriverContext *context) {
  LPCWSTR flag = ComponentFlagName();
  if (!flag) return FALSE;
  DWORD value = 0;
  if (!RegGetHklmValue(MGMT_REGISTRY_KEY, flag, &value, sizeof value) || value != 1) return FALSE;
  WCHAR path[260];
  MgmtProbeComponents(path, 260, context);
  return path[0] && FileExists(path);
}

// 0 means not a terminal server or component not in use; 1, connection value read as 1; 2,
// component in use but the value is different or unreadable.
int MgmtConnectionState(DriverContext *context) {
  if (!context || !OsIsTerminalServer(context->printer) || !MgmtReadComponentFlags(context)) return 0;
  DWORD connection = 0;
  return PrnDataGetDurnelConnection(context->printer, &connection, context) && connection == 1 ? 1 : 2;
}
