// The files a scenario-install package is removed and unpacked by: the
// list beside a deleted settings file and the default settings file of an
// install, with any content. Whatever they name, no file outside an export
// folder of the work directory is removed, and no file outside the
// driver's settings folders is written.
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "ui/setup/scenario_export.h"

namespace {

constexpr char16_t kSettingsFile[] = u"C:\\fuzz\\in.rst";
constexpr char16_t kList[] = u"C:\\fuzz\\in.lst";
constexpr char16_t kSetup[] = u"C:\\fuzz\\setup.rst";
constexpr char16_t kKept[] = u"C:\\fuzz\\keep\\Q0000001.rsb";
constexpr char kSentinel[] = "[us]\r\nkeep=1\r\n";

std::u16string Work() {
  WCHAR work[260] = {};
  GetWorkDirectory(work, 260, vornfuzz::ModelContext());
  return work;
}

// Files no list may remove, and one that stands outside every folder a
// setup file may write.
const std::u16string &Sentinels(int i) {
  static const std::u16string paths[] = {
      kKept,
      Work() + u"\\Q0000001.rsb",
      Work() + u"\\vorn\\Q0000001.rsb",
      Work() + u"\\vorn\\2009x\\Q0000001.rsb",
      Work() + u"\\vorn\\20090102030405x\\deeper\\Q0000001.rsb",
  };
  return paths[i];
}
constexpr int kSentinels = 5;

std::string Read(LPCWSTR path) {
  std::string host, text;
  if (!plat::ToHostPath(path, host)) return text;
  FILE *f = std::fopen(host.c_str(), "rb");
  if (!f) return text;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

void Put(const std::u16string &path, const std::string &text) {
  plat::CreateDirectories(path.substr(0, path.rfind(u'\\')).c_str());
  vornfuzz::Check(vornfuzz::PutFile(path.c_str(), reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  CreateDirectoryW(vornfuzz::kScratch, nullptr);
  // A bundle whose sections a setup file may direct at any file.
  Put(u"C:\\fuzz\\bundle.ini", "[usQ0000001.rsb]\r\nx=1\r\n[conditionQ0000001.rsb]\r\nx=1\r\n[usP1.rsd]\r\ny=1\r\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  for (int i = 0; i < kSentinels; ++i) Put(Sentinels(i), kSentinel);
  // An export folder of the work directory, which a list may name.
  Put(Work() + u"\\vorn\\20090102030405x\\Q0000001.rsb", kSentinel);
  const std::string bytes(reinterpret_cast<const char *>(data), size);

  if (selector & 1) {
    // A setup file whose lists name bundles and files anywhere.
    Put(kSetup, bytes);
    WritePrivateProfileStringW(u"us", u"DefaultRst", kSetup, GetCommonIniPath(context));
    InstSplitCombinedSections(context);
    vornfuzz::Check(Read(kKept) == kSentinel);
  } else {
    // The list as it stands, or its path key alone.
    Put(kList, selector & 2 ? bytes
                            : "[ScenarioInstallData]\r\nTAVENVORNDriverFileList=1\r\nDefaultRst=" + bytes + "\r\n");
    vornfuzz::Check(ScenarioRemoveExport(kSettingsFile, context) == 1);
  }
  for (int i = 0; i < kSentinels; ++i) vornfuzz::Check(FileExists(Sentinels(i).c_str()));
  return 0;
}
