// vorn device [--printer NAME] [--set KEY=VALUE]... [--clamp]: builds the
// job's devmode through the settings library (the settings of vorn options,
// each VALUE one the model allows, or with --clamp its nearest), then loads
// the printer's rendering library as the engine does, enables a device and
// its surface for the devmode, and prints what the driver reported and the
// calls made.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "demo_printer.h"
#include "plat/driver_host.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "vorn_command.h"
#include "vorn_context.h"

namespace {

// Returns 1, so a caller can report and leave in one statement. Misuse returns 2 instead, which
// lets a script tell a failed run from a bad command line.
int Fail(const std::string &message) {
  std::fprintf(stderr, "vorn device: %s\n", message.c_str());
  return 1;
}

// A command line the command cannot take.
int Misuse(const std::string &message) {
  std::fprintf(stderr, "vorn device: %s (see vorn device --help)\n", message.c_str());
  return 2;
}

// UTF-16 to UTF-8 (the font's face name is not ASCII).
std::string Utf8(const char16_t *text, size_t capacity) {
  std::string out;
  // Stops at the capacity as well as at a zero, because a name that fills its whole array has no
  // terminator to stop at.
  for (size_t i = 0; i < capacity && text[i]; ++i) {
    const char32_t c = text[i];
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      // Two bytes cover 0x80 to 0x7FF: the upper five bits go behind 0xC0 and the lower six behind
      // 0x80. U+00E9 becomes C3 A9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits of the unit. U+FF2D becomes EF BC AD.
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The device kind is tested first, so the banding flag only counts for a surface that is not a
// device surface.
const char *SurfaceKind(const plat::EngSurfaceFacts &facts) {
  return facts.kind == STYPE_DEVICE ? "device" : facts.banding ? "banding bitmap" : "bitmap";
}

// Any format other than these two gives 0, which the report then shows as 0 bits per pixel.
int Depth(ULONG format) { return format == BMF_1BPP ? 1 : format == BMF_24BPP ? 24 : 0; }

// Expects a report whose device was enabled, which the caller checks first. A device can be
// enabled without getting a surface, so the surface facts have their own guard inside.
void PrintReport(const plat::DriverHost &host, const plat::DriverDeviceReport &r) {
  const GDIINFO &g = r.gdi;
  const DEVINFO &d = r.dev;
  std::printf("driver          %s (version 0x%X, %u entries)\n", VornAscii(host.driverPath.c_str()).c_str(),
              unsigned(host.table.iDriverVersion), unsigned(host.table.c));
  std::printf("resolution      %u x %u dpi\n", unsigned(g.ulLogPixelsX), unsigned(g.ulLogPixelsY));
  std::printf("printable area  %u x %u dots\n", unsigned(g.ulHorzRes), unsigned(g.ulVertRes));
  std::printf("paper           %ld x %ld dots\n", long(g.szlPhysSize.cx), long(g.szlPhysSize.cy));
  std::printf("offsets         %ld, %ld dots\n", long(g.ptlPhysOffset.x), long(g.ptlPhysOffset.y));
  std::printf("colour          %u bits per pixel, %u planes\n", unsigned(g.cBitsPixel), unsigned(g.cPlanes));
  std::printf("halftone        pattern %u, output format %u\n", unsigned(g.ulHTPatternSize),
              unsigned(g.ulHTOutputFormat));
  if (r.surfaceMade) {
    std::printf("surface         %s, %d bits per pixel, %ld x %ld\n", SurfaceKind(r.surface), Depth(r.surface.format),
                long(r.surface.size.cx), long(r.surface.size.cy));
    std::printf("hooks           0x%X\n", unsigned(r.surface.hooks));
  } else {
    std::printf("surface         none\n");
  }
  std::printf("capabilities    0x%X\n", unsigned(d.flGraphicsCaps));
  std::printf("dither          format %u, cell %u x %u\n", unsigned(d.iDitherFormat), unsigned(d.cxDither),
              unsigned(d.cyDither));
  std::printf("palette         %s, %u colours\n", r.palette.mode == PAL_INDEXED ? "indexed" : "BGR",
              unsigned(r.palette.count));
  // An empty face name is taken as no default font. The character set is printed either way.
  if (d.lfDefaultFont.lfFaceName[0]) {
    std::printf("default font    %s, height %ld, charset %u\n",
                Utf8(d.lfDefaultFont.lfFaceName, LF_FACESIZE).c_str(), long(d.lfDefaultFont.lfHeight),
                unsigned(d.lfDefaultFont.lfCharSet));
  } else {
    std::printf("default font    none, charset %u\n", unsigned(d.lfDefaultFont.lfCharSet));
  }
}

}  // namespace

// Works in two stages. The settings stage opens a context, applies the --set values and copies out
// the finished devmode. The driver stage then needs only that copy and the printer handle. Exits
// with 2 for a bad command line, 1 for a failure and 0 when the run succeeded.
int VornCmdDevice(int argc, char **argv) {
  std::string printerName = VornAscii(kVornDemoPrinter);
  std::vector<std::string> sets;
  bool clamp = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tested ahead of the branches, so each argv[++i] below stays inside the array.
    if ((arg == "--printer" || arg == "--set") && i + 1 >= argc) return Misuse("argument " + arg + " needs a value");
    if (arg == "--clamp") {
      clamp = true;
    } else if (arg == "--printer") {
      printerName = argv[++i];
    } else if (arg == "--set") {
      // Only collected here and applied after the whole line is read, so --printer and --clamp
      // work wherever they stand. Repeated --set values keep their order, while a repeated
      // --printer replaces the earlier name.
      sets.emplace_back(argv[++i]);
    } else {
      return Misuse("unknown argument '" + arg + "'");
    }
  }
  HANDLE printer = nullptr;
  std::string error;
  DriverContext *context = VornOpenContext(printerName.c_str(), &printer, &error);
  if (!context) return Fail(error);
  std::string failed;
  if (!VornApplySettings(context, sets, &failed, clamp)) {
    // From here on the printer handle is open too, so it is passed along with the context on this
    // early exit.
    VornCloseContext(context, printer);
    return Fail(failed);
  }
  // Copies the whole block, public and private parts together, before the context that holds it is
  // closed.
  const std::vector<BYTE> devmode(context->settings, context->settings + kDmTotalSize);
  // Null in place of the printer leaves the handle open: the driver host opens with it next, and
  // ClosePrinter ends it further down.
  VornCloseContext(context, nullptr);

  plat::DriverHost host;
  plat::DriverDeviceReport report;
  bool ok = plat::DriverHostOpen(printer, &host);
  if (ok) ok = plat::DriverHostRunDevice(&host, reinterpret_cast<const DEVMODEW *>(devmode.data()), &report);
  std::printf("printer         %s\n", printerName.c_str());
  // Depends on the device and not on ok, so a run that enabled a device but made no surface still
  // prints what the driver reported.
  if (report.enabled) PrintReport(host, report);
  plat::DriverHostClose(&host);
  ClosePrinter(printer);
  std::printf("calls\n");
  // Read after the host is closed, so anything logged up to and including the close is listed,
  // also when the run failed. The call list therefore comes before the error message is issued.
  for (const std::string &line : host.log) std::printf("  %s\n", line.c_str());
  // The enabled flag tells how far the run came: without it there was no device, with it the step
  // after the device is the one named.
  if (!ok) return Fail(report.enabled ? "the driver made no surface" : "the driver made no device");
  return 0;
}
