// The download of a queue's configuration from its print server at
// install: the bidi INI, the per-printer settings INI and the preset and
// quality-set files it lists, then the server's device settings.
#include <cstdio>
#include <cstring>
#include <string>

#include "data/model_constants.h"
#include "plat/codepage.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "storage/bidi_switches.h"
#include "storage/item_persistence.h"
#include "storage/mgmt_services.h"
#include "storage/printer_data.h"
#include "ui/setup/default_settings_files.h"
#include "ui/setup/mgmt_sync.h"
#include "ui/setup/work_dir.h"

namespace {

// Copies a queue's configuration from its print server to this machine and loads the server's
// device settings, through the function table that MgmtStart fills and MgmtEnd releases.
// MgmtSyncAtInstall decides from the connection state whether MgmtDownloadAll runs. That chain
// clears the saved information, connects, asks the server's OS, fetches files and loads printer
// data, and stops at the first step that fails. The order matters: the OS answer selects the
// source folder, and the settings INI must have arrived before the lists in it can be read. The
// helpers share the table's flag, server names and two scratch buffers, so each transfer
// overwrites the paths of the one before.
constexpr BYTE kTypeOld = 17, kTypeNew = 18, kTypeOldFailing = 19;
// The lists a downloaded INI may name: presets and quality sets.
constexpr int kMaxPresets = 16, kMaxQualitySets = 8;

// The length -1 makes the conversion include the terminator, so a text that does not fit gives 0
// and is refused instead of being passed on as a shortened path.
bool ToAnsi(LPCWSTR text, char *destination) {
  std::memset(destination, 0, MGMT_NAME_BYTES);
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, destination, int(MGMT_NAME_BYTES), nullptr, nullptr);
  return n > 0 && destination[MGMT_NAME_BYTES - 1] == 0;
}

// Widens byte by byte, which is right for ASCII such as the INI key names passed here, not for
// text in a code page.
std::u16string Wide(const char *text) { return std::u16string(text, text + std::strlen(text)); }

// The capacity must be at least 1, because the terminator is written in any case. "PresetList%d"
// with n = 3 gives "PresetList3"; longer text is cut to capacity - 1 characters.
void Format(LPWSTR out, DWORD capacity, const char *format, int n, const char *suffix = "") {
  char text[64];
  std::snprintf(text, sizeof text, format, n, suffix);
  DWORD i = 0;
  for (; text[i] && i + 1 < capacity; ++i) out[i] = WCHAR(text[i]);
  out[i] = 0;
}

// The source of a synchronised file on the server, by the server's OS.
void SourceFor(const MgmtApiTable *table, LPCWSTR fileName, LPWSTR source260) {
  // Needs serverOs filled by clientOsType first. Major version 5 gives
  // "%SystemDrive%\_vorn\KT00C171.ini" for the bidi INI, version 4 gives
  // "%SystemRoot%\KT00C171.ini".
  LPCWSTR prefix = table->serverOs.dwMajorVersion >= 5 ? u"%SystemDrive%\\_vorn\\" : u"%SystemRoot%\\";
  paths::Concat(source260, 260, prefix, fileName, nullptr);
}

int FetchNamed(MgmtApiTable *table, LPCWSTR source, LPCWSTR fileName, DriverContext *context) {
  WCHAR destination[260];
  if (!MgmtComponentDestination(context, fileName, destination)) return 0;
  return MgmtFetchFile(table, source, destination, fileName, context);
}

// The files a list of the downloaded INI names: -1 when a value ends the
// list (a success), 0 when a transfer failed, else 1.
int FetchList(MgmtApiTable *table, LPCWSTR ini, const char *countKey, const char *valueKey, int bound,
              DriverContext *context) {
  WCHAR key[64];
  paths::CopyOut(key, 64, Wide(countKey).c_str());
  UINT count = IniGetInt(table->serverPrinterWide, key, 0, ini);
  // The count comes from the downloaded file, so it is bounded before the loop: 40 with a bound of
  // 16 reads the indexes 0 to 15.
  if (count > UINT(bound)) count = UINT(bound);
  for (UINT i = 0; i < count; ++i) {
    WCHAR value[260] = {};
    Format(key, 64, valueKey, int(i));
    IniGetString(table->serverPrinterWide, key, u"", value, 260, ini);
    LPCWSTR name = MgmtListFileName(value);
    if (!name) return -1;
    // The whole value is the source on the server, but just its last component goes into the
    // destination, so a listed path cannot choose the local folder.
    if (!FetchNamed(table, value, name, context)) return 0;
  }
  return 1;
}

}  // namespace

int MgmtFetchFile(MgmtApiTable *table, LPCWSTR source, LPCWSTR destination, LPCWSTR fileName, DriverContext *context) {
  if (!table || !source || !destination || !fileName) return 0;
  if (!ToAnsi(source, table->keyScratch) || !ToAnsi(destination, table->valueScratch)) return 0;
  const char *extra = paths::StartsWithNoCase(source, u"%%Driver%%") ? table->serverPrinterName : nullptr;
  DWORD needed = 0;
  if (table->regFileGetSize(table->connection, table->flag, table->keyScratch, 1, extra, &needed) != 0) return 0;
  // A size of 0 means there is nothing to transfer and still counts as success; a failed size
  // query has already returned 0.
  if (needed > 0) {
    return table->getDataFile(table->connection, table->flag, table->keyScratch, table->valueScratch, 0, 0,
                              needed) == 0
               ? 1
               : 0;
  }
  // An empty bidi INI replaces the local one, so settings from an earlier download do not stay in
  // force. Other files are left as they are.
  if (paths::StartsWithNoCase(fileName, MGMT_BIDI_INI)) MgmtMakeEmptyFile(destination, context);
  return 1;
}

void MgmtMakeEmptyFile(LPCWSTR destination, DriverContext *context) {
  WCHAR path[260];
  // The component's own form, or the work directory it was given instead.
  WCHAR folder[260];
  const bool systemDrive = destination && paths::StartsWithNoCase(destination, u"%SYSTEMDRIVE%");
  const bool inWork = destination && MgmtLocalPrinterFolder(context, folder) && PathIsInFolder(destination, folder);
  if ((!systemDrive && !inWork) || !MgmtLocalPath(destination, path)) return;
  // DeleteFileW refuses a read-only file, so the attributes are reset first.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path);
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

int MgmtFetchFiles(MgmtApiTable *table, DriverContext *context) {
  WCHAR folder[260], source[260];
  if (!table || !MgmtLocalPrinterFolder(context, folder)) return 0;
  // The folders must exist before the first transfer puts a file there.
  if (!WorkDirCreateForContext(context) || !plat::CreateDirectories(folder)) return 0;
  SourceFor(table, MGMT_BIDI_INI, source);
  if (!FetchNamed(table, source, MGMT_BIDI_INI, context)) return 0;
  LPCWSTR ini = GetDriverIniPath(context);
  LPCWSTR iniName = ini ? PathFileNamePart(ini) : nullptr;
  if (!iniName || !iniName[0]) return 0;
  WCHAR iniFile[260];
  paths::CopyOut(iniFile, 260, iniName);
  SourceFor(table, iniFile, source);
  if (!FetchNamed(table, source, iniFile, context)) return 0;

  WCHAR downloaded[260];
  if (!MgmtDownloadedIniPath(context, downloaded)) return 1;
  const int presets = FetchList(table, downloaded, "Count", "PresetList%d", kMaxPresets, context);
  // -1 ends the whole fetch with success and leaves the quality sets unread. A count of 0 returns
  // 1 instead, so the quality sets are still fetched.
  if (presets <= 0) return presets < 0 ? 1 : 0;
  return FetchList(table, downloaded, "QualityCount", "QualityList%d", kMaxQualitySets, context) == 0 ? 0 : 1;
}

// Returns 1 whatever the load does, so this last step of the chain cannot fail the download.
int MgmtLoadServerPrinterData(MgmtApiTable *table, DriverContext *context) {
  ItemsLoadAllEx(context->printer, context, 2, ITEMS_LOAD_REMOTE, table);
  PresetRefreshMark(context);
  return 1;
}

int MgmtDownloadAll(DriverContext *context) {
  MgmtOperation op;
  if (!MgmtStart(&op, context)) {
    MgmtEnd(&op);
    return 0;
  }
  MgmtApiTable *t = op.table;
  const bool failing = t->flag == kTypeOldFailing;
  // Type 19 is served as 17 for the clear call, but the failing flag then stops the chain before
  // MgmtConnect, so the result is 0.
  if (failing) t->flag = kTypeOld;
  int result = 0;
  if (t->flag == kTypeOld || t->flag == kTypeNew) {
    result = t->saveInformationClear(GetPrinterNameCached(context), t->flag) == 0 && !failing && MgmtConnect(&op) &&
             t->clientOsType(t->connection, t->flag, &t->serverOs) == 0 && MgmtFetchFiles(t, context) &&
             MgmtLoadServerPrinterData(t, context);
    if (op.connected) {
      // Reset before the call so that MgmtEnd does not disconnect a second time. Disconnecting
      // here, also after a failed fetch, lets a refused disconnect turn the result to 0.
      op.connected = false;
      if (t->disconnect(t->connection, t->connectionInfo, t->flag) != 0) result = 0;
    }
  }
  if (result) {
    // The interface library: the application-interface library's name
    // with its seventh character '3'.
    WCHAR name[32] = {};
    LPCWSTR api = context->constants ? context->constants->slot[kMcApiLibrary].text : nullptr;
    WCHAR path[260];
    // Index 6 must lie inside the name, so a shorter one fails the download. "abcdefgh.dll" would
    // become "abcdef3h.dll".
    if (!api || paths::CopyOut(name, 32, api) < 7) {
      result = 0;
    } else {
      name[6] = u'3';
      if (!paths::Concat(path, 260, GetDriverDirectory(context), name, nullptr) ||
          t->setDevmode(t->flag, GetPrinterNameCached(context), path, u"DrvConvertDevMode", 0, 0) != 0)
        result = 0;
    }
  }
  if (result) {
    WCHAR downloaded[260];
    // Marked only after the transfer, the disconnect and setDevmode have succeeded; when the path
    // cannot be built the mark is left out and the result stays 1.
    if (MgmtDownloadedIniPath(context, downloaded)) IniWriteString(u"durnel", u"DurnelFlg", u"1", downloaded);
  }
  MgmtEnd(&op);
  return result;
}

// States 0 and 1 are returned as they are, without contacting the server. The two connection
// values are stored only after a complete download, so a failed one leaves them unchanged.
int MgmtSyncAtInstall(DriverContext *context) {
  const int state = MgmtConnectionState(context);
  if (state == 0) return 0;
  if (state == 1) return 1;
  const int result = MgmtDownloadAll(context);
  if (result) {
    const DWORD one = 1;
    PrnDataSet(context->printer, &one, 4, u"DurnelConnection");
    PrnDataSetDurnelIni(context->printer, 1);
  }
  return result;
}

// Works without MgmtConnect, since the clear call takes the printer name and not a connection. For
// type 19 the clear is still made, as type 17, but 0 is returned.
int MgmtClearServerInfo(DriverContext *context) {
  MgmtOperation op;
  int result = 0;
  if (MgmtStart(&op, context)) {
    MgmtApiTable *t = op.table;
    const bool failing = t->flag == kTypeOldFailing;
    if (failing) t->flag = kTypeOld;
    if (t->flag == kTypeOld || t->flag == kTypeNew)
      result = t->saveInformationClear(GetPrinterNameCached(context), t->flag) == 0 && !failing;
  }
  MgmtEnd(&op);
  return result;
}
