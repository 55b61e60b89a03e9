// The in-process modules of the system directory: the property-sheet host
// "compstui.dll", "UxTheme.DLL", "comctl32.dll" and "hhctrl.ocx".
#include "plat/ui_modules.h"

#include <mutex>

#include "plat/dialog.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/ui_paint.h"
#include "plat/ui_script.h"
#include "propsheet_internal.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// Provides four system libraries inside the process by registering tables of functions under their
// names. The largest part hosts property sheets: CommonPropertySheetUIW calls the given sheet
// function with one reason after another, that function adds its pages through HostCallback, and
// SheetRun shows them. The theme, version and help functions give simple answers from the settings
// below or log the call. RegisterAll also puts those settings back to their defaults, so a change
// made through ThemeSetActive or CommonControlsSetVersion lasts only until it runs again.
bool g_themeActive = true;
DWORD g_ccMajor = 6, g_ccMinor = 0;

// ---- compstui.dll: the host ------------------------------------------------

struct Host {
  PFNPROPSHEETUI function = nullptr;
  PROPSHEETUI_INFO info{};
  // Owned from the moment they are added: CommonPropertySheetUIW destroys them whether the sheet
  // was shown or initialising failed.
  std::vector<HPROPSHEETPAGE> pages;
  int startPage = 0;
};

LONG_PTR HostCallback(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  // The handle is the Host address that CommonPropertySheetUIW puts into info, and is valid only
  // until that call returns.
  auto *host = static_cast<Host *>(handle);
  if (!host) return 0;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
      auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
      if (!PageKnown(page)) return 0;
      host->pages.push_back(page);
      return reinterpret_cast<LONG_PTR>(page);
    }
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<const PROPSHEETPAGEW *>(lParam1));
      if (!page) return 0;
      host->pages.push_back(page);
      return reinterpret_cast<LONG_PTR>(page);
    }
    case CPSFUNC_SET_HSTARTPAGE:
      for (size_t i = 0; i < host->pages.size(); ++i)
        if (host->pages[i] == reinterpret_cast<HPROPSHEETPAGE>(lParam1)) host->startPage = int(i);
      return 1;
    case CPSFUNC_GET_PAGECOUNT: return LONG_PTR(host->pages.size());
    case CPSFUNC_SET_RESULT: {
      // Reported back to the sheet function as reason 3.
      SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(lParam1), lParam2};
      // The sheet function may be in the middle of a call with this same info record, so its
      // Reason is put back afterwards.
      WORD reason = host->info.Reason;
      host->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
      host->function(&host->info, reinterpret_cast<LPARAM>(&result));
      host->info.Reason = reason;
      return 1;
    }
  }
  return 0;
}

LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI function, LPARAM param, DWORD *result) {
  if (!function) return ERR_CPSUI_GETLASTERROR;
  Host host;
  host.function = function;
  host.info = PROPSHEETUI_INFO{sizeof(PROPSHEETUI_INFO), 0x0100, 0, PROPSHEETUI_REASON_INIT, &host, HostCallback,
                               param, 0, 0};
  ScriptLogLine("sheet host: initialise");
  LONG init = function(&host.info, param);
  // Zero counts as failure, like a negative value. The function still gets its DESTROY call,
  // before the pages go, and the caller sees -1, which is 0xFFFFFFFF in *result.
  if (init <= 0) {
    host.info.Reason = PROPSHEETUI_REASON_DESTROY;
    function(&host.info, 0);
    for (HPROPSHEETPAGE p : host.pages) DestroyPropertySheetPage(p);
    if (result) *result = DWORD(-1);
    return -1;
  }
  PROPSHEETUI_INFO_HEADER header{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, owner, nullptr, {nullptr}};
  host.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  function(&host.info, reinterpret_cast<LPARAM>(&header));
  SheetRequest req;
  req.owner = owner;
  if (header.pTitle) req.caption = header.pTitle;
  // With the title Printer and this flag, the caption reads Printer Properties.
  if (header.Flags & PSUIHDRF_PROPTITLE) req.caption += u" Properties";
  req.flags = (header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0;
  req.pages = host.pages;
  req.startPage = host.startPage;
  // Without pages no sheet is run. The -1 reaches the function as 0 in the DESTROY call, as does
  // any sheet result that is not positive.
  INT_PTR sheet = host.pages.empty() ? -1 : SheetRun(req);
  host.info.Reason = PROPSHEETUI_REASON_DESTROY;
  function(&host.info, sheet > 0 ? 1 : 0);
  for (HPROPSHEETPAGE p : host.pages) DestroyPropertySheetPage(p);
  // Read only after the DESTROY call, so a Result the function stores during it still counts.
  LONG answer = LONG(host.info.Result);
  if (result) *result = DWORD(answer);
  ScriptLogLine("sheet host: result " + std::to_string(answer));
  return answer;
}

// ---- UxTheme.DLL ------------------------------------------------------------

struct Theme {
  HWND window;
};

HANDLE OpenThemeData(HWND window, LPCWSTR classList) {
  // The flag is read only here and in IsThemeActive, so a handle opened earlier goes on drawing
  // after the theme is switched off.
  if (!g_themeActive || !classList) return nullptr;
  return new Theme{window};
}

LONG CloseThemeData(HANDLE theme) {
  delete static_cast<Theme *>(theme);
  return 0;
}

LONG DrawThemeBackground(HANDLE theme, HDC dc, int part, int state, const RECT *rect, const RECT *clip) {
  if (!theme || !dc || !rect) return LONG(0x80070057);  // E_INVALIDARG
  RECT r = *rect;
  // A clip that misses the rectangle leaves r empty, and nothing is painted.
  if (clip) IntersectRect(&r, &r, clip);
  HBRUSH brush = CreateSolidBrush(TabBodyColor());
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  return 0;
}

BOOL IsThemeActive() { return g_themeActive; }

LONG SetWindowTheme(HWND window, LPCWSTR appName, LPCWSTR idList) {
  ScriptLogLine("SetWindowTheme: " + DescribeWindow(window));
  return 0;
}

// ---- comctl32.dll -----------------------------------------------------------

struct DLLVERSIONINFO {
  DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

// Callers pass their own copy of the record: the export takes it untyped.
LONG DllGetVersion(void *record) {
  auto *info = static_cast<DLLVERSIONINFO *>(record);
  // The caller must fill in cbSize first: 20 is the least accepted, and of a larger record only
  // the first five fields are used.
  if (!info || info->cbSize < sizeof(DLLVERSIONINFO)) return LONG(0x80070057);
  info->dwMajorVersion = g_ccMajor;
  info->dwMinorVersion = g_ccMinor;
  info->dwBuildNumber = 0;
  info->dwPlatformID = 2;
  return 0;
}

// ---- hhctrl.ocx ------------------------------------------------------------

HWND HtmlHelpW(HWND window, LPCWSTR file, UINT command, DWORD_PTR data) {
  // The file argument may be a small integer instead of a pointer; it is then recorded as empty
  // text rather than read.
  HelpCallAdd(HelpCallRecord{"HtmlHelp", window, file && !IS_INTRESOURCE(file) ? file : u"", command, data, {}});
  return nullptr;  // no help window is shown
}

template <typename F>
FARPROC Proc(F f) {
  // Lets functions of different signatures share one table type; a caller must cast back to the
  // true signature before calling.
  return reinterpret_cast<FARPROC>(f);
}

const ModuleExport kCompstui[] = {{"CommonPropertySheetUIW", Proc(CommonPropertySheetUIW)}};
const ModuleExport kUxTheme[] = {{"OpenThemeData", Proc(OpenThemeData)},
                                 {"CloseThemeData", Proc(CloseThemeData)},
                                 {"DrawThemeBackground", Proc(DrawThemeBackground)},
                                 {"IsThemeActive", Proc(IsThemeActive)},
                                 {"SetWindowTheme", Proc(SetWindowTheme)}};
const ModuleExport kComctl32[] = {{"DllGetVersion", Proc(DllGetVersion)}};
const ModuleExport kHhctrl[] = {{"#15", Proc(HtmlHelpW)}, {"HtmlHelpW", Proc(HtmlHelpW)}};

void RegisterAll() {
  ModuleRegisterInProcess(u"compstui.dll", kCompstui, std::size(kCompstui));
  ModuleRegisterInProcess(u"UxTheme.DLL", kUxTheme, std::size(kUxTheme));
  ModuleRegisterInProcess(u"comctl32.dll", kComctl32, std::size(kComctl32));
  ModuleRegisterInProcess(u"hhctrl.ocx", kHhctrl, std::size(kHhctrl));
  g_themeActive = true;
  g_ccMajor = 6;
  g_ccMinor = 0;
}

}  // namespace

void SystemModulesRegister() {
  RegisterAll();
  MachineOnReload(RegisterAll);
}

void ThemeSetActive(bool active) { g_themeActive = active; }

void CommonControlsSetVersion(DWORD major, DWORD minor) {
  g_ccMajor = major;
  g_ccMinor = minor;
}

}  // namespace plat::ui
