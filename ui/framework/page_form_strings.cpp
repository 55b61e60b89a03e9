#include "ui/framework/page_form_strings.h"

#include <cstring>

#include "plat/gdi.h"
#include "plat/modules.h"
#include "plat/resources.h"
#include "plat/wstr.h"
#include "settings/graphics_string_row.h"
#include "settings/paths_internal.h"
#include "settings/spooler_query.h"
#include "ui/framework/driver_env.h"

namespace {

constexpr UINT kPathChars = 260;

// The three options of qdmHFPageForm with their string ids, then the end row.
constexpr struct {
  WORD optionId;
  WORD stringId;
} kPageFormRows[] = {{731, 15000}, {733, 15001}, {735, 15002}};
constexpr int kRows = sizeof kPageFormRows / sizeof kPageFormRows[0];

// The help file's name with the extension "dll" ("dll" alone for a name
// without "."; a name that is missing or not a plain file name counts as
// empty).
void LibraryName(HANDLE printer, LPWSTR name) {
  name[0] = 0;
  if (!PrnGetHelpFileNameFor(name, kPathChars * sizeof(WCHAR), printer) || !HelpFileNameIsBaseName(name)) name[0] = 0;
  WCHAR *dot = nullptr;
  for (WCHAR *p = name; *p; ++p)
    if (*p == u'.') dot = p;
  WCHAR *extension = dot ? dot + 1 : name;
  if (extension - name + 3 >= int(kPathChars)) {
    name[0] = 0;
    extension = name;
  }
  std::memcpy(extension, u"dll", 4 * sizeof(WCHAR));
}

}  // namespace

HMODULE UiHelpStringModule(HANDLE printer, HMODULE *slot) {
  WCHAR directory[kPathChars] = {};
  WCHAR name[kPathChars] = {};
  WCHAR path[kPathChars] = {};
  GetDriverDirectoryFor(printer, directory);
  LibraryName(printer, name);
  if (!paths::Concat(path, kPathChars, directory, name, nullptr)) return nullptr;
  HMODULE module = LoadLibraryW(path);
  if (slot) *slot = module;
  return module;
}

void UiLoadHelpString(HANDLE printer, HMODULE *slot, UINT stringId, LPWSTR text, int size) {
  if (!text || size <= 0) return;
  text[0] = 0;
  HMODULE module = slot && *slot ? *slot : UiHelpStringModule(printer, slot);
  if (module) LoadStringW(module, stringId, text, size);
}

void UiFreeModule(HMODULE module) {
  if (module) FreeLibrary(module);
}

void UiSendStringsToGraphics(HANDLE printer, HDC dc) {
  // Each call fills a table of its own: documents may start on several
  // threads at once.
  GraphicsStringRow table[kRows + 1] = {};
  HMODULE library = nullptr;
  for (int i = 0; i < kRows; ++i) {
    table[i].optionId = kPageFormRows[i].optionId;
    table[i].stringId = kPageFormRows[i].stringId;
    UiLoadHelpString(printer, &library, table[i].stringId, table[i].text, kGraphicsStringTextChars + 1);
  }
  ExtEscape(dc, kEscapeGraphicsStrings, int(sizeof table), reinterpret_cast<LPCSTR>(table), 0, nullptr);
  UiFreeModule(library);
}
