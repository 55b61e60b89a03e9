// The settings library's model work as the model grows, beside CUPS's PPD
// library on an equivalent PPD (see scale_model.h): compiling the data file
// (beside ppdOpenFile), loading the compiled image from its cache file
// (beside the compile), one option-list refresh (beside a plain walk of the
// same keywords) and one setting change with its conflict check and repair
// (beside ppdMarkOption + cupsGetConflicts + cupsResolveConflicts). The
// argument is the size: 0 x1, 1 x10, 2 the largest (about 10 MB); the
// shipped data file is measured beside a generated PPD of its size. The
// compile also reports the growth exponent from x1 ("exponent"), and the
// load its floor: the plain read of the cache file and the relocation of
// its image at 4 GB/s ("x_floor").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <malloc.h>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include "bench_model_printer.h"
#include "model/eval_plan.h"
#include "model/model_image_cache.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"
#include "plat/memory.h"
#include "scale_model.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// This thread's processor time: the machine is shared, and a ratio of two
// wall-clock times measures the neighbours as much as the code.
double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The test command's one brief run of every benchmark sets this: the
// extra blocks of the best-of ratios are left out there.
bool Quick() {
  const char *quick = std::getenv("VORN_BENCH_QUICK");
  return quick != nullptr && *quick != 0;
}

template <class F>
double Nanoseconds(int rounds, F f) {
  double start = ThreadNanoseconds();
  for (int i = 0; i < rounds; ++i) f();
  return (ThreadNanoseconds() - start) / rounds;
}

bool WriteHostFile(const std::string &path, const std::string &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::string ReadHostFile(const std::string &path) {
  std::string bytes;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

bool WriteMachineFile(const char16_t *path, const std::string &bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  return CloseHandle(file) && ok;
}

// The C library moves its heap's trim and map limits by what the process
// happened to free last: whether the next round of a loop finds its heap
// in place or faults it in afresh from the kernel then depends on the
// sizes of earlier blocks, and a round's time swings by several times on
// that alone. Fixed limits measure the code (ours and CUPS's alike) in the
// steady heap of a long-running process.
bool SteadyHeap() { return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 256 << 20) == 1; }

// One generated size: the model, its files on the host (for the compile and
// for CUPS) and in the machine (data file and cache), the opened PPD and a
// context on the compiled image.
struct Scale {
  scale::Model model;
  std::string folder, dataPath, ppdPath;
  std::u16string machineDataFile;
  std::unique_ptr<scale::Context> context;
  ppd_file_t *ppd = nullptr;
  std::vector<const MdImKeyword *> keywords;
  bool ready = false;

  explicit Scale(int index) {
    const scale::Size &size = scale::kSizes[index];
    scale::Generate(model, size.keywords, size.constraints, 1);
    std::string data = scale::DataFile(model);
    std::string tag = size.label;
    char dir[] = "/tmp/vorn-scale-XXXXXX";
    if (data.empty() || ::mkdtemp(dir) == nullptr) return;
    folder = dir;
    if (bench::PrepareModelMachine() == nullptr) return;
    dataPath = std::string(dir) + "/GEN.VRD";
    ppdPath = std::string(dir) + "/GEN.PPD";
    if (!WriteHostFile(dataPath, data) || !WriteHostFile(ppdPath, scale::Ppd(model))) return;
    // The machine's copy and its cache file, written from the unrelocated image.
    machineDataFile = u"C:\\Windows\\Temp\\GEN" + std::u16string(tag.begin(), tag.end()) + u".VRD";
    if (!WriteMachineFile(machineDataFile.c_str(), data)) return;
    scale::Current() = &model;
    MdCompileState *state = MdCompileBuffer(data.data(), uint32_t(data.size()), &scale::kLookups);
    ModelImage *image = state ? MdImageBuild(state) : nullptr;
    MdCompileStateFree(state);
    if (image == nullptr) return;
    MdImageCacheWrite(image, machineDataFile.c_str());
    if (!MdImageRelocate(image, image->length)) {
      MdImageFree(image);
      return;
    }
    context = std::make_unique<scale::Context>(model, image);
    for (auto *k = MdPtr<const MdImKeyword>(image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
      keywords.push_back(k);
    ppd = ppdOpenFile(ppdPath.c_str());
    if (ppd != nullptr) ppdMarkDefaults(ppd);
    ready = ppd != nullptr;
  }

  // The generated files go with the run.
  ~Scale() {
    if (ppd != nullptr) ppdClose(ppd);
    if (!folder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }
  Scale(const Scale &) = delete;
  Scale &operator=(const Scale &) = delete;

  // The size the benchmark's argument names, or null (the run skipped)
  // when it could not be prepared.
  static Scale *Ready(benchmark::State &state) {
    if (Scale *s = Get(int(state.range(0)))) return s;
    state.SkipWithError("the generated model could not be prepared");
    return nullptr;
  }
  static Scale *Get(int index) {
    static const bool steadyHeap = SteadyHeap();
    (void)steadyHeap;
    static std::unique_ptr<Scale> scales[3];
    if (!scales[index]) scales[index] = std::make_unique<Scale>(index);
    return scales[index]->ready ? scales[index].get() : nullptr;
  }
};

// Ours: the file read and compiled into a relocated image.
bool CompileFile(const scale::Model &model, const std::string &path) {
  std::string bytes = ReadHostFile(path);
  ModelImage *image = scale::Compile(model, bytes);
  bool ok = image != nullptr;
  MdImageFree(image);
  return ok;
}

bool CupsOpen(const std::string &path) {
  ppd_file_t *ppd = ppdOpenFile(path.c_str());
  bool ok = ppd != nullptr;
  ppdClose(ppd);
  return ok;
}

void ReportCompile(benchmark::State &state, double ours, double cups, double bytes, double cupsBytes) {
  state.counters["ours_MB_s"] = bytes / ours * 1e3;
  state.counters["cups_MB_s"] = cupsBytes / cups * 1e3;
  state.counters["x_cups_speed"] = (bytes / ours) / (cupsBytes / cups);
}

void BM_Compile(benchmark::State &state) {
  Scale *ready = Scale::Ready(state);
  if (ready == nullptr) return;
  Scale &s = *ready;
  for (auto _ : state) benchmark::DoNotOptimize(CompileFile(s.model, s.dataPath));
  int rounds = state.range(0) == 2 ? 3 : 20;
  double ours = Nanoseconds(rounds, [&] { CompileFile(s.model, s.dataPath); });
  double cups = Nanoseconds(rounds, [&] { CupsOpen(s.ppdPath); });
  const double bytes = double(ReadHostFile(s.dataPath).size());
  ReportCompile(state, ours, cups, bytes, double(ReadHostFile(s.ppdPath).size()));
  state.counters["ours_us"] = ours / 1e3;
  state.counters["cups_us"] = cups / 1e3;
  state.counters["file_MB"] = bytes / 1e6;
  // The growth from x1 to this size, both compiled in this run: the
  // exponent of time over bytes.
  Scale *x1 = state.range(0) == 0 ? nullptr : Scale::Get(0);
  if (x1 == nullptr) return;
  const double small = Nanoseconds(20, [&] { CompileFile(x1->model, x1->dataPath); });
  const double smallBytes = double(ReadHostFile(x1->dataPath).size());
  state.counters["x1_us"] = small / 1e3;
  state.counters["exponent"] = std::log(ours / small) / std::log(bytes / smallBytes);
}
BENCHMARK(BM_Compile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The shipped data file compiled by the shipped path, beside ppdOpenFile on
// a generated PPD of about the same size.
void BM_CompileShipped(benchmark::State &state) {
  static std::string ppdPath;
  static scale::Model ppdModel;
  if (ppdPath.empty()) {
    size_t target = bench::ShippedDataFile().size();
    int keywords = 20;
    while (true) {
      scale::Model trial;
      scale::Generate(trial, keywords, keywords * 5, 1);
      if (scale::Ppd(trial).size() >= target) break;
      keywords += 5;
    }
    scale::Generate(ppdModel, keywords, keywords * 5, 1);
    ppdPath = "/tmp/vorn-shipped-size.ppd";
    WriteHostFile(ppdPath, scale::Ppd(ppdModel));
  }
  if (bench::PrepareModelMachine() == nullptr) {
    state.SkipWithError("the model's machine cannot be prepared");
    return;
  }
  auto compile = [] {
    ModelImage *image = MdImageCompile(nullptr, bench::kDataFile, 0);
    benchmark::DoNotOptimize(image != nullptr);
    MdImageFree(image);
  };
  for (auto _ : state) compile();
  double ours = Nanoseconds(50, compile);
  double cups = Nanoseconds(50, [&] { CupsOpen(ppdPath); });
  ReportCompile(state, ours, cups, double(bench::ShippedDataFile().size()), double(ReadHostFile(ppdPath).size()));
  state.counters["ours_us"] = ours / 1e3;
  state.counters["cups_us"] = cups / 1e3;
}
BENCHMARK(BM_CompileShipped)->Unit(benchmark::kMicrosecond);

bool LoadFromCache(const std::u16string &dataFile) {
  uint64_t size = 0;
  ModelImage *image = MdImageMapCache(dataFile.c_str(), &size);
  bool ok = image != nullptr && MdImageRelocate(image, size);
  MdImageFree(image);
  return ok;
}

uint64_t PlainRead(const char16_t *path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const DWORD size = GetFileSize(file, nullptr);
  void *block = size != INVALID_FILE_SIZE ? GlobalAlloc(GMEM_FIXED, size) : nullptr;
  DWORD read = 0;
  if (block == nullptr || !ReadFile(file, block, size, &read, nullptr)) read = 0;
  CloseHandle(file);
  GlobalFree(block);
  return read;
}

void BM_CacheLoad(benchmark::State &state) {
  Scale *ready = Scale::Ready(state);
  if (ready == nullptr) return;
  Scale &s = *ready;
  for (auto _ : state)
    if (!LoadFromCache(s.machineDataFile)) state.SkipWithError("the cache file was refused");
  int rounds = state.range(0) == 2 ? 3 : 20;
  double compile = Nanoseconds(rounds, [&] { CompileFile(s.model, s.dataPath); });
  double load = Nanoseconds(rounds * 10, [&] { LoadFromCache(s.machineDataFile); });
  state.counters["x_compile_over_load"] = compile / load;
  // From the fastest of five alternating blocks of each.
  double bestCompile = 1e300, bestLoad = 1e300;
  for (int block = 0; block < (Quick() ? 1 : 5); ++block) {
    int compiles = Quick() ? 1 : rounds / 3 + 1;
    bestCompile = std::min(bestCompile, Nanoseconds(compiles, [&] { CompileFile(s.model, s.dataPath); }));
    bestLoad = std::min(bestLoad, Nanoseconds(rounds, [&] { LoadFromCache(s.machineDataFile); }));
  }
  state.counters["x_compile_over_load_best"] = bestCompile / bestLoad;
  // The floor of a load: the plain read of the cache file (open, size,
  // block, read, close, free) and the relocation of its image at 4 GB/s.
  char16_t cachePath[264];
  if (!MdImageCachePath(cachePath, s.machineDataFile.c_str())) return state.SkipWithError("no cache path");
  uint64_t imageBytes = 0;
  const double read = Nanoseconds(rounds * 10, [&] { imageBytes = PlainRead(cachePath); });
  const double floor = read + double(imageBytes) / 4.0;
  state.counters["load_us"] = load / 1e3;
  state.counters["read_us"] = read / 1e3;
  state.counters["floor_us"] = floor / 1e3;
  state.counters["x_floor"] = load / floor;
}
BENCHMARK(BM_CacheLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

const void *Options(const MdImKeyword *k) {
  WORD form = WORD(k->type & ~0x3000);
  return (form & 0xFF) == 1 || form == 2 ? MdPtr<const void>(k->options) : nullptr;
}

// The refresh: both conditions of every keyword and option, from the
// context's evaluation plan. The measured walks stay calls of their own, so
// that an instruction count (callgrind) can take each apart.
[[gnu::noinline]] DWORD Refresh(Scale &s) {
  DriverContext *c = &s.context->context;
  DWORD cond1[256], cond2[256];
  DWORD n = 0;
  for (const MdImKeyword *k : s.keywords) {
    LONG places = MdRefreshKeywordConds(k, c, cond1, cond2, 256);
    for (LONG i = 0; i < places && i < 256; ++i) n += cond1[i] + cond2[i];
  }
  return n;
}

// The same answers asked one by one of the evaluator.
[[gnu::noinline]] DWORD RefreshByCalls(Scale &s) {
  DriverContext *c = &s.context->context;
  DWORD n = 0;
  for (const MdImKeyword *k : s.keywords) {
    n += MdEvalOptionCond(k, 0, c) + MdEvalOptionCond2(k, 0, c);
    for (const void *o = Options(k); o; o = MdNextOption(o))
      n += MdEvalOptionCond(k, MdOptionId(o), c) + MdEvalOptionCond2(k, MdOptionId(o), c);
  }
  return n;
}

[[gnu::noinline]] DWORD PlainWalk(Scale &s) {
  DriverContext *c = &s.context->context;
  DWORD n = 0;
  for (const MdImKeyword *k : s.keywords) {
    n += DWORD(ItemGetValue(c, k->itemId));
    for (const void *o = Options(k); o; o = MdNextOption(o)) n += MdOptionId(o);
  }
  return n;
}

void BM_Refresh(benchmark::State &state) {
  Scale *ready = Scale::Ready(state);
  if (ready == nullptr) return;
  Scale &s = *ready;
  for (auto _ : state) benchmark::DoNotOptimize(Refresh(s));
  double refresh = Nanoseconds(20, [&] { benchmark::DoNotOptimize(Refresh(s)); });
  double plain = Nanoseconds(20, [&] { benchmark::DoNotOptimize(PlainWalk(s)); });
  state.counters["refresh_us"] = refresh / 1e3;
  state.counters["plain_us"] = plain / 1e3;
  state.counters["x_plain"] = refresh / plain;
  double byCalls = Nanoseconds(5, [&] { benchmark::DoNotOptimize(RefreshByCalls(s)); });
  state.counters["x_plain_by_calls"] = byCalls / plain;
  if (RefreshByCalls(s) != Refresh(s)) state.SkipWithError("the plan and the evaluator answer differently");
  // The same ratio from the fastest of ten alternating blocks of each: a
  // block the neighbours slowed down does not count.
  double bestRefresh = 1e300, bestPlain = 1e300;
  for (int block = 0; block < (Quick() ? 1 : 10); ++block) {
    bestRefresh = std::min(bestRefresh, Nanoseconds(5, [&] { benchmark::DoNotOptimize(Refresh(s)); }));
    bestPlain = std::min(bestPlain, Nanoseconds(5, [&] { benchmark::DoNotOptimize(PlainWalk(s)); }));
  }
  state.counters["x_plain_best"] = bestRefresh / bestPlain;
}
BENCHMARK(BM_Refresh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The changes made: random keywords set to random options.
std::vector<std::pair<int, int>> Changes(const scale::Model &m) {
  std::mt19937 rng(7);
  std::vector<std::pair<int, int>> out(4096);
  for (auto &[k, o] : out) {
    k = int(rng() % uint32_t(m.keywords.size()));
    o = int(rng() % uint32_t(m.keywords[size_t(k)].options));
  }
  return out;
}

// Ours: the keyword found by its item, the new option checked against its
// disable condition, set, and the keyword's rules run to repair.
DWORD ChangeOurs(Scale &s, int k, int o) {
  DriverContext *c = &s.context->context;
  const scale::Keyword &kw = s.model.keywords[size_t(k)];
  const MdImKeyword *keyword = MdFindKeyword(kw.itemId, c);
  DWORD conflict = MdEvalOptionCond2(keyword, s.model.OptionId(k, o), c);
  ItemSetValue(c, kw.itemId, s.model.OptionId(k, o));
  return conflict + MdRunRules(keyword, c);
}

int ChangeCups(Scale &s, int k, int o) {
  const std::string &keyword = s.model.keywords[size_t(k)].name;
  std::string choice = s.model.OptionName(k, o);
  ppdMarkOption(s.ppd, keyword.c_str(), choice.c_str());
  cups_option_t *conflicts = nullptr;
  int n = cupsGetConflicts(s.ppd, keyword.c_str(), choice.c_str(), &conflicts);
  cupsFreeOptions(n, conflicts);
  if (n > 0) {
    cups_option_t *options = nullptr;
    int count = cupsAddOption(keyword.c_str(), choice.c_str(), 0, &options);
    if (cupsResolveConflicts(s.ppd, keyword.c_str(), choice.c_str(), &count, &options))
      for (int i = 0; i < count; ++i) ppdMarkOption(s.ppd, options[i].name, options[i].value);
    cupsFreeOptions(count, options);
  }
  return n;
}

void BM_ChangeCheckRepair(benchmark::State &state) {
  Scale *ready = Scale::Ready(state);
  if (ready == nullptr) return;
  Scale &s = *ready;
  static std::vector<std::pair<int, int>> changes[3];
  auto &list = changes[state.range(0)];
  if (list.empty()) list = Changes(s.model);
  size_t i = 0;
  for (auto _ : state) {
    auto [k, o] = list[i++ & 4095];
    benchmark::DoNotOptimize(ChangeOurs(s, k, o));
  }
  size_t j = 0;
  double ours = Nanoseconds(4096, [&] {
    auto [k, o] = list[j++ & 4095];
    benchmark::DoNotOptimize(ChangeOurs(s, k, o));
  });
  double cups = Nanoseconds(512, [&] {
    auto [k, o] = list[j++ & 4095];
    benchmark::DoNotOptimize(ChangeCups(s, k, o));
  });
  state.counters["ours_us"] = ours / 1e3;
  state.counters["cups_us"] = cups / 1e3;
  state.counters["x_cups"] = ours / cups;
}
BENCHMARK(BM_ChangeCheckRepair)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
