// Building a driver context, beside a plain memcpy of the bytes a context
// holds (its item rows and extensions, model constants, work area and six
// settings buffers); the counter "x_memcpy" is the ratio of a creation to
// that copy. Three kinds of creation:
//   - taken back from the context cache;
//   - a cache miss (another handle or kind) while the printer's stored
//     settings are as they were at the last creation in this process;
//   - the first creation in a process: nothing kept by the platform and no
//     model image listed. Its counter "x_read" is the ratio to one plain
//     read-and-parse of the files such a creation opens (kFirstCreationFiles
//     and the model cache):
//     each is opened, read whole and closed once, and parsed the way a
//     competent reader of its format would parse it, with no more work than
//     the format needs:
//       - the printer's record, its driver data key and the driver's record
//         (the key format of the platform's store): split into their values,
//         each a name, a type and a view of its data, kept in a vector;
//       - the shipped defaults INI: one scan with pointers into sections,
//         keys and values, views into the buffer kept in a vector;
//       - the driver data file, of which the creation needs only its
//         FileVersion statement: read until that statement is found;
//       - the model cache: read whole and relocated, with every check on
//         its bytes (the model library's own load: no reader of that
//         format may take less care, the file being outside input).
//     The list is that of a traced first creation; a missing file stops the
//     benchmark with an error, so the list cannot silently fall out of step
//     with the machine layout. "x_read_all" keeps the earlier, looser
//     reference: one read, without parsing, of every file under the machine
//     root, the files the creation never opens included.
// The ratios are of this thread's processor time (system calls included):
// the machine is shared, and a ratio of two wall-clock times measures the
// neighbours as much as the code. "kept" is the share of creations that took
// the last load pass of the printer instead of running it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "data/settings_layout.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"
#include "plat/memory.h"
#include "plat/machine.h"
#include "settings/context_cache.h"
#include "settings/context_snapshot.h"
#include "settings/driver_context.h"
#include "plat/spooler.h"
#include "settings/work_area.h"
#include "bench_model_printer.h"

namespace {

double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The benchmark runs on a machine of its own, not the user's, with a
// printer of the model; returns its handle.
HANDLE PrepareMachine() {
  static bool settled = false;
  HANDLE printer = bench::PrepareModelMachine();
  plat::MachineSetTick(1000);  // cache entries never age during a run
  if (printer && !settled) {
    // One creation writes what a new printer lacks; the platform trusts
    // what it keeps of a file on its stamp alone once the file has not
    // changed for a second, as stored settings usually have not.
    ContextDestroy(ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr), CONTEXT_DISPOSE_NOW);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    settled = true;
  }
  return printer;
}

// Nanoseconds of one plain read of every file under the machine root.
double ReadAllFilesNanoseconds() {
  std::vector<std::string> files;
  for (const auto &e : std::filesystem::recursive_directory_iterator(std::getenv("VORN_ROOT")))
    if (e.is_regular_file()) files.push_back(e.path().string());
  static std::vector<char> buffer(1 << 20);
  constexpr int kRounds = 20;
  double start = ThreadNanoseconds();
  for (int i = 0; i < kRounds; ++i) {
    for (const std::string &f : files) {
      int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  }
  return (ThreadNanoseconds() - start) / kRounds;
}

// How the reference parses each file a first creation opens.
enum class FileForm { kStoreKey, kIni, kDataFileVersion };

struct NeededFile {
  const char *path;  // under the machine root
  FileForm form;
};

// The files a first creation of the benchmark printer opens, as a trace of
// one shows them, in the machine layout (store folder names are the key
// names folded to lower case).
constexpr NeededFile kFirstCreationFiles[] = {
    {"spooler/printers/bench printer/key.dat", FileForm::kStoreKey},
    {"spooler/printers/bench printer/data/printerdriverdata/key.dat", FileForm::kStoreKey},
    {"spooler/drivers/kesso 6340 vorn/key.dat", FileForm::kStoreKey},
    {"c/Windows/System32/spool/drivers/x64/3/KT5AE100.VRD", FileForm::kDataFileVersion},
    {"c/Windows/System32/spool/drivers/x64/3/KT5AE172.ini", FileForm::kIni},
};

struct StoreValue {
  std::u16string_view name;
  uint32_t type;
  std::string_view data;
};

// A key of the platform's store: "VRK1", the key name, the value count,
// then per value its name, type and data, each length a u32. The name
// views point into the buffer (UTF-16 units, read in place).
bool ParseStoreKey(std::string_view b, std::vector<StoreValue> &values) {
  values.clear();
  size_t at = 4;
  auto u32 = [&](uint32_t &v) {
    if (b.size() - at < 4) return false;
    std::memcpy(&v, b.data() + at, 4);
    at += 4;
    return true;
  };
  auto wide = [&](std::u16string_view &s) {
    uint32_t n;
    if (!u32(n) || (b.size() - at) / 2 < n) return false;
    s = std::u16string_view(reinterpret_cast<const char16_t *>(b.data() + at), n);
    at += size_t(n) * 2;
    return true;
  };
  std::u16string_view keyName;
  uint32_t count;
  if (b.size() < 4 || b.substr(0, 4) != "VRK1" || !wide(keyName) || !u32(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    StoreValue v{};
    uint32_t n;
    if (!wide(v.name) || !u32(v.type) || !u32(n) || b.size() - at < n) return false;
    v.data = b.substr(at, n);
    at += n;
    values.push_back(v);
  }
  return true;
}

struct IniEntry {
  std::string_view section, key, value;
};

std::string_view Trimmed(const char *b, const char *e) {
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r')) --e;
  return std::string_view(b, size_t(e - b));
}

// An INI file in one pass: comments and blank lines skipped, every key of
// every section kept as views into the buffer.
void ParseIni(std::string_view b, std::vector<IniEntry> &entries) {
  entries.clear();
  std::string_view section;
  const char *p = b.data(), *end = b.data() + b.size();
  while (p < end) {
    const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *e = nl ? nl : end;
    std::string_view line = Trimmed(p, e);
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      section = Trimmed(line.data() + 1, close == std::string_view::npos ? line.end() : line.data() + close);
    } else if (!line.empty() && line[0] != ';') {
      size_t eq = line.find('=');
      if (eq != std::string_view::npos)
        entries.push_back({section, Trimmed(line.data(), line.data() + eq), Trimmed(line.data() + eq + 1, line.end())});
    }
    p = e + 1;
  }
}

// The value of the data file's FileVersion statement, found in what has
// been read so far; false when it is not there yet.
bool FindFileVersion(std::string_view b, std::string_view &version) {
  constexpr std::string_view kStatement = "\n*FileVersion:";
  size_t at = b.find(kStatement);
  if (at == std::string_view::npos) return false;
  const char *v = b.data() + at + kStatement.size();
  const char *nl = static_cast<const char *>(std::memchr(v, '\n', size_t(b.end() - v)));
  if (!nl) return false;  // the line may go on past what was read
  version = Trimmed(v, nl);
  return true;
}

// Reads the whole file (or, for the data file, until its FileVersion
// statement) into `bytes` and parses it; false when it cannot be read or
// parsed as its form says.
bool ReadAndParse(const std::string &path, FileForm form, std::string &bytes, std::vector<StoreValue> &values,
                  std::vector<IniEntry> &entries, std::string_view &version) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.resize(bytes.capacity());
  size_t have = 0;
  bool found = false;
  for (;;) {
    if (bytes.size() - have < 4096) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n <= 0) break;
    have += size_t(n);
    if (form == FileForm::kDataFileVersion && (found = FindFileVersion({bytes.data(), have}, version))) break;
  }
  ::close(fd);
  std::string_view b(bytes.data(), have);
  switch (form) {
    case FileForm::kStoreKey: return ParseStoreKey(b, values) && !values.empty();
    case FileForm::kIni: ParseIni(b, entries); return !entries.empty();
    case FileForm::kDataFileVersion: return found;
  }
  return false;
}

// Nanoseconds of one read-and-parse of the files a first creation opens;
// negative when one is missing or does not parse.
double ReadNeededFilesNanoseconds() {
  constexpr size_t kCount = std::size(kFirstCreationFiles);
  std::string paths[kCount];
  // Each file has buffers of its own, as a reader keeping its parse would;
  // they are sized in the first round, outside the timing.
  static std::string bytes[kCount];
  static std::vector<StoreValue> values[kCount];
  static std::vector<IniEntry> entries[kCount];
  std::string_view version;
  for (size_t i = 0; i < kCount; ++i) {
    paths[i] = std::string(std::getenv("VORN_ROOT")) + "/" + kFirstCreationFiles[i].path;
    if (bytes[i].capacity() < 4096) bytes[i].reserve(4096);
    if (!ReadAndParse(paths[i], kFirstCreationFiles[i].form, bytes[i], values[i], entries[i], version)) return -1;
  }
  constexpr int kRounds = 200;  // some ten milliseconds in all: the files are small
  double start = ThreadNanoseconds();
  for (int r = 0; r < kRounds; ++r) {
    for (size_t i = 0; i < kCount; ++i) {
      ReadAndParse(paths[i], kFirstCreationFiles[i].form, bytes[i], values[i], entries[i], version);
      benchmark::DoNotOptimize(values[i].data());
      benchmark::DoNotOptimize(entries[i].data());
    }
    benchmark::DoNotOptimize(version.data());
  }
  return (ThreadNanoseconds() - start) / kRounds;
}

// Nanoseconds of one load of the printer's model cache (read and checked
// relocation); negative when it cannot be loaded.
double CacheLoadNanoseconds(HANDLE printer) {
  char16_t *dataFile = MdDataFilePath(printer);
  if (dataFile == nullptr) return -1;
  auto load = [&] {
    uint64_t size = 0;
    ModelImage *image = MdImageMapCache(dataFile, &size);
    const bool ok = image != nullptr && MdImageRelocate(image, size);
    MdImageFree(image);
    return ok;
  };
  double nanoseconds = -1;
  if (load()) {
    constexpr int kRounds = 50;
    const double start = ThreadNanoseconds();
    for (int r = 0; r < kRounds; ++r) benchmark::DoNotOptimize(load());
    nanoseconds = (ThreadNanoseconds() - start) / kRounds;
  }
  GlobalFree(dataFile);
  return nanoseconds;
}

constexpr size_t kContextBytes = kItemCount * (sizeof(ItemRuntimeDescriptor) + sizeof(ItemExtension)) +
                                 sizeof(ModelConstants) + sizeof(WorkArea) + 6 * size_t(kDmSettingsBufferSize);

// Nanoseconds of one plain copy of a context's bytes.
double MemcpyNanoseconds() {
  static std::vector<char> from(kContextBytes, 1), to(kContextBytes);
  constexpr int kRounds = 200;
  double start = ThreadNanoseconds();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(to.data(), from.data(), kContextBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return (ThreadNanoseconds() - start) / kRounds;
}

PRINTER_INFO_2W Info() {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Bench printer");
  info.pDriverName = const_cast<LPWSTR>(u"KESSO 6340 VORN");
  return info;
}

void ReportRatio(benchmark::State &state, double nanoseconds, DWORD keptBefore) {
  const double iterations = double(state.iterations()), memcpyNanoseconds = MemcpyNanoseconds();
  state.counters["ours_ns"] = nanoseconds / iterations;
  state.counters["memcpy_ns"] = memcpyNanoseconds;
  state.counters["x_memcpy"] = nanoseconds / iterations / memcpyNanoseconds;
  state.counters["kept"] = double(ContextSnapshotHits() - keptBefore) / iterations;
}

void BM_ContextCreateMiss(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  const DWORD kept = ContextSnapshotHits();
  double start = ThreadNanoseconds();
  for (auto _ : state) {
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    benchmark::DoNotOptimize(c != nullptr);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  ReportRatio(state, ThreadNanoseconds() - start, kept);
}
BENCHMARK(BM_ContextCreateMiss);

void BM_ContextCreateFirstInProcess(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plat::MachineReload();  // drops what the platform keeps
    plat::MachineSetTick(1000);
    MdImageCacheFreeAll();
    ContextSnapshotForgetAll();
    state.ResumeTiming();
    double start = ThreadNanoseconds();
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    total += ThreadNanoseconds() - start;
    benchmark::DoNotOptimize(c != nullptr);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  const double files = ReadNeededFilesNanoseconds(), cacheLoad = CacheLoadNanoseconds(printer);
  if (files <= 0) return state.SkipWithError("a file a first creation opens is missing or unreadable");
  if (cacheLoad <= 0) return state.SkipWithError("the model cache could not be loaded");
  const double reference = files + cacheLoad;
  state.counters["files_us"] = files / 1e3;
  state.counters["cache_load_us"] = cacheLoad / 1e3;
  double perCreate = total / double(state.iterations());
  state.counters["ours_us"] = perCreate / 1e3;
  state.counters["read_us"] = reference / 1e3;
  state.counters["x_read"] = perCreate / reference;
  state.counters["x_read_all"] = perCreate / ReadAllFilesNanoseconds();
}
BENCHMARK(BM_ContextCreateFirstInProcess);

void BM_ContextCreateFromCache(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  ContextRelease(ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info));
  const DWORD kept = ContextSnapshotHits();
  double start = ThreadNanoseconds();
  for (auto _ : state) {
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    benchmark::DoNotOptimize(c != nullptr);
    ContextRelease(c);
  }
  ReportRatio(state, ThreadNanoseconds() - start, kept);
  ContextCachePurge(TRUE);
}
BENCHMARK(BM_ContextCreateFromCache);

void BM_MemcpyContextBytes(benchmark::State &state) {
  std::vector<char> from(kContextBytes, 1), to(kContextBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kContextBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContextBytes));
}
BENCHMARK(BM_MemcpyContextBytes);

}  // namespace
