// The text and vector anchor page (bench/data/anchor_page.scene) printed
// 200 times as one job on the demo printer at 600 dpi in colour, timed from
// the device's enable to its disable, once in the default text mode and
// once with downloaded glyph bitmaps, each on the demo printer as it ships
// (a monochrome machine) and on the colour machine of the model
// (ModelDeriveColour); beside Ghostscript writing the same page 200 times
// from PostScript into its colour page-description device in the same
// run, less its own start-up. Both run on one processor (the first of
// those the process may use, so that a run pinned by the caller stays
// where it was put). Our runs and the peer's take turns, 9 of each, so
// that a busy spell of a shared machine falls on both sides alike; each
// side's figure is the median of its runs, and "x_speed" the median of the
// runs' ratios. Times are processor time (user and system) of this process
// for ours and of the started programs for the peer, so that other work on
// a shared machine does not count against either side. Counters: pages
// per second and bytes per page of each, "x_speed" (ours over the peer's
// pages per second; its goals are in goals.tsv) and "x_bytes" (ours over
// the peer's bytes per page). Without Ghostscript the peer is skipped and
// the label says so. With VORN_BENCH_QUICK set (the test command's one
// brief run of every benchmark) the job is 10 pages (3 on the colour
// machine), run once.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
int g_runs = 9;

namespace fs = std::filesystem;

// One run of a side: its processor time and its output's bytes per page
// (time negative: the run failed).
struct RunFigures {
  double seconds = -1;
  double bytes = 0;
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

// One processor for this process and the programs it starts: the first of
// those it may use now.
void PinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    return;
  }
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

// Our side: the printer opened and the job's devmode made once, then one
// timed print of the job per run.
struct Ours {
  const Scene *scene = nullptr;
  fs::path out;
  HANDLE printer = nullptr;
  std::vector<BYTE> devmode;
  std::string error;

  Ours(const Scene &s, bool bitmapText, bool colour, const fs::path &dir) : scene(&s), out(dir / "ours.vjs") {
    // The machine is this run's own: the demo printer is installed here first.
    if (colour && !VornEnsureDemoPrinter(true)) {
      error = "the colour machine could not be installed";
      return;
    }
    DriverContext *context = VornOpenContext("VORN Demo", &printer, &error);
    if (context == nullptr) return;
    std::vector<std::string> sets = {"dmPrintQuality=600"};
    // The monochrome machine takes no colour request (its job is the same
    // either way), so it is printed with its default.
    // On the demo model the text-bitmap switch counts only with the service
    // function that allows it.
    if (bitmapText) sets.insert(sets.end(), {"qdmQualityFuncTextBitmap=1", "qdmHiddenFunc26=1"});
    if (!VornApplySettings(context, sets, &error)) {
      VornCloseContext(context, nullptr);
      return;
    }
    devmode.assign(context->settings, context->settings + kDmTotalSize);
    VornCloseContext(context, nullptr);
    if (colour) {
      // The request goes into the job's devmode as an application puts it;
      // the colour machine keeps it and prints in colour.
      auto *dm = reinterpret_cast<DEVMODEW *>(devmode.data());
      dm->dmColor = 2;
      dm->dmFields |= DM_COLOR;
    }
  }
  ~Ours() {
    if (printer) ClosePrinter(printer);
  }

  RunFigures Run() {
    RunFigures f;
    plat::JobSpec spec;
    spec.document = u"Text and vector anchor";
    spec.outputFile = out.string();
    plat::DriverPrintJob job;
    if (plat::SpoolerAddJob(kVornDemoPrinter, spec, &job.jobId) != ERROR_SUCCESS) {
      error = "the spooler took no job";
      return f;
    }
    job.document = spec.document;
    job.pages = g_copies;
    plat::DriverHost host;
    plat::DriverPrintReport report;
    ScenePlayer player;
    player.scene = scene;
    player.host = &host;
    player.report = &report;
    job.draw = DrawAnchor;
    job.drawContext = &player;
    // A new file, as the peer's: neither side times the truncation of the
    // last run's output nor the write-back a file system forces after one.
    std::error_code ec;
    fs::remove(out, ec);
    bool ok = plat::DriverHostOpen(printer, &host);
    const double start = OwnSeconds();
    if (ok) ok = plat::DriverHostPrint(&host, reinterpret_cast<const DEVMODEW *>(devmode.data()), job, &report);
    const double seconds = OwnSeconds() - start;
    plat::DriverHostClose(&host);
    ScenePlayRelease(&player);
    if (!ok || report.pagesPrinted != g_copies) {
      error = "the driver did not print the job";
      return f;
    }
    f.seconds = seconds;
    f.bytes = double(fs::file_size(out, ec)) / g_copies;
    return f;
  }
};

double RunCommand(const std::string &command) {
  const double start = ChildSeconds();
  const int status = std::system(command.c_str());
  const double s = ChildSeconds() - start;
  return status == 0 ? s : -1;
}

bool HaveGhostscript() { return std::system("gs --version >/dev/null 2>&1") == 0; }

// The peer: each run is an empty start-up and the job; the run's time is
// the job's less the median start-up of all runs so far.
struct Peer {
  std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
  fs::path ps, out;
  std::vector<double> startUp;
  std::string error;

  Peer(const Scene &scene, const fs::path &dir) : ps(dir / "page200.ps"), out(dir / "gs.out") {
    std::ofstream(ps) << bench::ScenePostScript(scene, g_copies);
  }

  // The job's time with its start-up still in it.
  RunFigures Run() {
    RunFigures f;
    const double empty = RunCommand(gs + "-sDEVICE=nullpage -c quit >/dev/null 2>&1");
    std::error_code ec;
    fs::remove(out, ec);
    const double seconds =
        RunCommand(gs + "-sDEVICE=pxlcolor -r600 -sOutputFile=" + out.string() + " " + ps.string() + " >/dev/null 2>&1");
    if (empty < 0 || seconds < 0) {
      error = "Ghostscript failed";
      return f;
    }
    startUp.push_back(empty);
    f.seconds = seconds;
    f.bytes = double(fs::file_size(out, ec)) / g_copies;
    return f;
  }
};

void BM_RenderVsGhostscript(benchmark::State &state) {
  const bool bitmapText = state.range(0) != 0;
  const bool colour = state.range(1) != 0;
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/data/anchor_page.scene");
  std::stringstream text;
  text << in.rdbuf();
  Scene scene;
  SceneError error;
  if (!SceneParse(text.str(), &scene, &error)) return state.SkipWithError("the anchor scene does not read");
  g_copies = 200, g_runs = 9;
  if (const char *quick = std::getenv("VORN_BENCH_QUICK"); quick && *quick) g_copies = colour ? 3 : 10, g_runs = 1;
  PinToOneCore();
  const fs::path dir = WorkFolder();
  const bool withPeer = HaveGhostscript();
  std::vector<RunFigures> ours, peer;
  std::vector<double> startUp;
  std::string failure, peerFailure;
  for (auto _ : state) {
    Ours us(scene, bitmapText, colour, dir);
    std::optional<Peer> them;
    if (withPeer) them.emplace(scene, dir);
    // Turns: a busy spell of the machine lands on both sides alike.
    for (int run = 0; run < g_runs && us.error.empty(); ++run) {
      ours.push_back(us.Run());
      if (them && them->error.empty()) peer.push_back(them->Run());
    }
    failure = us.error;
    if (them) peerFailure = them->error, startUp = them->startUp;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!failure.empty()) return state.SkipWithError(failure.c_str());
  std::vector<double> ourSeconds, ourBytes;
  for (const RunFigures &f : ours) ourSeconds.push_back(f.seconds), ourBytes.push_back(f.bytes);
  const double seconds = Median(ourSeconds);
  state.counters["pages_per_s"] = g_copies / seconds;
  state.counters["bytes_per_page"] = Median(ourBytes);
  if (!withPeer) return state.SetLabel("Ghostscript (gs) not found: the peer is skipped");
  if (!peerFailure.empty()) return state.SetLabel(peerFailure + ": the peer is skipped");
  // The peer's runs less its median start-up; each run's ratio to ours of
  // the same turn.
  const double empty = Median(startUp);
  std::vector<double> peerSeconds, peerBytes, ratios;
  for (size_t i = 0; i < peer.size(); ++i) {
    peerSeconds.push_back(peer[i].seconds - empty);
    peerBytes.push_back(peer[i].bytes);
    ratios.push_back((peer[i].seconds - empty) / ours[i].seconds);
  }
  const double peerMedian = Median(peerSeconds);
  if (peerMedian <= 0) return state.SetLabel("Ghostscript's run did not outlast its start-up: the peer is skipped");
  state.counters["gs_pages_per_s"] = g_copies / peerMedian;
  state.counters["gs_bytes_per_page"] = Median(peerBytes);
  state.counters["x_speed"] = Median(ratios);
  state.counters["x_bytes"] = Median(ourBytes) / Median(peerBytes);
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
