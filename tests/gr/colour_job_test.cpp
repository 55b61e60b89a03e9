// Colour through the whole driver: an application's devmode asks for colour
// (dmColor 2). The colour machine keeps the request through the merge and
// prints the job in colour; the shipped monochrome machine turns it into
// its one choice and prints exactly what it prints for monochrome.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/settings_layout.h"
#include "gr_pdev.h"
#include "job_decoder.h"
#include "model_printer.h"
#include "page_print.h"
#include "plat/driver_print.h"
#include "plat/engine_bitmap.h"
#include "plat/engine_vector.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kItemColor = 15;
// The picture's one colour, blue, green, red in memory: no grey.
constexpr BYTE kPicture[3] = {40, 160, 220};
// The petal's colour as the engine hands it (red in the low byte).
constexpr ULONG kPetal = 0x3050E0;

using StretchFn = BOOL (*)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, COLORADJUSTMENT *, POINTL *,
                           RECTL *, RECTL *, POINTL *, ULONG);
using FillPathFn = BOOL (*)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG);

struct Drawing {
  plat::DriverHost *host = nullptr;
  DWORD colour = 0, machineColour = 0;  // what the device read from its devmode
  WORD resolution = 0;
  int failures = 0;
};

// Where the two shapes lie, in device dots: they fit an A6 page at 300 dpi.
constexpr LONG kPetalCentre = 400, kPetalRadius = 300;
constexpr LONG kPictureLeft = 800, kPictureTop = 100, kPictureSide = 384;

// A filled petal and a 24-bit picture of one colour.
void DrawPetalAndPicture(void *context, SURFOBJ *surface, POINTL, int) {
  auto *d = static_cast<Drawing *>(context);
  const auto *device = static_cast<const GrPdev *>(surface->dhpdev);
  d->colour = device->Color;
  d->machineColour = device->MachineTypeColor;
  d->resolution = device->Resolution;
  POINTL zero{0, 0};

  plat::EngBrushSpec spec;
  spec.solidColor = kPetal;
  spec.target = surface;
  spec.realize = reinterpret_cast<plat::DrvRealizeBrushFn>(plat::DriverHostEntry(d->host, 12));
  BRUSHOBJ *brush = plat::EngBrushCreate(spec);
  const LONG c = kPetalCentre * 16, r = kPetalRadius * 16;
  POINTFIX petal[] = {{c - r, c}, {c, c - r}, {c + r, c}, {c, c + r}};
  PATHDATA batch{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, ULONG(std::size(petal)), petal};
  PATHOBJ *path = plat::EngPathFromBatches(&batch, 1);
  // On a banding surface the driver hands the fill back and the engine
  // draws it into the band.
  auto fill = reinterpret_cast<FillPathFn>(plat::DriverHostEntry(d->host, 15));
  if (!path || !brush ||
      (!fill(surface, path, nullptr, brush, &zero, 0x0D0D, FP_ALTERNATEMODE) &&
       !EngFillPath(surface, path, nullptr, brush, &zero, 0x0D0D, FP_ALTERNATEMODE)))
    d->failures += 1;
  if (path) EngDeletePath(path);
  if (brush) plat::EngBrushDelete(brush);

  const LONG side = kPictureSide;
  HSURF bitmap = EngCreateBitmap({side, side}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ *source = bitmap ? EngLockSurface(bitmap) : nullptr;
  if (source == nullptr) {
    d->failures += 1;
  } else {
    auto *bits = static_cast<BYTE *>(source->pvBits);
    for (LONG y = 0; y < side; ++y)
      for (LONG x = 0; x < side; ++x) std::memcpy(bits + y * source->lDelta + x * 3, kPicture, 3);
    RECTL target{kPictureLeft, kPictureTop, kPictureLeft + side, kPictureTop + side};
    // At its own size: the image goes out as drawn, or as grey where the
    // device does not print in colour (on a band, the engine draws it).
    RECTL whole{0, 0, side, side};
    auto stretch = reinterpret_cast<StretchFn>(plat::DriverHostEntry(d->host, 20));
    if (!stretch(surface, source, nullptr, nullptr, nullptr, nullptr, &zero, &target, &whole, nullptr, COLORONCOLOR))
      d->failures += 1;
    EngUnlockSurface(source);
  }
  if (bitmap) EngDeleteSurface(bitmap);
}

struct Printed {
  DWORD colour = 0, machineColour = 0;
  std::vector<uint8_t> bytes;
  std::string listing;
  std::vector<uint8_t> imageFlags;  // byte 2 of each image record
  WORD resolution = 0;
  uint32_t petal = 0, picture = 0;  // page pixels at the shapes' centres
  bool everyPixelGrey = false;      // of the printed page
};

bool Grey(uint32_t rgb) { return (rgb >> 16 & 0xFF) == (rgb >> 8 & 0xFF) && (rgb >> 8 & 0xFF) == (rgb & 0xFF); }

class ColourJobTest : public vorntest::PrinterTest {
 protected:
  void Components() {
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vorngr.dll"));
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll"));
  }

  // The printer's default devmode with the application's colour request;
  // for banding, the pages go out as bitmaps of a small page at 300 dpi
  // with the one-bit colour process.
  std::vector<BYTE> Devmode(HANDLE printer, short color, bool banding = false) {
    DriverContext *context = MakeContext(printer);
    std::vector<BYTE> devmode;
    if (context == nullptr) return devmode;
    if (banding) {
      const std::pair<WORD, DWORD> items[] = {{174, 1}, {175, 1}, {8, 70}, {14, 300}, {17, 300}};
      for (const auto &[item, value] : items) ItemSetValue(context, item, value);
    }
    devmode.assign(context->settings, context->settings + kDmTotalSize);
    auto *dm = reinterpret_cast<DEVMODEW *>(devmode.data());
    dm->dmColor = color;
    dm->dmFields |= DM_COLOR;
    return devmode;
  }

  // The value the settings keep once the devmode is merged into a context.
  DWORD MergedColour(HANDLE printer, const std::vector<BYTE> &devmode) {
    DriverContext *context = MakeContext(printer);
    if (context == nullptr || DmMerge(context, devmode.data(), MERGE_DO) != 1) return 0;
    return DWORD(ItemGetValue(context, kItemColor));
  }

  Printed Print(HANDLE printer, const char16_t *name, const std::vector<BYTE> &devmode) {
    Printed out;
    plat::JobSpec spec;
    spec.document = u"Petal";
    spec.outputFile = Root() + "/out/petal.vjs";
    plat::DriverPrintJob job;
    EXPECT_EQ(plat::SpoolerAddJob(name, spec, &job.jobId), DWORD(ERROR_SUCCESS));
    job.document = spec.document;
    job.pages = 1;
    plat::DriverHost host;
    EXPECT_TRUE(plat::DriverHostOpen(printer, &host));
    Drawing drawing;
    drawing.host = &host;
    job.draw = DrawPetalAndPicture;
    job.drawContext = &drawing;
    plat::DriverPrintReport report;
    EXPECT_TRUE(plat::DriverHostPrint(&host, reinterpret_cast<const DEVMODEW *>(devmode.data()), job, &report));
    plat::DriverHostClose(&host);
    EXPECT_EQ(drawing.failures, 0);
    out.colour = drawing.colour;
    out.machineColour = drawing.machineColour;
    out.resolution = drawing.resolution;
    std::ifstream in(plat::SpoolerJobOutputPath(printer, job.jobId), std::ios::binary);
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const JobDecodeResult decoded = JobDecodeRecords(
        out.bytes.data(), out.bytes.size(),
        [](void *c, const uint8_t *record, uint64_t) {
          if (record[0] == 0x20) static_cast<Printed *>(c)->imageFlags.push_back(record[2]);
        },
        &out, [](void *c, const std::string &line) { *static_cast<std::string *>(c) += line + "\n"; },
        &out.listing);
    EXPECT_TRUE(decoded.valid) << decoded.reason;
    // The printer's page, at 75 dpi.
    PagePrintOptions options;
    options.dpi = 75;
    const PagePrintResult pages = PagePrint(
        out.bytes.data(), out.bytes.size(), options,
        [](void *c, const PageRaster &page, std::string *) {
          auto *p = static_cast<Printed *>(c);
          const LONG step = p->resolution ? p->resolution / 75 : 8;
          p->petal = PageRasterPixel(page, kPetalCentre / step, kPetalCentre / step);
          const LONG middle = kPictureSide / 2;
          p->picture = PageRasterPixel(page, (kPictureLeft + middle) / step, (kPictureTop + middle) / step);
          p->everyPixelGrey = true;
          for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) p->everyPixelGrey &= Grey(PageRasterPixel(page, x, y));
          return true;
        },
        &out);
    EXPECT_EQ(pages.written, 1);
    return out;
  }
};

TEST_F(ColourJobTest, TheColourMachinePrintsAColourRequestInColour) {
  Components();
  HANDLE printer = vorntest::OpenColourModelPrinter(u"Colour");
  ASSERT_NE(printer, nullptr);
  constexpr uint32_t kPictureRgb = 0xDCA028;
  struct Case {
    bool banding;
    short asked;
    DWORD kept;
    const char *pjl;
    uint8_t imageFlags;  // of every image record, without its source bits
    bool greyPicture, greyPetal;
  } cases[] = {
      // Vectors: the picture goes out as 8-bit grey without palette, or as
      // its 24 bits; the petal keeps its colour in the records, which a
      // monochrome job prints as grey.
      {false, 1, 1, "@PJL SET COLORSELECT = MONO", 0x20 | 0x10 | 2, true, true},
      {false, 2, 2, "@PJL SET COLORSELECT = COLOR", 0x20 | 4, false, false},
      // Bands: one-bit bitmaps without palette, or 24-bit ones.
      {true, 1, 1, "@PJL SET COLORSELECT = MONO", 0x20 | 0, true, true},
      {true, 2, 2, "@PJL SET COLORSELECT = COLOR", 0x20 | 4, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.banding ? "bands, " : "vectors, ") + "dmColor " + std::to_string(c.asked));
    const std::vector<BYTE> devmode = Devmode(printer, c.asked, c.banding);
    ASSERT_FALSE(devmode.empty());
    EXPECT_EQ(MergedColour(printer, devmode), c.kept);
    const Printed job = Print(printer, u"Colour", devmode);
    EXPECT_EQ(job.colour, c.kept);
    EXPECT_EQ(job.machineColour, 1u);
    EXPECT_EQ(job.resolution, c.banding ? 300 : 600);
    EXPECT_NE(job.listing.find(c.pjl), std::string::npos) << job.listing;
    ASSERT_FALSE(job.imageFlags.empty()) << job.listing;
    for (uint8_t flags : job.imageFlags) EXPECT_EQ(flags & 0x3F, c.imageFlags) << job.listing;
    EXPECT_EQ(Grey(job.picture), c.greyPicture) << std::hex << job.picture;
    if (!c.greyPicture) EXPECT_EQ(job.picture, kPictureRgb) << std::hex << job.picture;
    EXPECT_EQ(Grey(job.petal), c.greyPetal) << std::hex << job.petal;
    EXPECT_EQ(job.everyPixelGrey, c.kept == 1) << "a monochrome job prints grey, a colour job colour";
  }
}

TEST_F(ColourJobTest, TheMonochromeMachineTurnsAColourRequestIntoItsOwnChoice) {
  Components();
  HANDLE printer = InstallPrinter(u"Mono");
  ASSERT_NE(printer, nullptr);
  // One time stamp for both jobs' headers.
  SYSTEMTIME noon{};
  noon.wYear = 2026, noon.wMonth = 5, noon.wDay = 4, noon.wHour = 12;
  plat::MachineSetLocalTime(noon);
  std::vector<Printed> jobs;
  for (short asked : {1, 2}) {
    SCOPED_TRACE(asked);
    const std::vector<BYTE> devmode = Devmode(printer, asked);
    ASSERT_FALSE(devmode.empty());
    EXPECT_EQ(MergedColour(printer, devmode), 1u);
    jobs.push_back(Print(printer, u"Mono", devmode));
    EXPECT_EQ(jobs.back().colour, 1u);
    EXPECT_EQ(jobs.back().machineColour, 0u);
    EXPECT_NE(jobs.back().listing.find("@PJL SET COLORSELECT = MONO"), std::string::npos) << jobs.back().listing;
    EXPECT_TRUE(Grey(jobs.back().picture)) << std::hex << jobs.back().picture;
    EXPECT_TRUE(jobs.back().everyPixelGrey);
  }
  plat::MachineSetLocalTime(std::nullopt);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].bytes, jobs[1].bytes);
}

}  // namespace
