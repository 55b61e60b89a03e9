// The other files the library reads from outside, chosen by the first input
// byte: a shipped settings file and its applicability tests (and the terms
// of a condition line), the plug-in list of the driver directory, a string
// table loaded as a resource library, and the bitmap test.
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/modules.h"
#include "plat/resources.h"
#include "settings/resource_strings.h"
#include "settings/settings_file_applicability.h"
#include "storage/plugin_lists.h"

namespace {

constexpr char16_t kSettingsFiles[][24] = {u"C:\\fuzz\\SET.rsr", u"C:\\fuzz\\SET.rsd"};
constexpr char16_t kPluginIni[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VORNPLUG.ini";
constexpr char kDriverDirectory[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";
constexpr char16_t kStrings[] = u"C:\\fuzz\\STRINGS.dll";
constexpr char16_t kBitmap[] = u"C:\\fuzz\\PICTURE.bmp";

void SettingsFile(const uint8_t *data, size_t size, uint8_t choice) {
  DriverContext *context = vornfuzz::ModelContext();
  const char16_t *file = kSettingsFiles[(choice >> 3) & 1];
  if (!vornfuzz::PutFile(file, data, size)) return;
  RstFileEnabledForDriver(file, context);
  RstConditionsHold(file, context);
  RstFileWatermarkOff(file, context);
}

void ConditionLine(const uint8_t *data, size_t size) {
  std::string line(reinterpret_cast<const char *>(data), size);
  const char *p = line.c_str();
  char name[kCondNameCapacity];
  int negate = 0, andFlag = 0;
  for (int guard = 0; *p && guard < 4096; ++guard) {
    int used = CondLineNextTerm(p, name, &negate, &andFlag);
    if (used <= 0) break;
    p += used;
  }
}

void PluginFile(const uint8_t *data, size_t size) {
  if (!vornfuzz::PutFile(kPluginIni, data, size)) return;
  for (const char *category : {kWexelUiCategory, "Filter", ""}) PluginListFree(PluginListLoad(category, kDriverDirectory));
  DriverContext *context = vornfuzz::ModelContext();
  char path[64];
  PluginGetWexelUiPath(context, path, sizeof path);
  PluginGetWexelUiPath(context, nullptr, 0);
}

void StringTable(const uint8_t *data, size_t size) {
  if (!vornfuzz::PutFile(kStrings, data, size)) return;
  // Loaded as data only: bytes from outside are never run.
  HMODULE module = LoadLibraryExW(kStrings, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return;
  char16_t text[80];
  for (UINT id : {0u, 1u, 100u, 1000u, 65535u, 0xFFFFFFFFu}) {
    LoadStringW(module, id, text, int(std::size(text)));
    LoadStringW(module, id, text, 1);
  }
  FreeLibrary(module);
}

void Bitmap(const uint8_t *data, size_t size) {
  if (!vornfuzz::PutFile(kBitmap, data, size)) return;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (FileIsBmp(kBitmap, &file)) CloseHandle(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint8_t choice = vornfuzz::TakeByte(data, size);
  switch (choice % 5) {
    case 0: SettingsFile(data, size, choice); break;
    case 1: ConditionLine(data, size); break;
    case 2: PluginFile(data, size); break;
    case 3: StringTable(data, size); break;
    default: Bitmap(data, size); break;
  }
  return 0;
}
