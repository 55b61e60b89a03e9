// The refresh of every user list (ReloadUserLists) of a printer with 16
// presets, 8 quality sets, 32 stamps and 10 free sizes, beside its floor in
// the same run: one import and one save of each of the files and sections
// it rewrites, through the library's own transfers (the counter "x_floor"
// is the ratio). What the refresh adds on top (device settings, the
// job-merge keys, the count reads) must stay small: no INI read again per
// key.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_model_printer.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/user_lists.h"

namespace {

constexpr int kPresets = 16, kQualities = 8, kStamps = 32, kFreeSizes = 10;

struct Bench {
  HANDLE printer = nullptr;
  DriverContext *context = nullptr;
  std::vector<std::u16string> presets, qualities, companions;
};

std::u16string Numbered(const char16_t *prefix, int n, const char16_t *suffix) {
  std::u16string text = prefix;
  for (char c : std::to_string(n)) text += char16_t(c);
  return text + suffix;
}

Bench *Prepare() {
  static Bench bench;
  if (bench.context) return &bench;
  bench.printer = bench::PrepareModelMachine();
  if (!bench.printer) return nullptr;
  CreateDirectoryW(u"C:\\_vorn", nullptr);
  UiVariantsInstall();
  bench.context = UiContextOpen(bench.printer, bench.printer, nullptr, 0, UI_KIND_SHEET);
  if (!bench.context || !bench.context->settings) return nullptr;
  DriverContext *c = bench.context;
  const std::u16string ini = GetDriverIniPath(c), section = GetIniSectionName(c);
  auto put = [&](const std::u16string &key, const std::u16string &value) {
    WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), ini.c_str());
  };
  for (int n = 0; n < kPresets; ++n) {
    bench.presets.push_back(Numbered(u"C:\\_vorn\\preset", n, u".rsd"));
    RstSaveSettingsFile(bench.printer, bench.presets.back().c_str(), LIST_CLASS_PRESET, c);
    put(Numbered(u"PresetList", n, u""), bench.presets.back());
    put(Numbered(u"PresetList", n, u"Name"), Numbered(u"Preset ", n, u""));
  }
  put(u"Count", u"16");
  for (int n = 0; n < kQualities; ++n) {
    bench.qualities.push_back(Numbered(u"C:\\_vorn\\quality", n, u".rst"));
    bench.companions.push_back(Numbered(u"C:\\_vorn\\quality", n, u".rsq"));
    RstSaveSettingsFile(bench.printer, bench.qualities.back().c_str(), LIST_CLASS_QUALITY, c);
    RstSaveSettingsFile(bench.printer, bench.companions.back().c_str(), LIST_CLASS_QUALITY, c);
    QualityAdd(c, bench.qualities.back().c_str(), Numbered(u"Quality ", n, u"").c_str());
  }
  for (int n = 0; n < kStamps; ++n) StampSave(c, n);
  for (int n = 0; n < kFreeSizes; ++n) FreeSizeSave(c, n);
  return &bench;
}

using Clock = std::chrono::steady_clock;
double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One import and one save of each file and section the refresh rewrites.
void Floor(Bench &b) {
  DriverContext *c = b.context;
  for (const std::u16string &file : b.presets) {
    RstImportFile(b.printer, file.c_str(), LIST_CLASS_PRESET_APPLY, c);
    RstSaveSettingsFile(b.printer, file.c_str(), LIST_CLASS_PRESET, c);
  }
  for (size_t n = 0; n < b.qualities.size(); ++n) {
    RstImportFile(b.printer, b.companions[n].c_str(), LIST_CLASS_QUALITY_COMPANION, c);
    RstImportFile(b.printer, b.qualities[n].c_str(), LIST_CLASS_QUALITY, c);
    RstSaveSettingsFile(b.printer, b.qualities[n].c_str(), LIST_CLASS_QUALITY, c);
  }
  WCHAR section[LIST_KEY_CHARS];
  for (int n = 0; n < kStamps; ++n) {
    ListSectionImport(c, StampFormatSection(section, n, c), LIST_CLASS_STAMP);
    ListSectionExport(c, section, LIST_CLASS_STAMP);
  }
  for (int n = 0; n < kFreeSizes; ++n) {
    ListSectionImport(c, FreeSizeFormatSection(section, n, c), LIST_CLASS_FREE_SIZE);
    ListSectionExport(c, section, LIST_CLASS_FREE_SIZE);
  }
}

void BM_ReloadUserLists(benchmark::State &state) {
  Bench *b = Prepare();
  if (!b) return state.SkipWithError("the model's printer could not be prepared");
  Clock::duration ours{}, floor{};
  for (auto _ : state) {
    auto start = Clock::now();
    ReloadUserLists(b->printer, b->context);
    ours += Clock::now() - start;
    start = Clock::now();
    Floor(*b);
    floor += Clock::now() - start;
  }
  const double n = double(state.iterations());
  state.counters["ours_us"] = Microseconds(ours) / n;
  state.counters["floor_us"] = Microseconds(floor) / n;
  state.counters["x_floor"] = Microseconds(floor) > 0 ? Microseconds(ours) / Microseconds(floor) : 0;
}
BENCHMARK(BM_ReloadUserLists)->Unit(benchmark::kMillisecond);

}  // namespace
