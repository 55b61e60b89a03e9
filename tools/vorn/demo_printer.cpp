// Installs the demo printer from the files the program carries.
#include "demo_printer.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "embedded_files.h"
#include "model_colour.h"
#include "model_install.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"
#include "settings/paths.h"

namespace {

bool EmbeddedFileBytes(const ModelFileRow &file, std::string *bytes) {
  for (const EmbeddedFile *f = kEmbeddedFiles; f->name; ++f) {
    if (std::strcmp(f->name, file.name) == 0) {
      bytes->assign(reinterpret_cast<const char *>(f->bytes), f->size);
      return true;
    }
  }
  return false;
}

// The components built beside the program (<bin>/../components).
std::string ComponentFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string();
  return (self.parent_path().parent_path() / "components").string();
}

// The driver's work directory (settings files, saved lists) exists on every
// machine the driver is installed on.
bool EnsureWorkDirectory() {
  WCHAR dir[MAX_PATH + 1] = {};
  if (GetWorkDirectory(dir, MAX_PATH, nullptr) == 0) return false;
  return CreateDirectoryW(dir, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool VornEnsureDemoPrinter(bool colour) {
  HANDLE handle = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(kVornDemoPrinter), &handle, nullptr)) {
    ClosePrinter(handle);
    return EnsureWorkDirectory();
  }
  ModelDriverSetup setup;
  setup.source = EmbeddedFileBytes;
  // The program's copies are the current ones.
  setup.replaceFiles = true;
  setup.componentFolder = ComponentFolder();
  std::string colourText;
  if (colour) {
    const ModelFileRow *data = ModelInstallFiles(nullptr);  // the data file comes first
    if (!EmbeddedFileBytes(*data, &colourText) || !ModelDeriveColour(colourText)) return false;
    setup.dataFileName = kModelColourDataFile;
    setup.dataText = &colourText;
  }
  if (!ModelInstallDriver(setup) || !EnsureWorkDirectory()) return false;
  // The port speaks bidi: the driver may ask the device.
  HANDLE printer = ModelInstallPrinter(kVornDemoPrinter, 0x800);
  if (!printer) return false;
  const bool done = ModelInstallPrinterData(printer) && ModelInstallPresets(printer);
  ClosePrinter(printer);
  return done;
}
