// The please-wait window and the small helpers of names and paths that the
// set-up code shares with the message boxes.
#include <string>

#include "plat/dialog.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/message_box.h"

namespace {

constexpr WORD kWaitTemplate = 4006;
constexpr int kWaitTextControl = 5005;
constexpr DWORD kTextBufferChars = 1025;
constexpr INT kIniMissing = 0x7FFF;

}  // namespace

// The caller owns the window and must end it with UiWaitDialogClose. Without a context or its work
// area the window still opens, with the template's own texts.
HWND UiWaitDialogOpen(DriverContext *context, DWORD, WORD messageId) {
  HWND window = CreateDialogParamW(ResLoadDll(context), MAKEINTRESOURCEW(kWaitTemplate), GetActiveWindow(), nullptr, 0);
  if (!window) return nullptr;
  if (context && context->work) {
    // Borrows the context's shared text buffer, overwriting what it held; the buffer must have
    // room for kTextBufferChars characters.
    WCHAR *text = context->work->textBuffer;
    ResGetString(context, messageId, text, kTextBufferChars, TRUE);
    SetWindowTextW(window, GetPrinterNameCached(context));
    SetDlgItemTextW(window, kWaitTextControl, text);
  }
  return window;
}

// DestroyWindow works only on the thread that created the window, so open and close must share
// one.
BOOL UiWaitDialogClose(DWORD, HWND window) { return DestroyWindow(window); }

LPCWSTR PrinterNameOf(DWORD, DriverContext *context) { return GetPrinterNameCached(context); }

LPCWSTR BatchInstallKey() { return u"BatchInstallDone"; }

int SysWindowsDirGet(LPWSTR buffer, UINT size) {
  GetSystemWindowsDirectoryW(buffer, size);
  return 1;
}

LPWSTR JoinWorkFolderPath(LPWSTR buffer, UINT size, LPCWSTR name) {
  if (!buffer || !name || size == 0) return buffer;
  const UINT length = GetUserWorkDirectory(buffer, size);
  const size_t nameLength = std::char_traits<char16_t>::length(name);
  // Needs room for directory, backslash, name and terminator: 10 and 5 characters take a size of
  // 17. Adding in size_t keeps a long name from wrapping the sum.
  if (length == 0 || length >= size || size_t(size) < size_t(length) + 1 + nameLength + 1) {
    buffer[0] = 0;
    return buffer;
  }
  buffer[length] = u'\\';
  // The extra character copied is the name's terminator, which ends the joined path.
  std::char_traits<char16_t>::copy(buffer + length + 1, name, nameLength + 1);
  return buffer;
}

bool IniKeyIsOn(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key) {
  if (!section) return false;
  // The default stands for a missing key, so a stored 32767 cannot be told apart from it.
  const UINT value = IniGetInt(section, key, kIniMissing, iniPath);
  return value != UINT(kIniMissing) && value != 0;
}
