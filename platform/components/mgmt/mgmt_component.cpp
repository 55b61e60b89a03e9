// The remote-management component: the fifteen entries the printer
// interface resolves, answering for the print server of the machine's
// description file. Each call is logged with its arguments.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "mgmt_server.h"
#include "plat/base.h"
#include "plat/codepage.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/modules.h"

namespace {

struct Connection {
  // Read once at connect, so editing the description file changes later connections and
  // XMGetServerType, but not a connection already open.
  MgmtServer server;
};

bool Fails(const std::string &entry) { return plat::ComponentShouldFail(MGMT_SERVER_COMPONENT, "fail-" + entry); }

// Built by appending: g++ 12 sees a false overlap in "\"" + text.
std::string Quote(LPCSTR text) {
  if (!text) return "null";
  std::string out(1, '"');
  out.append(text);
  out.push_back('"');
  return out;
}

// Characters outside ASCII become '?', which keeps the log plain bytes whatever the code page; a
// surrogate pair shows as two.
std::string Quote(LPCWSTR text) {
  if (!text) return "null";
  std::string out = "\"";
  for (; *text; ++text) out += *text < 0x80 ? char(*text) : '?';
  return out + "\"";
}

std::string Num(unsigned long long value) { return std::to_string(value); }

// Hands the answer back so an entry can log and return in one statement. The file is opened and
// closed for each line, and a log that cannot be opened is ignored without changing the answer.
DWORD Log(const char *entry, const std::string &args, DWORD answer) {
  std::string host;
  if (plat::ToHostPath(MGMT_SERVER_LOG, host)) {
    if (FILE *f = std::fopen(host.c_str(), "ab")) {
      std::fprintf(f, "%s(%s) = %lu\n", entry, args.c_str(), static_cast<unsigned long>(answer));
      std::fclose(f);
    }
  }
  return answer;
}

// A null b matches nothing, not even an empty a, so a caller's missing name is a mismatch.
bool SameNoCase(const std::string &a, LPCSTR b) {
  if (!b || a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A plain cast without a check; the entries that read through it test the handle for null first.
Connection *Own(HANDLE connection) { return static_cast<Connection *>(connection); }

// The result points into the connection's own map and lasts until XMPrintConfigDisConnect. Null
// covers a missing source, a path that does not resolve and a file the server does not have.
const std::string *FileOf(const Connection *c, LPCSTR source, LPCSTR serverPrinter) {
  if (!source) return nullptr;
  const std::string key = MgmtServerResolve(source, c->server, serverPrinter);
  auto it = c->server.files.find(key);
  return key.empty() || it == c->server.files.end() ? nullptr : &it->second;
}

// Printer and key must both match before the name is looked at. The names are walked instead of
// looked up because the map keeps them as written while the comparison ignores case.
const std::vector<uint8_t> *DataOf(const Connection *c, LPCSTR printer, LPCSTR key, LPCSTR name) {
  if (!SameNoCase(c->server.printer, printer) || !SameNoCase("PrinterDriverData", key) || !name) return nullptr;
  for (const auto &[n, bytes] : c->server.data)
    if (SameNoCase(n, name)) return &bytes;
  return nullptr;
}

// The destination is a path of this machine; %SystemDrive% is its drive.
bool WriteLocal(LPCSTR destination, const std::string &bytes) {
  if (!destination) return false;
  std::string path = destination;
  static constexpr char kDrive[] = "%SYSTEMDRIVE%";
  // 13 is the length of "%SYSTEMDRIVE%". Only the head is upper-cased for the test, so
  // "%SystemDrive%\Temp\a.dat" becomes "C:\Temp\a.dat" with the rest of its case kept.
  if (path.size() >= 13) {
    std::string head = path.substr(0, 13);
    for (char &ch : head) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (head == kDrive) path = "C:" + path.substr(13);
  }
  WCHAR wide[260] = {};
  // The 260 units include the terminator; a longer path makes the conversion return 0 and the
  // write fail before a file is created.
  if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, 260) <= 0) return false;
  // CREATE_ALWAYS replaces a file already there, so no old tail remains behind shorter content.
  HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // An empty file is complete once created: WriteFile is skipped and written stays 0, which equals
  // its size.
  const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

#define EXPORT extern "C" __attribute__((visibility("default")))

}  // namespace

// The switch matters only on process attach, where a FALSE answer makes the load fail; other
// reasons are answered TRUE.
EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  return reason != DLL_PROCESS_ATTACH || !plat::ComponentShouldFail(MGMT_SERVER_COMPONENT, "load");
}

// Type 0 is the failure answer here, unlike the other entries, where 0 means success. It needs no
// connection and reads the description file afresh.
EXPORT DWORD XMGetServerType(LPCWSTR localPrinter, DWORD nameBytes, DWORD infoBytes, LPWSTR serverPrinter,
                             BYTE *serverInfo) {
  const std::string args = Quote(localPrinter) + "," + Num(nameBytes) + "," + Num(infoBytes);
  MgmtServer server;
  if (Fails("XMGetServerType") || !localPrinter || !serverPrinter || !serverInfo || !MgmtServerRead(&server))
    return Log("XMGetServerType", args, 0);
  // The size comes in bytes while the name is UTF-16: 64 bytes hold 32 units, the last of them for
  // the terminator.
  const DWORD chars = nameBytes / 2;
  if (chars == 0) return Log("XMGetServerType", args, 0);
  std::memset(serverPrinter, 0, size_t(chars) * 2);
  MultiByteToWideChar(CP_ACP, 0, server.printer.c_str(), -1, serverPrinter, int(chars));
  // A name too long for the buffer may be converted without its terminator, so the last unit is
  // set to zero by hand.
  serverPrinter[chars - 1] = 0;
  std::memset(serverInfo, 0, infoBytes);
  // At most infoBytes - 1 bytes are copied, leaving a zero from the memset as the terminator; the
  // test for 0 keeps that subtraction from wrapping.
  if (infoBytes) std::memcpy(serverInfo, server.info.data(), std::min<size_t>(server.info.size(), infoBytes - 1));
  // Masked to one byte because the other entries take the type as a BYTE: 18 stays 18, 274 would
  // also give 18.
  return Log("XMGetServerType", args, server.type & 0xFF);
}

EXPORT DWORD XMSaveInformationClear(LPCWSTR localPrinter, BYTE serverType) {
  return Log("XMSaveInformationClear", Quote(localPrinter) + "," + Num(serverType),
             Fails("XMSaveInformationClear") || !localPrinter ? 1 : 0);
}

// On success the caller owns the connection and must give it back through XMPrintConfigDisConnect.
// serverInfo is only logged, which lets a test compare it with what XMGetServerType returned.
EXPORT DWORD XMPrintConfigConnectEx(BYTE serverType, HANDLE *connection, BYTE *connectionInfo, BYTE *serverInfo,
                                    DWORD *unused) {
  const std::string args = Num(serverType) + ",info=" + Quote(reinterpret_cast<LPCSTR>(serverInfo));
  if (unused) *unused = 0;
  if (Fails("XMPrintConfigConnectEx") || !connection || !connectionInfo) return Log("XMPrintConfigConnectEx", args, 1);
  auto *c = new Connection;
  // An unreadable description refuses the connection, and the new object is deleted before
  // *connection is ever set.
  if (!MgmtServerRead(&c->server)) {
    delete c;
    return Log("XMPrintConfigConnectEx", args, 1);
  }
  // The caller's buffer must hold at least 514 bytes. The text written next is the mark that
  // XMPrintConfigDisConnect looks for.
  std::memset(connectionInfo, 0, 514);
  std::memcpy(connectionInfo, "connected", 9);
  *connection = c;
  return Log("XMPrintConfigConnectEx", args, 0);
}

EXPORT DWORD XMPrintConfigDisConnect(HANDLE connection, BYTE *connectionInfo, BYTE serverType) {
  const bool known = connection && connectionInfo && std::memcmp(connectionInfo, "connected", 9) == 0;
  // The connection is freed whatever the answer, even when the failure switch or a missing mark
  // makes it 1, so the handle must not be used again. Deleting null does nothing.
  delete Own(connection);
  return Log("XMPrintConfigDisConnect", Num(serverType), Fails("XMPrintConfigDisConnect") || !known ? 1 : 0);
}

// Answers from the connection's own copy of the description; the structure is cleared first, so
// fields not filled here read as zero.
EXPORT DWORD XMClientOSType(HANDLE connection, BYTE serverType, OSVERSIONINFOW *version) {
  const std::string args = Num(serverType);
  if (Fails("XMClientOSType") || !connection || !version) return Log("XMClientOSType", args, 1);
  std::memset(version, 0, sizeof *version);
  version->dwOSVersionInfoSize = sizeof *version;
  version->dwMajorVersion = Own(connection)->server.osMajor;
  version->dwMinorVersion = Own(connection)->server.osMinor;
  version->dwPlatformId = Own(connection)->server.osPlatform;
  return Log("XMClientOSType", args, 0);
}

// A file the server lacks is still answered with 0 and a needed size of 0, just like an empty one.
// XMGetDataFile tells them apart, since it answers 1 for a missing file.
EXPORT DWORD XMRegFileGetSize(HANDLE connection, BYTE serverType, LPCSTR source, BYTE one, LPCSTR serverPrinter,
                              DWORD *needed) {
  const std::string args = Num(serverType) + "," + Quote(source) + "," + Num(one) + "," + Quote(serverPrinter);
  if (Fails("XMRegFileGetSize") || !connection || !source || !needed) return Log("XMRegFileGetSize", args, 1);
  const std::string *file = FileOf(Own(connection), source, serverPrinter);
  *needed = file ? DWORD(file->size()) : 0;
  return Log("XMRegFileGetSize", args + ",needed=" + Num(*needed), 0);
}

EXPORT DWORD XMGetDataFile(HANDLE connection, BYTE serverType, LPCSTR source, LPCSTR destination, DWORD, DWORD,
                           DWORD size) {
  const std::string args = Num(serverType) + "," + Quote(source) + "," + Quote(destination) + "," + Num(size);
  if (Fails("XMGetDataFile") || !connection) return Log("XMGetDataFile", args, 1);
  // The source was sized with the queue's name; a "%%Driver%%" path is
  // fetched under it too.
  const std::string *file = FileOf(Own(connection), source, Own(connection)->server.printer.c_str());
  // The size must equal the file's exactly, normally the figure XMRegFileGetSize gave; the check
  // comes before WriteLocal, so a wrong size creates no local file.
  if (!file || file->size() != size || !WriteLocal(destination, *file)) return Log("XMGetDataFile", args, 1);
  return Log("XMGetDataFile", args, 0);
}

EXPORT DWORD XMGetPrinterDataSize(HANDLE connection, BYTE serverType, LPCSTR printer, LPCSTR key, LPCSTR name,
                                  DWORD *size) {
  const std::string args = Num(serverType) + "," + Quote(printer) + "," + Quote(key) + "," + Quote(name);
  if (Fails("XMGetPrinterDataSize") || !connection || !size) return Log("XMGetPrinterDataSize", args, 1);
  const std::vector<uint8_t> *bytes = DataOf(Own(connection), printer, key, name);
  // Here and in the three entries below, 1 stands for a bad call or a switched failure and 2 for
  // something the server does not have; the fetching entries also answer 2 when the buffer is too
  // small.
  if (!bytes) return Log("XMGetPrinterDataSize", args, 2);
  *size = DWORD(bytes->size());
  return Log("XMGetPrinterDataSize", args + ",size=" + Num(*size), 0);
}

EXPORT DWORD XMGetPrinterData(HANDLE connection, BYTE serverType, LPCSTR printer, LPCSTR key, LPCSTR name,
                              DWORD size, BYTE *buffer) {
  const std::string args =
      Num(serverType) + "," + Quote(printer) + "," + Quote(key) + "," + Quote(name) + "," + Num(size);
  if (Fails("XMGetPrinterData") || !connection || !buffer) return Log("XMGetPrinterData", args, 1);
  const std::vector<uint8_t> *bytes = DataOf(Own(connection), printer, key, name);
  // A larger buffer is accepted and its rest left untouched; the caller knows the true length from
  // XMGetPrinterDataSize.
  if (!bytes || bytes->size() > size) return Log("XMGetPrinterData", args, 2);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes->empty()) std::memcpy(buffer, bytes->data(), bytes->size());
  return Log("XMGetPrinterData", args, 0);
}

EXPORT DWORD XMDevmodeSize(HANDLE connection, BYTE serverType, LPCSTR serverPrinter, DWORD *size) {
  const std::string args = Num(serverType) + "," + Quote(serverPrinter);
  if (Fails("XMDevmodeSize") || !connection || !size) return Log("XMDevmodeSize", args, 1);
  const Connection *c = Own(connection);
  // hasDevmode separates a server without a devmode from one described with size 0.
  if (!c->server.hasDevmode || !SameNoCase(c->server.printer, serverPrinter)) return Log("XMDevmodeSize", args, 2);
  *size = DWORD(c->server.devmode.size());
  return Log("XMDevmodeSize", args + ",size=" + Num(*size), 0);
}

EXPORT DWORD XMDevmode(HANDLE connection, BYTE serverType, LPCSTR serverPrinter, DWORD size, BYTE *devmode) {
  const std::string args = Num(serverType) + "," + Quote(serverPrinter) + "," + Num(size);
  if (Fails("XMDevmode") || !connection || !devmode) return Log("XMDevmode", args, 1);
  const Connection *c = Own(connection);
  if (!c->server.hasDevmode || !SameNoCase(c->server.printer, serverPrinter) || c->server.devmode.size() > size)
    return Log("XMDevmode", args, 2);
  std::memcpy(devmode, c->server.devmode.data(), c->server.devmode.size());
  return Log("XMDevmode", args, 0);
}

// Only logs its arguments and checks the two names for null; nothing is loaded or changed.
EXPORT DWORD XMSetDevmode(BYTE serverType, LPCWSTR localPrinter, LPCWSTR libraryPath, LPCWSTR entryName, DWORD zero1,
                          DWORD zero2) {
  const std::string args = Num(serverType) + "," + Quote(localPrinter) + "," + Quote(libraryPath) + "," +
                           Quote(entryName) + "," + Num(zero1) + "," + Num(zero2);
  return Log("XMSetDevmode", args, Fails("XMSetDevmode") || !localPrinter || !libraryPath ? 1 : 0);
}

// Not called by the printer interface; present because the interface
// resolves all fifteen.
EXPORT DWORD XMRegFileGetData() { return Log("XMRegFileGetData", "", 1); }
EXPORT DWORD XMSaveDevmodeClear() { return Log("XMSaveDevmodeClear", "", 1); }
EXPORT DWORD XMPrintConfigConnect() { return Log("XMPrintConfigConnect", "", 1); }
