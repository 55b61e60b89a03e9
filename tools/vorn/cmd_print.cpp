// vorn print [--printer NAME] [--scene FILE] [--set KEY=VALUE]... [--clamp]
// [--out FILE]: prints the embedded two-page document, or the scene, through
// the printer's rendering library as the engine drives it, into a spooler
// job whose output is the file, and says what it printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checked_file.h"
#include "data/settings_layout.h"
#include "demo_document.h"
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

// The job's file must open for writing before the driver writes into it: a
// folder, a missing folder or a file the user may not write is named with
// the system's reason instead of ending in the driver. A file is emptied,
// as the job replaces it. After a failed print, `probe` asks it to take a
// byte, which names a full device or disk.
bool OutputWritable(const std::filesystem::path &path, bool probe, std::string *why) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return *why = std::strerror(errno), false;
  struct stat facts {};
  bool ok = fstat(fd, &facts) == 0;
  if (ok && probe) ok = write(fd, "", 1) == 1;
  else if (ok && S_ISREG(facts.st_mode)) ok = ftruncate(fd, 0) == 0;
  if (!ok) *why = std::strerror(errno);
  close(fd);
  return ok;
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
  bool clamp = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = arg == "--printer" || arg == "--scene" || arg == "--set" || arg == "--out";
    if (valued && i + 1 >= argc) return Misuse("argument " + arg + " needs a value");
    if (arg == "--clamp") {
      clamp = true;
    } else if (arg == "--printer") {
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
  const std::string folder = sceneFile.empty() ? "" : std::filesystem::path(sceneFile).parent_path().string();
  if (sceneFile.empty()) images.held = DemoPictures();
  if (!SceneImagesLoad(scene, folder, &images, &error)) return Fail(SceneErrorText(sceneName, error));

  HANDLE printer = nullptr;
  std::string failed;
  DriverContext *context = VornOpenContext(printerName.c_str(), &printer, &failed);
  if (!context) return Fail(failed);
  // The scene's own settings first, each named by its line; the command
  // line's after them.
  for (const SceneSetting &s : scene.settings) {
    if (VornApplySettings(context, {s.key + "=" + s.value}, &failed, clamp)) continue;
    VornCloseContext(context, printer);
    return Fail(SceneErrorText(sceneName, {s.line, failed}));
  }
  if (!VornApplySettings(context, sets, &failed, clamp)) {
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
      if (!VornApplySettings(context, changes, &failed, clamp)) {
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
  if (std::string why; !OutputWritable(outPath, false, &why)) {
    ClosePrinter(printer);
    return Fail("--out " + out + ": " + why);
  }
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
  if (std::string why; !ok && !OutputWritable(outPath, true, &why)) return Fail("--out " + out + ": " + why);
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
