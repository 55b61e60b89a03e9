// Parts of a path and the sibling names of settings files.
#include "plat/wstr.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "settings/os_query.h"
#include "settings/work_area.h"
#include "settings/driver_context.h"

using paths::Concat;
using paths::Length;

namespace {

constexpr DWORD kKindSharedSettings = 0x40000;  // keeps the machine-wide folder

}  // namespace

// The result points into the given text and lives no longer than it. Text without a backslash is
// all name; text ending in one gives an empty name.
LPCWSTR PathFileNamePart(LPCWSTR path) {
  if (!path) return nullptr;
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p; ++p)
    if (*p == u'\\') name = p + 1;
  return name;
}

// The search starts at the file name, so a dot in a folder name is not taken for an extension.
// "a.tar.gz" gives "gz" and length 2.
LPCWSTR PathExtensionPart(LPCWSTR path, int *length) {
  LPCWSTR name = PathFileNamePart(path);
  LPCWSTR dot = nullptr;
  for (LPCWSTR p = name; p && *p; ++p)
    if (*p == u'.') dot = p;
  // Without a dot the result is the start of the name, not its end, and only the length 0 shows
  // that there is no extension.
  if (!dot) {
    if (length) *length = 0;
    return name;
  }
  if (length) *length = int(Length(dot + 1));
  return dot + 1;
}

// Counts up to the first dot, while PathExtensionPart starts at the last one: for "a.b.ini" the
// base length is 1 and the extension "ini".
LPCWSTR PathBaseNameLength(LPCWSTR path, int *length) {
  LPCWSTR name = PathFileNamePart(path);
  int n = 0;
  while (name && name[n] && name[n] != u'.') ++n;
  if (length) *length = n;
  return name;
}

// Wants at least one character before the first dot and one to three after the last: "a.ini" and
// "a.b.ini" pass, ".ini", "a." and "a.json" do not.
BOOL PathHasShortExtension(LPCWSTR path) {
  if (!path) return FALSE;
  int base = 0;
  LPCWSTR name = PathBaseNameLength(path, &base);
  if (base < 1 || name[base] != u'.') return FALSE;
  int extension = 0;
  PathExtensionPart(path, &extension);
  return extension >= 1 && extension <= 3 ? TRUE : FALSE;
}

int PathHasShortExtensionFlag(LPCWSTR path) { return PathHasShortExtension(path) ? 1 : 0; }

// Accepts "C:\x" and "\\server\x" but not "C:x", which depends on the drive's current folder.
BOOL PathIsAbsolute(LPCWSTR path) {
  if (!path || !path[0]) return FALSE;
  if (path[1] == u':' && path[2] == u'\\') return TRUE;
  return path[0] == u'\\' && path[1] == u'\\' ? TRUE : FALSE;
}

// The destination needs room for kPathCapacity characters, since no size is passed in. It may be
// the source itself.
int PathReplaceExtension(LPWSTR destination, LPCWSTR source, LPCWSTR extension) {
  if (!destination || !source || !source[0]) return 0;
  int length = 0;
  LPCWSTR old = PathExtensionPart(source, &length);
  // The stem keeps the dot, so the extension is given without one: "C:\a\b.ini" with "rsd" becomes
  // "C:\a\b." plus "rsd".
  WString stem(source, old - source);
  if (!Concat(destination, kPathCapacity, stem.c_str(), extension, nullptr)) return 0;
  return 1;
}

int PathWithDefaultExtension(LPWSTR destination, LPCWSTR source, DriverContext *) {
  return PathReplaceExtension(destination, source, u"rsd");
}

int PathWithQualityExtension(LPWSTR destination, LPCWSTR source, DriverContext *) {
  if (!source || !source[0]) return 0;
  return PathReplaceExtension(destination, source, u"rsq");
}

// Only the file name of the source is used; its folder is replaced by the driver directory. If
// both extension flags are set, the default extension wins.
int RstDriverDirPath(LPWSTR destination, LPCWSTR source, UINT capacity, DWORD flags, DriverContext *context) {
  if (!destination || !source || !context) return 0;
  WCHAR name[kPathCapacity];
  if (!Concat(name, kPathCapacity, PathFileNamePart(source), nullptr, nullptr)) return 0;
  if (flags & RST_PATH_DEFAULT_EXT) {
    if (!PathReplaceExtension(name, PathFileNamePart(source), u"rsd")) return 0;
  } else if (flags & RST_PATH_QUALITY_EXT) {
    if (!PathReplaceExtension(name, PathFileNamePart(source), u"rsq")) return 0;
  }
  LPCWSTR directory = GetDriverDirectory(context);
  // No separator is inserted, so the driver directory has to end in a backslash.
  if (!Concat(destination, capacity, directory, name, nullptr)) return 0;
  return 1;
}

int RstDriverQualityPath(LPWSTR destination, LPCWSTR source, UINT capacity, DriverContext *context) {
  return RstDriverDirPath(destination, source, capacity, RST_PATH_QUALITY_EXT, context);
}

// On a terminal server each user gets a working copy in a folder of their own, unless the kind bit
// keeps the shared one.
int RstWorkCopyPath(LPWSTR destination, LPCWSTR source, UINT capacity, DriverContext *context) {
  if (!destination || !source) return 0;
  WCHAR folder[kPathCapacity];
  UINT n = 0;
  DWORD kind = context && context->work ? context->work->kind : 0;
  if (OsIsTerminalServerCached(context ? context->printer : nullptr) && !(kind & kKindSharedSettings))
    n = GetUserWorkDirectoryCtx(folder, kPathCapacity, context);
  else
    n = GetSettingsDirectory(folder, kPathCapacity, context);
  if (n == 0) return 0;
  WCHAR name[kPathCapacity];
  if (!PathReplaceExtension(name, PathFileNamePart(source), u"rsr")) return 0;
  // These folders come without a final backslash, so it is added here: "C:\_vorn" and "b.ini" give
  // "C:\_vorn\b.rsr".
  if (!Concat(destination, capacity, folder, u"\\", name)) return 0;
  return 1;
}
