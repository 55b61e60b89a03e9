// The constraint engine on the shipped data file and a default context:
// evaluating both conditions of every keyword and every option once (one
// option-list refresh), and running every keyword's rule list once. Each
// is measured beside a plain reference loop that walks the same keywords
// and options and reads each keyword's item without evaluating anything;
// the counter "x_plain" is the ratio of the two.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "model/condition_evaluator.h"
#include "model/eval_plan.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"
#include "settings/context_memo.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

// A context built by hand around the shipped model image.
struct Bench {
  std::vector<ItemRuntimeDescriptor> rows;
  std::vector<ItemExtension> extensions;
  ItemRuntimeTable table{};
  // The context, the table and the work area keep raw pointers into these vectors and members, so
  // none may be resized or moved once the constructor has run.
  std::vector<BYTE> settings, base, locked;
  WorkArea work{};
  DriverContext context{};
  ModelImage *image = nullptr;
  std::vector<const MdImKeyword *> keywords;

  Bench() {
    // Both arrays get their full size first, because each row stores the address of its extension
    // and later growth would move them.
    rows.resize(kItemCount);
    extensions.resize(kItemCount);
    for (int i = 0; i < kItemCount; ++i) {
      const ItemDescriptor &s = kItemRows[i];
      ItemRuntimeDescriptor &d = rows[i];
      d = {};
      d.id = s.id;
      d.layout = s.layout;
      d.offset = s.offset;
      // Only the low ten bits of the class flags are kept: 0x1404 becomes 0x004.
      d.flags = s.classFlags & 0x3FF;
      extensions[i] = {s.valueMap, s.keyName};
      d.extension = &extensions[i];
    }
    table.count = kItemCount;
    table.rows = rows.data();
    for (auto *buffer : {&settings, &base, &locked}) {
      buffer->assign(kDmSettingsBufferSize, 0);
      const uint16_t bases[3] = {kArea1Base, kArea2Base, kArea3Base};
      // The three area bases go in as 16-bit words at bytes 361, 363 and 365. These offsets are
      // odd, hence the memcpy. The zero fill must come before it or the bases would be lost.
      for (int area = 0; area < 3; ++area) std::memcpy(buffer->data() + 361 + 2 * area, &bases[area], 2);
    }
    work.baseCopy = base.data();
    work.lockedCopy = locked.data();
    work.settingsBytes = kDmSettingsBufferSize;
    context.items = &table;
    context.settings = settings.data();
    context.work = &work;
    MdEvalStackInit(&context);

    std::ifstream in(VORN_SOURCE_DIR "/data/KT5AE100.VRD", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    if (MdCompileState *state = MdCompileBuffer(bytes.data(), uint32_t(bytes.size()), MdDatabaseLookups())) {
      image = MdImageBuild(state);
      MdCompileStateFree(state);
      // Relocation comes before the keyword walk below, which follows the image's links. An image
      // that fails it is freed and nulled, so a null image is the one sign of failure the
      // benchmarks test.
      if (image && !MdImageRelocate(image, image->length)) {
        MdImageFree(image);
        image = nullptr;
      }
    }
    context.image = image;
    if (image) {
      // The list is flattened once, so the measured loops share one order and pay nothing for
      // following its links. The pointers lead into the image and die with it.
      for (auto *k = MdPtr<const MdImKeyword>(image->keywords); k; k = MdPtr<const MdImKeyword>(k->next)) {
        keywords.push_back(k);
      }
    }
  }
  ~Bench() {
    MdEvalStackFree(&context);
    ContextMemoFree(&work);
    MdImageFree(image);
  }
  // Built on the first call and shared, so the data file is compiled once and settings left by one
  // benchmark are what the next one starts from.
  static Bench &Get() {
    static Bench bench;
    return bench;
  }
};

// Options of a keyword whose option data is a list.
const void *Options(const MdImKeyword *k) {
  // Two flag bits are masked off before the form is tested: 0x1001 and 0x0101 pass by their low
  // byte 1, 0x3002 passes as exactly 2, while 0x0102 yields null.
  WORD form = WORD(k->type & ~0x3000);
  return (form & 0xFF) == 1 || form == 2 ? MdPtr<const void>(k->options) : nullptr;
}

// The refresh, from the context's evaluation plan.
DWORD RefreshConditions(Bench &b) {
  DWORD cond1[256], cond2[256];
  DWORD n = 0;
  for (const MdImKeyword *k : b.keywords) {
    LONG places = MdRefreshKeywordConds(k, &b.context, cond1, cond2, 256);
    // The returned count may exceed the arrays, so the sum stops at 256 entries.
    for (LONG i = 0; i < places && i < 256; ++i) n += cond1[i] + cond2[i];
  }
  return n;
}

// The same answers asked one by one of the evaluator.
DWORD RefreshByCalls(Bench &b) {
  DWORD n = 0;
  for (const MdImKeyword *k : b.keywords) {
    // Id 0 asks for the keyword's own conditions, so a keyword without an option list still adds
    // its two answers.
    n += MdEvalOptionCond(k, 0, &b.context) + MdEvalOptionCond2(k, 0, &b.context);
    for (const void *o = Options(k); o; o = MdNextOption(o)) {
      n += MdEvalOptionCond(k, MdOptionId(o), &b.context) + MdEvalOptionCond2(k, MdOptionId(o), &b.context);
    }
  }
  return n;
}

// Returns a sum of all it read, which the callers pass to DoNotOptimize so that the loop is not
// dropped.
DWORD PlainWalk(Bench &b) {
  DWORD n = 0;
  for (const MdImKeyword *k : b.keywords) {
    n += DWORD(ItemGetValue(&b.context, k->itemId));
    for (const void *o = Options(k); o; o = MdNextOption(o)) n += MdOptionId(o);
  }
  return n;
}

// Each pass works on the shared context, so it starts from whatever settings the pass before left.
DWORD RunAllRules(Bench &b) {
  DWORD n = 0;
  for (const MdImKeyword *k : b.keywords) n += MdRunRules(k, &b.context);
  return n;
}

// This thread's processor time: the machine is shared.
double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Mean time of one call over 200 rounds: 3,000,000 ns in total gives 15,000.
template <class F>
double Nanoseconds(F f) {
  double start = ThreadNanoseconds();
  constexpr int kRounds = 200;
  for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(f());
  return (ThreadNanoseconds() - start) / kRounds;
}

void Report(benchmark::State &state, double measured, double plain) {
  state.counters["x_plain"] = plain > 0 ? measured / plain : 0;
}

void BM_OptionListRefresh(benchmark::State &state) {
  Bench &b = Bench::Get();
  if (!b.image) {
    state.SkipWithError("the shipped data file did not compile");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RefreshConditions(b));
  double plain = Nanoseconds([&] { return PlainWalk(b); });
  Report(state, Nanoseconds([&] { return RefreshConditions(b); }), plain);
  state.counters["x_plain_by_calls"] = Nanoseconds([&] { return RefreshByCalls(b); }) / plain;
  // Only the wrapped totals are compared, after the timing, with no setting changed between the
  // two calls.
  if (RefreshConditions(b) != RefreshByCalls(b)) state.SkipWithError("the plan and the evaluator answer differently");
}
BENCHMARK(BM_OptionListRefresh);

void BM_RunEveryRuleList(benchmark::State &state) {
  Bench &b = Bench::Get();
  if (!b.image) {
    state.SkipWithError("the shipped data file did not compile");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RunAllRules(b));
  // The two arguments may be evaluated in either order; each takes its own start time, so neither
  // counts the other's work.
  Report(state, Nanoseconds([&] { return RunAllRules(b); }), Nanoseconds([&] { return PlainWalk(b); }));
}
BENCHMARK(BM_RunEveryRuleList);

// Without an image the keyword vector is empty, so the walk returns 0 and needs no check.
void BM_PlainKeywordWalk(benchmark::State &state) {
  Bench &b = Bench::Get();
  for (auto _ : state) benchmark::DoNotOptimize(PlainWalk(b));
}
BENCHMARK(BM_PlainKeywordWalk);

}  // namespace
