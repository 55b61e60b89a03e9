// vorn print [--printer NAME] [--scene FILE] [--set KEY=VALUE]... [--out FILE]:
// prints the embedded two-page document, or the scene, through the
// printer's rendering library as the engine drives it, into a spooler job
// whose output is the file, and says what it printed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checked_file.h"
#include "data/settings_layout.h"
#include "demo_printer.h"
#include "plat/driver_print.h"
#include "plat/spooler.h"
#include "scene.h"
#include "scene_play.h"
#include "scene_text_play.h"
#include "scene_images.h"
#include "settings/driver_context.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// The demo document: shapes, pens, a hatch brush, a picture and a line of
// text on the first page, an empty second page.
constexpr char kDemoPicture[] = "vorn-demo-picture.ppm";
constexpr char kDemoScene[] =
    "# The demo document: two pages.\n"
    "document \"VORN demo document\"\n"
    "page\n"
    "color 30 90 200\n"
    "rect 72 72 200 120\n"
    "fill\n"
    "color 200 40 40\n"
    "moveto 320 72\n"
    "curveto 420 40 520 160 420 200\n"
    "curveto 360 220 300 160 320 72\n"
    "closepath\n"
    "fill winding\n"
    "color 0 0 0\n"
    "linewidth 3\n"
    "dash 12 6\n"
    "moveto 72 240\n"
    "lineto 520 240\n"
    "stroke\n"
    "dash\n"
    "color 20 140 60\n"
    "brush hatch 5\n"
    "rect 72 270 200 100\n"
    "fill\n"
    "brush solid\n"
    "color 240 180 20\n"
    "rect 320 270 200 100\n"
    "fillstroke\n"
    "image 72 400 288 192 vorn-demo-picture.ppm\n"
    "color 0 0 0\n"
    "font NimbusRoman-Regular 14\n"
    "text 72 640 \"The VORN demo document: shapes, pens, a hatch, a picture and this line.\"\n"
    "page\n";

// The demo's picture, written beside the job: a binary PPM of colour
// bands over a grey ramp.
bool WriteDemoPicture(const std::filesystem::path &file) {
  constexpr int kWidth = 96, kHeight = 64;
  std::string data = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char grey = static_cast<unsigned char>(x * 255 / (kWidth - 1));
      const int band = y / (kHeight / 4);
      const unsigned char pixel[3] = {band == 0 ? static_cast<unsigned char>(255) : grey,
                                      band == 1 ? static_cast<unsigned char>(255) : grey,
                                      band == 2 ? static_cast<unsigned char>(255) : grey};
      data.append(reinterpret_cast<const char *>(pixel), 3);
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  return bool(out);
}

int Fail(const std::string &message) {
  std::fprintf(stderr, "vorn print: %s\n", message.c_str());
  return 1;
}

// A command line the command cannot take.
int Misuse(const std::string &message) {
  std::fprintf(stderr, "vorn print: %s (see vorn print --help)\n", message.c_str());
  return 2;
}

std::u16string Utf16(const std::string &text) { return SceneUtf16(text); }

void ScenePlayerStarted(void *context, SURFOBJ *surface) {
  ScenePlayDocumentEscapes(static_cast<ScenePlayer *>(context), surface);
}

}  // namespace

int VornCmdPrint(int argc, char **argv) {
  std::string printerName = VornAscii(kVornDemoPrinter);
  std::string sceneFile, out = "job.vjs";
  std::vector<std::string> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = arg == "--printer" || arg == "--scene" || arg == "--set" || arg == "--out";
    if (valued && i + 1 >= argc) return Misuse("argument " + arg + " needs a value");
    if (arg == "--printer") {
      printerName = argv[++i];
    } else if (arg == "--scene") {
      sceneFile = argv[++i];
    } else if (arg == "--set") {
      sets.emplace_back(argv[++i]);
    } else if (arg == "--out") {
      out = argv[++i];
    } else {
      return Misuse("unknown argument '" + arg + "'");
    }
  }

  std::string text = kDemoScene;
  std::string unread;
  if (!sceneFile.empty() && !CheckedReadFile(sceneFile, &text, &unread)) return Fail("--scene " + unread);
  const std::string sceneName = sceneFile.empty() ? "demo" : sceneFile;
  Scene scene;
  SceneError error;
  if (!SceneParse(text, &scene, &error)) return Fail(SceneErrorText(sceneName, error));
  SceneImagePlayer images;
  std::string folder = sceneFile.empty() ? "" : std::filesystem::path(sceneFile).parent_path().string();
  if (sceneFile.empty()) {
    // The built-in document's picture lies beside the job it is printed to.
    std::error_code ec;
    const std::filesystem::path jobFolder = std::filesystem::absolute(out, ec).parent_path();
    std::filesystem::create_directories(jobFolder, ec);
    if (!WriteDemoPicture(jobFolder / kDemoPicture)) return Fail((jobFolder / kDemoPicture).string() + ": cannot be written");
    folder = jobFolder.string();
  }
  if (!SceneImagesLoad(scene, folder, &images, &error)) return Fail(SceneErrorText(sceneName, error));

  HANDLE printer = nullptr;
  std::string failed;
  DriverContext *context = VornOpenContext(printerName.c_str(), &printer, &failed);
  if (!context) return Fail(failed);
  // The scene's own settings first, each named by its line; the command
  // line's after them.
  for (const SceneSetting &s : scene.settings) {
    if (VornApplySettings(context, {s.key + "=" + s.value}, &failed)) continue;
    VornCloseContext(context, printer);
    return Fail(SceneErrorText(sceneName, {s.line, failed}));
  }
  if (!VornApplySettings(context, sets, &failed)) {
    VornCloseContext(context, printer);
    return Fail(failed);
  }
  const std::vector<BYTE> devmode(context->settings, context->settings + kDmTotalSize);
  // A page after resets prints on a device for the settings with every
  // reset so far applied; the resets before one page make one reset.
  ScenePlayer player;
  player.resetDevmodes.resize(scene.pages.size());
  for (size_t page = 0; page < scene.pages.size(); ++page) {
    for (const SceneReset &reset : scene.pages[page].resets) {
      std::vector<std::string> changes;
      for (const SceneSetting &s : reset.settings) changes.push_back(s.key + "=" + s.value);
      if (!VornApplySettings(context, changes, &failed)) {
        VornCloseContext(context, printer);
        return Fail(SceneErrorText(sceneName, {reset.line, failed}));
      }
    }
    if (!scene.pages[page].resets.empty())
      player.resetDevmodes[page].assign(context->settings, context->settings + kDmTotalSize);
  }
  VornCloseContext(context, nullptr);

  std::error_code ec;
  const std::filesystem::path outPath = std::filesystem::absolute(out, ec);
  if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path(), ec);
  plat::JobSpec spec;
  spec.document = Utf16(scene.document);
  spec.outputFile = outPath.string();
  plat::DriverPrintJob job;
  if (plat::SpoolerAddJob(VornWide(printerName.c_str()).c_str(), spec, &job.jobId) != ERROR_SUCCESS) {
    ClosePrinter(printer);
    return Fail("the spooler took no job for " + printerName);
  }
  job.document = spec.document;
  job.pages = int(scene.pages.size());

  plat::DriverHost host;
  plat::DriverPrintReport report;
  player.scene = &scene;
  player.folder = folder;
  player.host = &host;
  player.report = &report;
  images.host = &host;
  images.report = &report;
  player.drawImage = SceneImageDraw;
  player.imageContext = &images;
  job.draw = ScenePlayPage;
  job.started = ScenePlayerStarted;
  job.drawContext = &player;
  job.resetBefore = ScenePlayResetBefore;
  job.resetContext = &player;
  bool ok = plat::DriverHostOpen(printer, &host);
  if (ok) ok = plat::DriverHostPrint(&host, reinterpret_cast<const DEVMODEW *>(devmode.data()), job, &report);
  plat::DriverHostClose(&host);
  ScenePlayRelease(&player);  // the job's fonts
  ClosePrinter(printer);
  if (!ok || !images.refused.empty()) {
    for (const std::string &line : host.log) std::fprintf(stderr, "  %s\n", line.c_str());
    return Fail(ok ? "the driver refused " + images.refused : "the driver did not print the document");
  }
  if (!player.error.empty()) return Fail(SceneErrorText(sceneName, {player.errorLine, player.error}));
  const auto bytes = std::filesystem::file_size(outPath, ec);
  std::printf("printed %d pages of \"%s\" on \"%s\" -> %s (%llu bytes)\n", report.pagesPrinted,
              scene.document.c_str(), printerName.c_str(), out.c_str(),
              static_cast<unsigned long long>(ec ? 0 : bytes));
  if (report.resets) std::printf("device resets: %d\n", report.resets);
  if (player.calls)
    std::printf("%d drawing calls: %d drawn by the engine, %d failed\n", player.calls, player.handedBack,
                player.failed);
  if (!player.escapeAnswers.empty()) {
    std::printf("escapes answered:");
    for (ULONG answer : player.escapeAnswers) std::printf(" %ld", long(LONG(answer)));
    std::printf("\n");
  }
  return 0;
}
