// The printer-interface library's contexts: the cache with the sheets'
// kinds and open flags, the release modes, the spooler set-up mark, the
// language code and the batch-install step.
#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/setup_services.h"

namespace vorntest {
namespace {

// Opens contexts on an installed printer and closes them in different ways, to show when a cached
// one is handed out again and what an open does besides. The tick is set by hand, so a context's
// age in the cache does not depend on real time. The cache, the set-up mark, the variants and the
// tick outlive a single context, so TearDown resets them all. Within a test, a context that a
// later open must not find is closed with UI_RELEASE_NOW or purged.
class UiContextTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    UiVariantsInstall();
    plat::MachineSetTick(1000);
    printer_ = InstallPrinter(u"Ui Printer");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // Contexts still cached are destroyed first, while the variants are installed and the printer
    // exists.
    ContextCachePurge(TRUE);
    UiVariantsRemove();
    SpoolerSetupSet(false);
    plat::MachineSetTick(std::nullopt);
    PrinterTest::TearDown();
  }
  DriverContext *Open(HANDLE printer, WORD flags = 0, DWORD kind = UI_KIND_SHEET) {
    return UiContextOpen(printer, printer, nullptr, flags, kind);
  }
  HANDLE printer_ = nullptr;
};

TEST_F(UiContextTest, CacheGivesTheSameContextWithin500Ms) {
  DriverContext *first = Open(printer_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(UiWork(first), nullptr);
  ContextRelease(first);  // through the installed variant: cache table 2
  // 400 ms after the release at 1000, so still within the limit.
  plat::MachineSetTick(1400);
  DriverContext *second = Open(printer_);
  EXPECT_EQ(second, first);
  ContextRelease(second);
  // 600 ms after the second release at 1400, so the cached context is too old to be given out.
  plat::MachineSetTick(2000);
  DriverContext *third = Open(printer_);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, first);
  UiContextClose(third, UI_RELEASE_NOW);
}

TEST_F(UiContextTest, SpoolerSetupContextsNeverMatchOthers) {
  DriverContext *outside = Open(printer_);
  ASSERT_NE(outside, nullptr);
  UiContextClose(outside, UI_RELEASE_CACHE2);
  SpoolerSetupSet(true);
  DriverContext *during = Open(printer_);
  ASSERT_NE(during, nullptr);
  // The first context is still cached and the tick has not moved, so age cannot be what keeps them
  // apart; the kinds differ by the set-up mark.
  EXPECT_NE(during, outside);
  EXPECT_EQ(during->work->kind, UI_KIND_SHEET | UI_KIND_SPOOLER_SETUP);
  UiContextClose(during, UI_RELEASE_NOW);
  // Kind 0x10000 is kept as 0x20000000.
  SpoolerSetupSet(false);
  DriverContext *stored = Open(printer_, 0, 0x10000);
  ASSERT_NE(stored, nullptr);
  // An exact comparison, which also shows that the set-up mark is no longer added once it is
  // switched off.
  EXPECT_EQ(stored->work->kind, 0x20000000u);
  UiContextClose(stored, UI_RELEASE_NOW);
}

TEST_F(UiContextTest, ReleaseModesOtherThanCacheOnesDestroyAtOnce) {
  for (WORD mode : {WORD(1), WORD(5)}) {
    DriverContext *context = Open(printer_);
    ASSERT_NE(context, nullptr);
    UiContextClose(context, mode);
    // The purge returns how many contexts it destroyed: 0 here means the close had already done
    // so, while the cached one below gives 1.
    EXPECT_EQ(ContextCachePurge(TRUE), 0) << mode;
  }
  DriverContext *cached = Open(printer_);
  ASSERT_NE(cached, nullptr);
  UiContextReleaseMode(cached, UI_RELEASE_CACHE1);
  EXPECT_EQ(ContextCachePurge(TRUE), 1);
  UiContextClose(nullptr, 0);  // nothing
}

TEST_F(UiContextTest, ReuseAcrossHandlesNeedsBothFlags) {
  HANDLE other = nullptr;
  WString name = u"Ui Printer";
  ASSERT_TRUE(OpenPrinterW(name.data(), &other, nullptr));
  struct Case {
    WORD flags;
    bool reused;
  };
  // Reuse through another handle needs 0x1000, which 0x0B00 lacks. 0x0800 is not needed, as 0x1300
  // shows, and the low bit in 0x1301 prevents reuse although the high bits are the same.
  for (const Case &c : {Case{0x1B00, true}, Case{0x0B00, false}, Case{0x1300, true}, Case{0x1301, false}}) {
    DriverContext *first = Open(printer_, c.flags);
    ASSERT_NE(first, nullptr);
    UiContextClose(first, UI_RELEASE_CACHE2);
    DriverContext *second = Open(other, c.flags);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second == first, c.reused) << std::hex << c.flags;
    UiContextClose(second, UI_RELEASE_NOW);
    // Where the second open made a new context, the first is still cached; it must go before the
    // next case opens.
    ContextCachePurge(TRUE);
  }
  ClosePrinter(other);
}

TEST_F(UiContextTest, LanguageCodeByOpenMode) {
  // The driver's own help file names French; the printer data names German ("gm").
  plat::PrinterSpec spec;
  spec.name = u"Help Printer";
  spec.driver.name = u"Help Driver";
  spec.driver.driverPath = u"vorngr.dll";
  spec.driver.dataFile = u"KT5AE100.VRD";
  spec.driver.configFile = u"vornui.dll";
  spec.driver.helpFile = u"VORNHLfr.chm";
  // Installed from its own spec because this driver needs a help file of its own, to set against
  // the name in the printer data.
  ASSERT_EQ(plat::SpoolerInstallPrinter(spec), DWORD(ERROR_SUCCESS));
  HANDLE printer = nullptr;
  WString name = u"Help Printer";
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  char16_t help[] = u"VORNHLgm.chm";
  char16_t value[] = u"HelpFileName";
  // sizeof counts the terminator: 13 characters of two bytes, 26 bytes in all.
  ASSERT_EQ(SetPrinterDataW(printer, value, REG_SZ, reinterpret_cast<BYTE *>(help), sizeof help),
            DWORD(ERROR_SUCCESS));
  struct Case {
    WORD flags;
    std::u16string code;
  };
  // Mode 1 takes the code from the driver's help file, modes 0 and 4 from the printer data. The
  // code is the two letters before the extension: VORNHLfr.chm gives "fr".
  for (const Case &c : {Case{1, u"fr"}, Case{0, u"gm"}, Case{4, u"gm"}}) {
    DriverContext *context = Open(printer, c.flags);
    ASSERT_NE(context, nullptr) << c.flags;
    EXPECT_EQ(std::u16string(UiLanguageCodeLoad(context)), c.code) << c.flags;
    // The load also stores the code in the work area, so both places must agree.
    EXPECT_EQ(std::u16string(context->work->languageCode), c.code) << c.flags;
    UiContextClose(context, UI_RELEASE_NOW);
  }
  ClosePrinter(printer);
}

TEST_F(UiContextTest, BatchInstallStepRunsOnceOnAMarkedSection) {
  WCHAR system[260] = {};
  ASSERT_GT(GetSystemDirectoryW(system, 260), 0u);
  std::u16string ini = std::u16string(system) + u"\\VORN.ini";
  // The section is the printer's name. The mark has to be there before the open, since the step
  // runs inside it.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Ui Printer", u"DrvInstSet", u"1", ini.c_str()));
  // What the batch installer kept for the job control under the key names.
  // Values as the store writes them: the item's own bytes.
  auto keep = [&](const char16_t *name, const std::string &text, size_t size) {
    std::string value = text;
    // Pads with zeros to the item's full size: "Batch" takes 5 of 17 bytes and leaves 12 zeros,
    // "1234" takes 4 of 9 and leaves 5.
    value.resize(size, '\0');
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_BINARY, reinterpret_cast<LPBYTE>(value.data()),
                              DWORD(size)),
              DWORD(ERROR_SUCCESS));
  };
  keep(u"qdmOwnerName", "Batch", 17);
  keep(u"qdmUserCode", "1234", 9);
  auto text = [](DriverContext *context, WORD id) {
    char16_t value[32] = {};
    ItemGetString(context, ItemFindDescriptor(context, id), value, 32);
    return std::u16string(value);
  };
  DriverContext *context = Open(printer_);
  ASSERT_NE(context, nullptr);
  // The open alone has moved the kept values into the items: qdmOwnerName into 204 and qdmUserCode
  // into 203.
  EXPECT_EQ(text(context, 204), u"Batch");
  EXPECT_EQ(text(context, 203), u"1234");
  // A missing key would give the default 7, so 0 shows that the key is still there with its mark
  // cleared.
  EXPECT_EQ(GetPrivateProfileIntW(u"Ui Printer", u"DrvInstSet", 7, ini.c_str()), 0u);
  UiContextClose(context, UI_RELEASE_NOW);
  // The mark is gone: the next context leaves the items alone; other
  // open modes never look.
  keep(u"qdmOwnerName", "Later", 17);
  for (WORD flags : {WORD(0), WORD(1)}) {
    DriverContext *again = Open(printer_, flags);
    ASSERT_NE(again, nullptr);
    // "Later" is now in the printer data, so it could reach the item only if the step ran again.
    // What else the item holds does not matter.
    EXPECT_NE(text(again, 204), u"Later");
    UiContextClose(again, UI_RELEASE_NOW);
  }
}

}  // namespace
}  // namespace vorntest
