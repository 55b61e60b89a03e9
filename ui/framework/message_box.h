// The message boxes of the printer interface: texts by string id from the
// context's language library, the printer's name as caption unless another
// is asked for; the please-wait window; small helpers for names and paths.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;

// Built on the caller's stack for one box.
struct MessageBoxRequest {
  WORD messageId;     // the text; a format when an argument is given
  WORD captionId;     // 0: the printer's name
  WORD iconStyle;     // MB_ICON... bits
  WORD buttonStyle;   // MB_OK, MB_OKCANCEL ...
  LPCWSTR prefix;     // shown before the text and two line breaks, or null
  WORD argumentKind;  // 1 one string, 2 a list of 16-bit numbers
  WORD numberCount;   // numbers in the list (kind 2)
  const void *argument;  // the string or the numbers, or null
  LPCWSTR suffix;     // shown after two line breaks, followed by two, or null
};

// The box's answer (IDOK, IDCANCEL ...); 0 when the request is malformed
// (none, an argument without a kind, kind 2 without numbers) or memory
// runs out, with nothing shown.
int UiMessageBox(DriverContext *context, const MessageBoxRequest *request, HWND owner);

// A warning (exclamation icon) with the given buttons; a null owner is the
// active window.
int UiWarnBoxButtons(DriverContext *context, HWND owner, WORD messageId, WORD buttonStyle);
int UiWarnBox(DriverContext *context, HWND owner, WORD messageId);
int UiWarnBoxOkCancel(DriverContext *context, HWND owner, WORD messageId);
// A warning whose text completes its one string placeholder with text.
int UiWarnBoxWithText(DriverContext *context, HWND owner, WORD messageId, LPCWSTR text);
int UiMessageBoxStyled(DriverContext *context, HWND owner, WORD messageId, WORD iconStyle, WORD buttonStyle);

// Shows the system's text of an error code in a warning box (nothing for a
// code without one). Always 1.
int UiErrorBox(DriverContext *context, DWORD errorCode, HWND owner);

// The modeless please-wait window (template 4006 of the language library,
// its static 5005 showing the message), owned by the active window and
// captioned with the printer's name; null when it cannot be made.
HWND UiWaitDialogOpen(DriverContext *context, DWORD unused, WORD messageId);
BOOL UiWaitDialogClose(DWORD unused, HWND window);

LPCWSTR PrinterNameOf(DWORD unused, DriverContext *context);
// The install INI's key that marks a printer's batch install as done.
LPCWSTR BatchInstallKey();
// The shared Windows directory into buffer (size in characters); always 1.
int SysWindowsDirGet(LPWSTR buffer, UINT size);
// The per-user work directory, "\" and name into buffer; the empty string
// when it does not fit. A null buffer or name or a size of 0 leaves the
// buffer untouched. Returns buffer.
LPWSTR JoinWorkFolderPath(LPWSTR buffer, UINT size, LPCWSTR name);
// True when the key holds a number other than 0 (a missing key, and 32767,
// read as off); false for a null section.
bool IniKeyIsOn(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key);
