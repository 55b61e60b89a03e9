// Resource files: the language resource libraries and the other resource
// modules the system loads by name are text files that LoadLibraryW loads.
//
//   VORN-STRINGS 1
//   <id><TAB><text>            strings (lines before the first section)
//   [strings]                  more strings, same lines
//   [dialog <id>]              a dialog template, rectangles in pixels:
//   caption<TAB><text>
//   size<TAB><width> <height>  client size
//   style<TAB><hex>            optional, also exstyle<TAB><hex>
//   font<TAB><points> <face>   optional
//   control<TAB><class><TAB><id><TAB><style hex><TAB><x> <y> <w> <h><TAB><text>
//                              ("#<n>" as text names a resource by number)
//   [bitmap <id>] / [bitmap "<NAME>"] / [icon <id>] / [cursor <id>]
//   <hex bytes of a packed DIB, blanks between bytes>
//   [menu <id>]
//   item<TAB><id><TAB><text> / separator / popup<TAB><text> ... end
//
// Strings keep their old leniency (a line that does not parse is skipped);
// a section that does not parse fails the load, naming the file and line.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/base.h"
#include "plat/dib_check.h"
#include "plat/wstr.h"

namespace plat {

struct DialogItemTemplate {
  WString className;
  WString text;
  UINT id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
  WString caption;
  DWORD style = 0x80C80000;  // popup, caption, system menu
  DWORD exStyle = 0;
  int cx = 0, cy = 0;  // client size in pixels
  int fontPoints = 0;
  WString fontFace;
  std::vector<DialogItemTemplate> items;
};

struct MenuItemTemplate {
  UINT id = 0;  // 0 for a separator or a popup
  WString text;
  bool separator = false;
  std::vector<MenuItemTemplate> popup;  // entries of a popup
  bool isPopup = false;
};

struct ResourceTable {
  // Looked up by id for every text a list or a dialog shows; never walked.
  std::unordered_map<UINT, WString> strings;
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, std::vector<uint8_t>> bitmaps;  // packed DIBs, checked
  std::map<WString, std::vector<uint8_t>> namedBitmaps;  // names upper-cased
  std::map<UINT, std::vector<uint8_t>> icons;
  std::map<UINT, std::vector<uint8_t>> cursors;
  std::map<UINT, std::vector<MenuItemTemplate>> menus;
};

// True when the first bytes are those of a resource file.
bool ResourceFileRecognised(std::string_view head);
// Parses a whole file; false with "<file>:<line>: <reason>" in *error.
bool ResourceFileParse(std::string_view text, std::string_view fileName, ResourceTable &out, std::string *error);

// The resources of a loaded module (null when it has none).
const ResourceTable *ModuleResources(HMODULE module);
// Why the last resource file of this thread failed to load.
std::string ResourceLastError();

// A resource by number ("MAKEINTRESOURCE") or by name.
const DialogTemplate *ResourceDialog(HMODULE module, LPCWSTR name);
const std::vector<uint8_t> *ResourceBitmap(HMODULE module, LPCWSTR name);
const std::vector<uint8_t> *ResourceIcon(HMODULE module, LPCWSTR name);
const std::vector<MenuItemTemplate> *ResourceMenu(HMODULE module, LPCWSTR name);

}  // namespace plat
