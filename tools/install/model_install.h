// The model driver and its printers on the simulated machine. The vorn
// program's demo printer, the tests, the fuzz targets and the benchmarks all
// install through these functions; each gives the model's files from where
// it keeps them (copies carried in the program, or the source and build
// trees).
#pragma once

#include <string>

#include "plat/base.h"

inline constexpr char16_t kModelInstallDriverName[] = u"KESSO 6340 VORN";
inline constexpr char16_t kModelInstallDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
inline constexpr char16_t kModelInstallDataFile[] = u"KT5AE100.VRD";

// One of the model's files: its name where the model keeps it (data/, or
// the build's model folder for generated ones) and in the driver directory.
struct ModelFileRow {
  const char *name;
  const char16_t *installedName;
  bool generated;
};

// Gives a model file's bytes; false when the source does not have it.
using ModelFileSource = bool (*)(const ModelFileRow &file, std::string *bytes);

// The build whose files a driver directory holds, kept beside them in
// kModelInstallBuildFile: where the build lies, whether its modules are
// sanitized (they load only into a process of the same kind), a fingerprint
// of the files it installs, and whether the data file is the colour variant.
inline constexpr char16_t kModelInstallBuildFile[] = u"VORNBUILD.txt";
struct ModelBuild {
  std::string folder;
  bool sanitized = false;
  std::string fingerprint;
  bool colour = false;
};

// "sanitized build FOLDER (files FINGERPRINT)", or "plain build ...".
std::string ModelBuildName(const ModelBuild &build);
// True when both name the same files of the same kind.
bool ModelBuildSame(const ModelBuild &a, const ModelBuild &b);
// The build recorded in the driver directory; false when none is (or the
// record cannot be read).
bool ModelInstalledBuild(ModelBuild *build);

struct ModelDriverSetup {
  ModelFileSource source = nullptr;
  // The data file's name in the driver directory; with a text, that text is
  // written as the data file instead of the shipped one (a variant).
  const char16_t *dataFileName = kModelInstallDataFile;
  const std::string *dataText = nullptr;
  // Files already in the driver directory are kept unless this is set.
  bool replaceFiles = false;
  // A host folder whose files (the maker's components, built as shared
  // objects) are copied into the driver directory, where the system loads
  // them by name; empty: none.
  std::string componentFolder;
  // Recorded as the files' build once every file is in place; null: the
  // record is left as it is.
  const ModelBuild *build = nullptr;
};

// The files every installation of the model driver copies, in order.
const ModelFileRow *ModelInstallFiles(int *count);

// Copies the model's files into the driver directory and installs the
// driver (again, when a variant names another data file). False when a file
// is missing from the source or cannot be written.
bool ModelInstallDriver(const ModelDriverSetup &setup);

// Installs a printer of the model driver unless it exists, and opens a
// handle to it with the caller's rights; null on failure. The attributes
// are the printer's (0x800: its port speaks bidi).
HANDLE ModelInstallPrinter(const char16_t *printerName, DWORD attributes = 0);

// The install-time presets of a printer: its settings folder gets its own
// copy of the shipped setup file, named by "DefaultRst", and an install
// pass registers the shipped presets that apply and makes their work copies.
bool ModelInstallPresets(HANDLE printer);

// The chapter limits of the model's device ("ChapterMax", "ChapterTrayMax")
// in the printer's section of its settings INI.
constexpr int kModelChapterMax = 30;
constexpr int kModelChapterTrayMax = 3;
bool ModelInstallChapterLimits(HANDLE printer);
