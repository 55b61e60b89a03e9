// vorn setup export PRINTER FILE: saves the printer's settings into a
// settings file as the settings-file dialog does, with the scenario-install
// package beside it, and lists the package's folder and files.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "plat/files.h"
#include "plat/profile_ini.h"
#include "settings/names.h"
#include "storage/saved_lists.h"
#include "settings/driver_context.h"
#include "storage/settings_files.h"
#include "ui/setup/scenario_export.h"
#include "vorn_command.h"
#include "vorn_context.h"
#include "vorn_setup.h"

namespace {

int Fail(const std::string &message) {
  std::fprintf(stderr, "vorn setup: %s\n", message.c_str());
  return 1;
}

// The first user paper size the printer's settings INI lacks: the package
// carries all ten, and a printer gets them when it is set up.
std::string MissingFreeSize(DriverContext *context) {
  for (int n = 0; n < FREE_SIZE_SLOTS; ++n) {
    WCHAR section[LIST_KEY_CHARS], body[4] = {};
    FreeSizeFormatSection(section, n, context);
    if (GetPrivateProfileSectionW(section, body, 4, GetDriverIniPath(context)) == 0)
      return VornAscii(GetDriverIniPath(context)) + " has no section " + VornAscii(section);
  }
  return {};
}

std::vector<std::u16string> FilesOf(const std::u16string &folder) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int VornSetupExport(HANDLE printer, DriverContext *context, const char *file) {
  std::u16string target = VornWide(file);
  std::string host;
  // The package lives in the machine's work directory and its list beside
  // the file: a host path must lie inside the machine.
  if (!(target.size() >= 2 && target[1] == u':')) {
    std::u16string inside;
    if (!plat::FromHostPath(file, inside)) return VornSetupMisuse(std::string(file) + ": not a path of the machine");
    target = inside;
  }
  if (!plat::ToHostPath(target.c_str(), host)) return Fail(std::string(file) + ": not a usable path of the machine");
  WCHAR rsb[kScenarioPathChars] = {};
  const int packaged = ScenarioSaveBackup(printer, target.c_str(), rsb, context);
  if (RstSaveSettingsFile(printer, target.c_str(), 0, context) != 1)
    return Fail(std::string(file) + ": the settings file could not be written");
  std::printf("saved %s\n", VornAscii(target.c_str()).c_str());
  if (!packaged) {
    if (!rsb[0]) return Fail(std::string(file) + ": no package (a name without extension, or no work directory)");
    const std::string missing = MissingFreeSize(context);
    return Fail(VornAscii(rsb) + ": the package could not be written whole and was removed" +
                (missing.empty() ? std::string() : " (" + missing + ")"));
  }
  const std::u16string path(rsb);
  const std::u16string folder = path.substr(0, path.rfind(u'\\'));
  std::printf("package %s\n", VornAscii(folder.c_str()).c_str());
  for (const std::u16string &name : FilesOf(folder)) std::printf("  %s\n", VornAscii(name.c_str()).c_str());
  WCHAR list[kScenarioPathChars] = {};
  ScenarioListPath(list, target.c_str());
  std::printf("list %s\n", VornAscii(list).c_str());
  return 0;
}
