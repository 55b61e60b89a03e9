// Printer data, registry questions and the printer's default devmode.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "data/settings_layout.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "storage/printer_data.h"
#include "storage/registry_access.h"

namespace {

// Stores printer data, registry numbers or a devmode, then compares what the storage calls answer
// with what was stored. For the devmode tests the path runs from Devmode, which builds the raw
// bytes, through PrinterWithDevmode, which hands them to the spooler under P1, to a context whose
// settings the calls may fill. The registry tests write through SetRegistryDword and build on
// their own earlier writes, so the order of their steps matters.
class PrinterDataTest : public vorntest::PrinterTest {
 protected:
  // The ASSERT macros return from this helper alone, which is why it has to be void; a calling
  // test carries on after a failure here.
  void SetRegistryDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // A devmode of this driver's shape with the given private size word.
  std::vector<uint8_t> Devmode(WORD driverExtra, uint32_t modelId) {
    std::vector<uint8_t> dm(kDmPublicSize + driverExtra, 0);
    DEVMODEW pub = {};
    // Six bytes are the two characters of the name and its terminator, two bytes each.
    std::memcpy(pub.dmDeviceName, u"P1", 6);
    pub.dmSpecVersion = 0x401;
    pub.dmSize = kDmPublicSize;
    pub.dmDriverExtra = driverExtra;
    pub.dmOrientation = 2;
    std::memcpy(dm.data(), &pub, sizeof pub);
    // One check covers both private fields, so it relies on the model id lying no further out than
    // the size word. A shorter block keeps its zeros.
    if (dm.size() >= kPrivSizeOffset + 4u) {
      uint32_t size = driverExtra;
      std::memcpy(dm.data() + kPrivModelIdOffset, &modelId, 4);
      std::memcpy(dm.data() + kPrivSizeOffset, &size, 4);
    }
    // This model's machine id and driver type.
    if (dm.size() > 811) {
      // The check on 811, the higher of the two places, covers this one as well.
      dm[368] = 106;
      dm[811] = 1;
    }
    return dm;
  }
  HANDLE PrinterWithDevmode(const std::vector<uint8_t> &devmode) {
    // The printer has to be installed first, because the devmode is stored under its name.
    HANDLE printer = InstallPrinter(u"P1");
    EXPECT_EQ(plat::SpoolerSetDefaultDevmode(u"P1", devmode), DWORD(ERROR_SUCCESS));
    return printer;
  }
};

TEST_F(PrinterDataTest, ValuesMustFitTheBuffer) {
  HANDLE printer = InstallPrinter(u"P1");
  DWORD four = 0x01020304;
  ASSERT_TRUE(PrnDataSet(printer, &four, 4, u"LockTrayData"));
  DWORD out = 0;
  EXPECT_TRUE(PrnDataGet(printer, &out, 4, u"LockTrayData"));
  EXPECT_EQ(out, four);
  uint64_t eight = 7;
  ASSERT_TRUE(PrnDataSet(printer, &eight, 8, u"LockTrayData"));
  // The eight bytes have replaced the four stored before, so a buffer that was large enough now
  // fails; the value is not cut to fit.
  EXPECT_FALSE(PrnDataGet(printer, &out, 4, u"LockTrayData"));
  EXPECT_FALSE(PrnDataGet(printer, &out, 4, u"Missing"));
  EXPECT_FALSE(PrnDataGet(printer, nullptr, 4, u"LockTrayData"));
  EXPECT_FALSE(PrnDataGet(printer, &out, 0, u"LockTrayData"));
  EXPECT_FALSE(PrnDataGet(printer, &out, 4, nullptr));
}

TEST_F(PrinterDataTest, WritingNeedsTheAdministrationRight) {
  SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  HANDLE printer = InstallPrinter(u"P1");
  DWORD v = 1;
  // The same four-byte write succeeds in the test above; only the administrator flag differs.
  EXPECT_FALSE(PrnDataSet(printer, &v, 4, u"LockTrayData"));
}

TEST_F(PrinterDataTest, HelpFileNameIsAlwaysTerminated) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  WCHAR name[8];
  // The size is given in bytes, 16 for these eight characters. With nothing stored yet the answer
  // is 0.
  EXPECT_EQ(PrnGetHelpFileName(name, sizeof name, context), 0);
  // Stored without a terminator and filling the buffer exactly.
  ASSERT_TRUE(PrnDataSetTyped(printer, u"VORNus.c", 16, REG_SZ, u"HelpFileName"));
  ASSERT_EQ(PrnGetHelpFileName(name, sizeof name, context), 1);
  // The eight stored characters take all 16 bytes, so the last one, the c, gives way to the
  // terminator and seven remain.
  EXPECT_EQ(WString(name), u"VORNus.");
  EXPECT_EQ(PrnGetHelpFileName(nullptr, 16, context), 0);
}

TEST_F(PrinterDataTest, CompanionProductsAndDriverKey) {
  EXPECT_FALSE(ProductSuiteCheck(PRODUCT_JOB_BINDER, nullptr));
  // A key that is there with a count of 0 is still not an installed product; the count of 3 below
  // is.
  SetRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder", u"INSTALL_COUNT", 0);
  EXPECT_FALSE(ProductSuiteCheck(PRODUCT_JOB_BINDER, nullptr));
  SetRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder", u"INSTALL_COUNT", 3);
  EXPECT_TRUE(ProductSuiteCheck(PRODUCT_JOB_BINDER, nullptr));
  EXPECT_FALSE(ProductSuiteCheck(PRODUCT_PREVIEW, nullptr));
  // This product is judged by its VERSION value, where the other one is judged by INSTALL_COUNT.
  SetRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\Preview", u"VERSION", 0x200);
  EXPECT_TRUE(ProductSuiteCheck(PRODUCT_PREVIEW, nullptr));
  EXPECT_FALSE(ProductSuiteCheck(5, nullptr));
  SetDriverRegistryValue(u"_VORNDirectory", u"D:\\Settings");
  WCHAR dir[260] = {};
  EXPECT_TRUE(RegGetDriverValue(u"_VORNDirectory", dir, sizeof dir));
  EXPECT_EQ(WString(dir), u"D:\\Settings");
  EXPECT_FALSE(RegGetDriverValue(u"Missing", dir, sizeof dir));
}

TEST_F(PrinterDataTest, BothCompanionProductsAnswerAsEachAlone) {
  struct Step {
    const char16_t *key;  // written before the check; null: nothing
    const char16_t *value;
    DWORD data;
    BOOL jobBinder, preview;
  };
  // The rows add up, as no key is removed between them. Preview still holds 0x300 when JobBinder
  // gets its 2, so both are true there, and the last row's 0 takes back Preview alone.
  const Step steps[] = {
      {nullptr, nullptr, 0, FALSE, FALSE},
      {u"Software\\TAVEN\\Brindle", u"Other", 1, FALSE, FALSE},
      {u"Software\\TAVEN\\Brindle\\Preview", u"VERSION", 0, FALSE, FALSE},
      {u"Software\\TAVEN\\Brindle\\Preview", u"VERSION", 0x300, FALSE, TRUE},
      {u"Software\\TAVEN\\Brindle\\JobBinder", u"INSTALL_COUNT", 2, TRUE, TRUE},
      {u"Software\\TAVEN\\Brindle\\Preview", u"VERSION", 0, TRUE, FALSE},
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const Step &step = steps[i];
    if (step.key) SetRegistryDword(HKEY_LOCAL_MACHINE, step.key, step.value, step.data);
    // 7 is neither TRUE nor FALSE, so an answer the call fails to write cannot pass for a right
    // one.
    BOOL jobBinder = 7, preview = 7;
    ProductSuiteCheckBoth(nullptr, &jobBinder, &preview);
    EXPECT_EQ(jobBinder, step.jobBinder) << "step " << i;
    EXPECT_EQ(preview, step.preview) << "step " << i;
    EXPECT_EQ(jobBinder, ProductSuiteCheck(PRODUCT_JOB_BINDER, nullptr));
    EXPECT_EQ(preview, ProductSuiteCheck(PRODUCT_PREVIEW, nullptr));
  }
  // The suite's key removed again: both answers go back to false.
  for (const char16_t *key : {u"Software\\TAVEN\\Brindle\\JobBinder", u"Software\\TAVEN\\Brindle\\Preview",
                              u"Software\\TAVEN\\Brindle"})
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, key), ERROR_SUCCESS);
  BOOL jobBinder = 7, preview = 7;
  ProductSuiteCheckBoth(nullptr, &jobBinder, &preview);
  EXPECT_FALSE(jobBinder);
  EXPECT_FALSE(preview);
}

// A missing suite key is answered again from the last look-up; the suite
// installed by another process, then removed by this one, is seen at once.
TEST_F(PrinterDataTest, AKeptMissingSuiteSeesEveryChange) {
  BOOL jobBinder = 7, preview = 7;
  ProductSuiteCheckBoth(nullptr, &jobBinder, &preview);
  // The platform vouches for what it read only once it has been still a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ProductSuiteCheckBoth(nullptr, &jobBinder, &preview);
  // Read after the second look-up, so that only the third call can raise the count by the one
  // expected below.
  const DWORD kept = RegSuiteChecksKept();
  ProductSuiteCheckBoth(nullptr, &jobBinder, &preview);
  EXPECT_EQ(RegSuiteChecksKept(), kept + 1);
  EXPECT_FALSE(jobBinder);
  EXPECT_FALSE(preview);

  // The write comes from another process, so nothing in this one is told of it. The next check has
  // to notice the change by itself, and with no wait in between.
  ASSERT_EQ(vorntest::RunInChild([&] {
              SetRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\TAVEN\\Brindle\\JobBinder", u"INSTALL_COUNT", 4);
              return 0;
            }),
            0);
  ProductSuiteCheckBoth(nullptr, &jobBinder, &preview);
  EXPECT_TRUE(jobBinder);
  EXPECT_FALSE(preview);

  // The product's key goes before its parent, since RegDeleteKeyW does not delete a key that still
  // has subkeys.
  for (const char16_t *key : {u"Software\\TAVEN\\Brindle\\JobBinder", u"Software\\TAVEN\\Brindle"})
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, key), ERROR_SUCCESS);
  ProductSuiteCheckBoth(nullptr, &jobBinder, &preview);
  EXPECT_FALSE(jobBinder);
}

TEST_F(PrinterDataTest, SettingsSwitchOfTheUser) {
  DWORD value = 9;
  // With nothing stored the call returns 0 and still writes the value, turning the 9 into 0.
  EXPECT_EQ(RegGetSettingsEnabled(&value), 0);
  EXPECT_EQ(value, DWORD(0));
  struct Case {
    DWORD stored, expected;
  } cases[] = {{1, 2}, {0, 1}, {5, 0}};
  for (const Case &c : cases) {
    SetRegistryDword(HKEY_CURRENT_USER, u"SOFTWARE\\TAVEN\\DRIVER\\SETTINGS", u"Enabled", c.stored);
    EXPECT_EQ(RegGetSettingsEnabled(&value), 1);
    EXPECT_EQ(value, c.expected) << c.stored;
  }
}

TEST_F(PrinterDataTest, DefaultDevmodeOfThisDriverIsTaken) {
  std::vector<uint8_t> own = Devmode(kDmPrivateSize, 0x76697270);
  DriverContext *context = MakeContext(PrinterWithDevmode(own));
  ASSERT_TRUE(DmTakePrinterDefault(context));
  // The comparison runs over public and private part together, so the settings must match the
  // stored devmode byte for byte.
  EXPECT_EQ(std::memcmp(context->settings, own.data(), own.size()), 0);
}

TEST_F(PrinterDataTest, DefaultDevmodeOfAnotherDriverIsNot) {
  // The model id is the one accepted above; the private size of 500 is what rules this devmode
  // out, already at PrnGetDefaultDevmode.
  DriverContext *context = MakeContext(PrinterWithDevmode(Devmode(500, 0x76697270)));
  // Copied before either call, so the comparison at the end shows that a refused devmode leaves
  // the settings as they were.
  std::vector<uint8_t> before(context->settings, context->settings + kDmTotalSize);
  EXPECT_FALSE(PrnGetDefaultDevmode(context));
  EXPECT_FALSE(DmTakePrinterDefault(context));
  EXPECT_EQ(std::memcmp(context->settings, before.data(), before.size()), 0);
}

TEST_F(PrinterDataTest, DefaultDevmodeOfSameSizeButOtherModelFailsTheOwnTest) {
  DriverContext *context = MakeContext(PrinterWithDevmode(Devmode(kDmPrivateSize, 0x12345678)));
  // The size alone satisfies this call. The foreign model id is caught only by
  // DmTakePrinterDefault, so success here does not yet mean that the devmode belongs to this
  // model.
  EXPECT_TRUE(PrnGetDefaultDevmode(context));
  EXPECT_FALSE(DmTakePrinterDefault(context));
}

}  // namespace
