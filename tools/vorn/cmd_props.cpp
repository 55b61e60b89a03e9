// vorn props template FILE ID --png OUT: renders a dialog template of a
// resource file as the window system shows it and lists its controls, for
// page authors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/dialog.h"
#include "plat/resource_file.h"
#include "plat/ui_snapshot.h"
#include "plat/wstr.h"
#include "cmd_props_sub.h"
#include "vorn_command.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vorn props template RESOURCE-FILE DIALOG-ID [--png OUT.png]\n"
                       "       vorn props caps PRINTER\n"
                       "       vorn props defaults PRINTER [--out FILE]\n");
  return 2;
}

int Template(int argc, char **argv) {
  if (argc < 3) return Usage();
  const char *file = argv[1];
  const char *idText = argv[2];
  const char *png = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      png = argv[++i];
    } else {
      std::fprintf(stderr, "vorn props template: unknown argument '%s'\n", argv[i]);
      return 2;
    }
  }
  char *end = nullptr;
  long id = std::strtol(idText, &end, 0);
  if (!*idText || *end || id < 1 || id > 0xFFFF) {
    std::fprintf(stderr, "vorn props template: bad dialog id '%s'\n", idText);
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vorn props template: cannot read %s\n", file);
    return 1;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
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
  auto it = table.dialogs.find(UINT(id));
  if (it == table.dialogs.end()) {
    std::fprintf(stderr, "vorn props template: %s has no dialog %ld\n", file, id);
    return 1;
  }
  const plat::DialogTemplate &t = it->second;
  std::printf("dialog %ld \"%s\" %dx%d, %zu controls\n", id, plat::WideToUtf8(t.caption).c_str(), t.cx, t.cy,
              t.items.size());
  for (const plat::DialogItemTemplate &c : t.items)
    std::printf("  %5u %-18s 0x%08X %4d %4d %4d %4d \"%s\"\n", c.id, plat::WideToUtf8(c.className).c_str(),
                unsigned(c.style), c.x, c.y, c.cx, c.cy, plat::WideToUtf8(c.text).c_str());
  if (!png) return 0;
  plat::DialogTemplate shown = t;
  shown.style = (shown.style | WS_VISIBLE) & ~WS_CHILD;
  HWND d = plat::ui::DialogCreateIndirect(shown, nullptr, nullptr, nullptr, 0);
  if (!d) {
    std::fprintf(stderr, "vorn props template: dialog %ld of %s cannot be created (unknown control class?)\n", id, file);
    return 1;
  }
  bool ok = plat::ui::Snapshot(d, png);
  DestroyWindow(d);
  if (!ok) {
    std::fprintf(stderr, "vorn props template: cannot write %s\n", png);
    return 1;
  }
  std::printf("picture: %s\n", png);
  return 0;
}

}  // namespace

int VornCmdProps(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "template") == 0) return Template(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "caps") == 0) return VornPropsCaps(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "defaults") == 0) return VornPropsDefaults(argc - 1, argv + 1);
  return Usage();
}
