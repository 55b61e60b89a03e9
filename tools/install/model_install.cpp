/*
 * Fills the driver directory from a table of file rows, registers the driver with the spooler,
 * then opens printers of it and writes their settings. The caller's source callback supplies the
 * bytes of each row, and one whole-file writer puts them in place. The driver goes in before a
 * printer, whose spec names it, and presets and chapter limits need the open printer handle, on
 * which they build a short-lived driver context. A text record of the build closes a driver
 * installation and can be read back and compared later. A failure gives false or a null handle and
 * leaves what was already written.
 */
#include "model_install.h"

#include <filesystem>
#include <sstream>

#include "checked_file.h"
#include "plat/atomic_file.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/handles.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/preset_install.h"
#include "storage/saved_lists.h"

namespace {

// Serves both as the installed name in the table below and as the name of the printer's own copy
// in its settings folder.
constexpr char16_t kSetupFile[] = u"VORNDEF.rst";
// Neither this library nor the help file has a row in the table below, so InstallFile does not
// write them; the driver spec names them.
constexpr char16_t kRenderingLibrary[] = u"vorngr.dll";
constexpr char16_t kHelpFile[] = u"KT5AE1us.chm";

// The data file comes first: a variant takes its place.
const ModelFileRow kModelFiles[] = {
    {"KT5AE100.VRD", kModelInstallDataFile, false},
    // The language library (strings and dialog templates) and the picture
    // library are generated from data/.
    {"QL730dus.dll", u"QL730dus.dll", true},
    {"QL73CdXX.dll", u"QL73CdXX.dll", true},
    // The help-string library is named after the help file the driver names.
    {"KT5AE1us.str", u"KT5AE1us.dll", false},
    {"KT5AE172.ini", u"KT5AE172.ini", false},
    {"KTINST.INI", u"KTINST.INI", false},
    // The shipped presets, their setup file and the quality-set copy.
    {"VORNDEF.rst", kSetupFile, false},
    {"VORNP01.rsd", u"VORNP01.rsd", false},
    {"VORNP02.rsd", u"VORNP02.rsd", false},
    {"VORNP03.rsd", u"VORNP03.rsd", false},
    {"VORNP01.rsq", u"VORNP01.rsq", false},
};
constexpr int kModelFileCount = int(sizeof kModelFiles / sizeof kModelFiles[0]);

// The directory constant ends in a backslash, so the name is appended without a separator.
std::u16string DriverFile(const char16_t *name) { return std::u16string(kModelInstallDriverDirectory) + name; }

// Whole: a process reading the file meanwhile sees the old or the new one.
bool WriteMachineFile(const std::u16string &target, const std::string &bytes) {
  // The old content handed to the callback is ignored: the replacement is the complete new file,
  // not an edit.
  return plat::RewriteFile(target.c_str(), [&bytes](const std::string *, std::string &replacement) -> DWORD {
    replacement = bytes;
    return ERROR_SUCCESS;
  });
}

bool CopyComponents(const std::string &folder) {
  std::error_code error;
  // No folder, or a path that is not a directory, means there are no components to copy and counts
  // as success.
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return true;
  for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    if (!plat::ModuleInstallComponent(folder, entry.path().filename().string(), kModelInstallDriverDirectory))
      return false;
  }
  // A directory that cannot be opened gives an empty loop and sets error, so the failure is
  // reported here.
  return !error;
}

// One "key value" line per field, the form ModelInstalledBuild splits at the first blank. Blanks
// inside a folder name survive that, but no value may hold a line feed. A key changed here must
// change there too.
std::string BuildText(const ModelBuild &build) {
  return "folder " + build.folder + "\nkind " + (build.sanitized ? "sanitized" : "plain") + "\nfiles " +
         build.fingerprint + "\nvariant " + (build.colour ? "colour" : "mono") + "\n";
}

bool InstallFile(const ModelDriverSetup &setup, const ModelFileRow &row) {
  const std::u16string target = DriverFile(row.installedName);
  // An existing target is accepted by its name alone; its content is not compared with the source.
  if (!setup.replaceFiles && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  std::string bytes;
  // Empty bytes count as a failure, so a source that reports success without content does not
  // leave an empty file behind.
  return setup.source(row, &bytes) && !bytes.empty() && WriteMachineFile(target, bytes);
}

}  // namespace

std::string ModelBuildName(const ModelBuild &build) {
  return std::string(build.sanitized ? "sanitized" : "plain") + " build " + build.folder + " (files " +
         build.fingerprint + ")";
}

// The colour flag is left out on purpose of the comparison: builds that differ only in the variant
// are the same.
bool ModelBuildSame(const ModelBuild &a, const ModelBuild &b) {
  return a.folder == b.folder && a.sanitized == b.sanitized && a.fingerprint == b.fingerprint;
}

bool ModelInstalledBuild(ModelBuild *build) {
  std::string host, text, error;
  if (!plat::ToHostPath(DriverFile(kModelInstallBuildFile).c_str(), host) ||
      !CheckedReadFile(host, &text, &error, 1u << 16))
    return false;
  *build = ModelBuild();
  // A usable record needs a known kind and a fingerprint. A missing folder or variant line keeps
  // its default, and *build may be partly filled even when the result is false.
  bool kind = false, files = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t blank = line.find(' ');
    // "kind plain" has its blank at 4 and gives "kind" and "plain"; a line without a blank becomes
    // a key with an empty value.
    const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "folder") build->folder = value;
    if (key == "kind") kind = value == "sanitized" || value == "plain", build->sanitized = value == "sanitized";
    if (key == "files") files = !value.empty(), build->fingerprint = value;
    if (key == "variant") build->colour = value == "colour";
  }
  return kind && files;
}

const ModelFileRow *ModelInstallFiles(int *count) {
  if (count) *count = kModelFileCount;
  return kModelFiles;
}

bool ModelInstallDriver(const ModelDriverSetup &setup) {
  if (!setup.source || !setup.dataFileName || !plat::EnsureStandardDirectories()) return false;
  // Row 0 is the data file, so a variant text starts the loop at 1 and is written after it.
  // Without a text, row 0 keeps its own installed name, and dataFileName reaches only the driver
  // spec.
  for (int i = setup.dataText ? 1 : 0; i < kModelFileCount; ++i) {
    if (!InstallFile(setup, kModelFiles[i])) return false;
  }
  // The variant text is written even when replaceFiles is off, unlike the table's files.
  if (setup.dataText && !WriteMachineFile(DriverFile(setup.dataFileName), *setup.dataText)) return false;
  if (!CopyComponents(setup.componentFolder)) return false;
  plat::DriverSpec driver;
  driver.name = kModelInstallDriverName;
  driver.driverPath = kRenderingLibrary;
  driver.configFile = u"vornui.dll";
  driver.dataFile = setup.dataFileName;
  driver.helpFile = kHelpFile;
  if (plat::SpoolerInstallDriver(driver) != ERROR_SUCCESS) return false;
  // Last: a refresh cut short leaves the old record, and the next run
  // refreshes again.
  return !setup.build || WriteMachineFile(DriverFile(kModelInstallBuildFile), BuildText(*setup.build));
}

HANDLE ModelInstallPrinter(const char16_t *printerName, DWORD attributes) {
  if (!printerName) return nullptr;
  plat::PrinterSpec printer;
  printer.name = printerName;
  printer.driver.name = kModelInstallDriverName;
  printer.attributes = attributes;
  const DWORD rc = plat::SpoolerInstallPrinter(printer);
  // A printer that already exists is as good as a new one here, so repeated calls still end in an
  // open handle, which the caller must close.
  if (rc != ERROR_SUCCESS && rc != ERROR_PRINTER_ALREADY_EXISTS) return nullptr;
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &handle, nullptr)) return nullptr;
  return handle;
}

bool ModelInstallPresets(HANDLE printer) {
  DriverContext *context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr);
  if (!context) return false;
  bool done = false;
  WCHAR folder[MAX_PATH + 1] = {};
  if (GetSettingsDirectory(folder, MAX_PATH, context) != 0) {
    // The result is ignored because the folder may already exist; if it is really absent, the copy
    // below fails instead.
    CreateDirectoryW(folder, nullptr);
    // The chain below stops at its first failure: the INI names the setup file only after the copy
    // exists, and the install pass runs only after both.
    const std::u16string setup = std::u16string(folder) + u"\\" + kSetupFile;
    // The printer's own copy: the install pass marks it done.
    done = CopyFileW(DriverFile(kSetupFile).c_str(), setup.c_str(), FALSE) &&
           IniWriteString(GetIniSectionName(context), u"DefaultRst", setup.c_str(), GetDriverIniPath(context)) &&
           PresetInstallFiles(setup.c_str(), SettingsLangSection(context),
                              PRESET_INST_REGISTER | PRESET_INST_COPY | PRESET_INST_CHECKED | PRESET_INST_INSTALL,
                              context, 0, nullptr) == 1;
  }
  ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  return done;
}

bool ModelInstallChapterLimits(HANDLE printer) {
  DriverContext *context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr);
  if (!context) return false;
  WCHAR folder[MAX_PATH + 1] = {};
  if (GetSettingsDirectory(folder, MAX_PATH, context) != 0) CreateDirectoryW(folder, nullptr);
  const bool done = IniWriteString(GetIniSectionName(context), u"ChapterMax", u"30", GetDriverIniPath(context)) &&
                    IniWriteString(GetIniSectionName(context), u"ChapterTrayMax", u"3", GetDriverIniPath(context));
  // Ties the literals "30" and "3" to the header's constants, so changing a constant alone does
  // not compile.
  static_assert(kModelChapterMax == 30 && kModelChapterTrayMax == 3, "the texts written above");
  ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  return done;
}
