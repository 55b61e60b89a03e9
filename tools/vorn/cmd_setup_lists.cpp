// vorn setup lists PRINTER [--reload]: the printer's user lists (presets,
// quality sets, stamps, free sizes) as the settings INI names them, and
// their refresh, which rewrites every entry and prints the files it touched.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/user_lists.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// A file's identity and state at one moment. Reload takes one mark before the refresh and one
// after, and Touched compares them.
struct FileMark {
  std::u16string path;
  bool exists = false;
  ino_t inode = 0;
  long long modified = 0;  // nanoseconds
  long long size = 0;
};

FileMark Mark(const std::u16string &path) {
  FileMark mark{path};
  std::string host;
  struct stat st {};
  // A path with no host equivalent and a file that cannot be queried give the same result: exists
  // stays false and the other fields zero, while the path is kept so the file can be marked again
  // later.
  if (!plat::ToHostPath(path.c_str(), host) || ::stat(host.c_str(), &st) != 0) return mark;
  mark.exists = true;
  mark.inode = st.st_ino;
  // Whole seconds and the remainder in one number: 2 s and 5 ns become 2000000005. With seconds
  // alone, a rewrite in place within the same second and of equal size would go unnoticed.
  mark.modified = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  mark.size = st.st_size;
  return mark;
}

// A whole-file write replaces the file: a new inode or time is a rewrite.
bool Touched(const FileMark &before, const FileMark &after) {
  // A file that is gone afterwards does not count as touched; one that has newly appeared does,
  // whatever its other fields say.
  return after.exists && (!before.exists || before.inode != after.inode || before.modified != after.modified ||
                          before.size != after.size);
}

// Reads one key from the context's own section of the settings INI. The default is empty, so a
// missing key and an empty value look alike to the callers.
std::u16string Entry(DriverContext *context, const std::u16string &key) {
  WCHAR text[kPathCapacity] = {};
  IniGetString(GetIniSectionName(context), key.c_str(), u"", text, kPathCapacity, GetDriverIniPath(context));
  return text;
}

// Builds the numbered key names of the lists: Key(u"PresetList", 3, u"Name") gives
// "PresetList3Name", and without a suffix "PresetList3". The digits are plain ASCII, so widening
// them one by one is enough.
std::u16string Key(const char16_t *prefix, int n, const char16_t *suffix = u"") {
  std::u16string key = prefix;
  for (char c : std::to_string(n)) key += char16_t(c);
  return key + suffix;
}

// The settings INI and every settings file its lists name.
std::vector<std::u16string> ListFiles(DriverContext *context) {
  // The INI comes first, then the presets, then the quality sets. Entries without a value are
  // included as empty strings, which Reload filters out.
  std::vector<std::u16string> files{GetDriverIniPath(context)};
  const int presets = UserListBound(PresetGetCount(context), kPresetListLimit);
  for (int n = 0; n < presets; ++n) files.push_back(Entry(context, Key(u"PresetList", n)));
  const int qualities = UserListBound(QualityGetCount(context), kQualityListLimit);
  for (int n = 0; n < qualities; ++n) files.push_back(Entry(context, Key(u"QualityList", n)));
  return files;
}

void PrintLists(DriverContext *context) {
  std::printf("settings INI %s\n", VornAscii(GetDriverIniPath(context)).c_str());
  // The heading shows the count as stored, while the rows run only to the value UserListBound
  // returns for it, so the two numbers can differ.
  const int presets = PresetGetCount(context);
  std::printf("presets %d\n", presets);
  for (int n = 0; n < UserListBound(presets, kPresetListLimit); ++n)
    std::printf("  %d %s \"%s\"\n", n, VornAscii(Entry(context, Key(u"PresetList", n)).c_str()).c_str(),
                VornAscii(Entry(context, Key(u"PresetList", n, u"Name")).c_str()).c_str());
  const int qualities = QualityGetCount(context);
  std::printf("quality sets %d\n", qualities);
  for (int n = 0; n < UserListBound(qualities, kQualityListLimit); ++n)
    std::printf("  %d %s \"%s\"\n", n, VornAscii(Entry(context, Key(u"QualityList", n)).c_str()).c_str(),
                VornAscii(Entry(context, Key(u"QualityList", n, u"Name")).c_str()).c_str());
  std::printf("stamps %d\n", StampGetCount(context));
  // This count is read from the section SettingsLangSection names, not from the one Entry uses.
  std::printf("free sizes %d\n",
              int(IniGetInt(SettingsLangSection(context), u"FreeSizeCount", 0, GetDriverIniPath(context))));
}

int Reload(HANDLE printer, DriverContext *context) {
  // The marks must be taken before ReloadUserLists runs. The paths are fixed here too, so a file
  // the INI names only after the refresh is not reported, and a file named by two entries is
  // counted for each.
  std::vector<FileMark> before;
  for (const std::u16string &file : ListFiles(context))
    if (!file.empty()) before.push_back(Mark(file));
  ReloadUserLists(printer, context);
  int touched = 0;
  for (const FileMark &mark : before) {
    if (!Touched(mark, Mark(mark.path))) continue;
    std::printf("rewrote %s\n", VornAscii(mark.path.c_str()).c_str());
    ++touched;
  }
  std::printf("%d file%s touched\n", touched, touched == 1 ? "" : "s");
  return 0;
}

}  // namespace

// The lists of the printer's interface context.
int VornSetupLists(HANDLE printer, bool reload) {
  // The variants are installed before the interface context opens and removed after it closes.
  // Every path runs through to the end of the function, which keeps the two calls paired.
  UiVariantsInstall();
  DriverContext *context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  int result = 0;
  // A context without settings is refused like a missing one, but it still exists and is closed
  // below.
  if (!context || !context->settings) {
    std::fprintf(stderr, "vorn setup: no interface context for the printer\n");
    result = 1;
  } else if (reload) {
    result = Reload(printer, context);
  } else {
    PrintLists(context);
  }
  if (context) UiContextClose(context, UI_RELEASE_NOW);
  UiVariantsRemove();
  return result;
}
