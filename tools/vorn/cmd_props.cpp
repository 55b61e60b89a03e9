// vorn props template [FILE] ID --png OUT: renders a dialog template of a
// resource file as the window system shows it and lists its controls, for
// page authors. Without a file the template is the model's page of that id
// from the language library the program carries, and each control is listed
// with the item it shows.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checked_file.h"
#include "data/model_tables.h"
#include "embedded_files.h"
#include "plat/dialog.h"
#include "plat/resource_file.h"
#include "plat/ui_snapshot.h"
#include "plat/wstr.h"
#include "settings/item_store.h"
#include "cmd_props_sub.h"
#include "vorn_command.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vorn props template [RESOURCE-FILE] DIALOG-ID [--png OUT.png]\n"
                       "       vorn props caps PRINTER\n"
                       "       vorn props defaults PRINTER [--out FILE]\n");
  return 2;
}

// An empty string is no number, and neither is "-5" or "0x10", since a sign or a letter ends the
// test.
bool AllDigits(const char *s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

// Returns a pointer into the static table, or null when no page has the id.
const PageRecord *ModelPage(long id) {
  for (int i = 0; i < kPageTable.count; ++i)
    if (kPageTable.rows[i].PageId == id) return &kPageTable.rows[i];
  return nullptr;
}

// "symbol (item N, type T)" of the page's item control with that id.
std::string ItemOf(const PageRecord *page, UINT controlId) {
  // A null page ends the loop at once, so a template from a file gets no item text. Otherwise the
  // first control with the id decides.
  for (int i = 0; page && i < page->ControlCount; ++i) {
    const ItemControl &c = page->Controls[i];
    if (c.ControlId != controlId) continue;
    // A control without a symbol, or with one the table does not know, is still listed, with "-"
    // for the name and 0 for the item.
    const NamedControlRow *named = c.Symbol ? ControlFindById(uint16_t(c.Symbol)) : nullptr;
    char line[160];
    std::snprintf(line, sizeof line, "  %s item %u type %u", named ? named->name : "-", named ? named->itemId : 0u,
                  unsigned(c.Type));
    return line;
  }
  return "";
}

// Takes its arguments with argv[0] as the word "template". Loads the resource text from the
// program or a file, parses it, lists the dialog and, with --png, creates it as a window to draw.
// Returns 2 for bad arguments and 1 when a later step fails.
int Template(int argc, char **argv) {
  // With a page id alone the template comes from the model's language library.
  const bool model = argc >= 2 && AllDigits(argv[1]) && (argc == 2 || std::strcmp(argv[2], "--png") == 0);
  // The page id form needs one operand, the file form two. "12 --png a.png" means the model's page
  // 12, while "12 34" means dialog 34 of a file named 12.
  if (argc < (model ? 2 : 3)) return Usage();
  const char *file = model ? "QL730dus.dll" : argv[1];
  const char *idText = model ? argv[1] : argv[2];
  const char *png = nullptr;
  for (int i = model ? 2 : 3; i < argc; ++i) {
    // A --png at the very end has no value and so falls through to the unknown argument message.
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      png = argv[++i];
    } else {
      std::fprintf(stderr, "vorn props template: unknown argument '%s'\n", argv[i]);
      return 2;
    }
  }
  char *end = nullptr;
  // Base 0 also takes hexadecimal and octal: 0x1F4 is 500 and 010 is 8.
  long id = std::strtol(idText, &end, 0);
  // Refuses an empty id, trailing characters and anything outside 16 bits. A number too large for
  // long comes back as the largest long, which the upper bound catches.
  if (!*idText || *end || id < 1 || id > 0xFFFF) {
    std::fprintf(stderr, "vorn props template: bad dialog id '%s'\n", idText);
    return 2;
  }
  std::string text;
  if (model) {
    // The table ends at an entry with a null name. If no entry matches, text stays empty for the
    // check below.
    for (const EmbeddedFile *f = kEmbeddedFiles; f->name; ++f)
      if (std::strcmp(f->name, file) == 0) text.assign(reinterpret_cast<const char *>(f->bytes), f->size);
  } else {
    std::string error;
    if (!CheckedReadFile(file, &text, &error)) {
      std::fprintf(stderr, "vorn props template: %s\n", error.c_str());
      return 1;
    }
  }
  if (!plat::ResourceFileRecognised(text)) {
    std::fprintf(stderr, "%s:1: not a resource file (the first line must be \"VORN-STRINGS 1\")\n", file);
    return 1;
  }
  plat::ResourceTable table;
  std::string error;
  if (!plat::ResourceFileParse(text, file, table, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The model form needs the id in two places, the page table here and the parsed dialogs below;
  // each has its own message.
  const PageRecord *page = model ? ModelPage(id) : nullptr;
  if (model && !page) {
    std::fprintf(stderr, "vorn props template: the model has no page %ld\n", id);
    return 1;
  }
  auto it = table.dialogs.find(UINT(id));
  if (it == table.dialogs.end()) {
    std::fprintf(stderr, "vorn props template: %s has no dialog %ld\n", file, id);
    return 1;
  }
  // A reference into table, so table has to stay alive and unchanged while the listing runs.
  const plat::DialogTemplate &t = it->second;
  std::printf("dialog %ld \"%s\" %dx%d, %zu controls\n", id, plat::WideToUtf8(t.caption).c_str(), t.cx, t.cy,
              t.items.size());
  if (page) std::printf("page %s flags 0x%X, %d item controls\n", page->PageName, unsigned(page->PageFlags), page->ControlCount);
  for (const plat::DialogItemTemplate &c : t.items)
    std::printf("  %5u %-18s 0x%08X %4d %4d %4d %4d \"%s\"%s\n", c.id, plat::WideToUtf8(c.className).c_str(),
                unsigned(c.style), c.x, c.y, c.cx, c.cy, plat::WideToUtf8(c.text).c_str(), ItemOf(page, c.id).c_str());
  if (!png) return 0;
  plat::DialogTemplate shown = t;
  // Changes a copy, so the parsed template keeps its style. The dialog is created without a
  // parent, which a child window cannot do, and it has to be visible to be drawn.
  shown.style = (shown.style | WS_VISIBLE) & ~WS_CHILD;
  HWND d = plat::ui::DialogCreateIndirect(shown, nullptr, nullptr, nullptr, 0);
  if (!d) {
    std::fprintf(stderr, "vorn props template: dialog %ld of %s cannot be created (unknown control class?)\n", id, file);
    return 1;
  }
  // Cleared first so that an error left by an earlier call is not blamed on the picture, and saved
  // right after because DestroyWindow may change it. If it is still 0 on failure, a general text
  // is printed.
  errno = 0;
  bool ok = plat::ui::Snapshot(d, png);
  const int why = errno;
  // Destroyed before the result is looked at, so the failure path does not leave the window
  // behind.
  DestroyWindow(d);
  if (!ok) {
    std::fprintf(stderr, "vorn props template: --png %s: %s\n", png, why ? std::strerror(why) : "cannot be written");
    return 1;
  }
  std::printf("picture: %s\n", png);
  return 0;
}

}  // namespace

// Each subcommand gets the arguments shifted by one, so its own name is argv[0] and its first
// operand argv[1]. A missing or unknown subcommand prints the usage and returns 2.
int VornCmdProps(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "template") == 0) return Template(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "caps") == 0) return VornPropsCaps(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "defaults") == 0) return VornPropsDefaults(argc - 1, argv + 1);
  return Usage();
}
