// Job-control values (user code, owner and document names, job and stored
// passwords, telephone number and line, authentication user name, password
// and network key) exchanged with the vendor's job-control plug-in
// TVNJC64.DLL in the driver directory.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct JobControlPlugin;

inline constexpr char16_t kJcLibraryName[] = u"TVNJC64.DLL";
constexpr WORD kJcInterfaceVersion = 0x205;

// Results beyond the system's error codes.
constexpr DWORD kJcNotTransferable = 0x20000001;  // also: "more data" from the get entry

// Value formats of the plug-in.
constexpr DWORD kJcFormatText = 1;  // UTF-16, NUL-terminated
constexpr DWORD kJcFormatNumber = 4;

// Value kinds.
constexpr DWORD kJcKindTelLine = 7;
constexpr DWORD kJcKindProduct = 256;
constexpr DWORD kJcKindDriverVersion = 257;
constexpr DWORD kJcKindLanguage = 258;

// Operations of JcDispatch.
constexpr DWORD kJcOpGet = 256;
constexpr DWORD kJcOpSet = 512;
constexpr DWORD kJcOpResetAndSet = 1024;
constexpr DWORD kJcOpOpen = 0x10004;
constexpr DWORD kJcOpOpenAndFetch = 0x10010;
constexpr DWORD kJcOpClose = 0x20008;
constexpr DWORD kJcOpClose2 = 0x20020;
constexpr DWORD kJcOpResetFlags = 0x30001;
constexpr DWORD kJcOpRead = 0x30040;
constexpr DWORD kJcOpWrite = 0x30080;

constexpr DWORD kJcAllGroups = 0x3FFF;

// The plug-in's table of entry points; slots 4-7 serve the printer
// interface's command layer.
using JcOpenFn = DWORD (*)(LPCWSTR printerName, HANDLE *connection);
using JcCloseFn = DWORD (*)(HANDLE connection);
using JcGetFn = DWORD (*)(HANDLE connection, DWORD kind, DWORD format, void *buffer, DWORD size, DWORD *needed);
using JcSetFn = DWORD (*)(HANDLE connection, DWORD kind, DWORD format, const void *buffer, DWORD size);
using JcKindCommandFn = DWORD (*)(HANDLE connection, DWORD code);
using JcDataSetFn = DWORD (*)(HANDLE connection, DWORD code, const void *record);
using JcModeSetFn = DWORD (*)(HANDLE connection, DWORD setBits, DWORD clearBits);
using JcPropertyGetFn = DWORD (*)(HANDLE connection, DWORD property, DWORD *value);
using JcCapabilityFn = DWORD (*)(HANDLE connection, DWORD kind, DWORD *flags);

struct JcInterface {
  JcOpenFn open;
  JcCloseFn close;
  JcGetFn get;
  JcSetFn set;
  JcKindCommandFn kindCommand;
  JcDataSetFn dataSet;
  JcModeSetFn modeSet;
  JcPropertyGetFn propertyGet;
  JcCapabilityFn capability;
};
static_assert(sizeof(JcInterface) == 9 * sizeof(void *));

// The two exports of the plug-in library. The plug-in knows its table only as untyped memory, so
// the exports are called through untyped pointers: a call through any other type is undefined.
using JcGetInterfaceFn = DWORD (*)(DWORD version, void **iface);
using JcDisposeInterfaceFn = DWORD (*)(void *iface);

// One group of the operation mask: its bit, the plug-in's kind and the item
// (0 for the product word, which has none).
struct JcGroup {
  DWORD bit;
  DWORD kind;
  WORD itemId;
};
constexpr int kJcGroupCount = 14;
const JcGroup *JcGroupTable();

DWORD JcDispatch(DriverContext *context, DWORD operation, DWORD mask);
DWORD JcReadFromPlugin(DriverContext *context, DWORD mask);
DWORD JcWriteToPlugin(DriverContext *context, DWORD mask);
DWORD JcExchangeChanged(DriverContext *context, DWORD mask);
DWORD PluginNotify(DriverContext *context, DWORD mask);

DWORD JcLoad(JobControlPlugin *plugin, DriverContext *context);
DWORD JcUnload(JobControlPlugin *plugin, DriverContext *context);
DWORD JcConnect(DriverContext *context);
DWORD JcCloseInterface(DriverContext *context);

DWORD JcGetItem(DriverContext *context, DWORD kind);
// Empties the kind's item (kind 7: the line becomes 0); 0, or
// kJcNotTransferable for a kind without an item.
DWORD JobCtlClearKindItem(DriverContext *context, DWORD kind);
DWORD JcSetItem(DriverContext *context, DWORD kind, DWORD operation);

// One value of the printer's plug-in into the caller's buffer (18 bytes for
// kinds 1, 3, 4, 7, 8; 34 for 2 and 5; 130 for 6; 2 for any other). 1 when
// a value was fetched, else 0. Keeps nothing.
BOOL JobControlGetValue(HANDLE printer, DWORD kind, DWORD format, void *buffer);

// The printer information of that level in a new block (GlobalFree), or null.
void *PrnGetPrinterInfoB(HANDLE printer, DWORD level);
