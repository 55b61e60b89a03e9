// The devmode output: mode words and their codes, the bytes handed out, the
// merges that keep custom sizes and finishing, and the quality snapshot.
#include "api_fixture.h"
#include "data/item_descriptor.h"
#include "job_control_plugin.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/printer_ui.h"
#include "settings/item_store.h"
#include "exclude/api_merge.h"
#include "exclude/api_quality.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/job_control.h"
#include "storage/saved_lists.h"

namespace vorntest {
namespace {

constexpr LONG kSize = 1236;

class ApiDevmodeTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    handle_ = EnableAt(18);
    ASSERT_NE(handle_, 0u);
  }
  DriverContext *Ctx() { return Context(handle_); }
  std::vector<BYTE> Settings() { return std::vector<BYTE>(Ctx()->settings, Ctx()->settings + DmSettingsBufferSize()); }
  static DEVMODEW *Dm(std::vector<BYTE> &b) { return reinterpret_cast<DEVMODEW *>(b.data()); }
  DrvApiHandle handle_ = 0;
};

TEST_F(ApiDevmodeTest, ModeWordsAndTheirCodes) {
  struct Case {
    bool ex;
    LONG mode;
    LONG result;
    LONG code;  // the code after the call; 15 is the one stored before it
  };
  const Case cases[] = {
      {false, 0x1, kSize, 0},  {false, 0x11, kSize, 0}, {false, 0x3, kSize, 0},  {false, 0x2, kSize, 0},
      {false, 0x4, kSize, 15}, {false, 0x10, -1, 1},    {false, 0x8, -1, 1},     {false, 0x0, -1, 1},
      {false, 0x60, -1, 1},    {true, 0x9, kSize, 0},   {true, 0x18, -1, 1},     {true, 0x10, -1, 1},
      {true, 0x4, kSize, 15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ex ? "Ex " : "") << std::hex << c.mode);
    ApiSetLastError(handle_, 15);
    const std::vector<BYTE> before = Settings();
    std::vector<BYTE> out(kSize, 0xCC);
    const LONG r = c.ex ? VORNDrvGetDevmodeEx(handle_, c.mode, out.data(), nullptr)
                        : VORNDrvGetDevmode(handle_, c.mode, out.data());
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(VORNDrvGetLastError(handle_), c.code);
    if (c.result < 0) {
      EXPECT_EQ(Settings(), before);  // no setting changed
      EXPECT_EQ(out, std::vector<BYTE>(kSize, 0xCC));
    } else {
      EXPECT_EQ(0, std::memcmp(out.data(), Ctx()->settings, kSize));
    }
  }
}

TEST_F(ApiDevmodeTest, OutputIsTheDevmodeOfTheSettingsBuffer) {
  EXPECT_EQ(VORNDrvGetDevmode(handle_, 2, nullptr), kSize);  // no buffer: the mode still runs
  std::vector<BYTE> out(kSize + 16, 0xCC);
  ASSERT_EQ(VORNDrvGetDevmode(handle_, 2, out.data()), kSize);
  const DEVMODEW *dm = Dm(out);
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 1016);
  for (size_t i = kSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xCC) << i;  // nothing past the devmode
}

TEST_F(ApiDevmodeTest, MergeModeNeedsTheCallersDevmode) {
  ApiSetLastError(handle_, 15);
  const std::vector<BYTE> before = Settings();
  EXPECT_EQ(VORNDrvGetDevmodeEx(handle_, 8, nullptr, nullptr), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 5);
  EXPECT_EQ(Settings(), before);
}

TEST_F(ApiDevmodeTest, CallersCustomPaperSizeIsKept) {
  std::vector<BYTE> caller(kSize);
  ASSERT_EQ(VORNDrvGetDevmode(handle_, 1, caller.data()), kSize);
  Dm(caller)->dmFields |= 0xC;
  Dm(caller)->dmPaperWidth = 1500;
  Dm(caller)->dmPaperLength = 2500;
  std::vector<BYTE> out(Ctx()->settings, Ctx()->settings + kSize);
  {
    PrinterLent lent(Ctx(), printer_);
    ApiMergeKeepFinishing(Ctx(), caller.data());
  }
  std::memcpy(out.data(), Ctx()->settings, kSize);
  EXPECT_EQ(Dm(out)->dmFields & 0xE, 0xCu);
  EXPECT_EQ(Dm(out)->dmPaperWidth, 1500);
  EXPECT_EQ(Dm(out)->dmPaperLength, 2500);
}

TEST_F(ApiDevmodeTest, CallerDevmodesOfForeignSizes) {
  // A public part alone, and one that claims less than the public part:
  // merged as far as the devmode checks accept, never read past its end.
  for (WORD size : {WORD(220), WORD(156), WORD(72)}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> caller(kSize);
    ASSERT_EQ(VORNDrvGetDevmode(handle_, 1, caller.data()), kSize);
    Dm(caller)->dmSize = size;
    Dm(caller)->dmDriverExtra = 0;
    caller.resize(size);
    caller.shrink_to_fit();
    std::vector<BYTE> out(kSize);
    EXPECT_EQ(VORNDrvGetDevmodeEx(handle_, 8, out.data(), caller.data()), kSize);
    EXPECT_EQ(Dm(out)->dmSize, 220);
    EXPECT_EQ(Dm(out)->dmDriverExtra, 1016);
  }
}

TEST_F(ApiDevmodeTest, AdjustModeSurvivesTheOutput) {
  ItemSetValue(Ctx(), 128, 1);
  ASSERT_EQ(VORNDrvGetDevmode(handle_, 4, nullptr), kSize);
  EXPECT_EQ(ItemGetValue(Ctx(), 128), 1u);
}

TEST_F(ApiDevmodeTest, UiModeChangeIsPutBack) {
  ItemSetValue(Ctx(), 36, 1);
  ASSERT_EQ(VORNDrvGetDevmode(handle_, 2, nullptr), kSize);
  EXPECT_EQ(ItemGetValue(Ctx(), 36), 1u);
}

TEST_F(ApiDevmodeTest, PrinterGoneStoresCode100AndChangesNothing) {
  const std::vector<BYTE> before = Settings();
  ASSERT_EQ(plat::SpoolerRemovePrinter(kApiPrinterW), 0u);
  EXPECT_EQ(VORNDrvGetDevmode(handle_, 1, nullptr), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 100);
  EXPECT_EQ(VORNDrvGetDevmodeEx(handle_, 8, nullptr, before.data()), -1);
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(VORNDrvGetCaps(handle_, 0x40000, nullptr), -1);
}

// The first item of the quality class stored as a number.
ItemRuntimeDescriptor *QualityNumberItem(DriverContext *context) {
  ItemRuntimeTable &table = *context->items;
  for (int i = 0; i < table.count; ++i) {
    ItemRuntimeDescriptor &d = table.rows[i];
    const uint32_t type = ItemType(d);
    if ((d.flags & 0x30) && (type == 2 || type == 4 || type == 5) && ItemArea(d) != 0) return &d;
  }
  return nullptr;
}

TEST_F(ApiDevmodeTest, RestoreQualityPutsBackTheSnapshotWithoutMarks) {
  ItemRuntimeDescriptor *d = QualityNumberItem(Ctx());
  ASSERT_NE(d, nullptr);
  const ULONG_PTR saved = ItemReadValue(Ctx(), d);
  ASSERT_EQ(VORNDrvSaveQualityData(handle_), 1);
  ItemWriteValue(Ctx(), d, saved + 1);
  ASSERT_EQ(ItemReadValue(Ctx(), d), saved + 1);
  d->flags &= ~uint64_t(3);  // no mark before the restore
  Ctx()->work->dirty = 0;
  ASSERT_EQ(VORNDrvRestoreQualityData(handle_), 1);
  EXPECT_EQ(ItemReadValue(Ctx(), d), saved);
  EXPECT_EQ(d->flags & 3, 0u);
  EXPECT_EQ(Ctx()->work->dirty, 0u);
}

TEST_F(ApiDevmodeTest, SnapshotReadsStayInsideTheImage) {
  std::vector<BYTE> image = Settings();
  // Area bases pointing past the image give 0, not a read outside it.
  image[361] = 0xFF;
  image[362] = 0xFF;
  image[363] = 0xFF;
  image[364] = 0xFF;
  image[365] = 0xFF;
  image[366] = 0xFF;
  ItemRuntimeTable &table = *Ctx()->items;
  for (int i = 0; i < table.count; ++i)
    if (ItemArea(table.rows[i]) != 0) { EXPECT_EQ(ApiSnapshotItemValue(Ctx(), &table.rows[i], image.data()), 0u); }
}

TEST_F(ApiDevmodeTest, JobControlValuesComeFromThePlugin) {
  std::u16string path;
  {
    PrinterLent lent(Ctx(), printer_);
    path = GetDriverDirFilePath(Ctx(), kJcLibraryName);
  }
  HMODULE plugin = LoadLibraryW(path.c_str());
  ASSERT_NE(plugin, nullptr);
  auto put = reinterpret_cast<JcPluginPutFn>(GetProcAddress(plugin, "JcPluginPut"));
  auto counts = reinterpret_cast<JcPluginCountsFn>(GetProcAddress(plugin, "JcPluginGetCounts"));
  ASSERT_TRUE(put && counts);
  const std::u16string code = u"4711";
  put(1, 1, code.data(), uint32_t(code.size() * 2));
  JcPluginCounts before{};
  counts(&before);
  ASSERT_EQ(VORNDrvGetDevmode(handle_, 2, nullptr), kSize);
  JcPluginCounts after{};
  counts(&after);
  EXPECT_EQ(after.opens, before.opens + 1);
  EXPECT_EQ(after.closes, before.closes + 1);
  EXPECT_EQ(std::u16string(after.lastPrinter), u"Office");
  char16_t text[16] = {};
  ItemGetString(Ctx(), ItemFindDescriptor(Ctx(), 203), text, 16);
  EXPECT_EQ(std::u16string(text), code);
  FreeLibrary(plugin);
}

// The print-notification component of the machine, counting its calls.
int gCapabilityCalls = 0;
int NotifyCapability(const char *, uint32_t *flags) {
  ++gCapabilityCalls;
  *flags = 0x3;
  return 0;
}
int NotifyValue(uint32_t *flags) {
  *flags = 0x1;
  return 0;
}

TEST_F(ApiDevmodeTest, PrintNotificationBitCountsFromLevelTen) {
  static const plat::ModuleExport exports[] = {
      {"XMGetPrintNotificationCapability", reinterpret_cast<FARPROC>(NotifyCapability)},
      {"XMGetPrintNotificationValue", reinterpret_cast<FARPROC>(NotifyValue)},
  };
  ASSERT_TRUE(plat::ModuleRegisterInProcess(u"XMPNInf.dll", exports, 2));
  struct Case {
    LONG level, mode;
    int calls;
  };
  // Modes 1, 2 and 4 each ask with the bit from level 10 on; never without
  // it or below level 10.
  const Case cases[] = {{9, 0x21, 0}, {9, 0x22, 0}, {10, 0x21, 1}, {10, 0x22, 1}, {10, 0x24, 1},
                        {10, 0x1, 0},  {18, 0x61, 1}, {18, 0x20, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " mode " << std::hex << c.mode);
    VornApiLevelRecord record{sizeof record, c.level};
    ASSERT_EQ(VORNDrvInit(handle_, &record), 1);
    gCapabilityCalls = 0;
    VORNDrvGetDevmode(handle_, c.mode, nullptr);
    EXPECT_EQ(gCapabilityCalls, c.calls);
    if (c.calls) { EXPECT_EQ(ItemGetValue(Ctx(), 562) + ItemGetValue(Ctx(), 563), 2u); }  // both notices supported
  }
  plat::ModuleUnregisterInProcess(u"XMPNInf.dll");
}

TEST_F(ApiDevmodeTest, InstallPresetsBitCountsFromLevelEleven) {
  // The printer as installed: its setup file lists the shipped presets, and
  // of them only the first applies without a duplex unit.
  ASSERT_TRUE(InstallModelPresets(printer_));
  constexpr WORD kDuplexUnit = 10014;  // qdmSourceOptionTypeDuplex
  auto listed = [this]() {
    PrinterLent lent(Ctx(), printer_);
    return PresetGetCount(Ctx());
  };
  ASSERT_EQ(listed(), 1);
  struct Case {
    LONG level, mode;
    DWORD duplexUnit;
    int listed;  // presets listed afterwards
  };
  // The refresh (mode 4) keeps the duplex unit set here, the rebuilds
  // (modes 1 and 2) go back to none; the install-time pass adds the second
  // preset while the unit is there and drops it once it is gone.
  const Case cases[] = {
      {10, 0x44, 1, 1}, {11, 0x04, 1, 1}, {18, 0x04, 1, 1}, {11, 0x44, 1, 2}, {10, 0x44, 0, 2},
      {18, 0x04, 0, 2}, {18, 0x44, 0, 1}, {12, 0x44, 1, 2}, {10, 0x41, 1, 2}, {18, 0x01, 1, 2},
      {11, 0x41, 1, 1}, {11, 0x44, 1, 2}, {10, 0x42, 1, 2}, {11, 0x42, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " mode " << std::hex << c.mode);
    VornApiLevelRecord record{sizeof record, c.level};
    ASSERT_EQ(VORNDrvInit(handle_, &record), 1);
    ItemSetValue(Ctx(), kDuplexUnit, c.duplexUnit);
    EXPECT_EQ(VORNDrvGetDevmode(handle_, c.mode, nullptr), kSize);
    EXPECT_EQ(listed(), c.listed);
  }
  const std::u16string first = IniText(DriverIni(handle_), SectionName(handle_).c_str(), u"PresetList0");
  EXPECT_NE(first.find(u"VORNP01.rsr"), std::u16string::npos) << std::string(first.begin(), first.end());
}

TEST_F(ApiDevmodeTest, RebuildTakesTheLocalesPaper) {
  // Country codes starting with 1, 2 or 5 print on letter paper (1), the
  // others on A4 (9); mode 2 keeps the printer's default paper.
  const std::pair<DWORD, ULONG_PTR> cases[] = {{1, 1}, {27, 1}, {55, 1}, {49, 9}, {81, 9}, {33, 9}};
  for (const auto &[code, paper] : cases) {
    const DWORD country = code;  // a lambda cannot capture a structured binding in every compiler
    SCOPED_TRACE(country);
    SetMachine([country](plat::MachineProfile &p) { p.country = country; });
    std::vector<BYTE> out(kSize);
    ASSERT_EQ(VORNDrvGetDevmode(handle_, 1, out.data()), kSize);
    EXPECT_EQ(ItemGetValue(Ctx(), 8), paper);
    EXPECT_EQ(ULONG_PTR(Dm(out)->dmPaperSize), paper);
  }
}

TEST_F(ApiDevmodeTest, OutputNamesItsPrinter) {
  for (LONG mode : {1, 2, 4}) {
    std::vector<BYTE> out(kSize);
    ASSERT_EQ(VORNDrvGetDevmode(handle_, mode, out.data()), kSize);
    EXPECT_EQ(std::u16string(Dm(out)->dmDeviceName), u"Office") << mode;
  }
  // A caller's devmode without a name gets the printer's.
  std::vector<BYTE> caller(Ctx()->settings, Ctx()->settings + kSize);
  std::memset(Dm(caller)->dmDeviceName, 0, sizeof Dm(caller)->dmDeviceName);
  std::memset(Ctx()->settings, 0, 64);
  std::vector<BYTE> out(kSize);
  ASSERT_EQ(VORNDrvGetDevmodeEx(handle_, 8, out.data(), caller.data()), kSize);
  EXPECT_EQ(std::u16string(Dm(out)->dmDeviceName), u"Office");
}

}  // namespace
}  // namespace vorntest
