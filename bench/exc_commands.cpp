// The parse path of a base block of the PJL command family: 50 "@PJL SET"
// lines naming settings of the vocabulary, each parsed and looked up (the
// setting, and the option for its word), beside a plain tokenizer that
// splits the same text at blanks, CR and LF in the same run ("x_tokenizer",
// goal: 50 lines in 50 microseconds or less, reported as the ratio).
// Reported beside it as ratios to the parse figure: the base block set on a
// live handle, one update, and the filtered value list of PAPER (a trial
// per option).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_model_printer.h"
#include "data/command_tables.h"
#include "exclude/exc_handle.h"
#include "exclude/include/vornexc.h"
#include "settings/command_vocabulary.h"

namespace {

constexpr char kPrinter[] = "Exc printer";
constexpr char16_t kPrinterW[] = u"Exc printer";

// Settings of the vocabulary and a word each; the required four first.
const char *const kLines[][2] = {
    {"APLPAGESIZE", "A4"},    {"APLPAGELAYOUT", "PORTRAIT"}, {"PAPER", "A4"},          {"TRAY", "TRAY1"},
    {"DUPLEX", "OFF"},        {"COLLATE", "SORT"},           {"OUTBIN", "UPPER"},      {"STAPLE", "OFF"},
    {"PUNCH", "OFF"},         {"COPIES", "2"},               {"SCALETYPE", "OFF"},     {"PAPERSCALEH", "100"},
    {"PAPERSCALEW", "100"},   {"BINDING", "LEFT"},           {"MARGINODD", "0"},       {"MARGINEVEN", "0"},
    {"NUP", "OFF"},           {"NUPENCLOSURE", "OFF"},       {"MEDIATYPE", "PLAIN"},   {"DSTRESOLUTIONH", "600"},
    {"DSTRESOLUTIONW", "600"}, {"SRCRESOLUTIONH", "600"},    {"SRCRESOLUTIONW", "600"}, {"COLORSELECT", "MONO"},
    {"SIMPLEXBINDING", "LEFT"},
};
constexpr int kLineCount = 50;

const std::string &Block() {
  static const std::string block = [] {
    std::string text;
    for (int i = 0; i < kLineCount; ++i) {
      const auto &line = kLines[i % (sizeof kLines / sizeof kLines[0])];
      text += std::string("@PJL SET ") + line[0] + " = " + line[1] + "\r\n";
    }
    return text;
  }();
  return block;
}

ExcHandle *LiveHandle() {
  static ExcHandle *handle = [] {
    if (!bench::InstallInterfacePrinter(kPrinterW, u"KESSO 6340 VORN API")) return static_cast<ExcHandle *>(nullptr);
    bench::EnsureWorkDirectory();
    ExcHandle *h = ExcGetExclusive(kPrinter);
    if (h && ExcSetCommandBase(h, Block().c_str(), nullptr) < 0) return static_cast<ExcHandle *>(nullptr);
    return h;
  }();
  return handle;
}

// The parse path: every line parsed, its setting and its option found.
int ParseBlock(DriverContext *context, const std::string &text) {
  char name[kExcTokenBytes], value[kExcTokenBytes];
  int found = 0;
  for (const char *p = text.c_str();;) {
    const int n = CmdParsePjlSet(p, name, value);
    if (n <= 0) break;
    p += n;
    if (const CmdSettingRow *row = CmdFindSetting(context, name, kCmdUseCommands | kCmdUseListing)) {
      found += CmdFindOption(context, row, name, value) ? 2 : 1;
    }
  }
  return found;
}

// The reference: the same text split at blanks, CR and LF.
int Tokenize(const std::string &text) {
  int tokens = 0;
  bool in = false;
  for (char c : text) {
    const bool end = c == ' ' || c == '\r' || c == '\n';
    if (!end && !in) ++tokens;
    in = !end;
  }
  return tokens;
}

template <typename Fn>
double NanosecondsPer(int rounds, Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) fn();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_ParseBlock(benchmark::State &state) {
  ExcHandle *h = LiveHandle();
  if (!h) return state.SkipWithError("no handle");
  DriverContext *context = ExcLiveHandle(h)->context;
  const std::string &text = Block();
  for (auto _ : state) benchmark::DoNotOptimize(ParseBlock(context, text));
  const double parse = NanosecondsPer(2000, [&] { benchmark::DoNotOptimize(ParseBlock(context, text)); });
  const double tokens = NanosecondsPer(2000, [&] { benchmark::DoNotOptimize(Tokenize(text)); });
  state.counters["parse_us"] = parse / 1000;
  state.counters["x_tokenizer"] = parse / tokens;
  const double base = NanosecondsPer(5, [&] { ExcSetCommandBase(h, text.c_str(), nullptr); });
  state.counters["base_x_parse"] = base / parse;
  const double update = NanosecondsPer(5, [&] { ExcUpdateCommand(h, "@PJL SET COPIES = 3\r\n", nullptr); });
  state.counters["update_x_parse"] = update / parse;
  static char list[4096];
  const double paper = NanosecondsPer(3, [&] {
    int32_t needed = 0;
    ExcGetCommandValue(h, "PAPER", 1, sizeof list, list, &needed);
  });
  state.counters["paper_filter_x_parse"] = paper / parse;
}
BENCHMARK(BM_ParseBlock)->Unit(benchmark::kMicrosecond);

void BM_Tokenize(benchmark::State &state) {
  const std::string &text = Block();
  for (auto _ : state) benchmark::DoNotOptimize(Tokenize(text));
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMicrosecond);

}  // namespace
