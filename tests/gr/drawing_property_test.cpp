// Random drawing through the engine's host: images of every format and
// size, mirrored targets, masks, clips, brushes, fills, paths and text, with heap
// and bitmap failures injected on the way. Whatever the calls answer, the
// job must decode as valid and hold every page it printed.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gr_pdev.h"
#include "job_decoder.h"
#include "plat/driver_print.h"
#include "plat/engine_bitmap.h"
#include "plat/engine_text.h"
#include "plat/engine_vector.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// The drawing loop picks an entry with rng() % 6, so that number must change along with this
// table.
constexpr ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
// In a ROP4 the low byte applies where the mask is 1 and the high byte where it is 0. Thus 0xAACC
// copies the source through the mask and leaves the rest, 0xCCAA does the opposite, and entries
// with two equal bytes give the same result with or without a mask.
constexpr ROP4 kRops[] = {0xCCCC, 0xCCAA, 0xAACC, 0x0000, 0xFFFF, 0xF0F0, 0x5A5A, 0x6666, 0x8888, 0xEEEE};

using StretchFn = BOOL (*)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, COLORADJUSTMENT *, POINTL *,
                           RECTL *, RECTL *, POINTL *, ULONG);
using StretchRopFn = BOOL (*)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, COLORADJUSTMENT *, POINTL *,
                              RECTL *, RECTL *, POINTL *, ULONG, BRUSHOBJ *, ROP4);
using BitBltFn = BOOL (*)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *, POINTL *,
                          BRUSHOBJ *, POINTL *, ROP4);
using CopyBitsFn = BOOL (*)(SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *);
using FillPathFn = BOOL (*)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG);
using TextOutFn = BOOL (*)(SURFOBJ *, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *, BRUSHOBJ *,
                           POINTL *, MIX);

// A random string in a random font, in every text mode the device and the
// font can choose: device text, outlines, kept and sent glyph bitmaps.
void DrawRandomText(std::mt19937 &rng, TextOutFn textOut, SURFOBJ *surface, CLIPOBJ *clip, BRUSHOBJ *brush,
                    RECTL target) {
  static const char16_t *const kNames[] = {u"Serif", u"EUDC", u"x.tmp", u"12345", u"a___b", u"\u660E\u671D"};
  auto *device = static_cast<GrPdev *>(surface->dhpdev);
  // These modes are set on the device itself and stay in force after the call, until the next
  // random text sets them again.
  device->TextAsBitmap = rng() % 2;
  device->OutlineSpecialText = rng() % 3 == 0;
  plat::EngFaceSpec face;
  face.family = kNames[rng() % std::size(kNames)];
  face.face = kNames[rng() % std::size(kNames)];
  face.fsType = USHORT(rng() % 16);
  // The scale s runs from 0.001 to 0.3. With c at 1 the matrix is {s*n, 0, 0, s}, upright, or
  // mirrored from left to right when n is -1. With c at 0 it is {0, -s, s, 0}, a quarter turn, on
  // which n has no effect.
  const float s = float(1 + rng() % 300) / 1000, c = rng() % 4 ? 1.0f : 0.0f, n = rng() % 6 ? 1.0f : -1.0f;
  const XFORML m{s * c * n, -s * (1 - c), s * (1 - c), s * c, 0, 0};
  FONTOBJ *font = plat::EngFontCreate(face, m, rng() % 2 ? FO_SIM_BOLD : 0, 1 + rng() % 4);
  plat::EngStringSpec spec;
  // The text has 1 to 12 characters. About four in five are printable ASCII, 0x20 to 0x7E, and the
  // rest come from the private use area, 0xE000 to 0xE008.
  for (size_t i = 1 + rng() % 12; i > 0; --i) spec.text += char16_t(rng() % 5 ? 0x20 + rng() % 0x5F : 0xE000 + rng() % 9);
  spec.origin = {target.left, target.top};
  spec.accel = FLONG(rng() % 2 ? SO_HORIZONTAL : rng() % 2 ? SO_VERTICAL : 0) |
               (rng() % 4 ? 0 : SO_FLAG_DEFAULT_PLACEMENT | (rng() % 2 ? SO_REVERSED : 0)) |
               (rng() % 5 ? 0 : SO_GLYPHINDEX_TEXTOUT);
  spec.charInc = rng() % 3 ? 0 : rng() % 70000;
  spec.withPositions = rng() % 2;
  spec.batch = ULONG(rng() % 4);
  // The random test is part of the loop condition and runs anew for each position, so the list
  // mostly ends up empty or shorter than the text, whether withPositions is on or not.
  for (size_t i = 0; rng() % 3 == 0 && i < spec.text.size(); ++i)
    spec.positions.push_back({LONG(target.left + rng() % 40000), LONG(target.top + rng() % 3)});
  STROBJ *string = plat::EngStringCreate(font, spec);
  // The engine ends a list of extra rectangles with an empty one, so the second entry is the
  // terminator.
  RECTL extra[] = {target, {0, 0, 0, 0}};
  RECTL opaque = target;
  // The text is drawn only when there is a brush for it. The mix 0x0D0D is R2_COPYPEN for both
  // foreground and background.
  if (string && brush) textOut(surface, string, font, clip, rng() % 2 ? extra : nullptr, rng() % 2 ? &opaque : nullptr,
                               brush, rng() % 2 ? brush : nullptr, nullptr, 0x0D0D);
  plat::EngStringDelete(string);
  plat::EngFontDelete(font);
}

// A random engine bitmap with its bits, freed with the call.
struct Bitmap {
  // Both members stay null when creation fails, which the injected bitmap failures can cause. The
  // drawing calls then get a null source or mask as it is.
  HSURF handle = nullptr;
  SURFOBJ *so = nullptr;
  Bitmap(std::mt19937 &rng, ULONG format, LONG w, LONG h) {
    handle = EngCreateBitmap({w, h}, 0, format, rng() % 2 ? BMF_TOPDOWN : 0, nullptr);
    so = handle ? EngLockSurface(handle) : nullptr;
    if (so == nullptr) return;
    auto *bits = static_cast<BYTE *>(so->pvBits);
    for (ULONG i = 0; i < so->cjBits; ++i) bits[i] = BYTE(rng());
  }
  ~Bitmap() {
    // The lock is released before the surface it belongs to is deleted.
    if (so) EngUnlockSurface(so);
    if (handle) EngDeleteSurface(handle);
  }
};

// One player serves a whole job, and its generator runs on from call to call. A seed therefore
// repeats the same job, while each page, and each replay of a page for a band, draws something
// new.
struct Player {
  plat::DriverHost *host;
  std::mt19937 rng;
  int calls = 0;
  template <typename Fn>
  Fn Entry(ULONG index) {
    // The driver's table is searched by function index. The drawing calls use the result
    // unchecked, so each index they ask for must be one that the driver provides.
    for (ULONG i = 0; i < host->table.c; ++i)
      if (host->table.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(host->table.pdrvfn[i].pfn);
    return nullptr;
  }
  // The result runs from -100 to span + 99, so shapes also start or end outside the surface. For a
  // span of 24 that is -100 to 123.
  LONG Coord(LONG span) { return LONG(rng() % ULONG(span + 200)) - 100; }
  // The corners are independent and unsorted: right may lie left of left, which gives the mirrored
  // and empty rectangles that the calls have to cope with.
  RECTL Rect(const SURFOBJ *s) {
    return {Coord(s->sizlBitmap.cx), Coord(s->sizlBitmap.cy), Coord(s->sizlBitmap.cx), Coord(s->sizlBitmap.cy)};
  }
};

void DrawRandomly(void *context, SURFOBJ *surface, POINTL, int) {
  auto *p = static_cast<Player *>(context);
  std::mt19937 &rng = p->rng;
  auto *device = static_cast<GrPdev *>(surface->dhpdev);
  // Heap and bitmap failures are each armed in about a third of the calls, independently, so a
  // page may meet one, both or neither. They are armed once, ahead of all eight rounds, so a
  // failure can land in any of them.
  if (rng() % 3 == 0) GrHeapFailAfter(device->Heap, LONG(rng() % 20), LONG(1 + rng() % 3));
  if (rng() % 3 == 0) plat::EngFailBitmapsAfter(long(rng() % 4), long(1 + rng() % 2));
  ULONG grey[256], colours[256];
  // The grey table maps an index to equal components, 128 to 0x808080 for example. The other table
  // holds random colours, so palette images come with and without colour.
  for (ULONG i = 0; i < 256; ++i) grey[i] = i * 0x010101, colours[i] = rng() & 0xFFFFFF;
  const RECTL page{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy};
  for (int call = 0; call < 8; ++call, ++p->calls) {
    const ULONG format = kFormats[rng() % 6];
    // Most sides are at most 24 pixels, where row padding and partial bytes matter most. About one
    // in six may reach 160 wide or 120 high.
    const LONG w = LONG(1 + rng() % (rng() % 6 ? 24 : 160)), h = LONG(1 + rng() % (rng() % 6 ? 24 : 120));
    // The mask has the size of the source, so one source rectangle fits both.
    Bitmap source(rng, format, w, h), mask(rng, BMF_1BPP, w, h);
    const int bits = plat::EngFormatBits(format);
    // Formats up to 8 bits get one entry for each pixel value: 2, 16 or 256. Deeper ones get 0,
    // and then no translation is passed at all.
    const ULONG entries = bits <= 8 ? 1u << bits : 0;
    XLATEOBJ xlate{1, XO_TABLE | (rng() % 4 ? 0 : XO_HOST_ICM), 0, 0, entries, rng() % 2 ? grey : colours};
    XLATEOBJ *x = entries && rng() % 3 ? &xlate : nullptr;
    CLIPOBJ *clip = nullptr;
    switch (rng() % 4) {
      case 1: clip = plat::EngClipRect(p->Rect(surface), rng() % 3); break;
      case 2: {
        RECTL rects[3] = {p->Rect(surface), p->Rect(surface), p->Rect(surface)};
        for (RECTL &r : rects) {
          // The corners are sorted and then pushed out by one, so none of the three rectangles is
          // empty. A left of 30 and a right of 10 become 10 to 31. The single clip rectangle in
          // case 1 is passed on unsorted.
          if (r.right < r.left) std::swap(r.left, r.right);
          if (r.bottom < r.top) std::swap(r.top, r.bottom);
          r.right += 1, r.bottom += 1;
        }
        clip = plat::EngClipRects(rects, 3, rng() % 3);
        break;
      }
      default: break;
    }
    plat::EngBrushSpec spec;
    // The value 0xFFFFFFFF marks a brush without a solid colour. The driver then has to realize
    // its pattern, which is why the hatch, the target and the driver's own DrvRealizeBrush go into
    // the spec.
    spec.solidColor = rng() % 2 ? rng() & 0xFFFFFF : 0xFFFFFFFF;
    spec.hatch = rng() % 6;
    spec.target = surface;
    spec.realize = p->Entry<plat::DrvRealizeBrushFn>(12);
    BRUSHOBJ *brush = rng() % 2 ? plat::EngBrushCreate(spec) : nullptr;
    // The source rectangle may reach outside the bitmap, and half the time it is replaced by the
    // whole bitmap on the next line.
    RECTL target = p->Rect(surface), from = {p->Coord(w), p->Coord(h), p->Coord(w), p->Coord(h)};
    if (rng() % 2) from = {0, 0, w, h};
    // Both sides are at least 1, so the remainders are defined and the point always lies inside
    // the source.
    POINTL point{LONG(rng() % ULONG(w)), LONG(rng() % ULONG(h))}, zero{0, 0};
    SURFOBJ *m = rng() % 3 == 0 ? mask.so : nullptr;
    const ROP4 rop4 = rng() % 5 ? kRops[rng() % std::size(kRops)] : ROP4(rng() & 0xFFFF);
    // The values 0 to 3 and 5 have cases of their own, so default stands for 4, the path fill.
    switch (rng() % 6) {
      case 5: DrawRandomText(rng, p->Entry<TextOutFn>(23), surface, clip, brush, target); break;
      case 0:
        p->Entry<StretchFn>(20)(surface, source.so, m, clip, x, nullptr, &zero, &target, &from, &zero, COLORONCOLOR);
        break;
      case 1:
        p->Entry<StretchRopFn>(69)(surface, source.so, m, clip, x, nullptr, &zero, &target, &from, &zero,
                                   COLORONCOLOR, brush, rop4);
        break;
      case 2:
        // One call in four has no source, although the raster operation, picked separately, may
        // still ask for one.
        p->Entry<BitBltFn>(18)(surface, rng() % 4 ? source.so : nullptr, m, clip, x, &target, &point, &zero, brush,
                               &zero, rop4);
        break;
      case 3: p->Entry<CopyBitsFn>(19)(surface, source.so, clip, x, &target, &point); break;
      default: {
        std::vector<POINTFIX> points(1 + rng() % 9);
        // Path points are 28.4 fixed-point numbers, so a whole pixel is 16 units. One point is
        // enough for a batch, so paths without any area occur as well.
        for (POINTFIX &pt : points) pt = {FIX(p->Coord(page.right) * 16), FIX(p->Coord(page.bottom) * 16)};
        PATHDATA batch{PD_BEGINSUBPATH | PD_ENDSUBPATH | (rng() % 2 ? PD_CLOSEFIGURE : 0), ULONG(points.size()),
                       points.data()};
        PATHOBJ *path = plat::EngPathFromBatches(&batch, 1);
        if (path && brush) p->Entry<FillPathFn>(15)(surface, path, clip, brush, &zero, 0x0D0D, FP_ALTERNATEMODE);
        if (path) EngDeletePath(path);
        break;
      }
    }
    if (brush) plat::EngBrushDelete(brush);
    if (clip) plat::EngClipDelete(clip);
  }
  // Failures that haven't struck yet are called off here, so they hit the drawing calls and not
  // what the host does with the page afterwards.
  GrHeapFailAfter(device->Heap, -1, 0);
  plat::EngFailBitmapsAfter(-1);
}

// The application changes its devmode before one page of the job: the
// other of the two print ways (vectors or bands), as a device reset.
struct ResetPlan {
  int page;
  const DEVMODEW *devmode;
};
// Null means that the page goes on with its devmode. The devmode is only pointed to, so it must
// live until the print is over.
const DEVMODEW *ResetBefore(void *context, int page) {
  const auto *plan = static_cast<const ResetPlan *>(context);
  return page == plan->page ? plan->devmode : nullptr;
}

class DrawingPropertyTest : public vorntest::PrinterTest {
 protected:
  // The job needs both components: the driver that the host opens and the output library that its
  // stream goes through.
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"Random Printer");
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vorngr.dll"));
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll"));
  }
  HANDLE printer_ = nullptr;
};

TEST_F(DrawingPropertyTest, EveryStreamDecodesWithEveryPage) {
  // The two devmodes differ only in item 174, the print way. Each job starts with one and is reset
  // to the other, so both are built before the first job runs.
  std::vector<BYTE> devmodes[2];
  for (int imagePrint = 0; imagePrint < 2; ++imagePrint) {
    DriverContext *context = MakeContext(printer_);
    ASSERT_NE(context, nullptr);
    ItemSetValue(context, 174, ULONG_PTR(imagePrint));
    devmodes[imagePrint].assign(context->settings, context->settings + 1236);
  }
  for (int imagePrint = 0; imagePrint < 2; ++imagePrint) {
    const std::vector<BYTE> &devmode = devmodes[imagePrint];
    // Banding replays each page once per band: fewer seeds.
    for (unsigned seed = 1; seed <= (imagePrint ? 1u : 3u); ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (imagePrint ? ", banding" : ""));
      plat::JobSpec spec;
      spec.document = u"Random";
      spec.outputFile = Root() + "/out/random" + std::to_string(imagePrint) + "_" + std::to_string(seed) + ".vjs";
      plat::DriverPrintJob job;
      ASSERT_EQ(plat::SpoolerAddJob(u"Random Printer", spec, &job.jobId), DWORD(ERROR_SUCCESS));
      job.document = spec.document;
      job.pages = 2;
      // Before the second page, or (seed 2) before the document.
      ResetPlan plan{int(seed % 2), reinterpret_cast<const DEVMODEW *>(devmodes[1 - imagePrint].data())};
      // Seeds 1 and 3 give page 1, the second page, and seed 2 gives page 0. Banding runs only
      // seed 1, so its reset comes before the second page.
      job.resetBefore = ResetBefore;
      job.resetContext = &plan;
      plat::DriverHost host;
      ASSERT_TRUE(plat::DriverHostOpen(printer_, &host));
      // The player and the plan are locals that the job holds by address, so they have to stay in
      // scope until DriverHostPrint returns.
      Player player{&host, std::mt19937(seed)};
      job.draw = DrawRandomly;
      job.drawContext = &player;
      plat::DriverPrintReport report;
      plat::DriverHostPrint(&host, reinterpret_cast<const DEVMODEW *>(devmode.data()), job, &report);
      // The result of the print isn't checked, since injected failures may spoil it. What counts
      // is the file, read once the host is closed.
      plat::DriverHostClose(&host);
      std::stringstream whole;  // read in one piece: a byte-wise read is slow in an unoptimised test
      whole << std::ifstream(plat::SpoolerJobOutputPath(printer_, job.jobId), std::ios::binary).rdbuf();
      const std::string bytes = whole.str();
      const JobDecodeResult decoded = JobDecode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
      EXPECT_TRUE(decoded.valid) << decoded.reason << " at " << decoded.errorOffset;
      // The decoded pages are compared with the host's report and not with the 2 requested, so a
      // page lost to an injected failure is accepted as long as file and report agree.
      EXPECT_EQ(decoded.pages, report.pagesPrinted);
      EXPECT_EQ(report.resets, 1);
      // A job that drew nothing would decode just as well, so this makes sure that the callback
      // really ran.
      EXPECT_GT(player.calls, 0);
    }
  }
}

}  // namespace
