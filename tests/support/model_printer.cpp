#include "model_printer.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"

namespace vorntest {

std::string ModelSourceFile(const std::string &name) { return std::string(VORN_SOURCE_DIR "/data/") + name; }

std::string ModelBuiltFile(const std::string &name) { return std::string(VORN_BUILD_DIR) + "/model/" + name; }

namespace {

std::string ReadHostFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteMachineFile(const char16_t *target, const std::string &bytes) {
  HANDLE file = CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Copies a model file (a path of the source or build tree) to a Windows path, once.
bool InstallShippedFile(const std::string &path, const char16_t *target) {
  if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) return true;
  const std::string bytes = ReadHostFile(path);
  return !bytes.empty() && WriteMachineFile(target, bytes);
}

// The language library holds the strings and the generated dialog
// templates; the picture library the generated artwork; the help-string
// library is named after the help file the driver names.
bool InstallLanguageLibraries() {
  return InstallShippedFile(ModelBuiltFile("QL730dus.dll"), kModelStringLibrary) &&
         InstallShippedFile(ModelBuiltFile("QL73CdXX.dll"), kModelPictureLibrary) &&
         InstallShippedFile(ModelSourceFile("KT5AE1us.str"), kModelHelpStringLibrary);
}

bool InstallDriver(const char16_t *dataFileName) {
  plat::DriverSpec driver;
  driver.name = kModelDriverName;
  driver.driverPath = u"vorngr.dll";
  driver.configFile = u"vornui.dll";
  driver.dataFile = dataFileName;
  driver.helpFile = kModelHelpFile;
  return plat::SpoolerInstallDriver(driver) == ERROR_SUCCESS;
}

HANDLE InstallAndOpen(const char16_t *printerName) {
  plat::PrinterSpec printer;
  printer.name = printerName;
  printer.driver.name = kModelDriverName;
  DWORD rc = plat::SpoolerInstallPrinter(printer);
  if (rc != ERROR_SUCCESS && rc != ERROR_PRINTER_ALREADY_EXISTS) return nullptr;
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &handle, nullptr)) return nullptr;
  return handle;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool StartsWith(const std::string &line, const std::string &start) { return line.compare(0, start.size(), start) == 0; }

// Lines [first, end) of the statement that starts with `start`; false when
// no line does.
bool FindStatement(const std::vector<std::string> &lines, const std::string &start, size_t &first, size_t &end) {
  for (first = 0; first < lines.size() && !StartsWith(lines[first], start); ++first) {
  }
  if (first == lines.size()) return false;
  end = first + 1;
  if (!StartsWith(start, "*OpenUI *")) return true;
  // "*OpenUI *X: form" ends at "*CloseUI: *X".
  const size_t colon = lines[first].find(':');
  if (colon == std::string::npos) return false;
  const std::string close = "*CloseUI: " + lines[first].substr(8, colon - 8);
  while (end <= lines.size() && lines[end - 1] != close) ++end;
  return end <= lines.size();
}

}  // namespace

bool InstallModelDriver() {
  if (!plat::EnsureStandardDirectories()) return false;
  if (!InstallShippedFile(ModelSourceFile("KT5AE100.VRD"), kModelDataFile)) return false;
  if (!InstallLanguageLibraries()) return false;
  return InstallDriver(u"KT5AE100.VRD");
}

HANDLE OpenModelPrinter(const char16_t *printerName) {
  if (!InstallModelDriver()) return nullptr;
  return InstallAndOpen(printerName);
}

bool ApplyModelVariant(const std::string &edits, std::string &text) {
  std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> edit = Lines(edits);
  for (size_t i = 0; i < edit.size(); ++i) {
    const bool replace = StartsWith(edit[i], "*%replace ");
    if (!replace && !StartsWith(edit[i], "*%drop ")) continue;
    const std::string start = edit[i].substr(replace ? 10 : 7);
    std::vector<std::string> with;
    if (replace) {
      while (++i < edit.size() && edit[i] != "*%end") with.push_back(edit[i]);
    }
    size_t first = 0, end = 0;
    if (!FindStatement(lines, start, first, end)) return false;
    lines.erase(lines.begin() + long(first), lines.begin() + long(end));
    lines.insert(lines.begin() + long(first), with.begin(), with.end());
  }
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  text = out;
  return true;
}

HANDLE OpenModelVariantPrinter(const std::string &variant, const char16_t *printerName) {
  if (!plat::EnsureStandardDirectories()) return nullptr;
  if (!InstallLanguageLibraries()) return nullptr;
  const std::string edits = ReadHostFile(std::string(VORN_SOURCE_DIR "/tests/model/variants/") + variant + ".vrd");
  std::string text = ReadHostFile(ModelSourceFile("KT5AE100.VRD"));
  if (edits.empty() || text.empty() || !ApplyModelVariant(edits, text)) return nullptr;
  // A data file name per variant: the process keeps each model image under
  // its data file's path.
  std::u16string name;
  for (char c : variant) name.push_back(char16_t(c));
  name += u".VRD";
  const std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + name;
  if (!WriteMachineFile(path.c_str(), text) || !InstallDriver(name.c_str())) return nullptr;
  return InstallAndOpen(printerName);
}

}  // namespace vorntest
