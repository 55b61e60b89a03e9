// Printer escapes on an enabled device of an installed printer: which are
// answered, what each writes or reads, and that none reads or writes past
// the sizes it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "../../platform/components/jobcontrol/include/job_control_plugin.h"
#include "device_enable.h"
#include "doc_flow.h"
#include "escapes.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"

namespace {

// Comes back when a count is malformed: missing, cut short, or larger than the bytes that follow
// it. Zero is a separate answer, given for an escape that is not supported or an output that is
// too small, so the tests keep the two apart.
constexpr ULONG kFailed = 0xFFFFFFFF;

// Gives each test an installed printer, a device enabled on it and a surface that leads to that
// device. Tests send an escape through Escape and then look at the output bytes, the device's
// fields and the items in its settings context. The module handle, the context cache and the
// page-form rows outlive a test, so TearDown resets them.
class EscapeTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    GrVariantsInstall();
    // The fixture's own address serves as a non-null handle. TearDown sets it back to null before
    // the object is gone.
    GrSetModuleHandle(reinterpret_cast<HMODULE>(this));
    printer_ = InstallPrinter(u"Escape Printer");
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll"));
    GDIINFO gdi{};
    DEVINFO dev{};
    // GDIINFO travels as an array of ULONG in this interface, hence the cast. The printer handle
    // comes last and ties the device to the printer installed above.
    device_ = static_cast<GrPdev *>(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi,
                                                  reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr,
                                                  nullptr, printer_));
    ASSERT_NE(device_, nullptr);
    device_->EmfSpool = 0;
    // The escapes find their device through dhpdev. A SURFOBJ without this link counts as an
    // invalid device, as a later test shows.
    surface_.dhpdev = device_;
  }
  void TearDown() override {
    // The page-form rows are the process's: later tests find them empty.
    for (GraphicsStringRow *row = GrPageFormTextTable(); row->OptionId; ++row) std::memset(row->Text, 0, sizeof row->Text);
    // A failed ASSERT in SetUp skips the test body but still runs TearDown, so the device may be
    // null here. It is disabled before the cache is purged because it works on a settings context.
    if (device_) DrvDisablePDEV(device_);
    ContextCachePurge(TRUE);
    GrSetModuleHandle(nullptr);
    PrinterTest::TearDown();
    GrVariantsRemove();
  }
  // Returns a copy of the table up to the row with a zero OptionId, so the rows a test holds do
  // not change with a later escape.
  static std::vector<GraphicsStringRow> Rows() {
    std::vector<GraphicsStringRow> rows;
    for (const GraphicsStringRow *row = GrPageFormTextTable(); row->OptionId; ++row) rows.push_back(*row);
    return rows;
  }

  // The sizes passed are exactly those of the vectors. An empty input goes as null with size 0,
  // and an empty output looks the same to the driver as no output at all.
  ULONG Escape(ULONG escape, const std::vector<BYTE> &in, std::vector<BYTE> *out = nullptr) {
    return DrvEscape(&surface_, escape, ULONG(in.size()), in.empty() ? nullptr : const_cast<BYTE *>(in.data()),
                     out ? ULONG(out->size()) : 0, out && !out->empty() ? out->data() : nullptr);
  }
  // Low byte first: 1000, or 0x3E8, becomes E8 03 00 00.
  static std::vector<BYTE> Dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
  static std::vector<BYTE> Text(const std::string &s) { return std::vector<BYTE>(s.begin(), s.end()); }
  std::string ItemText(WORD id) {
    ItemRuntimeDescriptor *d = nullptr;
    const auto *p = reinterpret_cast<const char *>(ItemGetValue(device_->Context, id, &d));
    return p && d ? std::string(p, strnlen(p, 4096)) : "<none>";
  }
  // The id must be one the context has a descriptor for, since the result is dereferenced
  // directly.
  DWORD ItemSizeOf(WORD id) { return ItemSize(*ItemFindDescriptor(device_->Context, id)); }

  HANDLE printer_ = nullptr;
  GrPdev *device_ = nullptr;
  SURFOBJ surface_{};
};

TEST_F(EscapeTest, SupportIsAnsweredByTheTableAndPassThroughOnlyForJobBinders) {
  for (SHORT binder : {0, 1}) {
    device_->JobBinder = binder;
    // Running past 255 makes the high byte of the question count: 264 is 0x0108, and if only its
    // low byte were read it would be taken for 8 and answered with 1.
    for (ULONG e = 0; e < 300; ++e) {
      SCOPED_TRACE(e);
      const bool known = e == 8 || e == 17 || e == 20 || e == 42 || (e >= 111 && e <= 126) || e == 140 || e == 141;
      const int want = e == 19 ? binder : known ? 1 : 0;
      EXPECT_EQ(GrEscapeSupported(device_, e), want);
      const ULONG asked = Escape(8, {BYTE(e), BYTE(e >> 8)});
      // Asking about 17 gives the largest copy count, 999, where GrEscapeSupported gives a plain
      // 1.
      EXPECT_EQ(asked, e == 17 ? 999u : ULONG(want));
    }
  }
  // The asked escape takes 16 bits; a short question is not answered.
  EXPECT_EQ(Escape(8, {20}), 0u);
  EXPECT_EQ(Escape(8, {}), 0u);
}

TEST_F(EscapeTest, AnInvalidDeviceAnswersNothing) {
  SURFOBJ none{};
  SetLastError(0);
  DWORD count = 3;
  // The count and its 4 bytes would be accepted on a real device, so the zero and the error code
  // come from the missing device alone. The last error is cleared beforehand so that an old value
  // cannot pass for this one.
  EXPECT_EQ(DrvEscape(&none, 17, 4, &count, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvEscape(nullptr, 8, 0, nullptr, 0, nullptr), 0u);
}

TEST_F(EscapeTest, CopyCounts) {
  // Pairs the count asked for with the count set, which is held within 1 to 999. The comparison is
  // unsigned: -5 arrives as 4294967291 and ends at 999, not at 1.
  struct Case {
    DWORD count;
    DWORD set;
  } cases[] = {{0, 1}, {1, 1}, {7, 7}, {998, 998}, {999, 999}, {1000, 999}, {DWORD(-5), 999}, {0x80000000, 999}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<BYTE> out(4, 0xEE);
    EXPECT_EQ(Escape(17, Dword(c.count), &out), 1u);
    EXPECT_EQ(out, Dword(c.set));
    // The device field and item 12 must move together, and the output reports the count after
    // clamping, not the one asked for.
    EXPECT_EQ(device_->Copies, SHORT(c.set));
    EXPECT_EQ(ItemGetValue(device_->Context, 12), c.set);
    EXPECT_EQ(Escape(17, Dword(c.count)), 1u) << "the output is optional";
  }
  // The loop leaves 999 behind. A fresh 5 makes any change by the refused calls below visible.
  device_->Copies = 5;
  EXPECT_EQ(Escape(17, {}), kFailed);
  EXPECT_EQ(Escape(17, {9, 0, 0}), kFailed) << "a count needs 4 bytes";
  std::vector<BYTE> shortOut(3, 0xEE);
  // The count is valid but the 3-byte output cannot hold a DWORD. The answer is 0 rather than
  // kFailed, and the size has to be checked before the count is stored.
  EXPECT_EQ(Escape(17, Dword(9), &shortOut), 0u);
  EXPECT_EQ(shortOut, std::vector<BYTE>(3, 0xEE));
  EXPECT_EQ(device_->Copies, 5) << "a refused escape changes nothing";
}

TEST_F(EscapeTest, OutputsNeedTheirFullSize) {
  device_->PrintWidth = 4800;
  device_->PrintHeight = 6600;
  device_->OffsetX = 12;
  device_->OffsetY = 34;
  // The name is held as UTF-16, while escape 141 answers it in single bytes with a terminator.
  device_->OutputLibName = u"C:\\drivers\\Kt5ac124.dll";
  // The two bytes differ, so the expected 07 01 also proves the byte order.
  ItemSetValue(device_->Context, 13, 0x0107);
  ItemSetValue(device_->Context, 209, 3);
  ItemSetValue(device_->Context, 243, 1);
  auto floats = [](float a, float b, float c, float d) {
    std::vector<BYTE> v(16);
    const float f[4] = {a, b, c, d};
    std::memcpy(v.data(), f, 16);
    return v;
  };
  // Building a std::string from a literal drops the terminator. It is added back because the
  // answer includes it and its size counts it.
  const std::string version = std::string("FENLOX.LIB MASTER 1.27") + '\0';
  const std::string library = std::string("C:\\drivers\\Kt5ac124.dll") + '\0';
  struct Case {
    ULONG escape;
    std::vector<BYTE> answer;
    // What a call with no output returns: 1 for the three item queries 119, 120 and 126, and 0 for
    // the others.
    ULONG withoutOutput;
  } cases[] = {
      {20, Text(std::string("VORN") + '\0'), 0},
      {42, floats(4800, 6600, 0, 0), 0},
      {119, {0x07, 0x01}, 1},
      {120, {3, 0}, 1},
      {126, {1, 0}, 1},
      {140, Text(version), 0},
      {141, Text(library), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.escape);
    std::vector<BYTE> exact(c.answer.size(), 0xEE);
    EXPECT_EQ(Escape(c.escape, {}, &exact), 1u);
    EXPECT_EQ(exact, c.answer);
    // One byte less than the answer: "VORN" with its terminator needs 5 bytes, so 4 must be
    // refused. The 0xEE filling would show a partial write.
    std::vector<BYTE> small(c.answer.size() - 1, 0xEE);
    EXPECT_EQ(Escape(c.escape, {}, &small), 0u);
    EXPECT_EQ(small, std::vector<BYTE>(small.size(), 0xEE)) << "nothing is written into a short output";
    EXPECT_EQ(Escape(c.escape, {}), c.withoutOutput);
  }
  // Inside a page the offsets are given.
  device_->Flags |= GR_FLAG_PAGE_OPEN;
  std::vector<BYTE> units(16);
  EXPECT_EQ(Escape(42, {}, &units), 1u);
  // The same escape gave 0, 0 in the table above, where no page was open.
  EXPECT_EQ(units, floats(4800, 6600, 12, 34));
  // The flag is cleared so that the device is not disabled as if in the middle of a page.
  device_->Flags &= ~GR_FLAG_PAGE_OPEN;
}

TEST_F(EscapeTest, TextItemsTakeTheirSizeFromTheInputAndStayTerminated) {
  struct Case {
    ULONG escape;
    WORD item;
  } cases[] = {{111, 203}, {112, 204}, {113, 1145}, {114, 202},  {115, 206},
               {116, 231}, {118, 1146}, {123, 1141}, {124, 1143}, {125, 1142}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.escape);
    const DWORD size = ItemSizeOf(c.item);
    // With a size of 1 the expected text would be empty and the checks below would prove nothing.
    ASSERT_GT(size, 1u);
    // Fills the item to its last byte with no terminator. In an item of 32 bytes, 31 letters would
    // remain and the last byte would be zero.
    EXPECT_EQ(Escape(c.escape, Text(std::string(size, 'A'))), 1u);
    EXPECT_EQ(ItemText(c.item), std::string(size - 1, 'A')) << "an input without a terminator is cut";
    EXPECT_EQ(Escape(c.escape, Text(std::string(size + 40, 'B'))), 1u);
    EXPECT_EQ(ItemText(c.item), std::string(size - 1, 'B'));
    // The item is still full of B from the call before, so a copy that did not end the text would
    // read back as "abBBB".
    EXPECT_EQ(Escape(c.escape, Text("ab")), 1u);
    EXPECT_EQ(ItemText(c.item), "ab") << "beyond a short input the item is zero";
    // Empty input is a valid request that clears the item, not an error.
    EXPECT_EQ(Escape(c.escape, {}), 1u);
    EXPECT_EQ(ItemText(c.item), "");
  }
}

TEST_F(EscapeTest, TelephoneLineTakesTheLeadingDigits) {
  struct Case {
    const char *text;
    // The size is given apart from the text because the input carries no terminator. "123" with
    // size 2 must give 12, so the 3 just past the end may not be read. A sign is not a digit,
    // which makes "-3" zero.
    size_t size;
    ULONG_PTR line;
  } cases[] = {{"42", 2, 42}, {"7x9", 3, 7}, {"x9", 2, 0}, {"", 0, 0}, {"123", 2, 12}, {"-3", 2, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 99 tells a stored 0 from an item that was not touched.
    ItemSetValue(device_->Context, 232, 99);
    EXPECT_EQ(Escape(117, std::vector<BYTE>(c.text, c.text + c.size)), 1u);
    EXPECT_EQ(ItemGetValue(device_->Context, 232), c.line);
  }
}

TEST_F(EscapeTest, PageFormTextsCopyOnlyWholeRowsAndKeepTheIds) {
  // Builds one row as bytes: two 16-bit ids, then up to 522 bytes of text, which is 261
  // characters. The vector starts zeroed, so a shorter text is terminated.
  auto row = [](WORD option, WORD string, const std::u16string &text) {
    std::vector<BYTE> bytes(sizeof(GraphicsStringRow));
    std::memcpy(bytes.data(), &option, 2);
    std::memcpy(bytes.data() + 2, &string, 2);
    std::memcpy(bytes.data() + 4, text.data(), std::min(text.size() * 2, size_t(522)));
    return bytes;
  };
  // The ids 1 to 4 differ from those in the table, so copying them along with the texts would be
  // noticed below.
  std::vector<BYTE> two = row(1, 2, u"first");
  const std::vector<BYTE> second = row(3, 4, u"second");
  two.insert(two.end(), second.begin(), second.end());

  // Less than a whole row copies nothing.
  std::vector<BYTE> partial(two.begin(), two.begin() + sizeof(GraphicsStringRow) - 1);
  // The call still succeeds, although no row was complete.
  EXPECT_EQ(Escape(122, partial), 1u);
  EXPECT_EQ(Rows()[0].Text[0], 0);

  EXPECT_EQ(Escape(122, two), 1u);
  std::vector<GraphicsStringRow> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::u16string(rows[0].Text), u"first");
  EXPECT_EQ(std::u16string(rows[1].Text), u"second");
  EXPECT_EQ(rows[2].Text[0], 0) << "the third row is left";
  // These are the table's own ids, which must outlast the 1, 2, 3 and 4 sent in.
  const WORD ids[3][2] = {{731, 15000}, {733, 15001}, {735, 15002}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].OptionId, ids[i][0]);
    EXPECT_EQ(rows[i].StringId, ids[i][1]);
  }
  // A text that fills its row without a terminator keeps 260 characters.
  std::vector<BYTE> full = row(1, 2, std::u16string(261, u'x'));
  EXPECT_EQ(Escape(122, full), 1u);
  EXPECT_EQ(std::u16string(Rows()[0].Text), std::u16string(260, u'x'));
  // One row was sent, so the second keeps its text from the earlier call.
  EXPECT_EQ(std::u16string(Rows()[1].Text), u"second");
  EXPECT_EQ(Escape(122, {}), 1u) << "nothing is copied without input";
}

TEST_F(EscapeTest, SettingsIniPathOnlyInsideTheSettingsOrTheCallersWorkFolder) {
  WCHAR settings[260] = {}, work[260] = {};
  ASSERT_GT(GetSettingsDirectory(settings, 260, device_->Context), 0u);
  ASSERT_GT(GetUserWorkDirectory(work, 260), 0u);
  const std::u16string s(settings), w(work);
  auto parent = [](const std::u16string &p) { return p.substr(0, p.rfind(u'\\')); };
  // Paths are judged after ".." is resolved: "sub\..\moved2.ini" stays inside, while one more ".."
  // leaves the folder. The sibling case begins with the same characters as the settings folder, so
  // a comparison that ignored the separator would let it in. The folder itself, relative paths and
  // an empty path are refused.
  struct Case {
    std::u16string path;
    ULONG result;
  } cases[] = {
      {s + u"\\moved.ini", 1},
      {s + u"\\sub\\..\\moved2.ini", 1},
      {w + u"\\mine.ini", 1},
      {s + u"\\..\\outside.ini", 0},
      {s + u"\\sub\\..\\..\\outside.ini", 0},
      {s + u"x\\sibling.ini", 0},
      {s, 0},
      {parent(s) + u"\\other.ini", 0},
      {u"C:\\Windows\\win.ini", 0},
      {u"relative.ini", 0},
      {u"", 0},
  };
  WorkArea &area = *device_->Context->work;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    // The marker is written again for each case, so a refused path must leave it standing and an
    // accepted one must replace it.
    std::memcpy(area.driverIniPath, u"unchanged", sizeof u"unchanged");
    std::vector<BYTE> in((c.path.size() + 1) * 2);
    std::memcpy(in.data(), c.path.c_str(), in.size());
    EXPECT_EQ(Escape(121, in), c.result);
    // An accepted path is stored as it was given, with any "sub\.." still in it.
    EXPECT_EQ(std::u16string(area.driverIniPath), c.result ? c.path : u"unchanged");
  }
  // A path longer than the buffer is cut and still judged whole-folder.
  std::u16string longPath = s + u"\\" + std::u16string(400, u'a');
  // The size leaves out the terminator, so the escape must end the text itself.
  std::vector<BYTE> in(longPath.size() * 2);
  std::memcpy(in.data(), longPath.data(), in.size());
  Escape(121, in);
  // The return value is not checked, just that the stored text and its terminator fit in 260
  // characters.
  EXPECT_LT(std::u16string(area.driverIniPath).size(), 260u);
}

TEST_F(EscapeTest, PassThroughFollowsTheRecordsUnframedOnJobBinders) {
  device_->JobBinder = 1;
  plat::JobSpec job;
  job.document = u"Raw";
  job.outputFile = Root() + "/out/raw.vjs";
  DWORD id = 0;
  ASSERT_EQ(plat::SpoolerAddJob(u"Escape Printer", job, &id), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Raw"), id));
  ASSERT_TRUE(DrvStartPage(&surface_));
  const std::string raw = "\x1B&RAW-BINDER-DATA";
  // The record is a 16-bit count followed by the data: 17 bytes of data, so 11 00 in hexadecimal,
  // and 19 bytes in all.
  std::vector<BYTE> in = {BYTE(raw.size()), 0};
  in.insert(in.end(), raw.begin(), raw.end());
  // The result counts the data alone, 17, without the two bytes of the count.
  EXPECT_EQ(Escape(19, in), ULONG(raw.size()));
  // The count still says 17 but 16 bytes follow it.
  std::vector<BYTE> shortIn(in.begin(), in.end() - 1);
  EXPECT_EQ(Escape(19, shortIn), kFailed) << "the count must be within the input";
  EXPECT_EQ(Escape(19, {5}), kFailed);
  ASSERT_TRUE(DrvSendPage(&surface_));
  ASSERT_TRUE(DrvEndDoc(&surface_, 0));
  std::ifstream file(plat::SpoolerJobOutputPath(printer_, id), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Walk the elements up to the raw bytes: they start where an element ends.
  size_t at = 0;
  // An element has an 8-byte header with the length of its body at offset 4, so a length of 16
  // moves on by 24. The walk stops at the raw bytes or when no full header is left.
  while (at + 8 <= bytes.size() && bytes.compare(at, raw.size(), raw) != 0) {
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at + 4, 4);
    at += 8 + size_t(length);
  }
  // This has to end the test on failure: a bad length can carry the position past the end, where
  // compare would throw.
  ASSERT_LT(at, bytes.size()) << "the raw bytes lie between elements";
  EXPECT_EQ(bytes.compare(at, raw.size(), raw), 0);
  EXPECT_EQ(bytes.find(raw, at + 1), std::string::npos) << "written once: the short inputs wrote nothing";

  device_->JobBinder = 0;
  // The very input that was accepted above now gets 0, the answer for an unsupported escape, not
  // kFailed.
  EXPECT_EQ(Escape(19, in), 0u) << "not answered without a job binder";
}

// What the interface library hands over by escape is the job's identity: it
// survives the document start's reload, unless the job-control plug-in holds
// a value of its own.
TEST_F(EscapeTest, IdentityByEscapeSurvivesTheDocumentStartUnlessThePluginHoldsAValue) {
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "TVNJC64.DLL"));
  HMODULE plugin = LoadLibraryW(GetDriverDirFilePath(device_->Context, u"TVNJC64.DLL"));
  ASSERT_NE(plugin, nullptr);
  auto put = reinterpret_cast<JcPluginPutFn>(GetProcAddress(plugin, "JcPluginPut"));
  ASSERT_NE(put, nullptr);
  // The size is in bytes: 11 characters of 2 bytes, without a terminator. The checks below show
  // that this value belongs to item 204.
  put(2, 1, u"From Plugin", 22);
  // Escapes 111 and 112 fill items 203 and 204. Both are sent before the document starts, so the
  // reload has something to overwrite.
  EXPECT_EQ(Escape(111, Text("job-code")), 1u);
  EXPECT_EQ(Escape(112, Text("job-owner")), 1u);
  plat::JobSpec job;
  job.document = u"Identity";
  job.outputFile = Root() + "/out/identity.vjs";
  DWORD id = 0;
  ASSERT_EQ(plat::SpoolerAddJob(u"Escape Printer", job, &id), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Identity"), id));
  EXPECT_EQ(ItemText(203), "job-code");
  // The plug-in's value replaces "job-owner", while item 203, for which it holds nothing, keeps
  // the escape's text.
  EXPECT_EQ(ItemText(204), "From Plugin");
  DrvEndDoc(&surface_, 0);
  // The plug-in stays loaded until the document has ended, since the value put into it is needed
  // when the document starts.
  FreeLibrary(plugin);
}

// Every escape number with random sizes and bytes, each buffer exactly as
// large as its size: the sanitizers catch any read or write beyond.
TEST_F(EscapeTest, SeededEscapesStayWithinTheirBuffers) {
  // A fixed seed gives the same sizes and bytes in each run, so a failure can be repeated.
  std::mt19937 random(24);
  device_->JobBinder = 0;  // pass-through writes need an open job
  for (int round = 0; round < 3; ++round) {
    for (ULONG e = 0; e < 160; ++e) {
      // About a third of the inputs have 0 to 7 bytes, close to the 2-byte and 4-byte counts the
      // escapes read. The rest reach 1199.
      const size_t inSize = random() % 3 == 0 ? random() % 8 : random() % 1200;
      const size_t outSize = random() % 3 == 0 ? random() % 8 : random() % 64;
      std::vector<BYTE> in(inSize), out(outSize);
      // Extra zeros make terminators and small counts more likely than evenly random bytes would.
      for (BYTE &b : in) b = BYTE(random() % 4 == 0 ? 0 : random());
      Escape(e, in, &out);
    }
  }
  SUCCEED();
}

}  // namespace
