// The vector anchor page (bench/data/anchor_vectors.scene: 36 filled Bézier
// petals, 30 dashed strokes, 21 bars in a circular clip) through the
// driver's path calls on a device of the model's printer, its stream going
// to a sink, beside the engine enumerating the same path objects alone in
// the same run; the counter "x_enum" is the ratio of the two. Both sides are
// timed in the thread's CPU time, so that a loaded machine taking the CPU
// away from one side does not tilt the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench_gr_device.h"
#include "brush.h"
#include "doc_flow.h"
#include "path_entries.h"
#include "plat/machine.h"
#include "record_buffer.h"
#include "rendering_variants.h"
#include "scene.h"
#include "scene_play.h"
#include "settings/context_cache.h"

namespace {

// One drawing call of the page, with the objects the engine made for it.
struct Call {
  int kind;  // 0 fill, 1 stroke, 2 stroke and fill
  PATHOBJ *path;
  CLIPOBJ *clip;
  BRUSHOBJ *brush, *pen;
  LINEATTRS line;
  std::vector<FLOAT_LONG> style;
  FLONG options;
};
std::vector<Call> *g_calls = nullptr;

void Keep(int kind, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, BRUSHOBJ *pen, const LINEATTRS *line, FLONG options) {
  Call c{kind, path, clip, brush, pen, line ? *line : LINEATTRS{}, {}, options};
  if (line && line->pstyle) c.style.assign(line->pstyle, line->pstyle + line->cstyle);
  g_calls->push_back(std::move(c));
}
BOOL KeepFill(SURFOBJ *, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *, MIX, FLONG options) {
  return Keep(0, path, clip, brush, nullptr, nullptr, options), TRUE;
}
BOOL KeepStroke(SURFOBJ *, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *, BRUSHOBJ *pen, POINTL *, LINEATTRS *line, MIX) {
  return Keep(1, path, clip, nullptr, pen, line, 0), TRUE;
}
BOOL KeepStrokeFill(SURFOBJ *, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *, BRUSHOBJ *pen, LINEATTRS *line,
                    BRUSHOBJ *brush, POINTL *, MIX, FLONG options) {
  return Keep(2, path, clip, brush, pen, line, options), TRUE;
}

BOOL Play(SURFOBJ *surface, Call &c) {
  POINTL origin{0, 0};
  if (c.line.pstyle) c.line.pstyle = c.style.data();
  switch (c.kind) {
    case 0: return DrvFillPath(surface, c.path, c.clip, c.brush, &origin, 0x0D0D, c.options);
    case 1: return DrvStrokePath(surface, c.path, c.clip, nullptr, c.pen, &origin, &c.line, 0x0D0D);
    default: return DrvStrokeAndFillPath(surface, c.path, c.clip, nullptr, c.pen, &c.line, c.brush, &origin, 0x0D0D,
                                         c.options);
  }
}

// The engine's own share: every batch of every path handed out.
size_t Enumerate(std::vector<Call> &calls) {
  size_t points = 0;
  for (Call &c : calls) {
    PATHOBJ_vEnumStart(c.path);
    PATHDATA data;
    for (bool more = true; more;) {
      more = PATHOBJ_bEnum(c.path, &data);
      points += data.count;
      benchmark::DoNotOptimize(data.pptfx);
    }
  }
  return points;
}

double CpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

void BM_AnchorVectors(benchmark::State &state) {
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/data/anchor_vectors.scene");
  std::stringstream text;
  text << in.rdbuf();
  Scene scene;
  SceneError error;
  if (!SceneParse(text.str(), &scene, &error)) return state.SkipWithError("the anchor scene does not read");
  GDIINFO gdi;
  GrPdev *device = bench::GrBenchDevice(&gdi);
  if (device == nullptr) return state.SkipWithError("no device on the model's printer");
  SURFOBJ surface{};
  surface.dhpdev = device;
  surface.iType = STYPE_DEVICE;
  surface.iBitmapFormat = BMF_24BPP;
  surface.sizlBitmap = {LONG(gdi.ulHorzRes), LONG(gdi.ulVertRes)};

  // The engine's objects of the page, made once as the engine would.
  std::vector<Call> calls;
  g_calls = &calls;
  ScenePlayCalls keep;
  keep.realizeBrush = DrvRealizeBrush;
  keep.fillPath = KeepFill;
  keep.strokePath = KeepStroke;
  keep.strokeAndFillPath = KeepStrokeFill;
  plat::DriverPrintReport report;
  report.device.gdi = gdi;
  ScenePlayer player;
  player.scene = &scene;
  player.direct = &keep;
  player.keepObjects = true;
  player.report = &report;
  ScenePlayPage(&player, &surface, POINTL{0, 0}, 0);

  const double began = CpuNanoseconds();  // one reading each side: the clock costs a system call
  for (auto _ : state) {
    DrvStartPage(&surface);
    for (Call &c : calls)
      if (Play(&surface, c) != TRUE) return state.SkipWithError("the driver did not take a call");
    DrvSendPage(&surface);
  }
  const double total = CpuNanoseconds() - began;
  constexpr int kRounds = 20000;
  size_t points = 0;
  const double start = CpuNanoseconds();
  for (int i = 0; i < kRounds; ++i) points += Enumerate(calls);
  const double enumerate = (CpuNanoseconds() - start) / kRounds;
  benchmark::DoNotOptimize(points);
  state.counters["x_enum"] = total / double(state.iterations()) / enumerate;
  state.counters["enum_ns"] = enumerate;
  state.counters["calls"] = double(calls.size());

  ScenePlayRelease(&player);
  bench::GrBenchDeviceFree(device);
}
BENCHMARK(BM_AnchorVectors);

}  // namespace
