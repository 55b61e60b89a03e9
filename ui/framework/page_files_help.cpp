// File and user-size questions of the pages, and the HTML help binding.
#include <cstring>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/modules.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/framework/page_services.h"

namespace {

constexpr char kHelpControlClassKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr DWORD kClassPathBytes = 260;
constexpr WORD kHelpEntryOrdinal = 15;
constexpr DWORD kUserPaperSize = 256;

// The library the class key names (ANSI, at most 260 bytes); null when the
// key is missing or unreadable or the library does not load.
HMODULE LoadByClassKey() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kHelpControlClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  char path[kClassPathBytes + 1] = {};
  DWORD type = 0, size = kClassPathBytes;
  const LSTATUS rc = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(path), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !path[0]) return nullptr;
  return LoadLibraryA(path);
}

}  // namespace

int UiFileExists(LPCWSTR path) {
  if (!path) return 0;
  // Opened by the wide path, so that a name the ANSI code page cannot
  // write is found as well.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}

int UiIsUserSizeInMillimetre(DriverContext *context) {
  if (!context || !context->settings || !IsDisplayUnitMillimetre(context)) return 0;
  return DWORD(WORD(reinterpret_cast<const DEVMODEW *>(context->settings)->dmPaperSize)) == kUserPaperSize ? 1 : 0;
}

void HtmlHelpBinding::Bind() {
  HMODULE module = LoadByClassKey();
  if (!module) module = LoadLibraryW(u"hhctrl.ocx");
  if (!module) return;
  proc_ = reinterpret_cast<HtmlHelpProc>(
      GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(kHelpEntryOrdinal))));
  // A module without the entry point is of no use.
  if (proc_) module_ = module;
  else FreeLibrary(module);
}

HtmlHelpBinding::~HtmlHelpBinding() {
  if (module_) FreeLibrary(module_);
}

HWND HtmlHelpBinding::Call(HWND owner, LPCWSTR file, UINT command, ULONG_PTR data) {
  std::call_once(once_, [this] { Bind(); });
  return proc_ ? proc_(owner, file, command, data) : nullptr;
}

HWND UiHtmlHelp(HWND owner, LPCWSTR file, UINT command, ULONG_PTR data) {
  // The help control stays bound for the life of the process.
  static HtmlHelpBinding binding;
  return binding.Call(owner, file, command, data);
}
