/*
 * Checks names and paths that an application passes as ANSI text: whether a TrueType face is
 * installed, whether a file is of an accepted kind, and whether an overlay path can be written.
 * Text is converted to UTF-16 first, and a failed conversion ends in the answer 0. The overlay
 * check tries the disk itself, creating a file and deleting it again.
 */
#include <string>

#include "exclude/api_shared.h"
#include "plat/codepage.h"
#include "plat/files.h"
#include "plat/fonts.h"
#include "plat/gdi.h"
#include "plat/handles.h"
#include "settings/paths.h"
#include "settings/resource_strings.h"
#include "settings/text_checks.h"
#include "plat/window.h"

namespace {

constexpr int kPathChars = 260;

std::u16string Wide(LPCSTR text) {
  WCHAR buffer[kPathChars + 1] = {};
  // The buffer takes 260 characters and the terminator. A longer path fails to convert and gives
  // an empty string, not a shortened path.
  if (!text || MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, kPathChars + 1) <= 0) return std::u16string();
  return buffer;
}

bool ExtensionIsQpo(LPCSTR path) {
  DWORD length = 0;
  LPCSTR extension = StrExtensionPart(path, &length);
  // Tested first, since only a length of 3 makes the three reads below valid.
  if (length != 3) return false;
  auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  return lower(extension[0]) == 'q' && lower(extension[1]) == 'p' && lower(extension[2]) == 'o';
}

// Creates the file and deletes it again; false with the failure's code.
bool Probe(const std::u16string &path, DWORD *error) {
  // CREATE_ALWAYS would empty an existing file, so the caller probes only after the attribute
  // query on the path has failed.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  CloseHandle(file);
  DeleteFileW(path.c_str());
  return true;
}

// One family of the enumeration: a TrueType face of the searched name,
// vertical ("@") faces passed over. Stops the enumeration once found.
struct FaceSearch {
  WCHAR face[LF_FACESIZE];
  bool found;
};

// Returning 1 continues the enumeration and 0 ends it. The comparison is exact, case included, and
// runs through the terminator, so a name that is only a prefix does not match.
int FindTrueTypeFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD fontType, LPARAM data) {
  auto *search = reinterpret_cast<FaceSearch *>(data);
  if (!(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@') return 1;
  for (int i = 0; i < LF_FACESIZE; ++i) {
    if (font->lfFaceName[i] != search->face[i]) return 1;
    if (!search->face[i]) break;
  }
  search->found = true;
  return 0;
}

}  // namespace

int ApiFontInstalled(DriverContext *, LPCSTR faceName) {
  FaceSearch search{};
  // A name that does not fit a face name's 32 characters names no face.
  if (!faceName || MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, faceName, -1, search.face, LF_FACESIZE) <= 0) return 0;
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (!dc) return 0;
  EnumFontFamiliesW(dc, nullptr, FindTrueTypeFace, reinterpret_cast<LPARAM>(&search));
  ReleaseDC(desktop, dc);
  return search.found ? 1 : 0;
}

// Kind 2 asks for a bitmap and kind 3 for an existing file with the extension qpo in either case.
// Other kinds answer 0.
int ApiFileKindValid(DriverContext *context, int kind, LPCSTR path) {
  const std::u16string wide = Wide(path);
  if (wide.empty() || !PathIsAbsolute(wide.c_str())) return 0;
  if (kind == 2) return FileIsBmp(wide.c_str(), nullptr) ? 1 : 0;
  if (kind == 3) return FileExists(wide.c_str()) && ExtensionIsQpo(path) ? 1 : 0;
  return 0;
}

int ApiPrepareOverlayPath(LPCSTR path, LPSTR fullPath) {
  const std::u16string wide = Wide(path);
  // For "C:\ovl\a.dat" the slash is at 6 and the folder is "C:\ovl". A path without a folder part
  // is refused.
  const size_t slash = wide.find_last_of(u'\\');
  if (wide.empty() || slash == std::u16string::npos || slash == 0) return 0;
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    DWORD error = 0;
    if (!Probe(wide, &error)) {
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return 0;
      // The folder is made for the probe only and removed again.
      const std::u16string folder = wide.substr(0, slash);
      // Makes one level only, so a path with two missing folders is refused.
      if (!CreateDirectoryW(folder.c_str(), nullptr)) return 0;
      const bool made = Probe(wide, &error);
      // Probe has already deleted its file, so the folder is empty and can go, whether or not the
      // probe succeeded.
      RemoveDirectoryW(folder.c_str());
      if (!made) return 0;
    }
  }
  WCHAR full[kPathChars] = {};
  if (!GetFullPathNameW(wide.c_str(), kPathChars, full, nullptr)) return 0;
  // The caller's buffer must hold 260 bytes; a null one asks for the check alone.
  if (fullPath && WideCharToMultiByte(CP_ACP, 0, full, -1, fullPath, kPathChars, nullptr, nullptr) <= 0) return 0;
  return 1;
}
