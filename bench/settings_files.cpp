// A plain export and a plain import of a full default context, each beside
// a raw loop of one profile call per transferred key on the same file (the
// counter "x_raw" is the ratio). The import also reports the lines its
// lookups scan per key: the running offset should make that about 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_model_printer.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "storage/ini_text.h"
#include "storage/settings_files.h"

namespace {

// The export, the import, both raw loops and the line count share this one file, so each works on
// what the step before left there.
constexpr char16_t kFile[] = u"C:\\_vorn\\bench.rst";

// Filled by Prepare and then reused by both benchmarks; keys[i] belongs to values[i].
struct Bench {
  HANDLE printer = nullptr;
  DriverContext *context = nullptr;
  std::u16string section;
  std::vector<std::u16string> keys, values;  // the section's lines, in order
};

// The keys and values of one section of the file, in the file's order.
void ReadSection(Bench &bench) {
  bench.keys.clear();
  bench.values.clear();
  char *text = IniTextLoadFile(kFile, FALSE);
  const char *line = text ? IniTextFindSection(bench.section.c_str(), text) : nullptr;
  // The section's body ends at the text's terminator or at a line that opens the next section with
  // '['.
  while (line && *line && *line != '[') {
    uint32_t length = 0;
    const char *next = TextNextLine(line, &length);
    const char *eq = line;
    while (eq < next && *eq != '=') ++eq;
    // The search for '=' stops at the next line's start, so a line without one is skipped instead
    // of borrowing a later line's.
    if (eq < next) {
      bench.keys.emplace_back(line, eq);
      std::u16string value;
      for (const char *c = eq + 1; c < next && *c != '\r' && *c != '\n'; ++c) value += char16_t(*c);
      bench.values.push_back(value);
    }
    line = next;
  }
  if (text) IniTextFree(text);
}

// The static object keeps its context, so a later call returns it at once and the setup is not
// repeated.
Bench *Prepare() {
  static Bench bench;
  if (bench.context) return &bench;
  bench.printer = bench::PrepareModelMachine();
  if (!bench.printer) return nullptr;
  CreateDirectoryW(u"C:\\_vorn", nullptr);
  bench.context = ContextCreateEx(bench.printer, bench.printer, nullptr, 0, 0, 0, nullptr);
  if (!bench.context) return nullptr;
  bench.section = GetDriverNameCached(bench.context);
  // The export has to come before ReadSection, which takes its keys and values from the file
  // written here.
  if (!RstSaveSettingsFile(bench.printer, kFile, 0, bench.context)) return nullptr;
  ReadSection(bench);
  return &bench;
}

using Clock = std::chrono::steady_clock;
double Nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// Lines the in-order lookups of every key of the section pass over, per key.
double LinesPerKey(const Bench &bench) {
  char *text = IniTextLoadFile(kFile, FALSE);
  const char *body = text ? IniTextFindSection(bench.section.c_str(), text) : nullptr;
  // With no section or no keys the result is 0, which also keeps the division at the end from a
  // zero count.
  if (!body || bench.keys.empty()) {
    if (text) IniTextFree(text);
    return 0;
  }
  uint32_t offset = 0, end = 0;
  for (const char *p = body; *p && *p != '['; ++p) ++end;
  double lines = 0;
  char16_t value[2048];
  for (const std::u16string &key : bench.keys) {
    const uint32_t before = offset;
    // One offset runs through all the lookups; how far each call moves it is what gets counted.
    IniTextGetString(key.c_str(), u"", value, 2048, body, &offset);
    const uint32_t from = before, to = offset;
    auto count = [&](uint32_t a, uint32_t b) {
      for (uint32_t i = a; i < b; ++i) lines += body[i] == '\n';
    };
    // An offset that did not move forward means the lookup wrapped. With end 1000, going from 900
    // to 40 counts the newlines in 900 to 1000 and in 0 to 40; an unchanged offset counts as a
    // whole pass.
    if (to > from) {
      count(from, to);
    } else {
      count(from, end);
      count(0, to);
    }
  }
  IniTextFree(text);
  return lines / double(bench.keys.size());
}

void BM_PlainExport(benchmark::State &state) {
  Bench *bench = Prepare();
  if (!bench) return state.SkipWithError("no context: the model's printer could not be prepared");
  Clock::duration ours{}, raw{};
  for (auto _ : state) {
    auto start = Clock::now();
    RstSaveSettingsFile(bench->printer, kFile, 0, bench->context);
    ours += Clock::now() - start;
    start = Clock::now();
    // Writes the pairs Prepare read back to the same file, one call per key.
    for (size_t i = 0; i < bench->keys.size(); ++i) {
      WritePrivateProfileStringW(bench->section.c_str(), bench->keys[i].c_str(), bench->values[i].c_str(), kFile);
    }
    raw += Clock::now() - start;
  }
  state.counters["keys"] = double(bench->keys.size());
  // Both totals cover the same iterations, so their number cancels out: 6 ms against 2 ms gives 3.
  // The benchmark's own reported time spans both halves.
  state.counters["x_raw"] = Nanoseconds(ours) / Nanoseconds(raw);
}
BENCHMARK(BM_PlainExport)->Unit(benchmark::kMillisecond);

void BM_PlainImport(benchmark::State &state) {
  Bench *bench = Prepare();
  if (!bench) return state.SkipWithError("no context: the model's printer could not be prepared");
  // A fresh export gives the import a full file even when this benchmark runs alone or after the
  // raw writes.
  RstSaveSettingsFile(bench->printer, kFile, 0, bench->context);
  Clock::duration ours{}, raw{};
  char16_t value[2048];
  for (auto _ : state) {
    auto start = Clock::now();
    RstImportFile(bench->printer, kFile, 0, bench->context);
    ours += Clock::now() - start;
    start = Clock::now();
    for (const std::u16string &key : bench->keys) {
      GetPrivateProfileStringW(bench->section.c_str(), key.c_str(), u"", value, 2048, kFile);
    }
    raw += Clock::now() - start;
  }
  state.counters["keys"] = double(bench->keys.size());
  // Counted after the loop, so its file load and lookups add to neither total.
  state.counters["lines_per_key"] = LinesPerKey(*bench);
  state.counters["x_raw"] = Nanoseconds(ours) / Nanoseconds(raw);
}
BENCHMARK(BM_PlainImport)->Unit(benchmark::kMillisecond);

}  // namespace
