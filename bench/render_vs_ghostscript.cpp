// The text and vector anchor page (bench/data/anchor_page.scene) printed
// 200 times as one job on the demo printer at 600 dpi in colour, timed from
// the device's enable to its disable, once in the default text mode and
// once with downloaded glyph bitmaps, each on the demo printer as it ships
// (a monochrome machine) and on the colour machine of the model
// (ModelDeriveColour); beside Ghostscript writing the same page 200 times
// from PostScript into its colour page-description device in the same
// run, less its own start-up. Both run on one processor; each figure is
// the median of 5 runs. Times are processor time (user and system) of this
// process for ours and of the started programs for the peer, so that other
// work on a shared machine does not count against either side. Counters:
// pages per second and bytes per page of each, "x_speed" (ours over the
// peer's pages per second; its goals are in goals.tsv) and "x_bytes" (ours
// over the peer's bytes per page). Without Ghostscript the peer
// is skipped and the label says so. With VORN_BENCH_QUICK set (the test
// command's one brief run of every benchmark) the job is 10 pages (3 on
// the colour machine), run once.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings_layout.h"
#include "demo_printer.h"
#include "plat/driver_print.h"
#include "plat/machine.h"
#include "plat/spooler.h"
#include "scene.h"
#include "scene_play.h"
#include "scene_postscript.h"
#include "settings/driver_context.h"
#include "vorn_context.h"

namespace {

int g_copies = 200;
int g_runs = 5;

namespace fs = std::filesystem;

struct Figures {
  double seconds = 0;  // the median run
  double bytes = 0;    // of the output, per page
  std::string error;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Processor time of this process so far.
double OwnSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Processor time of the finished programs this process started.
double ChildSeconds() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// One processor for this process and the programs it starts.
void PinToOneCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// A fresh folder for the outputs, holding the machine the demo printer is
// installed on, so that the printer takes this build's components and no
// machine left by another build is touched.
fs::path WorkFolder() {
  // A name of its own for each benchmark: what the process keeps of a
  // machine is known by its root.
  static int made = 0;
  const fs::path dir =
      fs::temp_directory_path() / ("vorn-render-vs-gs-" + std::to_string(getpid()) + "-" + std::to_string(++made));
  fs::create_directories(dir / "machine");
  ::setenv("VORN_ROOT", (dir / "machine").c_str(), 1);
  plat::MachineReload();
  return dir;
}

// Every page of the job draws the scene's one page.
void DrawAnchor(void *player, SURFOBJ *surface, POINTL band, int) { ScenePlayPage(player, surface, band, 0); }

Figures Ours(const Scene &scene, bool bitmapText, bool colour, const fs::path &dir) {
  Figures f;
  // The machine is this run's own: the demo printer is installed here first.
  if (colour && !VornEnsureDemoPrinter(true)) {
    f.error = "the colour machine could not be installed";
    return f;
  }
  HANDLE printer = nullptr;
  DriverContext *context = VornOpenContext("VORN Demo", &printer, &f.error);
  if (context == nullptr) return f;
  std::vector<std::string> sets = {"dmPrintQuality=600"};
  // The monochrome machine takes no colour request (its job is the same
  // either way), so it is printed with its default.
  // On the demo model the text-bitmap switch counts only with the service
  // function that allows it.
  if (bitmapText) sets.insert(sets.end(), {"qdmQualityFuncTextBitmap=1", "qdmHiddenFunc26=1"});
  if (!VornApplySettings(context, sets, &f.error)) {
    VornCloseContext(context, printer);
    return f;
  }
  std::vector<BYTE> devmode(context->settings, context->settings + kDmTotalSize);
  VornCloseContext(context, nullptr);
  if (colour) {
    // The request goes into the job's devmode as an application puts it;
    // the colour machine keeps it and prints in colour.
    auto *dm = reinterpret_cast<DEVMODEW *>(devmode.data());
    dm->dmColor = 2;
    dm->dmFields |= DM_COLOR;
  }
  std::vector<double> seconds, bytes;
  for (int run = 0; run < g_runs && f.error.empty(); ++run) {
    const fs::path out = dir / "ours.vjs";
    plat::JobSpec spec;
    spec.document = u"Text and vector anchor";
    spec.outputFile = out.string();
    plat::DriverPrintJob job;
    if (plat::SpoolerAddJob(kVornDemoPrinter, spec, &job.jobId) != ERROR_SUCCESS) {
      f.error = "the spooler took no job";
      break;
    }
    job.document = spec.document;
    job.pages = g_copies;
    plat::DriverHost host;
    plat::DriverPrintReport report;
    ScenePlayer player;
    player.scene = &scene;
    player.host = &host;
    player.report = &report;
    job.draw = DrawAnchor;
    job.drawContext = &player;
    bool ok = plat::DriverHostOpen(printer, &host);
    const double start = OwnSeconds();
    if (ok) ok = plat::DriverHostPrint(&host, reinterpret_cast<const DEVMODEW *>(devmode.data()), job, &report);
    seconds.push_back(OwnSeconds() - start);
    plat::DriverHostClose(&host);
    ScenePlayRelease(&player);
    std::error_code ec;
    if (!ok || report.pagesPrinted != g_copies) f.error = "the driver did not print the job";
    bytes.push_back(double(fs::file_size(out, ec)) / g_copies);
  }
  ClosePrinter(printer);
  if (f.error.empty()) f.seconds = Median(seconds), f.bytes = Median(bytes);
  return f;
}

double Run(const std::string &command) {
  const double start = ChildSeconds();
  const int status = std::system(command.c_str());
  const double s = ChildSeconds() - start;
  return status == 0 ? s : -1;
}

bool HaveGhostscript() { return std::system("gs --version >/dev/null 2>&1") == 0; }

// The peer: each run less the median start-up of an empty run.
Figures Peer(const Scene &scene, const fs::path &dir) {
  Figures f;
  const fs::path ps = dir / "page200.ps", out = dir / "gs.out";
  std::ofstream(ps) << bench::ScenePostScript(scene, g_copies);
  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
  std::vector<double> startUp, seconds;
  for (int run = 0; run < g_runs; ++run) startUp.push_back(Run(gs + "-sDEVICE=nullpage -c quit >/dev/null 2>&1"));
  for (int run = 0; run < g_runs; ++run)
    seconds.push_back(Run(gs + "-sDEVICE=pxlcolor -r600 -sOutputFile=" + out.string() + " " + ps.string() +
                          " >/dev/null 2>&1"));
  if (*std::min_element(startUp.begin(), startUp.end()) < 0 || *std::min_element(seconds.begin(), seconds.end()) < 0) {
    f.error = "Ghostscript failed";
    return f;
  }
  f.seconds = Median(seconds) - Median(startUp);
  if (f.seconds <= 0) f.error = "Ghostscript's run did not outlast its start-up";
  std::error_code ec;
  f.bytes = double(fs::file_size(out, ec)) / g_copies;
  return f;
}

void BM_RenderVsGhostscript(benchmark::State &state) {
  const bool bitmapText = state.range(0) != 0;
  const bool colour = state.range(1) != 0;
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/data/anchor_page.scene");
  std::stringstream text;
  text << in.rdbuf();
  Scene scene;
  SceneError error;
  if (!SceneParse(text.str(), &scene, &error)) return state.SkipWithError("the anchor scene does not read");
  g_copies = 200, g_runs = 5;
  if (const char *quick = std::getenv("VORN_BENCH_QUICK"); quick && *quick) g_copies = colour ? 3 : 10, g_runs = 1;
  PinToOneCore();
  const fs::path dir = WorkFolder();
  Figures ours, peer;
  const bool withPeer = HaveGhostscript();
  for (auto _ : state) {
    ours = Ours(scene, bitmapText, colour, dir);
    if (!ours.error.empty()) break;
    if (withPeer) peer = Peer(scene, dir);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!ours.error.empty()) return state.SkipWithError(ours.error.c_str());
  state.counters["pages_per_s"] = g_copies / ours.seconds;
  state.counters["bytes_per_page"] = ours.bytes;
  if (!withPeer) return state.SetLabel("Ghostscript (gs) not found: the peer is skipped");
  if (!peer.error.empty()) return state.SetLabel(peer.error + ": the peer is skipped");
  state.counters["gs_pages_per_s"] = g_copies / peer.seconds;
  state.counters["gs_bytes_per_page"] = peer.bytes;
  state.counters["x_speed"] = peer.seconds / ours.seconds;
  state.counters["x_bytes"] = ours.bytes / peer.bytes;
  state.SetLabel(std::string(bitmapText ? "downloaded glyph bitmaps" : "default text mode") +
                 (colour ? ", colour machine" : ", monochrome machine"));
}
// {text bitmaps, colour machine}
BENCHMARK(BM_RenderVsGhostscript)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
