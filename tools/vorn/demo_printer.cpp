// Installs the demo printer from the files the program carries, and keeps
// the installed driver files those of the running build.
#include "demo_printer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "embedded_files.h"
#include "model_colour.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/printer_ui.h"
#include "plat/spooler.h"
#include "settings/paths.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool EmbeddedFileBytes(const ModelFileRow &file, std::string *bytes) {
  for (const EmbeddedFile *f = kEmbeddedFiles; f->name; ++f) {
    if (std::strcmp(f->name, file.name) == 0) {
      bytes->assign(reinterpret_cast<const char *>(f->bytes), f->size);
      return true;
    }
  }
  return false;
}

// The build folder of the program (<build>/bin/vorn).
std::filesystem::path BuildFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::path();
  return self.parent_path().parent_path();
}

// The components built beside the program (<bin>/../components).
std::string ComponentFolder() {
  const std::filesystem::path build = BuildFolder();
  return build.empty() ? std::string() : (build / "components").string();
}

struct Fingerprint {
  uint64_t hash = 1469598103934665603ull;
  void Add(const void *data, size_t size) {
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  void Add(const std::string &text) { Add(text.data(), text.size() + 1); }
  void Add(uint64_t number) { Add(&number, sizeof number); }
};

// The model's files by content; the components, rebuilt as a whole, by
// name, size and time of their build.
std::string FilesFingerprint(bool *components) {
  Fingerprint print;
  for (const EmbeddedFile *f = kEmbeddedFiles; f->name; ++f) {
    print.Add(f->name);
    print.Add(uint64_t(f->size));
    print.Add(f->bytes, f->size);
  }
  std::vector<std::string> names;
  std::error_code error;
  const std::string folder = ComponentFolder();
  for (const auto &entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  *components = !names.empty();
  for (const std::string &name : names) {
    struct stat st {};
    if (::stat((folder + "/" + name).c_str(), &st) != 0) continue;
    print.Add(name);
    print.Add(uint64_t(st.st_size));
    print.Add(uint64_t(st.st_mtim.tv_sec) * 1000000000ull + uint64_t(st.st_mtim.tv_nsec));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(print.hash));
  return text;
}

// The driver's work directory (settings files, saved lists) exists on every
// machine the driver is installed on.
bool EnsureWorkDirectory() {
  WCHAR dir[MAX_PATH + 1] = {};
  if (GetWorkDirectory(dir, MAX_PATH, nullptr) == 0) return false;
  return CreateDirectoryW(dir, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool DriverInstalled() {
  const std::u16string data = std::u16string(kModelInstallDriverDirectory) + kModelInstallDataFile;
  return GetFileAttributesW(data.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The program's files over whatever the driver directory holds; recorded
// as this build's only with its components, the modules among them.
bool InstallDriverFiles(const ModelBuild &build, bool components) {
  ModelDriverSetup setup;
  setup.source = EmbeddedFileBytes;
  setup.replaceFiles = true;
  setup.componentFolder = ComponentFolder();
  setup.build = components ? &build : nullptr;
  std::string colourText;
  if (build.colour) {
    const ModelFileRow *data = ModelInstallFiles(nullptr);  // the data file comes first
    if (!EmbeddedFileBytes(*data, &colourText) || !ModelDeriveColour(colourText)) return false;
    setup.dataFileName = kModelColourDataFile;
    setup.dataText = &colourText;
  }
  return ModelInstallDriver(setup) && EnsureWorkDirectory();
}

ModelBuild ThisBuild(bool *components) {
  ModelBuild build;
  build.folder = BuildFolder().string();
  build.sanitized = kSanitized;
  build.fingerprint = FilesFingerprint(components);
  return build;
}

}  // namespace

ModelBuild VornThisBuild() {
  bool components = false;
  return ThisBuild(&components);
}

bool VornDriverCurrent(std::string *error) {
  ModelBuild installed;
  const bool recorded = ModelInstalledBuild(&installed);
  if (!recorded && !DriverInstalled()) return true;  // first use installs
  bool components = false;
  ModelBuild self = ThisBuild(&components);
  if (recorded && ModelBuildSame(installed, self)) return true;
  self.colour = recorded && installed.colour;
  if (components && InstallDriverFiles(self, components)) return true;
  const std::string from = recorded ? ModelBuildName(installed) : "a build that kept no record";
  if (recorded && installed.sanitized != self.sanitized) {
    *error = "the driver files come from the " + from + " and cannot be refreshed from this " +
             ModelBuildName(self) + ": its modules would not load here (try 'vorn reinstall')";
    return false;
  }
  // The same kind of modules: they load, and serve until a refresh works.
  std::fprintf(stderr, "vorn: note: the driver files come from the %s; this %s could not refresh them\n",
               from.c_str(), ModelBuildName(self).c_str());
  return true;
}

bool VornReinstallDriver(std::string *error) {
  ModelBuild installed;
  bool components = false;
  ModelBuild self = ThisBuild(&components);
  self.colour = ModelInstalledBuild(&installed) && installed.colour;
  if (!components) {
    // The modules would stay another build's under this build's name.
    *error = "this " + ModelBuildName(self) + " has no components beside it (" + ComponentFolder() +
             "): the driver's modules cannot be installed";
    return false;
  }
  if (InstallDriverFiles(self, components)) return true;
  *error = "the driver files of this " + ModelBuildName(self) + " cannot be installed into the machine";
  return false;
}

bool VornEnsureDemoPrinter(bool colour) {
  HANDLE handle = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(kVornDemoPrinter), &handle, nullptr)) {
    ClosePrinter(handle);
    // Installed by an earlier run, maybe of another build.
    std::string error;
    if (!VornDriverCurrent(&error)) {
      std::fprintf(stderr, "vorn: %s\n", error.c_str());
      return false;
    }
    return EnsureWorkDirectory();
  }
  bool components = false;
  ModelBuild build = ThisBuild(&components);
  build.colour = colour;
  if (!InstallDriverFiles(build, components)) return false;
  // The port speaks bidi: the driver may ask the device. The spooler's
  // install event has the driver initialise the queue.
  plat::SpoolerSetDriverEvents(true);
  HANDLE printer = ModelInstallPrinter(kVornDemoPrinter, 0x800);
  plat::SpoolerSetDriverEvents(false);
  if (!printer) return false;
  const bool done = ModelInstallPresets(printer) && ModelInstallChapterLimits(printer);
  ClosePrinter(printer);
  return done;
}
