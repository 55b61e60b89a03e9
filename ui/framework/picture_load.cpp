// Pictures by id, by name and as icons, from the library the id's range
// names: the language resource library or the picture library.
#include "data/ui_page_tables.h"
#include "plat/dib_check.h"
#include "plat/modules.h"
#include "settings/driver_context.h"
#include "settings/resource_strings.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"

namespace {

// A null result stands both for an id outside the ranges and for a library that failed to load, so
// the loaders below need a single test.
HMODULE LibraryOf(DriverContext *context, DWORD id) {
  switch (PictureModuleFor(id)) {
    case 0: return ResLoadDll(context);
    case 1: return UiPictureModule(context);
    default: return nullptr;
  }
}

}  // namespace

int PictureModuleFor(DWORD id) {
  // The table ends at a row whose first id is 0. Both bounds are inclusive, and the first matching
  // row wins.
  for (const PictureModuleRange *r = kPictureModuleRanges; r->first; ++r)
    if (id >= r->first && id <= r->last) return int(r->library);
  return -1;
}

HMODULE UiPictureModule(DriverContext *context) {
  if (!context) return nullptr;
  // A failed load is not remembered: while the handle is null, the next call tries again.
  if (!context->resourceLibrary2) {
    LPCWSTR path = UiPictureDllPath(context);
    if (path && path[0]) context->resourceLibrary2 = LoadLibraryW(path);
  }
  return context->resourceLibrary2;
}

HBITMAP UiLoadPicture(DriverContext *context, DWORD id) {
  HMODULE library = LibraryOf(context, id);
  return library ? LoadBitmapW(library, MAKEINTRESOURCEW(id)) : nullptr;
}

HGLOBAL UiLoadPictureResource(DriverContext *context, DWORD id, DWORD *size) {
  // Cleared first, so a failing path leaves 0 in the caller's variable.
  if (size) *size = 0;
  HMODULE library = LibraryOf(context, id);
  HRSRC found = library ? FindResourceW(library, MAKEINTRESOURCEW(id), RT_BITMAP) : nullptr;
  HGLOBAL resource = found ? LoadResource(library, found) : nullptr;
  const DWORD bytes = found ? SizeofResource(library, found) : 0;
  // The null test must come first, as the check reads the locked bytes. A resource that fails the
  // check is reported like a missing one.
  if (!resource || !plat::PackedDibCheck(static_cast<const uint8_t *>(LockResource(resource)), bytes)) return nullptr;
  if (size) *size = bytes;
  return resource;
}

HBITMAP UiLoadNamedPicture(DriverContext *context, LPCWSTR name) {
  HMODULE library = name ? UiPictureModule(context) : nullptr;
  return library ? LoadBitmapW(library, name) : nullptr;
}

void UiDrawIcon(DriverContext *context, HDC dc, int x, int y, ULONG_PTR id) {
  HMODULE library = dc ? ResLoadDll(context) : nullptr;
  // LoadIconW hands out a shared icon, so it is not destroyed after drawing.
  HICON icon = library ? LoadIconW(library, MAKEINTRESOURCEW(UINT(id))) : nullptr;
  if (icon) DrawIcon(dc, x, y, icon);
}

void UiShowIconInWindow(DriverContext *context, HWND window, ULONG_PTR id) {
  // Noted before the window is tested, so a call with a null window is recorded too.
  IconShowCallNote({window, id});
  if (!window) return;
  HDC dc = UiGetPaintDC(context, window);
  if (!dc) return;
  UiDrawIcon(context, dc, 0, 0, id);
  UiReleasePaintDC(context, window, dc);
}
