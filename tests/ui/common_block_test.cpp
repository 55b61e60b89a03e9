// The maker-common block: its bytes at defaults, the requests of other
// programs carried out by the merge, and the capability record handed out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "export_fixture.h"
#include "data/item_descriptor.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "plat/files.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "ui/framework/common_block.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/sheet_state.h"

namespace vorntest {
namespace {

// Runs the import and export of the common block on an opened driver context and checks the bytes
// they leave at fixed offsets. Import tests copy the context's settings, write a request into the
// copy, import it and read items back through ItemIn, so the context keeps its own settings.
// Export tests work on the context's settings in place, and some tests also watch the merge flags
// in its work area. The request starts at byte 285 and the capability record at 317, 32 bytes
// later; the case tables count their bytes from 285.
constexpr size_t kMember = 285, kCaps = 317;

class CommonBlockTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    context_ = Open();
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    ContextRelease(context_);
    ExportTest::TearDown();
  }
  // A copy taken at the moment of the call: whatever a test wants in the request's devmode must be
  // set in the context before this runs.
  std::vector<BYTE> Own() { return std::vector<BYTE>(context_->settings, context_->settings + DmTotalSize()); }
  // The request carried into a devmode; the item values it holds.
  std::vector<BYTE> Request(std::initializer_list<std::pair<int, int>> bytes, BYTE command = 0) {
    // Byte 0 of the request is the command and byte 1 the mark that makes it count. The import
    // rewrites this copy in place, so what is returned is already merged. Since an answer of 1 is
    // expected here, a request meant to fail has to be built by hand.
    std::vector<BYTE> dm = Own();
    dm[kMember] = command;
    dm[kMember + 1] = QCOM_VALID;
    for (auto [at, value] : bytes) dm[kMember + size_t(at)] = BYTE(value);
    EXPECT_EQ(DmImportCommonBlock(context_, dm.data()), 1);
    return dm;
  }
  // ItemGetValue reads from the context's settings, so the devmode is copied over them for the one
  // read and the saved bytes are put back before returning. The vector must hold at least
  // DmTotalSize() bytes.
  LONG ItemIn(std::vector<BYTE> &dm, WORD id) {
    std::vector<BYTE> saved = Own();
    std::memcpy(context_->settings, dm.data(), DmTotalSize());
    ItemRuntimeDescriptor *d = nullptr;
    const ULONG_PTR v = ItemGetValue(context_, id, &d);
    std::memcpy(context_->settings, saved.data(), DmTotalSize());
    // Narrow items read back -1 as their all-ones value.
    const uint32_t size = d ? ItemSize(*d) : 4;
    // Sign extension turns 0xFF, or 0xFFFF below, into -1, which the table's "unknown" case
    // expects. The price is that a one-byte value above 127 also reads negative.
    if (size == 1) return LONG(int8_t(v));
    if (size == 2) return LONG(int16_t(v));
    return LONG(DWORD(v));
  }
  DriverContext *context_ = nullptr;
};

TEST_F(CommonBlockTest, DefaultsCarryTheNamesMarkAndVersionExactly) {
  DmSetDefaults(context_);
  const BYTE *dm = context_->settings;
  // The arrays are 16 bytes and zero-filled behind the text, so comparing all 16 also requires the
  // tail of each field to be cleared: for "01.00", five characters and eleven zeros.
  const char kIni[16] = "KT5AE170.ini";
  const char kVersion[16] = "01.00";
  EXPECT_EQ(0, std::memcmp(dm + 228, kIni, 16));
  EXPECT_EQ(0, std::memcmp(dm + 244, kVersion, 16));
  EXPECT_EQ(0, std::memcmp(dm + 260, kVersion, 16));
  EXPECT_EQ(0, std::memcmp(dm + 276, "QCOMMON\0", 8));
  EXPECT_EQ(dm[284], 5);
  // 64 zeros from 285 reach to 349, covering both the 32-byte request and the 32-byte capability
  // record behind it.
  const std::vector<BYTE> zeros(64, 0);
  EXPECT_EQ(0, std::memcmp(dm + kMember, zeros.data(), 64));
}

// Each case starts from a fresh copy of the context's settings, so no request sees the result of
// another. The codes are not the item values: paper code 1 gives 8, the DEVMODE number of A3, code
// 18 gives 269, and a code without a paper gives -1.
TEST_F(CommonBlockTest, RequestCodesWriteTheirItems) {
  struct Case {
    const char *what;
    int byte, code;
    WORD item;
    LONG value;
  } cases[] = {
      {"duplex type 2", 2, 3, dmi::DuplexType, 2},
      {"duplex off", 2, 1, dmi::FuncSelectDuplex, 0},
      {"resolution 1200", 7, 3, dmi::DstResolutionW, 1200},
      {"resolution 400", 7, 1, dmi::DstResolutionW, 400},
      {"out paper A3", 13, 1, dmi::OutPaperSize, 8},
      {"out paper code 18", 13, 18, dmi::OutPaperSize, 269},
      {"out paper unknown", 13, 16, dmi::OutPaperSize, -1},
      {"nup 4 pages", 12, 4, dmi::NUPType, 33},
      {"nup kind", 12, 7, dmi::NUPPOSTKind, 2},
      {"nup off", 12, 1, dmi::FuncSelectNup, 0},
      {"staple code 9", 5, 9, dmi::StapleType, 67},
      {"staple code 12", 5, 12, dmi::StapleType, 49},
      {"sort code 4", 3, 4, 119, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> dm = Request({{c.byte, c.code}});
    EXPECT_EQ(ItemIn(dm, c.item), c.value);
  }
}

TEST_F(CommonBlockTest, ScaleCodesArePresetsOrThePercentage) {
  struct Case {
    WORD code;
    // The code is 16 bits, low byte at 10 and high byte at 11: 0x4001 is sent as 0x01, 0x40 and
    // gives 67 percent. 150 is no preset and is taken as the percentage; 0x4008, one past the last
    // preset tested, passes through unchanged in the same way.
    LONG percent;
  } cases[] = {{150, 150}, {0x4001, 67}, {0x4007, 115}, {0x4008, 0x4008}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<BYTE> dm = Request({{10, c.code & 0xFF}, {11, c.code >> 8}});
    EXPECT_EQ(ItemIn(dm, dmi::FuncSelectScale), 1);
    EXPECT_EQ(ItemIn(dm, dmi::ScaleType), 1);
    EXPECT_EQ(DWORD(ItemIn(dm, dmi::ScaleH)) & 0xFFFF, DWORD(c.percent));
  }
}

TEST_F(CommonBlockTest, TwoUpFollowsTheOrientation) {
  for (SHORT orientation : {1, 2}) {
    SCOPED_TRACE(orientation);
    // Set in the context before Request copies its settings, so the devmode being merged carries
    // the same orientation. The same code 2 then gives NUPType 1 for portrait and 3 for landscape.
    reinterpret_cast<DEVMODEW *>(context_->settings)->dmOrientation = orientation;
    std::vector<BYTE> dm = Request({{12, 2}});
    EXPECT_EQ(ItemIn(dm, dmi::NUPPOSTKind), 1);
    EXPECT_EQ(ItemIn(dm, dmi::NUPType), orientation == 2 ? 3 : 1);
  }
}

TEST_F(CommonBlockTest, FinisherTraysNeedAnInstalledFinisher) {
  for (int code : {14, 15}) {
    SCOPED_TRACE(code);
    std::vector<BYTE> dm = Request({{6, code}});
    EXPECT_EQ(ItemIn(dm, 53), 0);
  }
  // The first finisher of the table with its two trays.
  ItemSetValue(context_, 10049, 1);
  // Both requests are built after the finisher is installed, because the import decides about the
  // tray. It is enough that one of the two codes now gives a tray; the test does not say which.
  std::vector<BYTE> b = Request({{6, 14}}), a = Request({{6, 15}});
  EXPECT_TRUE(ItemIn(a, 53) != 0 || ItemIn(b, 53) != 0);
}

TEST_F(CommonBlockTest, AnEmptyValidRequestStillResetsBinderAndCollate) {
  ItemSetValue(context_, dmi::FuncSelectSort, 0);
  reinterpret_cast<DEVMODEW *>(context_->settings)->dmCollate = 1;
  // Built by hand instead of through Request, since the binder bytes and the merge flags must be
  // in place before the import runs.
  std::vector<BYTE> dm = Own();
  // A nonzero pattern, so that item 724 reading 0 afterwards shows a reset and not a value that
  // was zero all along.
  std::memset(dm.data() + 224, 0x11, 4);  // qdmJobBinder
  dm[kMember + 1] = QCOM_VALID;
  // Starting from MERGE_DO alone means that a full-refresh flag seen afterwards was added by the
  // import.
  context_->work->mergeFlags = MERGE_DO;
  EXPECT_EQ(DmImportCommonBlock(context_, dm.data()), 1);
  EXPECT_EQ(reinterpret_cast<DEVMODEW *>(dm.data())->dmCollate, 0);
  EXPECT_EQ(ItemIn(dm, 724), 0);
  EXPECT_TRUE(context_->work->mergeFlags & MERGE_FULL_REFRESH);
  // The context's own settings are as they were.
  EXPECT_EQ(reinterpret_cast<DEVMODEW *>(context_->settings)->dmCollate, 1);
}

TEST_F(CommonBlockTest, AnInvalidRecordChangesNothing) {
  for (BYTE valid : {0, 2, 0xFF}) {
    SCOPED_TRACE(int(valid));
    std::vector<BYTE> dm = Own();
    // A defaults command and a resolution code are both present, so a merge that overlooked the
    // mark would alter the devmode. The import still answers 1: a record without the valid mark is
    // ignored, not an error.
    dm[kMember] = QCOM_CMD_DEFAULTS;
    dm[kMember + 1] = valid;
    dm[kMember + 7] = 3;
    const std::vector<BYTE> before = dm, ownBefore = Own();
    context_->work->mergeFlags = MERGE_DO;
    EXPECT_EQ(DmImportCommonBlock(context_, dm.data()), 1);
    EXPECT_EQ(dm, before);
    EXPECT_EQ(Own(), ownBefore);
    EXPECT_EQ(context_->work->mergeFlags, DWORD(MERGE_DO));
  }
}

TEST_F(CommonBlockTest, CommandsResetAndRefresh) {
  ItemSetValue(context_, dmi::Copies, 5);
  // The copy is taken with 5 copies in it, so reading 1 comes from the defaults command.
  std::vector<BYTE> dm = Request({}, QCOM_CMD_DEFAULTS);
  EXPECT_EQ(ItemIn(dm, dmi::Copies), 1);
  // The device command refreshes silently: a model without bidi answers at
  // once; a queue that cannot be asked fails the import.
  const std::u16string ini = GetDriverIniPath(context_), language = GetLanguageCodeCached(context_);
  // The path is cut at its last backslash to get the folder, which must exist before the ini file
  // can be written.
  ASSERT_TRUE(plat::CreateDirectories(ini.substr(0, ini.rfind(u'\\')).c_str()));
  IniWriteString(language.c_str(), u"bIsBIDISupportForVORN", u"0", ini.c_str());
  // The items are not looked at here; the check is the answer of 1 that Request expects.
  dm = Request({}, QCOM_CMD_DEVICE);
  IniWriteString(language.c_str(), u"bIsBIDISupportForVORN", u"1", ini.c_str());
  std::vector<BYTE> failing = Own();
  failing[kMember] = QCOM_CMD_DEFAULTS_AND_DEVICE;
  failing[kMember + 1] = QCOM_VALID;
  EXPECT_EQ(DmImportCommonBlock(context_, failing.data()), 0);
}

TEST_F(CommonBlockTest, ExportPublishesCapabilitiesAndClearsTheRequest) {
  // The request is filled first, so the zeros found at the end can only come from the export.
  context_->settings[kMember] = 7;
  context_->settings[kMember + 1] = QCOM_VALID;
  EXPECT_EQ(DmExportCommonBlock(context_), 1);
  const BYTE *caps = context_->settings + kCaps;
  EXPECT_EQ(caps[0], 0);
  // 0 or 7 depending on whether a duplex unit is installed; the test of the kept record below pins
  // down both values.
  EXPECT_TRUE(caps[1] == 0 || caps[1] == 7);
  EXPECT_EQ(caps[3], 3);
  EXPECT_TRUE(caps[7] & 0x2);
  EXPECT_EQ(caps[9], 0);
  EXPECT_NE(caps[10], 0);  // at least the default resolution
  EXPECT_EQ(caps[11], 1);
  EXPECT_EQ(caps[12], 63);
  EXPECT_EQ(caps[16], 0);
  EXPECT_EQ(caps[17], 1);
  for (int i = 18; i < 32; ++i) EXPECT_EQ(caps[i], 0) << i;
  const std::vector<BYTE> zeros(32, 0);
  EXPECT_EQ(0, std::memcmp(context_->settings + kMember, zeros.data(), 32));
}

// The record kept from an earlier build is handed out only for the same
// settings, and is then the record a build gives.
TEST_F(CommonBlockTest, AKeptRecordIsTheOneABuildGives) {
  // Kept records outlive a single context, so the test starts and ends by dropping them.
  CommonBlockRecordForget();
  auto record = [&] {
    EXPECT_EQ(DmExportCommonBlock(context_), 1);
    return std::vector<BYTE>(context_->settings + kCaps, context_->settings + kCaps + 32);
  };
  // The first export writes the record into the settings it is kept for.
  const std::vector<BYTE> built = record();
  EXPECT_EQ(record(), built);
  // Read just before the third export, so the difference of one belongs to that export, which was
  // answered from a kept record.
  const DWORD kept = CommonBlockRecordsKept();
  EXPECT_EQ(record(), built);
  EXPECT_EQ(CommonBlockRecordsKept(), kept + 1);
  // A duplex unit installed: the record announces it.
  ASSERT_EQ(built[1], 0);
  ItemSetValue(context_, 10014, 1);
  const std::vector<BYTE> withDuplex = record();
  EXPECT_EQ(withDuplex[1], 7);
  // With nothing kept, the next export has to build, and its result must match the record handed
  // out before.
  CommonBlockRecordForget();
  EXPECT_EQ(record(), withDuplex);
  CommonBlockRecordForget();
}

TEST_F(CommonBlockTest, SetItemAnswersTheBitOfListedItemsOnly) {
  // The answer is a mask with one bit per listed item: 724 has bit 0, the resolution bit 1 and
  // item 173 bit 18. Copies is not listed, so it answers 0 and must also stay unwritten.
  EXPECT_EQ(CommonBlockSetItem(context_, 724, 0), 0x1u);
  EXPECT_EQ(CommonBlockSetItem(context_, dmi::DstResolutionW, 600), 0x2u);
  EXPECT_EQ(CommonBlockSetItem(context_, 173, 1), DWORD(1) << 18);
  const ULONG_PTR copies = ItemGetValue(context_, dmi::Copies);
  EXPECT_EQ(CommonBlockSetItem(context_, dmi::Copies, 9), 0u);
  EXPECT_EQ(ItemGetValue(context_, dmi::Copies), copies);
  EXPECT_EQ(CommonBlockListValues(context_, nullptr, dmi::Copies), -1);  // not a single choice
  // Called without a buffer it gives the count, which then sizes the list for the second call.
  // With no trays there is nothing to fill and that step is skipped.
  const LONG trays = CommonBlockListOutputTrays(context_, nullptr);
  if (trays > 0) {
    std::vector<WORD> list(static_cast<size_t>(trays));
    EXPECT_EQ(CommonBlockListOutputTrays(context_, list.data()), trays);
  }
}

}  // namespace
}  // namespace vorntest
