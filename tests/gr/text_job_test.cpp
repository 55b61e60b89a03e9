// Text through the whole driver, as the engine prints a job: one font for
// the job, two strings a page; each page sends its font once and, in
// bitmap mode, downloads each glyph once and references it afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "gr_pdev.h"
#include "job_decoder.h"
#include "plat/driver_print.h"
#include "plat/engine_text.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "text_fixture.h"

namespace {

using TextOutFn = BOOL (*)(SURFOBJ *, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *, BRUSHOBJ *,
                           POINTL *, MIX);

// Reaches DrawTwoStrings through the print job's context pointer. Failed draws are counted here
// and checked once printing is over.
struct Job {
  plat::DriverHost *host;
  FONTOBJ *font;
  DWORD textAsBitmap;
  int failures = 0;
};

void DrawTwoStrings(void *context, SURFOBJ *surface, POINTL, int) {
  auto *job = static_cast<Job *>(context);
  // Set on every call, before the first string, because the text mode is read from the device that
  // the surface belongs to.
  static_cast<GrPdev *>(surface->dhpdev)->TextAsBitmap = job->textAsBitmap;
  // Entry 23 is the driver's text function, fetched from the loaded driver, so the call takes the
  // engine's route and not a direct link to DrvTextOut.
  auto textOut = reinterpret_cast<TextOutFn>(plat::DriverHostEntry(job->host, 23));
  plat::EngBrushSpec black;
  BRUSHOBJ *brush = plat::EngBrushCreate(black);
  for (const char16_t *text : {u"Hello", u"Hello world"}) {
    // Strings live for one draw, but the font is the job's. Glyphs can therefore be shared between
    // strings and pages only through the font.
    STROBJ *string = plat::EngStringCreate(job->font, {text, {300, 400}});
    if (!textOut(surface, string, job->font, nullptr, nullptr, nullptr, brush, nullptr, nullptr, 0x0D0D))
      job->failures += 1;
    plat::EngStringDelete(string);
  }
  plat::EngBrushDelete(brush);
}

// Records of each page by type.
struct PageCounts {
  std::vector<std::map<int, int>> pages;
};
// A 0x60 record opens a page and is counted on it. Records before the first one belong to no page
// and are dropped.
void Count(void *context, const uint8_t *record, uint64_t) {
  auto *c = static_cast<PageCounts *>(context);
  if (record[0] == 0x60) c->pages.emplace_back();
  if (!c->pages.empty()) c->pages.back()[record[0]] += 1;
}

class TextJobTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"Text Printer");
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vorngr.dll"));
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll"));
  }
  HANDLE printer_ = nullptr;
};

TEST_F(TextJobTest, EachPageSendsItsFontAndGlyphsOnce) {
  struct Case {
    DWORD textAsBitmap;
    // Counts are of records, not characters: the 16 characters of both strings come to two 0x55
    // records.
    std::map<int, int> perPage;  // record type: count on every page
  } cases[] = {
      {0, {{0x50, 1}, {0x52, 2}, {0x54, 0}, {0x55, 0}}},
      // "Hello world": the first string brings H e l o, the second the space, w, r, d.
      {1, {{0x56, 1}, {0x54, 8}, {0x55, 2}, {0x52, 0}}},
  };
  for (const Case &c : cases) {
    // A new font for each case starts its glyph count afresh, so the 8 expected at the end cannot
    // include the case before.
    FONTOBJ *font = plat::EngFontCreate({}, grtest::TextMatrix(100));
    plat::JobSpec spec;
    spec.document = u"Text";
    spec.outputFile = Root() + "/out/text" + std::to_string(c.textAsBitmap) + ".vjs";
    plat::DriverPrintJob job;
    // The spooler fills in the job id, which both the print call and the output path below depend
    // on.
    ASSERT_EQ(plat::SpoolerAddJob(u"Text Printer", spec, &job.jobId), DWORD(ERROR_SUCCESS));
    job.document = spec.document;
    job.pages = 2;
    plat::DriverHost host;
    ASSERT_TRUE(plat::DriverHostOpen(printer_, &host));
    Job drawing{&host, font, c.textAsBitmap};
    job.draw = DrawTwoStrings;
    job.drawContext = &drawing;
    plat::DriverPrintReport report;
    EXPECT_TRUE(plat::DriverHostPrint(&host, nullptr, job, &report));
    // The driver is closed before the output file is opened for reading.
    plat::DriverHostClose(&host);
    EXPECT_EQ(drawing.failures, 0);
    std::ifstream in(plat::SpoolerJobOutputPath(printer_, job.jobId), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PageCounts counts;
    const JobDecodeResult decoded = JobDecodeRecords(bytes.data(), bytes.size(), Count, &counts);
    EXPECT_TRUE(decoded.valid) << decoded.reason;
    ASSERT_EQ(counts.pages.size(), 2u);
    // The pages are not const because operator[] adds a missing type with count 0. That is how the
    // rows expecting 0 pass when no such record was sent.
    for (auto &page : counts.pages)
      for (const auto &[type, n] : c.perPage) EXPECT_EQ(page[type], n) << "bitmaps " << c.textAsBitmap << " type " << type;
    EXPECT_EQ(plat::EngFontGlyphsMade(font), 8u) << "the engine made each glyph once for the job";
    plat::EngFontDelete(font);
  }
}

}  // namespace
