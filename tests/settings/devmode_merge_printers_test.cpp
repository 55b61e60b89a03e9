// Merges under a print-type lock and on a server printer, default devmodes
// built from a printer's stored devmode, and the merge and version steps on
// small variants of the data file (a numeric resolution, more conversion
// steps).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core_context_fixture.h"
#include "data/model_constants.h"
#include "data/settings_layout.h"
#include "model_context_fixture.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/state_flags.h"

namespace {

constexpr WORD kItemPrnMethod = 209, kItemLockPrnMethod = 689, kItemLockPrintType = 10424;
constexpr WORD kItemPreviewFlag = 561, kItemGamma = 402, kItemLoadShare = 227;

std::vector<BYTE> Copy(const BYTE *settings) { return std::vector<BYTE>(settings, settings + kDmTotalSize); }

class DevmodeMergeLocks : public coretest::ContextTest {};

TEST_F(DevmodeMergeLocks, PrintTypeLockKeepsTheLockedMethod) {
  struct Case {
    DWORD lock, preview, flags;
    DWORD method;  // qdmLockPrnMethod after the merge
  } cases[] = {
      {0, 0, 0, 3},                      // no lock: the caller's
      {1, 0, 0, 1},                      // locked: the context's
      {1, 1, 0, 3},                      // the caller previews
      {1, 0, MERGE_KEEP_PRN_METHOD, 3},  // the caller asked to keep its own
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lock << " " << c.preview << " " << c.flags);
    Set(kItemLockPrintType, c.lock);
    Set(kItemPreviewFlag, c.preview);
    Set(kItemLockPrnMethod, 3);
    const std::vector<BYTE> caller = Copy(context->settings);
    Set(kItemLockPrnMethod, 1);
    ASSERT_EQ(DmMerge(context, caller.data(), MERGE_DO | MERGE_NO_LOAD | c.flags), 1);
    EXPECT_EQ(Get(kItemLockPrnMethod), c.method);
  }
}

class DevmodeMergeOnPrinters : public vorntest::PrinterTest {
 protected:
  // A context with the print-type lock set and the locked method stored in
  // the printer's data.
  DriverContext *LockedContext(HANDLE printer, DWORD storedMethod) {
    DWORD method = storedMethod;
    EXPECT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"LockPrnMethodData"), REG_DWORD,
                              reinterpret_cast<BYTE *>(&method), sizeof method),
              DWORD(ERROR_SUCCESS));
    DriverContext *context = MakeContext(printer);
    if (context) ItemSetValue(context, kItemLockPrintType, 1);
    return context;
  }
};

TEST_F(DevmodeMergeOnPrinters, ServerPrinterLoadsItsLockedValues) {
  struct Case {
    bool server;
    DWORD flags;
    bool loaded;
  } cases[] = {
      {true, MERGE_DO | MERGE_PROMPT, true},    // a load flag on a server printer
      {true, MERGE_DO, false},                  // no load flag
      {false, MERGE_DO | MERGE_PROMPT, false},  // a local printer keeps its own
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.server << " " << std::hex << c.flags);
    const WString name = (c.server ? u"\\\\srv\\Q" : u"Local") + WString(1, char16_t(u'0' + n++));
    HANDLE printer = c.server ? InstallPrinter(name, u"\\\\srv") : InstallPrinter(name);
    ASSERT_NE(printer, nullptr);
    DriverContext *context = LockedContext(printer, 2);
    ASSERT_NE(context, nullptr);
    ItemSetValue(context, kItemPrnMethod, 0);
    ItemSetValue(context, kItemLockPrnMethod, 0);
    const std::vector<BYTE> caller = Copy(context->settings);
    ASSERT_EQ(DmMerge(context, caller.data(), c.flags), 1);
    EXPECT_EQ(ItemGetValue(context, kItemLockPrnMethod), c.loaded ? 2u : 0u);
    EXPECT_EQ(ItemGetValue(context, kItemPrnMethod), c.loaded ? 2u : 0u);
  }
}

TEST_F(DevmodeMergeOnPrinters, DefaultsComeFromTheStoredDevmode) {
  HANDLE model = InstallPrinter(u"Model");
  ASSERT_NE(model, nullptr);
  DriverContext *source = MakeContext(model);
  ASSERT_NE(source, nullptr);
  ItemSetValue(source, kItemGamma, 7);
  reinterpret_cast<DEVMODEW *>(source->settings)->dmOrientation = 2;
  std::vector<BYTE> own = Copy(source->settings);
  std::vector<BYTE> foreign = own;
  std::memcpy(foreign.data() + kDmPublicSize, "XXXX", 4);
  // Stored bytes of this driver's shape whose area offsets are not this
  // buffer's: every item is addressed through them, so they must not stay.
  std::vector<BYTE> misplaced = own;
  std::memset(misplaced.data() + kArea1BaseWordOffset, 0, 6);
  ASSERT_NE(DWORD(ItemGetValue(MakeContext(model), kItemGamma)), 7u);

  struct Case {
    const char16_t *name;
    const std::vector<BYTE> *stored;
    bool taken;
  } cases[] = {{u"Stored own", &own, true},
               {u"Stored foreign", &foreign, false},
               {u"Stored own, areas at 0", &misplaced, true}};
  for (const Case &c : cases) {
    plat::PrinterSpec spec;
    spec.name = c.name;
    spec.driver.name = vorntest::kTestDriverName;
    spec.devmode = *c.stored;
    ASSERT_EQ(plat::SpoolerInstallPrinter(spec), DWORD(ERROR_SUCCESS));
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(c.name), &printer, nullptr));
    DriverContext *context = MakeContext(printer);
    ASSERT_NE(context, nullptr);
    for (WORD mode : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << " mode " << mode);
      BYTE *built = DmBuildDefault(context, mode);
      ASSERT_NE(built, nullptr);
      BYTE *settings = context->settings;
      context->settings = built;
      // A foreign private part is replaced by the model's defaults (its
      // public fields stay as far as they are valid).
      EXPECT_TRUE(DmIsOwnDevmode(built, kDmTotalSize));
      EXPECT_EQ(std::memcmp(built + kArea1BaseWordOffset, own.data() + kArea1BaseWordOffset, 6), 0);
      EXPECT_EQ(reinterpret_cast<DEVMODEW *>(built)->dmOrientation, 2);
      if (c.taken) {
        EXPECT_EQ(DWORD(ItemGetValue(context, kItemGamma)), 7u);
      }
      // The version text lies beyond the stored devmode: always the model's.
      WCHAR version[32] = {};
      ItemGetString(context, ItemFindDescriptor(context, dmi::DriverVersion), version, 32);
      EXPECT_EQ(WString(version), WString(context->constants->slot[kMcDriverVersionText].text));
      context->settings = settings;
      GlobalFree(built);
    }
    ClosePrinter(printer);
  }
}

// Item 38 a number: the print quality imported from a devmode is checked as
// the code of item 152 with that dpi.
class DevmodeMergeNumericResolution : public vorntest::ModelContextTest {
 protected:
  DevmodeMergeNumericResolution() { variant = "numeric_resolution"; }
};

TEST_F(DevmodeMergeNumericResolution, QualityIsCheckedAsACodeOfItsDpi) {
  struct Case {
    SHORT quality;
    DWORD bank;  // 1200 dpi (code 4) is allowed only with a bank
    SHORT imported;
  } cases[] = {{300, 0, 300}, {600, 0, 600}, {1200, 1, 1200}, {1200, 0, 600}};  // ruled out: falls back
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.quality << " bank " << c.bank);
    ItemSetValue(context, 10020, c.bank);
    std::vector<BYTE> caller = Copy(context->settings);
    auto *dm = reinterpret_cast<DEVMODEW *>(caller.data());
    dm->dmPrintQuality = c.quality;
    dm->dmFields |= DM_PRINTQUALITY;
    DmImportPrintQuality(context->settings, caller.data(), context);
    EXPECT_EQ(reinterpret_cast<DEVMODEW *>(context->settings)->dmPrintQuality, c.imported);
  }
}

// Without the final stamp of the shipped steps, each version from the
// stored one up to the driver's is a step of its own.
class ConvertStepsVariant : public vorntest::ModelContextTest {
 protected:
  DWORD LoadShareAfter(DWORD from) {
    ItemSetValue(context, kItemLoadShare, 32);  // an old mode, beyond today's list
    EXPECT_EQ(DmRunConvertSteps(from, 330, context), 1);
    return DWORD(ItemGetValue(context, kItemLoadShare));
  }
};

TEST_F(ConvertStepsVariant, ShippedStepsStampAtTheFirst) {
  EXPECT_EQ(LoadShareAfter(310), 32u);  // stamped 330 before version 320 is reached
  EXPECT_EQ(LoadShareAfter(319), 0u);   // 320 is the first step
  EXPECT_EQ(ItemGetValue(context, dmi::ConvertVersion), 330u);
}

class MoreConvertSteps : public ConvertStepsVariant {
 protected:
  MoreConvertSteps() { variant = "convert_steps"; }
};

TEST_F(MoreConvertSteps, EveryVersionIsAStep) {
  EXPECT_EQ(LoadShareAfter(310), 0u);
  EXPECT_EQ(ItemGetValue(context, dmi::ConvertVersion), 330u);
  EXPECT_EQ(LoadShareAfter(320), 32u);  // 321-330 only
  EXPECT_EQ(ItemGetValue(context, dmi::ConvertVersion), 330u);
}

}  // namespace
