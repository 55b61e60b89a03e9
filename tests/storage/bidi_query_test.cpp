// The device query against the scripted bidirectional-communication
// library (platform/components/bidi): what a device answer sets, where the
// result is remembered and how every failure leaves the settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../platform/components/bidi/include/bidi_device.h"
#include "bidi_fixture.h"
#include "data/settings_sizes.h"
#include "data/settings_views.h"
#include "model/hook_modules.h"
#include "model/limit_module.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/bidi_answer_read.h"
#include "storage/bidi_query.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "settings/os_query.h"

namespace {

using vorntest::BidiTest;

// Item ids in the settings store. The numbering differs from the device's: the Tray1 ids belong to
// the tray a device reports as 3, and the manual-feed ids to the one it reports as 1.
constexpr WORD kMemory = 10012, kMemoryType = 10013, kDuplex = 10014, kLct1 = 10018, kTray1Field = 10111,
               kTray2Field = 10112, kManualField = 10138, kTray1Paper = 10175, kManualOrient = 10170,
               kManualPaper = 10202, kTray1Media = 10207, kTray1Lock = 10239, kManualLock = 10266,
               kSystemVersion = 10271, kEmulationVersion = 10272, kOther = 10274, kCoverTray = 10276,
               kMarkTray = 10277, kReverseTray = 10288, kChapterSep1 = 10285;

std::string Text(DriverContext *context, WORD id) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
  return d ? std::string(reinterpret_cast<const char *>(ItemCurrentAddress(context, d))) : "<none>";
}

// Runs one complete answer from script to stored result: the scripted lines are queried, mapped to
// items in the context, summarised in the function bits and finally written to printer data.
// Option 999 has no item expected for it and must not fail the refresh.
TEST_F(BidiTest, FullAnswerSetsTraysOptionsMemoryAndVersions) {
  // Tray 3 (the first tray): letter paper, locked, reverse-cover; tray 1 (the
  // manual feed): paper only known fed the other way round, cover tray.
  Device("model QL 7340\n"
         "tray 3 23 1 513\n"
         "tray 1 22 0 4\n"
         "option 1\noption 104\noption 999\n"
         "memory 268435456\nmemorytype 2\n"
         "system SYS 1.02\nemulation EMU 3.1\nother further text\n");
  // Starts at 1 so that the 0 expected below can only come from the refresh clearing it.
  ItemSetValue(context_, kTray2Field, 1);  // a tray the device no longer reports
  ASSERT_EQ(BidiRefreshWithUi(context_, nullptr), 1);

  EXPECT_EQ(DevmodeGetBiDirect(context_->settings), 1u);
  // Several values are derived. Memory arrives in bytes and is kept in kilobytes: 268435456 / 1024
  // = 262144. Attribute 513 is 512 + 1, so tray 3 is both reverse-cover and locked, while 4 marks
  // tray 1 as a cover tray. The tray choices use their own numbering, in which 1 is device tray 3
  // and 4 is the manual feed. No tray carries the mark attribute, so the mark choice falls back to
  // 1.
  const struct {
    WORD item;
    ULONG_PTR value;
  } expected[] = {
      {kTray1Field, 1}, {kManualField, 1}, {kTray2Field, 0}, {kManualOrient, 1}, {kTray1Lock, 1},
      {kManualLock, 0}, {kDuplex, 1},      {kLct1, 1},       {kMemory, 262144}, {kMemoryType, 0},
      {kCoverTray, 4},  {kMarkTray, 1},    {kReverseTray, 1},
  };
  for (const auto &e : expected) EXPECT_EQ(ItemGetValue(context_, e.item), e.value) << e.item;
  // Paper the tray's item offers stays; otherwise 0.
  const ItemRuntimeDescriptor *paper = ItemFindDescriptor(context_, kTray1Paper);
  // Code 23 maps to paper value 1, but the expectation asks the item's own option list, so the
  // check holds whether or not this model offers that paper.
  EXPECT_EQ(ItemGetValue(context_, kTray1Paper), ItemHasOptionForValue(context_, paper, 1) ? 1u : 0u);
  EXPECT_EQ(Text(context_, kSystemVersion), "SYS 1.02");
  EXPECT_EQ(Text(context_, kEmulationVersion), "EMU 3.1");
  EXPECT_EQ(Text(context_, kOther), "further text");
  // Cover and reverse-cover trays reported.
  EXPECT_EQ(DmGetBidiFunc(context_) & 0x43u, 0x41u);
  EXPECT_EQ(PrinterDataDword(u"BidiFlag"), 1u);
  // Only the low byte of the function bits is stored, hence the cast before comparing.
  EXPECT_EQ(PrinterDataByte(u"BidiFunc"), BYTE(DmGetBidiFunc(context_)));
  ExpectReleased();
}

TEST_F(BidiTest, TrayCodesAndAttributesMapThroughTheTables) {
  // Codes 104 and 105 give the same paper, 542, and differ only in the rotated flag, as 23 and 22
  // do for paper 1. Codes without a paper, such as 7777, give 0 for both.
  const struct {
    DWORD paperCode;
    DWORD paper, rotated;
  } papers[] = {{23, 1, 0}, {22, 1, 1}, {2048, 0, 0}, {1, 0, 0}, {0, 0, 0}, {105, 542, 1}, {104, 542, 0}, {7777, 0, 0}};
  for (const auto &p : papers) {
    // 9 is neither possible result, so a mapping that left the output unwritten for an unknown
    // code would show up.
    DWORD rotated = 9;
    EXPECT_EQ(BidiMapPaperCode(p.paperCode, &rotated), p.paper) << p.paperCode;
    EXPECT_EQ(rotated, p.rotated) << p.paperCode;
  }
  // Pairs of device code and media value. 115 is the last code here with a value, and 116, one
  // past it, must give 0.
  const DWORD media[][2] = {{0, 0}, {1, 1}, {3, 2}, {22, 264}, {100, 1025}, {115, 1040}, {116, 0}};
  for (const auto &m : media) EXPECT_EQ(BidiMapMediaCode(m[0]), m[1]) << m[0];
  // The model's tables: code 12 is only in the default tables.
  EXPECT_EQ(BidiMapTrayToInstalledItem(13), 10113u);
  EXPECT_EQ(BidiMapTrayToInstalledItem(12), 0u);
  EXPECT_EQ(BidiMapTrayToLockItem(1), 10266u);
  EXPECT_EQ(BidiMapOptionCode(114), 10083u);
  // Each attribute has its own bit: 1 for locked, 4 for cover, 8 for mark and 512 for reverse
  // cover. The line after this passes other bits to the same predicates, so a test for mere
  // non-zero would fail.
  EXPECT_TRUE(BidiTrayLocked(1) && BidiTrayIsCover(4) && BidiTrayIsMark(8) && BidiTrayIsReverseCover(512));
  EXPECT_FALSE(BidiTrayLocked(2) || BidiTrayIsCover(2) || BidiTrayIsMark(4) || BidiTrayIsReverseCover(256));

  // Zeros stand for no candidate, and a list with nothing else gives 0. Device tray 1, the manual
  // feed, gives way to the other tray it is paired with: {1, 3} picks 3 and {1, 2} picks 2.
  const struct {
    std::vector<DWORD> candidates;
    DWORD picked;
  } picks[] = {{{}, 0}, {{0, 0}, 0}, {{1, 3}, 3}, {{1, 2}, 2}, {{102, 13}, 13}, {{99, 70}, 70}};
  for (const auto &p : picks) {
    // For the empty list data() may be null, so the count of 0 has to keep the function from
    // reading through it.
    EXPECT_EQ(BidiPickPreferredTray(p.candidates.data(), DWORD(p.candidates.size())), p.picked);
  }
  const DWORD none[] = {0, 0};
  // Without a usable candidate the choice falls back to device tray 3, stored as 1. With only
  // device tray 1 on offer it becomes the manual feed, stored as 4.
  BidiChooseMarkTray(none, 2, context_);
  EXPECT_EQ(ItemGetValue(context_, kMarkTray), 1u);  // device tray 3
  const DWORD manual[] = {0, 1};
  BidiChooseMarkTray(manual, 2, context_);
  EXPECT_EQ(ItemGetValue(context_, kMarkTray), 4u);
}

TEST_F(BidiTest, ChapterSeparatorMasksFollowTheChapterModule) {
  // The last number on each tray line is its attribute mask: 32 is a single bit, and 224 is 32 +
  // 64 + 128.
  Device("model QL 7340\ntray 3 23 1 32\ntray 1 23 1 224\n");
  ASSERT_EQ(BidiRefreshWithUi(context_, nullptr), 1);
  // Tray 3 is bit 0 of the masks, the manual feed bit 27.
  DWORD expected = 0;
  // The expected mask is built from the same chapter query that is asked for each tray's
  // attributes. The test therefore fixes the bit positions and leaves open which attributes the
  // model accepts.
  if (BidiTrayChapterQuery(32, 1, context_)) expected |= 1u;
  if (BidiTrayChapterQuery(224, 1, context_)) expected |= 1u << 27;
  EXPECT_EQ(ItemGetValue(context_, kChapterSep1), expected);
  // Function bit 0x4 has to agree with the mask: set when at least one tray qualifies, clear when
  // the mask is 0.
  EXPECT_EQ((DmGetBidiFunc(context_) & 0x4u) != 0, expected != 0);
}

TEST_F(BidiTest, ShortAnswerTakesOnlyTheVersions) {
  Device("model QL 7340\ntray 3 23 1 0\nsystem S2\nemulation E2\nother x\n");
  // Read before the refresh, because the point is that this text stays unchanged, whatever it
  // started as.
  const std::string other = Text(context_, kOther);
  EXPECT_EQ(BidiRefresh(context_, nullptr, BIDI_REFRESH_SHORT), 1);
  EXPECT_EQ(Text(context_, kSystemVersion), "S2");
  EXPECT_EQ(Text(context_, kEmulationVersion), "E2");
  EXPECT_EQ(Text(context_, kOther), other);
  // The script does report tray 3, so a 0 here shows that the short refresh leaves the tray part
  // unapplied.
  EXPECT_EQ(ItemGetValue(context_, kTray1Field), 0u);
}

TEST_F(BidiTest, DeviceModelMustMatchTheDriversList) {
  // The two list pointers fill separate sections, and a match in either is enough. With both null
  // the comparison is against the driver's own model, which is why "QL 7340" passes and "QL 9999"
  // does not.
  const struct {
    const char16_t *list1, *list2;  // entries of Models1 and Models2 (null: none)
    const char *device;
    int result;
  } cases[] = {
      {nullptr, nullptr, "QL 7340", 1},      // empty list: the driver's own model
      {nullptr, nullptr, "QL 9999", 0},
      {u"QL 1111", u"QL 7340", "QL 7340", 1},  // listed in a later section
      {u"QL 1111", u"QL 2222", "QL 7340", 0},  // neither: no request
  };
  for (const auto &c : cases) {
    SetModelsList(c.list1, c.list2);
    Device(std::string("model ") + c.device + "\ntray 3 23 1 0\n");
    // The counters run on across the cases, so each case compares the difference.
    const BidiDeviceCounts before = Counts();
    EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), c.result) << c.device;
    // A refused model must be turned away before a request goes out, so it counts 0. An accepted
    // one makes exactly two requests.
    EXPECT_EQ(Counts().requests - before.requests, c.result ? 2u : 0u) << c.device;
  }
  ExpectReleased();
}

TEST_F(BidiTest, RawAnswerBytesAreTwoHexDigitsEach) {
  // "0fA0" is two bytes in mixed case. A sign or a "0x" prefix would get through a strtoul-style
  // parser, so those cases pin down that both characters of a pair must be hex digits. "abc" fails
  // because its last pair is incomplete.
  const struct {
    const char *hex;
    int result;
  } cases[] = {{"0fA0", 1}, {"-f", 0}, {"+f", 0}, {"0x", 0}, {"0g", 0}, {"abc", 0}};
  for (const auto &c : cases) {
    Device(std::string("model QL 7340\ntray 3 23 1 0\nraw 30 1 ") + c.hex + "\n");
    // Each case starts with the switch on, whatever the previous case left behind.
    DmSetBiDirect(context_, 1);
    EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), c.result) << c.hex;
  }
  ExpectReleased();
}

TEST_F(BidiTest, FailuresClearTheResultAndRecordTheError) {
  // Each row names a failure point, the refresh result and the API error left afterwards. 0xFFFF
  // is the value planted before the call, so it means nothing was recorded. The two outcomes are
  // separate: "property" records 200 although the refresh succeeds, and "load" fails without
  // recording an error.
  const struct {
    const char *point;
    int result;
    DWORD apiError;
  } cases[] = {
      {"load", 0, 0xFFFF},        {"export", 0, 0xFFFF},   {"open", 0, 0xFFFF},
      {"unsupported", 0, 0xFFFF}, {"model", 0, 200},       {"request", 0, 200},
      {"request102", 1, 0xFFFF},  {"data1", 1, 0xFFFF},    {"property", 1, 200},
      {"property258", 1, 0xFFFF},
  };
  ApiState api{};
  // The context only borrows this stack object, so the pointer has to be cleared again before the
  // test returns.
  context_->work->apiState = &api;
  for (const auto &c : cases) {
    Device("model QL 7340\ntray 3 23 1 0\nsystem S\nemulation E\n");
    // Plants an old version text, terminator included, so that the empty string expected after a
    // failure proves it was cleared.
    std::memcpy(ItemCurrentAddress(context_, ItemFindDescriptor(context_, kSystemVersion)), "old", 4);
    DmSetBiDirect(context_, 1);
    api.LastError = 0xFFFF;
    Fail(c.point);
    EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), c.result) << c.point;
    EXPECT_EQ(DevmodeGetBiDirect(context_->settings), DWORD(c.result)) << c.point;
    if (!c.result) {
      EXPECT_EQ(Text(context_, kSystemVersion), "") << c.point;
    }
    EXPECT_EQ(api.LastError, c.apiError) << c.point;
    // A failure point stays armed until it is switched off, and would otherwise leak into the next
    // case.
    Fail(c.point, false);
  }
  // The scripted last errors translate.
  const DWORD errors[][2] = {{5, 200}, {10, 202}, {14, 201}, {56, 201}};
  for (const auto &e : errors) {
    const std::string point = "error" + std::to_string(e[0]);
    // Two points are armed together: "request" makes the call fail, and "error" plus a number
    // selects the last error it reports.
    Fail("request");
    Fail(point.c_str());
    EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), 0);
    EXPECT_EQ(api.LastError, e[1]) << point;
    Fail(point.c_str(), false);
    Fail("request", false);
  }
  // ERROR_SEM_IS_SET is 102 and translates to 0, which fits the "request102" row, where the
  // refresh succeeds and records nothing.
  EXPECT_EQ(BidiTranslateError(ERROR_SEM_IS_SET), 0u);
  context_->work->apiState = nullptr;
  ExpectReleased();
}

// The result and the switch can differ when no query is made. Support turned off gives 1 with the
// switch cleared, a printer without the attribute gives 0 with the switch cleared, and a held
// management connection gives 1. The bind count staying at 0 shows that the library was not even
// opened.
TEST_F(BidiTest, RefreshIsSkippedWithoutSupportAttributeOrWhileManaged) {
  Device("model QL 7340\ntray 3 23 1 0\n");
  DmSetBiDirect(context_, 1);
  SetSupportKey(u"0");
  EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), 1);
  EXPECT_EQ(DevmodeGetBiDirect(context_->settings), 0u);
  EXPECT_EQ(Counts().binds, 0u);
  // Support is turned back on so that the last check is skipped because of the management
  // connection and not because of this key.
  SetSupportKey(u"1");

  // Without the bidi attribute the printer is never asked.
  HANDLE plain = InstallPrinter(u"NoBidi");
  DriverContext *other = MakeContext(plain);
  ASSERT_NE(other, nullptr);
  DmSetBiDirect(other, 1);
  EXPECT_EQ(BidiRefreshWithUi(other, nullptr), 0);
  EXPECT_EQ(DevmodeGetBiDirect(other->settings), 0u);
  EXPECT_EQ(Counts().binds, 0u);

  // The management component holding the connection: success, no query.
  HoldManagementConnection();
  EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), 1);
  EXPECT_EQ(Counts().binds, 0u);
}

TEST_F(BidiTest, MalformedAnswerHalfWayLeavesStorageArea2AsItWas) {
  // Trays apply, then the option list claims more bytes than any answer has.
  Device("model QL 7340\ntray 3 23 1 4\nraw 2 1 " + std::string(2 * (BIDI_MAX_ANSWER_BYTES + 4), '0') +
         "\nsystem S\n");
  // Tray 2 is missing from the answer, so applying the trays would clear this field. The byte
  // comparison below would notice if that change survived.
  ItemSetValue(context_, kTray2Field, 1);
  const DWORD func = DmGetBidiFunc(context_);
  std::vector<BYTE> before(DmGetSection2(context_), DmGetSection2(context_) + DmSection2Size());
  EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), 0);
  std::vector<BYTE> after(DmGetSection2(context_), DmGetSection2(context_) + DmSection2Size());
  EXPECT_TRUE(before == after);
  EXPECT_EQ(DmGetBidiFunc(context_), func);
  // 0xFFFFFFFF is what the helper gives for a missing value: the failed refresh stored no flag.
  EXPECT_EQ(PrinterDataDword(u"BidiFlag"), 0xFFFFFFFFu);
  ExpectReleased();
}

TEST_F(BidiTest, ArrayCountsAreLimitedByTheDeliveredBytes) {
  // Kind 1 claims 50 trays in 8 bytes; kind 20 describes only one.
  Device("model QL 7340\nraw 1 50 0300000001000000\nraw 20 9 17000000\nraw 21 2 0100000001000000\n"
         "raw 23 2 0000000000000000\n");
  EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), 1);
  EXPECT_EQ(ItemGetValue(context_, kTray1Field), 1u);
  EXPECT_EQ(ItemGetValue(context_, kManualField), 0u);
}

TEST_F(BidiTest, EventSeventeenRefreshesThroughTheLimitModule) {
  Device("model QL 7340\ntray 3 23 1 0\n");
  // -5 is not a refresh result, so the 1 read back must have been written by the hook.
  HookDeviceRefreshEvent event{nullptr, -5};
  EXPECT_EQ(LimitEventHook(context_, HOOK_EVT_DEVICE_REFRESH, &event, nullptr), 1u);
  EXPECT_EQ(event.result, 1);
  EXPECT_EQ(ItemGetValue(context_, kTray1Field), 1u);
  Fail("open");
  // The hook returns 1 again, because that value only says the event was handled. The failed
  // refresh is reported through event.result.
  EXPECT_EQ(LimitEventHook(context_, HOOK_EVT_DEVICE_REFRESH, &event, nullptr), 1u);
  EXPECT_EQ(event.result, 0);
}

}  // namespace

namespace {

TEST_F(BidiTest, OlderPlatformLoadsItsLibraryFromTheSystemDirectoryOnly) {
  Device("model QL 7340\ntray 3 23 1 0\n");
  SetMachine([](plat::MachineProfile &m) {
    m.platformId = VER_PLATFORM_WIN32_WINDOWS;
    m.osMajor = 4;
    m.osMinor = 10;
  });
  // Has to follow the profile change, so that the next operating system query answers from the new
  // profile.
  OsQueryReset();
  // Beside the driver is not where this platform's library is looked for.
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "ktoman32.dll"));
  // The copy just installed beside the driver must be ignored here: the refresh fails and no bind
  // is counted.
  EXPECT_EQ(BidiRefreshNoUi(context_), 0);
  EXPECT_EQ(Counts().binds, 0u);
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "ktoman32.dll", plat::kSystemDirectory));
  EXPECT_EQ(BidiRefreshNoUi(context_), 1);
  EXPECT_EQ(ItemGetValue(context_, kTray1Field), 1u);
  // The property sheets' refresh keeps to the driver's own library.
  const DWORD binds = Counts().binds;
  EXPECT_EQ(BidiRefreshWithUi(context_, nullptr), 1);
  // One complete refresh binds twice.
  EXPECT_EQ(Counts().binds, binds + 2);
  // A null handle shows that the system directory's library was unloaded again after use.
  EXPECT_EQ(GetModuleHandleW(u"C:\\Windows\\System32\\ktoman32.dll"), nullptr);
}

}  // namespace

namespace {

TEST_F(BidiTest, PunchUnitCodesResolveTheGenericFinisher) {
  // Options 114 and 115 name generic finishers, items 10083 and 10102. Each must end at 0,
  // replaced by one specific item that depends on the punch unit code. With 132 and 133 both
  // reported, the later one decides and gives 10091.
  const struct {
    const char *options;
    WORD set, generic;
  } cases[] = {
      {"option 114\n", 10093, 10083},                           // no punch unit
      {"option 114\noption 132\noption 133\n", 10091, 10083},  // the last one seen
      {"option 115\noption 134\n", 10100, 10102},
  };
  for (const auto &c : cases) {
    Device(std::string("model QL 7340\ntray 3 23 1 0\n") + c.options);
    ASSERT_EQ(BidiRefreshWithUi(context_, nullptr), 1) << c.options;
    EXPECT_EQ(ItemGetValue(context_, c.set), 1u) << c.options;
    EXPECT_EQ(ItemGetValue(context_, c.generic), 0u) << c.options;
  }
  // The second case reports code 132 before 133, so this also shows that the unit that lost leaves
  // nothing set behind it.
  EXPECT_EQ(ItemGetValue(context_, 10090), 0u);  // set by no answer but the second
}

}  // namespace
