// Conversion of devmodes by mode and size, the write-back size rule, the
// environment rows and the reset of the items to their model defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core_context_fixture.h"
#include "data/settings_layout.h"
#include "plat/spooler.h"
#include "settings/devmode_exchange.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_outside.h"
#include "settings/fixed_tables.h"
#include "settings/os_query.h"
#include "settings/state_flags.h"

namespace {

// The helpers work on copies: Own takes kDmTotalSize bytes of the context's settings, so a test
// can alter sizes and fields without disturbing the context. Dm only views the vector's storage,
// so its pointer holds as long as that vector is not resized.
class DevmodeExchange : public coretest::ContextTest {
 protected:
  std::vector<BYTE> Own() { return std::vector<BYTE>(context->settings, context->settings + kDmTotalSize); }
  static DEVMODEW *Dm(std::vector<BYTE> &b) { return reinterpret_cast<DEVMODEW *>(b.data()); }
};

// The size argument goes in and out. The 351 and default modes write back what they need, 188 +
// 1016 = 1204 and 220 + 1016 = 1236, even when they refuse; version mode leaves the caller's
// number as it was, so 1235 stays 1235.
TEST_F(DevmodeExchange, ConversionByModeAndSize) {
  struct Case {
    const char *what;
    DWORD mode;
    LONG size;
    bool out;
    // 0 is a refusal with a last error, 1 means the output was written, and 2 is success with the
    // output left alone, which default mode and the unknown mode 3 give.
    int answer;
    LONG sizeAfter;
    DWORD error;
  } cases[] = {
      {"351 one short", DM_CONVERT_351, 1203, true, 0, 1204, ERROR_INSUFFICIENT_BUFFER},
      {"351 no output", DM_CONVERT_351, 1204, false, 0, 1204, ERROR_INSUFFICIENT_BUFFER},
      {"351 negative", DM_CONVERT_351, -5, true, 0, 1204, ERROR_INSUFFICIENT_BUFFER},
      {"351 exact", DM_CONVERT_351, 1204, true, 1, 1204, 0},
      {"default short", DM_CONVERT_DEFAULT, 1235, true, 0, 1236, ERROR_INSUFFICIENT_BUFFER},
      {"default exact", DM_CONVERT_DEFAULT, 1236, true, 2, 1236, 0},
      {"version exact", DM_CONVERT_VERSION, 1236, true, 1, 1236, 0},
      {"version short", DM_CONVERT_VERSION, 1235, true, 0, 1235, ERROR_INVALID_PARAMETER},
      {"version negative", DM_CONVERT_VERSION, -1, true, 0, -1, ERROR_INVALID_PARAMETER},
      {"version no output", DM_CONVERT_VERSION, 1236, false, 0, 1236, ERROR_INVALID_PARAMETER},
      {"mode 3", 3, 10, true, 2, 10, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = Own();
    std::vector<BYTE> out = Own();
    // Different copy counts show where the output came from: 7 can only have been carried over
    // from the input.
    Dm(in)->dmCopies = 7;
    Dm(out)->dmCopies = 1;
    const std::vector<BYTE> outBefore = out;
    LONG size = c.size;
    // Cleared before each call, because the rows that succeed expect to find 0 afterwards.
    SetLastError(0);
    EXPECT_EQ(DmConvert(nullptr, Dm(in), c.out ? Dm(out) : nullptr, &size, c.mode), c.answer);
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.answer == 1) {
      EXPECT_EQ(Dm(out)->dmCopies, 7);
      // Mode 351 shortens only the public part to 188 bytes; the private size stays the same in
      // both modes.
      EXPECT_EQ(Dm(out)->dmSize, c.mode == DM_CONVERT_351 ? 188 : 220);
      EXPECT_EQ(Dm(out)->dmDriverExtra, kDmPrivateSize);
    } else if (c.mode != DM_CONVERT_351) {
      EXPECT_EQ(out, outBefore);  // untouched
    }
  }
  SetLastError(0);
  // The size pointer may be null too; version mode must report that as a bad parameter and not
  // read through it.
  EXPECT_EQ(DmConvert(nullptr, nullptr, nullptr, nullptr, DM_CONVERT_VERSION), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(DevmodeExchange, ConversionReadsTheInputOnlyWithinItsSizes) {
  std::vector<BYTE> out = Own();
  // A header too short for dmFields counts as no devmode.
  std::vector<BYTE> shortHeader = Own();
  // dmFields occupies bytes 72 to 75, so a public size of 70 ends before it.
  Dm(shortHeader)->dmSize = 70;
  Dm(shortHeader)->dmDriverExtra = 0;
  LONG size = 1236;
  SetLastError(0);
  EXPECT_EQ(DmConvert(nullptr, Dm(shortHeader), Dm(out), &size, DM_CONVERT_VERSION), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // Fields beyond the declared public size are absent whatever dmFields says.
  EXPECT_EQ(DmFieldsWithinSize(DM_ORIENTATION | DM_COLLATE | DM_FORMNAME | DM_MEDIATYPE, 102),
            DM_ORIENTATION | DM_COLLATE);
  // The cut falls exactly at a field's end: dmMediaType fills bytes 196 to 199 and survives a size
  // of 200, while dmDitherType begins at 200 and is dropped. In the same way 102 above keeps
  // dmCollate and drops dmFormName.
  EXPECT_EQ(DmFieldsWithinSize(DM_MEDIATYPE | DM_DITHERTYPE, 200), DWORD(DM_MEDIATYPE));
  EXPECT_EQ(DmOutsideExtent(Dm(shortHeader), 0), 0u);
  // The byte count given caps the extent, although the devmode's own sizes add up to more.
  EXPECT_EQ(DmOutsideExtent(Dm(out), 100), 100u);
  EXPECT_EQ(DmOutsideVersionCheck(Dm(out), 300), -1);  // the version lies beyond 300 bytes
}

TEST_F(DevmodeExchange, WriteBackTakesTheSmallerSizes) {
  std::vector<BYTE> own = Own();
  struct Case {
    WORD inSize, inExtra;
    WORD outSize, outExtra, spec;
  } cases[] = {
      {212, 1016, 212, 1016, 0x400},
      {220, 1016, 220, 1016, 0x401},
      {220, 300, 220, 300, 0x401},
  };
  // With a 212-byte public part the private part moves up to offset 212, so its bytes are compared
  // with those at kDmPublicSize in the own devmode and not at the same offset.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.inSize * 10000 + c.inExtra);
    std::vector<BYTE> in(2000, 0);
    Dm(in)->dmSize = c.inSize;
    Dm(in)->dmDriverExtra = c.inExtra;
    Dm(in)->dmSpecVersion = c.inSize == 212 ? 0x400 : 0x401;
    Dm(in)->dmDriverVersion = Dm(own)->dmDriverVersion;
    // The 0xEE filling makes a write past the end visible. The byte checked last is at 212 + 1016
    // = 1228 for the first row and at 220 + 300 = 520 for the third.
    std::vector<BYTE> out(2000, 0xEE);
    EXPECT_EQ(DmMergeSizes(Dm(own), Dm(in), Dm(out)), 1);
    EXPECT_EQ(Dm(out)->dmSize, c.outSize);
    EXPECT_EQ(Dm(out)->dmDriverExtra, c.outExtra);
    EXPECT_EQ(Dm(out)->dmSpecVersion, c.spec);
    // The private part follows the public part and nothing is written beyond.
    for (size_t i = 0; i < c.outExtra; ++i)
      if (out[c.outSize + i] != own[kDmPublicSize + i]) {
        ADD_FAILURE() << "private byte " << i;
        break;
      }
    EXPECT_EQ(out[size_t(c.outSize) + c.outExtra], 0xEE);
  }
  std::vector<BYTE> out(2000, 0);
  // Without an input devmode there are no sizes to follow, so the whole own devmode is written.
  EXPECT_EQ(DmMergeSizes(Dm(own), nullptr, Dm(out)), 1);
  EXPECT_EQ(0, std::memcmp(out.data(), own.data(), kDmTotalSize));
  EXPECT_EQ(DmMergeSizes(Dm(own), nullptr, nullptr), -1);
}

TEST_F(DevmodeExchange, EnvironmentRowsAskForTheCompanions) {
  DmRecordEnvironment(context);
  const BYTE *dm = context->settings;
  EXPECT_EQ(dm[DM_OFS_CALL_SRC], 1);
  // The expected value comes from the same system query, so the check holds for whichever system
  // version the fixture presents.
  EXPECT_EQ(dm[DM_OFS_OS_KIND], OsIsNt5OrLater() ? 2 : 1);
  EXPECT_EQ(dm[DM_OFS_BATCH_INST], 1);
  EXPECT_EQ(dm[DM_OFS_PRINT_LOG], 0);
  EXPECT_EQ(dm[DM_OFS_BI_DIRECT], 0);
  EXPECT_EQ(dm[DM_OFS_NO_PERMISSION], 0);
  EXPECT_EQ(dm[DM_OFS_USER_CODE_GET], 0);
  EXPECT_EQ(dm[DM_OFS_PROPERTY_TYPE], 0);
  EXPECT_EQ(dm[DM_OFS_USER_CODE_DLL], 0);
  // The companion products are installed in the registry's suite list:
  // the settings library's refresh writes 0 where this one asks.
  context->settings[DM_OFS_JB_INSTALLED] = 9;
  // The 9 stored before the call is neither answer, so a 0 afterwards proves that the refresh
  // wrote the byte.
  DmEnvRefresh(context);
  EXPECT_EQ(context->settings[DM_OFS_JB_INSTALLED], 0);
  EXPECT_EQ(context->settings[DM_OFS_HM_INSTALLED], 0);
}

// Stands in for the language source that the reset calls; the fixed 7 must turn up in both
// language items.
WORD Language7(DriverContext *) { return 7; }

TEST_F(DevmodeExchange, ResetTakesModelDefaultsAndTheGivenLanguage) {
  Set(dmi::Copies, 9);
  Set(dmi::CharSet, 99);
  // The items of the font-list row keep their values.
  WORD listed = 0;
  // Takes the first item that the configuration accepts at row 2, skipping id 0, so the test does
  // not depend on a particular item number.
  for (int row = 0; row < context->items->count && !listed; ++row) {
    const WORD id = ItemId(context->items->rows[row]);
    if (id != 0 && CfgIsValidValueAt(2, id)) listed = id;
  }
  // Without a listed item the comparison after the reset would prove nothing, so the test stops
  // here.
  ASSERT_NE(listed, 0);
  const ULONG_PTR listedValue = ItemGetValue(context, listed);
  UiResetItemsToModelDefaults(context, Language7);
  EXPECT_EQ(ItemGetValue(context, listed), listedValue);
  EXPECT_NE(Get(dmi::CharSet), 99u);
  EXPECT_EQ(Get(dmi::LanguageID), 7u);
  EXPECT_EQ(Get(dmi::DspLanguageID), 7u);
  EXPECT_NE(Get(dmi::Copies), 9u);
  WCHAR face[40] = {}, protect[40] = {};
  ItemGetString(context, ItemFindDescriptor(context, dmi::HFFontName), face, 40);
  ItemGetString(context, ItemFindDescriptor(context, dmi::CopyProtectFontName), protect, 40);
  EXPECT_NE(face[0], 0);
  // Both font items must end with the same face; the check before it rules out two empty names
  // passing as equal.
  EXPECT_EQ(std::u16string(face), std::u16string(protect));
  EXPECT_EQ(0, std::memcmp(context->settings + kDmPublicSize, "VORN", 4));  // the header is stamped
}

}  // namespace
