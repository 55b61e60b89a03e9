// The document, page and band calls on an enabled device of an installed
// printer, its stream going through the built output library into the job's
// file: which elements leave, in which order, and around which calls.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings_sizes.h"
#include "device_enable.h"
#include "model/model_image.h"
#include "doc_flow.h"
#include "job/job_header.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"

#include "doc_flow_fixture.h"

namespace {

using grtest::DocFlowTest;
using grtest::Element;

// Elements 0 and 1 start the job, 2 to 5 are the first page and 6 to 9 the second. That puts the
// page records (F0) at 3 and 7, and the F5 and F1 elements of the pages at 4, 5, 8 and 9.
TEST_F(DocFlowTest, AnOrdinaryJob) {
  const std::vector<Element> e = Print(u"Quarterly \"Report\"", 2);
  EXPECT_EQ(Types(e), "F3 F3 F4 F0 F5 F1 F4 F0 F5 F1 ");
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[0].payload.rfind("\x1B%-12345X@PJL\r\n", 0), 0u);
  // PJL delimits the name with double quotes, so the quotes inside it must arrive as apostrophes
  // or they would end the string early.
  EXPECT_EQ(e[1].payload, "@PJL SET JOBNAME = \"Quarterly 'Report'\"\r\n");
  EXPECT_TRUE(e[3].payload.empty());
  for (int page : {4, 8}) {
    const std::string &records = e[size_t(page)].payload;
    ASSERT_GE(records.size(), 8u);
    EXPECT_EQ(uint8_t(records[0]), 0x60) << "page start record first";
    // The end record's type byte is expected four bytes before the payload's end, and the size
    // check above keeps that index in range.
    EXPECT_EQ(uint8_t(records[records.size() - 4]), 0x61) << "page end record last";
  }
  EXPECT_EQ(e[5].payload, "@PJL COMMENT PAGEEND\r\n");
  EXPECT_EQ(Log("VornOutputCallLog"), "StartDocEx 1\nStartPage\nEndPage\nStartPage\nEndPage\nEndDoc\nClose\n");
  EXPECT_EQ(device_->PageCount, 2);
  EXPECT_EQ(device_->JobNameLength, 0);
  EXPECT_EQ(device_->Flags & (GR_FLAG_DOC_STARTED | GR_FLAG_PAGE_OPEN), 0u);
}

// The job file alone can't show when the library was called. The event log mixes calls and writes,
// and it shows that both F3 elements leave only after StartPage, and that F5 and F1 follow the
// EndPage call.
TEST_F(DocFlowTest, EndPageComesBeforeThePagesRecordsAndTrailer) {
  Print(u"Order", 1);
  std::istringstream log(Log("VornOutputEventLog"));
  std::vector<std::string> events;
  for (std::string line; std::getline(log, line);) events.push_back(line);
  // The element headers by type, with the calls between them.
  std::vector<std::string> order;
  // A line that doesn't begin with "Write" is a call and is kept whole. For a write, the last two
  // characters are compared with the element types, and writes that end in anything else are
  // dropped, so the list holds one entry for each element header.
  for (const std::string &ev : events) {
    // A write that starts with an element type starts an element.
    const std::string type = ev.size() > 2 ? ev.substr(ev.size() - 2) : "";
    if (ev.rfind("Write", 0) != 0) {
      order.push_back(ev);
    } else if (type == "F0" || type == "F1" || type == "F3" || type == "F4" || type == "F5") {
      order.push_back(type);
    }
  }
  const std::vector<std::string> want = {"StartDocEx 1", "StartPage", "F3", "F3", "F4", "F0", "EndPage", "F5",
                                         "F1",           "EndDoc",    "Close"};
  EXPECT_EQ(order, want);
}

TEST_F(DocFlowTest, ElementOrderTables) {
  // A null jobName means that no JOBNAME element is expected, so the job starts with a single F3
  // and the name check is skipped.
  struct Case {
    const char *name;
    const char16_t *document;
    DWORD emf;
    bool binder;
    int pages;
    const char *types;
    const char *jobName;
  } cases[] = {
      {"empty name", u"", 0, false, 1, "F3 F4 F0 F5 F1 ", nullptr},
      {"no name", nullptr, 0, false, 1, "F3 F4 F0 F5 F1 ", nullptr},
      {"the spooler's name under EMF spooling", u"Engine", 1, false, 1, "F3 F3 F4 F0 F5 F1 ",
       "@PJL SET JOBNAME = \"Spooled\"\r\n"},
      {"the engine's name without", u"Engine", 0, false, 1, "F3 F3 F4 F0 F5 F1 ",
       "@PJL SET JOBNAME = \"Engine\"\r\n"},
      {"job binder: the first page writes only its job-start elements", u"Bound", 0, true, 2,
       "F3 F3 F4 F0 F5 F1 ", "@PJL SET JOBNAME = \"Bound\"\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one device, so both fields are set on each round and nothing carries over
    // from the case before. The binder case prints two pages yet expects one page's elements,
    // where an ordinary two-page job would repeat F4 F0 F5 F1.
    device_->EmfSpool = c.emf;
    device_->JobBinder = c.binder;
    const std::vector<Element> e = Print(c.document, c.pages);
    EXPECT_EQ(Types(e), c.types);
    // Types uses EXPECT and lets the loop go on, so the size is checked again before the second
    // element is read.
    if (c.jobName && e.size() > 1) {
      EXPECT_EQ(e[1].payload, c.jobName);
    }
  }
}

// The second start adds a StartPage call to the log but no F4 or F0 to the file, and the page
// count stays at 1. The second send finds no open page, yet still writes F5 and F1, calls EndPage
// and raises the count to 2.
TEST_F(DocFlowTest, TwoPageStartsAndASendWithoutAStart) {
  const DWORD job = AddJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Twice"), job));
  ASSERT_TRUE(DrvStartPage(&surface_));
  ASSERT_TRUE(DrvStartPage(&surface_)) << "the second start only tells the output";
  EXPECT_EQ(device_->PageCount, 1);
  ASSERT_TRUE(DrvSendPage(&surface_));
  ASSERT_TRUE(DrvSendPage(&surface_)) << "a send without a start still counts a page";
  EXPECT_EQ(device_->PageCount, 2);
  ASSERT_TRUE(DrvEndDoc(&surface_, 0));
  EXPECT_EQ(Types(Elements(job)), "F3 F3 F4 F0 F5 F1 F5 F1 ");
  EXPECT_EQ(Log("VornOutputCallLog"), "StartDocEx 1\nStartPage\nStartPage\nEndPage\nEndPage\nEndDoc\nClose\n");
}

// The first page start is where the job-start elements are written, so DrvStartDoc succeeds and
// the failure shows in DrvStartPage.
TEST_F(DocFlowTest, AShortWriteFailsThePageAndEveryLaterOne) {
  const DWORD job = AddJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Short"), job));
  plat::ComponentSetFailure("Kt5ac124", "shortwrite", true);
  EXPECT_FALSE(DrvStartPage(&surface_));
  EXPECT_TRUE(device_->Flags & GR_FLAG_OUTPUT_FAILED);
  // The switch goes off before the next start, so that refusal can only come from what the device
  // remembers, not from the library.
  plat::ComponentSetFailure("Kt5ac124", "shortwrite", false);
  EXPECT_FALSE(DrvStartPage(&surface_)) << "the page after is refused";
  EXPECT_TRUE(DrvEndDoc(&surface_, 0));
  // The one F3 is readable because Elements accepts a payload shorter than its header says.
  EXPECT_EQ(Types(Elements(job)), "F3 ") << "only the header that was cut short";
}

TEST_F(DocFlowTest, TheJobKeepsItsIdentityAndAPreviewJobSendsItsSettings) {
  DriverContext *context = device_->Context;
  char user[9] = "U42";
  // Item 202 is text, so its value is passed and read back as a pointer to characters, unlike the
  // numeric items around it.
  ItemSetValue(context, 202, reinterpret_cast<ULONG_PTR>(user));  // qdmUserID
  ItemSetValue(context, 232, 3);                                    // qdmTelLine
  // A preview job of the front panel with the hold module.
  ItemSetValue(context, 348, DWORD(ItemGetValue(context, 348)) | 0x100);
  ItemSetValue(context, 601, 1);
  ItemSetValue(context, 725, 1);
  // The job's devmode carries them.
  std::vector<BYTE> devmode(context->settings, context->settings + DmTotalSize());
  device_ = Enable(reinterpret_cast<DEVMODEW *>(devmode.data()));
  ASSERT_NE(device_, nullptr);
  device_->EmfSpool = 0;
  surface_.dhpdev = device_;
  context = device_->Context;
  // The two identity items are written on the new device's own context, so the checks after Print
  // show that running the job leaves them alone.
  ItemSetValue(context, 202, reinterpret_cast<ULONG_PTR>(user));
  ItemSetValue(context, 232, 3);
  // The front-panel function is a device setting kept in the settings INI.
  WriteFile(WString(GetDriverIniPath(context)), "[Flow Printer]\r\nFrontFunc=256\r\n");
  const std::vector<Element> e = Print(u"Preview", 1);
  EXPECT_STREQ(reinterpret_cast<const char *>(ItemGetValue(context, 202)), "U42");
  EXPECT_EQ(ItemGetValue(context, 232), 3u);
  EXPECT_EQ(ItemGetValue(context, 561), 1u) << "qdmFunc2SelectPreviewFlag";
  ASSERT_EQ(device_->PreviewJudge, 1u);
  EXPECT_EQ(device_->PlainPage, 0u);
  // F7 comes once, after the job-start elements and before the first page's F4. Its payload is as
  // long as the whole settings block.
  EXPECT_EQ(Types(e), "F3 F3 F7 F4 F0 F5 F1 ");
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[2].payload.size(), size_t(DmTotalSize()));
}

TEST_F(DocFlowTest, AFailingHeaderNodeFailsThePageStart) {
  // A PageStart group whose second node is of no known kind.
  static const char text[] = "@PJL SET X = 1\r\n";
  // The nodes form a chain through next: the literal first, then the node of kind 7. They live on
  // the stack, so the image may point at them only while this test runs.
  MdImCommandEntry bad{};
  bad.kind = 7;
  MdImCommandEntry literal{};
  literal.kind = 2;
  literal.next = reinterpret_cast<uintptr_t>(&bad);
  // The length counts the terminating zero. The long-text test below does the same and finds a
  // payload without it.
  literal.string.length = sizeof text;
  literal.string.text = reinterpret_cast<uintptr_t>(text);
  MdImCommandBlock group{0, reinterpret_cast<uintptr_t>(&literal), 0};
  // The process keeps one image per data file; the test puts its group back.
  auto *image = const_cast<ModelImage *>(device_->Context->image);
  // Slot 3 holds the commands of the page-start element. The image is shared with other devices
  // that use the same data file, so the old pointer is kept and put back as soon as the page start
  // returns.
  const uint64_t kept = image->groups[3];
  image->groups[3] = reinterpret_cast<uintptr_t>(&group);
  const DWORD job = AddJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Bad"), job));
  const BOOL started = DrvStartPage(&surface_);
  image->groups[3] = kept;
  EXPECT_FALSE(started);
  EXPECT_TRUE(DrvEndDoc(&surface_, 0));
  // Both job-start elements were already out when the group failed. The valid literal ahead of the
  // bad node isn't written either, so a page-start text leaves whole or not at all.
  EXPECT_EQ(Types(Elements(job)), "F3 F3 ") << "no page-start element";
}

// Pages one and two must carry the same start text, and the change comes just before page three.
// This catches a text reused from an earlier page after the settings have moved on.
TEST_F(DocFlowTest, APageTextFollowsSettingsChangedBetweenPages) {
  DriverContext *context = device_->Context;
  const size_t bytes = DmSettingsBufferSize();
  // Settings bytes with A5 paper, put in whole between pages as a merge or
  // a history restore does, past every item-write path.
  ItemSetValue(context, 8, 11);
  // The copy is taken while the paper is 11, and the next line sets 9 (A4), so putting these bytes
  // back later is a real change.
  const std::vector<BYTE> a5(context->settings, context->settings + bytes);
  ItemSetValue(context, 8, 9);
  struct Case {
    const char *name;
    // The lambdas capture nothing, which lets them convert to this plain function pointer. What
    // they need comes in as arguments.
    void (*change)(DriverContext *, const std::vector<BYTE> &);
    bool differs;
  } cases[] = {
      {"nothing changed", [](DriverContext *, const std::vector<BYTE> &) {}, false},
      {"an item write", [](DriverContext *c, const std::vector<BYTE> &) { ItemSetValue(c, 8, 11); }, true},
      {"the orientation's bytes written in place, without change marks",
       [](DriverContext *c, const std::vector<BYTE> &) {
         const WORD landscape = 2;
         // Writing through the item's address goes round ItemSetValue, so only a comparison of the
         // settings bytes themselves could notice this change.
         std::memcpy(ItemCurrentAddress(c, ItemFindDescriptor(c, 7)), &landscape, sizeof landscape);
       },
       true},
      {"the whole buffer replaced",
       [](DriverContext *c, const std::vector<BYTE> &b) { std::memcpy(c->settings, b.data(), b.size()); }, true},
  };
  const std::vector<BYTE> kept(context->settings, context->settings + bytes);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same A4 settings, so a change made by one can't hide or imitate a
    // change in the next.
    std::memcpy(context->settings, kept.data(), bytes);
    const DWORD job = AddJob();
    ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Pages"), job));
    for (int page = 0; page < 3; ++page) {
      if (page == 2) c.change(context, a5);
      ASSERT_TRUE(DrvStartPage(&surface_));
      ASSERT_TRUE(DrvSendPage(&surface_));
    }
    ASSERT_TRUE(DrvEndDoc(&surface_, 0));
    char fresh[1028];
    int length = 0;
    // The settings still stand as they were for page three, so composing the text directly gives
    // the reference for it. The buffer has four bytes more than the size passed.
    ASSERT_EQ(GrHeaderPageStartInto(context, fresh, 1024, &length), 0);
    std::vector<std::string> starts;
    for (const Element &e : Elements(job))
      if (e.type == 0xF4) starts.push_back(e.payload);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], starts[1]);
    EXPECT_EQ(starts[2], std::string(fresh, size_t(length))) << "the page after the change is composed anew";
    // This works both ways: an unchanged job must repeat its text, and a case marked as differing
    // must really alter it.
    EXPECT_EQ(starts[2] != starts[1], c.differs);
  }
  std::memcpy(context->settings, kept.data(), bytes);
}

// The 1500 characters exceed the 1024 bytes given to the composer in the test above. The second
// page matters most, since that is where a clipped copy kept from the first would show.
TEST_F(DocFlowTest, APageTextLongerThanTheKeptBlockIsWrittenWholeOnEveryPage) {
  const std::string text(1500, 'x');
  MdImCommandEntry literal{};
  literal.kind = 2;
  literal.string.length = text.size() + 1;
  literal.string.text = reinterpret_cast<uintptr_t>(text.c_str());
  MdImCommandBlock group{0, reinterpret_cast<uintptr_t>(&literal), 0};
  // The process keeps one image per data file; the test puts its group back.
  auto *image = const_cast<ModelImage *>(device_->Context->image);
  // The swapped group has to stay in place for the whole of Print, because both pages are to be
  // composed from it.
  const uint64_t kept = image->groups[3];
  image->groups[3] = reinterpret_cast<uintptr_t>(&group);
  const std::vector<Element> e = Print(u"Long", 2);
  image->groups[3] = kept;
  std::vector<std::string> starts;
  for (const Element &element : e)
    if (element.type == 0xF4) starts.push_back(element.payload);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], text);
  EXPECT_EQ(starts[1], text);
}

// The zeroed surface has a null dhpdev, and DrvEndDoc is given no surface at all. The last error
// is cleared first so that an old value can't satisfy the check.
TEST_F(DocFlowTest, InvalidDevicesAreRefused) {
  SURFOBJ other{};
  SetLastError(0);
  EXPECT_FALSE(DrvStartDoc(&other, nullptr, 1));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvStartPage(&other));
  EXPECT_FALSE(DrvSendPage(&other));
  EXPECT_FALSE(DrvEndDoc(nullptr, 0));
  POINTL origin{};
  EXPECT_FALSE(DrvStartBanding(&other, &origin));
  EXPECT_FALSE(DrvNextBand(&other, &origin));
}

TEST_F(DocFlowTest, BandsCoverThePageAndTheLastEndsIt) {
  struct Case {
    LONG bandHeight;
    // The page is 100 rows high. Bands of 30 have tops at 0, 30, 60 and 90, and the last reaches
    // past the page; the next top would be 120, so -1 ends the loop. A band of 100 covers the page
    // at once, and its first DrvNextBand already gives -1.
    std::vector<LONG> origins;  // band tops after the first, then the end
  } cases[] = {{25, {25, 50, 75, -1}}, {30, {30, 60, 90, -1}}, {100, {-1}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bandHeight);
    const DWORD job = AddJob();
    ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Bands"), job));
    device_->SurfaceHeight = 100;
    // With EMF spooling on and PageStarted at 0, DrvStartBanding opens the page itself, so no
    // DrvStartPage comes before it. Both are set on each round because the cases share the device.
    device_->EmfSpool = 1;
    device_->PageStarted = 0;
    std::vector<BYTE> bits(size_t(c.bandHeight) * 8, 0x00);
    Band(bits, c.bandHeight);
    // The starting values are neither 0 nor -1, so the zeros checked below must have been written
    // by the call.
    POINTL origin{7, 7};
    ASSERT_TRUE(DrvStartBanding(&surface_, &origin)) << "starts the page under EMF spooling";
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(device_->PageStarted, 0);
    EXPECT_TRUE(device_->Flags & GR_FLAG_PAGE_OPEN);
    EXPECT_EQ(bits, std::vector<BYTE>(bits.size(), 0xFF)) << "a white band";
    for (size_t i = 0; i < c.origins.size(); ++i) {
      // The band is dirtied before each call, so finding it all 0xFF afterwards proves that
      // DrvNextBand clears it again, even after the last band.
      std::fill(bits.begin(), bits.end(), 0x11);
      ASSERT_TRUE(DrvNextBand(&surface_, &origin));
      EXPECT_EQ(origin.y, c.origins[i]);
      EXPECT_EQ(origin.x, c.origins[i] == -1 ? -1 : 0);
      EXPECT_EQ(device_->BandCount, LONG(i) + 1);
      EXPECT_EQ(bits, std::vector<BYTE>(bits.size(), 0xFF));
    }
    EXPECT_FALSE(device_->Flags & GR_FLAG_PAGE_OPEN) << "the last band ended the page";
    ASSERT_TRUE(DrvEndDoc(&surface_, 0));
    EXPECT_EQ(Types(Elements(job)), "F3 F3 F4 F0 F5 F1 ");
  }
  // The bits belonged to a vector that is gone by now, so the surface must not keep pointing at it
  // into TearDown.
  surface_.pvBits = surface_.pvScan0 = nullptr;
}

TEST_F(DocFlowTest, ABandThatCannotBeSentFailsTheBandLoop) {
  const DWORD job = AddJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Lost band"), job));
  // Two bands of 2000 rows cover this page, so two successful DrvNextBand calls are needed to
  // reach -1.
  device_->SurfaceHeight = 4000;
  std::vector<BYTE> bits(size_t(2000) * 8, 0x00);  // more than a record chunk
  Band(bits, 2000);
  POINTL origin{};
  ASSERT_TRUE(DrvStartPage(&surface_));
  ASSERT_TRUE(DrvStartBanding(&surface_, &origin));
  // The heap fails for this one call only; the same function with -1 and 0 turns the failure off
  // again before the retry.
  GrHeapFailAfter(device_->Heap, 0, -1);
  EXPECT_FALSE(DrvNextBand(&surface_, &origin));
  GrHeapFailAfter(device_->Heap, -1, 0);
  // The count goes up although the band wasn't sent, so it follows the attempts. The position
  // doesn't move: two more calls are still needed, giving 2000 and then -1.
  EXPECT_EQ(device_->BandCount, 1);
  EXPECT_TRUE(DrvNextBand(&surface_, &origin)) << "the band is still there to send";
  EXPECT_TRUE(DrvNextBand(&surface_, &origin));
  EXPECT_EQ(origin.y, -1);
  EXPECT_TRUE(DrvEndDoc(&surface_, 0));
  surface_.pvBits = surface_.pvScan0 = nullptr;
}

}  // namespace
