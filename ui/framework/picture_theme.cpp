// The visual theme's tab body behind a control, and the common-controls
// version that decides whether themes are drawn at all. Both libraries come
// from the system directory only, loaded and freed for each drawing.
#include <string>

#include "data/model_tables.h"
#include "plat/controls.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/propsheet.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/picture_source.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr int kTabBody = 9;
constexpr int kCommonControlsThemed = 600;

HMODULE SystemLibrary(const char16_t *name) {
  WCHAR folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  const std::u16string path = std::u16string(folder, n) + u"\\" + name;
  return LoadLibraryW(path.c_str());
}

using OpenThemeDataFn = HANDLE (*)(HWND, LPCWSTR);
using CloseThemeDataFn = LONG (*)(HANDLE);
using DrawThemeBackgroundFn = LONG (*)(HANDLE, HDC, int, int, const RECT *, const RECT *);
using IsThemeActiveFn = BOOL (*)();

struct DllVersion {
  DWORD size, major, minor, build, platformId;
};
static_assert(sizeof(DllVersion) == 20);
using DllGetVersionFn = LONG (*)(void *);

// The page's tab body in the control's coordinates, moved so that the
// rectangle's corner is (0, 0); the clip is the control's client area.
void BodyBehind(HWND pageWindow, HWND controlWindow, const RECT &rect, RECT *body, RECT *clip) {
  GetClientRect(pageWindow, body);
  if (HWND tabs = reinterpret_cast<HWND>(SendMessageW(GetParent(pageWindow), PSM_GETTABCONTROL, 0, 0)))
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(body));
  MapWindowPoints(pageWindow, controlWindow, reinterpret_cast<POINT *>(body), 2);
  GetClientRect(controlWindow, clip);
  OffsetRect(body, -rect.left, -rect.top);
  OffsetRect(clip, -rect.left, -rect.top);
}

}  // namespace

int UiCommonControlsVersion() {
  HMODULE library = SystemLibrary(u"comctl32.dll");
  if (!library) return 0;
  int version = 0;
  if (auto get = reinterpret_cast<DllGetVersionFn>(GetProcAddress(library, "DllGetVersion"))) {
    DllVersion info{sizeof(DllVersion), 0, 0, 0, 0};
    if (get(&info) == 0) version = int(info.major * 100 + info.minor);
  }
  FreeLibrary(library);
  return version;
}

HBITMAP PictureThemeBackground(DriverContext *context, PageRecord *page, ItemControl *control, HDC reference,
                               const RECT &rect, BOOL noTheme) {
  const UiWorkArea *ui = UiWork(context);
  HWND pageWindow = page ? static_cast<HWND>(page->PageWindow) : nullptr;
  if (!ui || !pageWindow || page->PageModal || noTheme || ui->faceColor != GetSysColor(COLOR_BTNFACE)) return nullptr;
  HMODULE library = SystemLibrary(u"UxTheme.DLL");
  if (!library) return nullptr;
  auto open = reinterpret_cast<OpenThemeDataFn>(GetProcAddress(library, "OpenThemeData"));
  auto close = reinterpret_cast<CloseThemeDataFn>(GetProcAddress(library, "CloseThemeData"));
  auto draw = reinterpret_cast<DrawThemeBackgroundFn>(GetProcAddress(library, "DrawThemeBackground"));
  auto active = reinterpret_cast<IsThemeActiveFn>(GetProcAddress(library, "IsThemeActive"));
  HBITMAP result = nullptr;
  HANDLE theme = open && close && draw && active ? open(pageWindow, u"Tab") : nullptr;
  if (theme && active() == TRUE && UiCommonControlsVersion() >= kCommonControlsThemed) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    HDC dc = CreateCompatibleDC(reference);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(reference, w, h) : nullptr;
    HGDIOBJ old = bitmap ? SelectObject(dc, bitmap) : nullptr;
    if (old) {
      HWND controlWindow = control ? GetDlgItem(pageWindow, control->ControlId) : nullptr;
      RECT body{}, clip{};
      BodyBehind(pageWindow, controlWindow ? controlWindow : pageWindow, rect, &body, &clip);
      // The tab body need not cover the whole picture (near the top of a
      // page it starts below the tabs): what it leaves shows the face
      // colour, not the new bitmap's black.
      const RECT all{0, 0, w, h};
      if (HBRUSH face = CreateSolidBrush(ui->faceColor)) {
        FillRect(dc, &all, face);
        DeleteObject(face);
      }
      draw(theme, dc, kTabBody, 0, &body, &clip);
      SelectObject(dc, old);
      result = bitmap;
    } else if (bitmap) {
      DeleteObject(bitmap);
    }
    if (dc) DeleteDC(dc);
  }
  if (theme) close(theme);
  FreeLibrary(library);
  return result;
}
