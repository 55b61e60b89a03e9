// Merges of own, older, newer, other-major, foreign, 188-byte, damaged and
// missing devmodes; the public-field import; version steps; default builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core_context_fixture.h"
#include "data/settings_layout.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/fixed_tables.h"
#include "settings/item_rules.h"
#include "settings/item_store_internal.h"
#include "settings/language.h"
#include "settings/names.h"
#include "settings/state_flags.h"

namespace {

class DevmodeMerge : public coretest::ContextTest {
 protected:
  // A copy of the context's devmode to play the caller's.
  std::vector<BYTE> Caller() { return std::vector<BYTE>(context->settings, context->settings + kDmTotalSize); }
  static DEVMODEW *Dm(std::vector<BYTE> &b) { return reinterpret_cast<DEVMODEW *>(b.data()); }
  DEVMODEW *Own() { return reinterpret_cast<DEVMODEW *>(context->settings); }
  static void SetVersion(std::vector<BYTE> &b, uint32_t v) { std::memcpy(b.data() + kPrivVersionOffset, &v, 4); }
  uint32_t OwnVersion() {
    uint32_t v;
    std::memcpy(&v, context->settings + kPrivVersionOffset, 4);
    return v;
  }
};

TEST_F(DevmodeMerge, WithoutAMergeBitNothingHappens) {
  context->work->mergeFlags = 0x1234;
  const std::vector<BYTE> before = Caller();
  std::vector<BYTE> caller = Caller();
  Dm(caller)->dmOrientation = 2;
  EXPECT_EQ(DmMerge(context, caller.data(), 0x2), 1);
  EXPECT_EQ(context->work->mergeFlags, 0x1234u);
  EXPECT_EQ(Caller(), before);
}

TEST_F(DevmodeMerge, SettingsVersionDecidesThePrivatePart) {
  struct Case {
    uint32_t version;
    bool kept;
    uint32_t stamped;
  } cases[] = {
      {330, true, 330},  // own
      {325, true, 330},  // older minor: upgraded and stamped
      {340, true, 340},  // newer minor: used as it is
      {299, false, 330}, // older major: discarded
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    const uint32_t current = 330;
    std::memcpy(context->settings + kPrivVersionOffset, &current, 4);
    Set(402, 5);
    std::vector<BYTE> caller = Caller();
    SetVersion(caller, c.version);
    const DWORD gamma = 7;  // qdmGammaK, plausible: kept by the repair
    Set(402, gamma);
    std::vector<BYTE> withGamma = Caller();
    Set(402, 5);
    std::memcpy(caller.data() + kDmPublicSize, withGamma.data() + kDmPublicSize, kDmPrivateSize);
    SetVersion(caller, c.version);
    EXPECT_EQ(DmMerge(context, caller.data(), MERGE_DO | MERGE_NO_LOAD), 1);
    EXPECT_EQ(Get(402), c.kept ? gamma : 5u);
    EXPECT_EQ(OwnVersion(), c.stamped);
  }
}

TEST_F(DevmodeMerge, ForeignDevmodeKeepsOnlyItsPublicFields) {
  Set(402, 5);
  std::vector<BYTE> caller = Caller();
  std::memcpy(caller.data() + kDmPublicSize, "XXXX", 4);  // another driver's private part
  caller[kDmPublicSize + 200] = 0x5A;
  Dm(caller)->dmOrientation = 2;
  Dm(caller)->dmFields |= DM_ORIENTATION;
  Dm(caller)->dmCopies = 3;
  Dm(caller)->dmFields |= DM_COPIES;
  // The environment always comes from the context.
  DevmodeSetTSE(caller.data(), 1);
  DevmodeSetAdmin(caller.data(), 1);
  const DWORD tse = DevmodeGetTSE(context->settings), admin = DevmodeGetAdmin(context->settings);
  EXPECT_EQ(DmMerge(context, caller.data(), MERGE_DO), 1);
  EXPECT_EQ(Own()->dmOrientation, 2);
  EXPECT_EQ(Own()->dmCopies, 3);
  EXPECT_TRUE(DmIsOwnDevmode(context->settings, kDmTotalSize));
  EXPECT_EQ(Get(402), 5u);
  EXPECT_EQ(DevmodeGetTSE(context->settings), tse);
  EXPECT_EQ(DevmodeGetAdmin(context->settings), admin);
}

TEST_F(DevmodeMerge, OldPublicSizeIsConverted) {
  // A 188-byte public part followed by a private part of another driver.
  std::vector<BYTE> caller(188 + 16, 0);
  DEVMODEW *dm = Dm(caller);
  dm->dmSize = 188;
  dm->dmDriverExtra = 16;
  dm->dmFields = DM_ORIENTATION | DM_COPIES;
  dm->dmOrientation = 2;
  dm->dmCopies = 4;
  EXPECT_EQ(DmMerge(context, caller.data(), MERGE_DO), 1);
  EXPECT_EQ(Own()->dmSize, kDmPublicSize);
  EXPECT_EQ(Own()->dmDriverExtra, kDmPrivateSize);
  EXPECT_EQ(Own()->dmOrientation, 2);
  EXPECT_EQ(Own()->dmCopies, 4);
  EXPECT_TRUE(DmIsOwnDevmode(context->settings, kDmTotalSize));
}

TEST_F(DevmodeMerge, OldPublicSizeWithShortOwnPrivatePartKeepsTheAreaOffsets) {
  // An older settings version of this driver behind a 188-byte public part,
  // with a private part too short to be whole: its bytes where this
  // buffer keeps the three area offsets (0, 1236, 6500) are the caller's.
  // Every item is addressed through those offsets, so the rule pass of the
  // merge must not see the caller's (area 2 at 0 wrote items over the
  // public header and left dmSize and dmDriverExtra at 0).
  constexpr WORD kShortPrivate = 248;
  const uint32_t current = 330;
  std::memcpy(context->settings + kPrivVersionOffset, &current, 4);
  const std::vector<BYTE> own = Caller();
  std::vector<BYTE> caller(188 + kShortPrivate);
  std::memcpy(caller.data(), own.data(), 188);
  std::memcpy(caller.data() + 188, own.data() + kDmPublicSize, kShortPrivate);
  Dm(caller)->dmSize = 188;
  Dm(caller)->dmSpecVersion = 0x320;
  Dm(caller)->dmDriverExtra = kShortPrivate;
  const uint32_t older = 325;
  std::memcpy(caller.data() + 188 + (kPrivVersionOffset - kDmPublicSize), &older, 4);
  std::memset(caller.data() + 188 + (kArea1BaseWordOffset - kDmPublicSize), 0, 6);
  EXPECT_EQ(DmMerge(context, caller.data(), 0x2260000A | MERGE_NO_LOAD), 1);
  EXPECT_EQ(Own()->dmSize, kDmPublicSize);
  EXPECT_EQ(Own()->dmDriverExtra, kDmPrivateSize);
  const BYTE offsets[6] = {0, 0, 0xD4, 0x04, 0x64, 0x19};
  EXPECT_EQ(std::memcmp(context->settings + kArea1BaseWordOffset, offsets, 6), 0);
  EXPECT_TRUE(DmIsSameFamily(context->settings, kDmTotalSize));
  EXPECT_EQ(OwnVersion(), current);
}

TEST_F(DevmodeMerge, DamagedHeadersGiveCheckedFields) {
  struct Case {
    WORD size, extra;
  } cases[] = {{0, 0}, {10, 0}, {72, 0}, {220, 0}, {220, 5}, {300, 1016}, {0xFFFF, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "+" << c.extra);
    // The buffer is exactly as long as the header claims (at least the
    // header words themselves).
    std::vector<BYTE> caller(std::max<size_t>(size_t(c.size) + c.extra, 72), 0xEE);
    Dm(caller)->dmSize = c.size;
    Dm(caller)->dmDriverExtra = c.extra;
    EXPECT_EQ(DmMerge(context, caller.data(), MERGE_DO), 1);
    EXPECT_EQ(Own()->dmSize, kDmPublicSize);
    EXPECT_EQ(Own()->dmDriverExtra, kDmPrivateSize);
    EXPECT_TRUE(DmIsOwnDevmode(context->settings, kDmTotalSize));
    EXPECT_TRUE(Own()->dmOrientation == 1 || Own()->dmOrientation == 2);
  }
}

TEST_F(DevmodeMerge, NoDevmodeRevalidatesTheOwn) {
  Own()->dmScale = 5000;
  Own()->dmCopies = 0;
  Own()->dmFields |= DM_SCALE | DM_COPIES;
  EXPECT_EQ(DmMerge(context, nullptr, MERGE_DO), 1);
  EXPECT_EQ(Own()->dmScale, 100);
  EXPECT_EQ(Own()->dmFields & DM_SCALE, 0u);
  EXPECT_EQ(Own()->dmCopies, 1);
}

// A TrueType option of 0 or less, which the field check passes, comes out
// as the public validation's default (3); the options the model lists stay.
TEST_F(DevmodeMerge, TrueTypeOptionOfZeroOrLessTakesTheDefault) {
  struct Case {
    SHORT given, merged;
  } cases[] = {{0, 3}, {-1, 3}, {-32768, 3}, {1, 1}, {2, 2}, {3, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.given);
    std::vector<BYTE> caller = Caller();
    Dm(caller)->dmTTOption = c.given;
    Dm(caller)->dmFields |= DM_TTOPTION;
    EXPECT_EQ(DmMerge(context, caller.data(), 0x2220000A), 1);
    EXPECT_EQ(Own()->dmTTOption, c.merged);
    EXPECT_NE(Own()->dmFields & DM_TTOPTION, 0u);
  }
}

// Fields whose dmFields bits are clear are taken from the context as they
// stand, which a damaged settings file can have left at 0: a merge without
// a devmode (as after an import) gives them the validated defaults.
TEST_F(DevmodeMerge, FieldsOutsideEveryRangeTakeTheValidatedDefaults) {
  Own()->dmPaperSize = 0;
  Own()->dmPaperLength = 0;
  Own()->dmPaperWidth = 0;
  Own()->dmTTOption = -1;
  Own()->dmFields = 0x80000000u;
  EXPECT_EQ(DmMerge(context, nullptr, 0x10000008), 1);
  EXPECT_EQ(Own()->dmPaperSize, 9);
  EXPECT_EQ(Own()->dmTTOption, 3);
  EXPECT_EQ(Own()->dmFields & (DM_PAPERSIZE | DM_TTOPTION), DWORD(DM_PAPERSIZE | DM_TTOPTION));
  // A paper the model has is left as it is.
  Own()->dmPaperSize = 8;
  EXPECT_EQ(DmMerge(context, nullptr, 0x10000008), 1);
  EXPECT_EQ(Own()->dmPaperSize, 8);
}

TEST_F(DevmodeMerge, MergeLeavesNoRejectedPrivateValue) {
  std::vector<BYTE> caller = Caller();
  for (size_t i = kDmPublicSize + sizeof(DmPrivateHeader); i < kDmPublicSize + 800; ++i) caller[i] = BYTE(i * 37);
  EXPECT_EQ(DmMerge(context, caller.data(), MERGE_DO | MERGE_NO_LOAD), 1);
  // A rejected value is corrected to the model's default, which the model's
  // own conditions may exclude in this configuration (the cover feeder is
  // the default cover tray but not installed); nothing else stays rejected.
  for (WORD id = 35; id <= 654; ++id) {
    const ULONG_PTR value = ItemGetValue(context, id);
    if (ItemValueAllowed(id, value, context) != ITEM_CHECK_REJECTED) continue;
    EXPECT_EQ(ItemGetOptionId(context, id), ULONG_PTR(DWORD(MdKeywordValue(id, context)))) << id << "=" << value;
  }
}

TEST_F(DevmodeMerge, PublicImportChecksEachField) {
  std::vector<BYTE> caller = Caller();
  DEVMODEW *dm = Dm(caller);
  dm->dmFields = DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_ORIENTATION | DM_FORMNAME;
  dm->dmPaperSize = 256;  // a custom size: length and width take over
  dm->dmPaperLength = 2970;
  dm->dmPaperWidth = 2100;
  dm->dmScale = 5000;
  dm->dmCopies = 0;
  dm->dmPrintQuality = -2;
  dm->dmOrientation = 7;
  std::memcpy(dm->dmFormName, u"Mine", 10);
  Own()->dmFormName[0] = 0;
  DmPublicToItems(context->settings, caller.data(), context);
  EXPECT_EQ(Own()->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH));
  EXPECT_EQ(Own()->dmPaperLength, 2970);
  EXPECT_EQ(Own()->dmScale, 100);
  EXPECT_EQ(Own()->dmFields & DM_SCALE, 0u);
  EXPECT_EQ(Own()->dmCopies, 1);
  EXPECT_EQ(Own()->dmPrintQuality, MdKeywordValue(14, context) ? SHORT(Get(14)) : 600);
  EXPECT_EQ(Own()->dmPrintQuality, Own()->dmYResolution);
  EXPECT_EQ(Own()->dmOrientation, 1);
  EXPECT_NEAR(double(Get(341)), 2970.0 * 1200 / 254, 2.0);  // 1/1200 inch
}

TEST(SettingsVersion, CompareTable) {
  struct Case {
    DWORD stored, current;
    int result;
  } cases[] = {{310, 330, 1}, {330, 330, 0}, {340, 330, 0}, {240, 330, 2},
               {250, 280, 2}, {410, 330, 0}, {299, 330, 2}, {329, 330, 1}};
  for (const Case &c : cases) EXPECT_EQ(DmVersionCompare(c.stored, c.current), c.result) << c.stored;
  EXPECT_EQ(DmVersionCheck(nullptr), -1);
}

TEST_F(DevmodeMerge, ConvertStepsRunUpToTheTarget) {
  EXPECT_EQ(DmRunConvertSteps(310, 330, context), 1);
  EXPECT_GE(Get(1049), 311u);
  EXPECT_LE(Get(1049), 330u + 100);
  // Nothing to convert: no stamp.
  std::vector<BYTE> own = Caller();
  EXPECT_EQ(DmUpgradeVersion(own.data(), context), 0);
  SetVersion(own, 410);
  EXPECT_EQ(DmUpgradeVersion(own.data(), context), 0);
  EXPECT_EQ(OwnVersion(), 330u);
  SetVersion(own, 320);
  std::memset(context->settings + kPrivVersionOffset, 0, 4);
  EXPECT_EQ(DmUpgradeVersion(own.data(), context), 1);
  EXPECT_EQ(OwnVersion(), 330u);
}

TEST_F(DevmodeMerge, DefaultBuildsPerOpenMode) {
  EXPECT_EQ(DmBuildDefault(nullptr, 0), nullptr);
  for (WORD mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    BYTE *settings = context->settings;
    BYTE *built = DmBuildDefault(context, mode);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(context->settings, settings);  // swapped back
    const auto *dm = reinterpret_cast<const DEVMODEW *>(built);
    EXPECT_EQ(dm->dmSize, kDmPublicSize);
    EXPECT_EQ(dm->dmDriverExtra, kDmPrivateSize);
    EXPECT_EQ(std::memcmp(built + kDmPublicSize, "VORN", 4), 0);
    EXPECT_TRUE(DmIsOwnDevmode(built, kDmTotalSize));
    EXPECT_EQ(built[368], 106);  // qdmMachineID
    EXPECT_EQ(dm->dmOrientation, 1);
    GlobalFree(built);
  }
}

// Everything the item defaults write: the settings bytes, every row's flags,
// the change masks and the dirty mark.
struct DefaultsState {
  std::vector<BYTE> settings;
  std::vector<uint64_t> flags;
  std::vector<DWORD> masks;
  DWORD dirty = 0;
  bool operator==(const DefaultsState &) const = default;
};

DefaultsState Capture(DriverContext *c) {
  DefaultsState s;
  s.settings.assign(c->settings, c->settings + ContextSettingsBytes(c));
  for (int row = 0; row < c->items->count; ++row) s.flags.push_back(c->items->rows[row].flags);
  s.masks.assign(std::begin(c->work->changeMasks), std::end(c->work->changeMasks));
  s.dirty = c->work->dirty;
  return s;
}

void Restore(DriverContext *c, const DefaultsState &s) {
  std::memcpy(c->settings, s.settings.data(), s.settings.size());
  for (int row = 0; row < c->items->count; ++row) c->items->rows[row].flags = s.flags[size_t(row)];
  std::copy(s.masks.begin(), s.masks.end(), c->work->changeMasks);
  c->work->dirty = s.dirty;
}

// The item defaults written one item at a time by id, as their rules read.
void ItemDefaultsByIds(DriverContext *c) {
  static const std::pair<WORD, BOOL (*)(DriverContext *)> kLocks[] = {
      {dmi::DefaultSource, LockTrayActive},      {dmi::QdmMediaType, LockMediaActive},
      {dmi::NUPPOSTKind, LockNupKindActive},     {dmi::FuncSelectDuplex, LockDuplexActive},
      {dmi::LockPrnMethod, LockPrintTypeActive}, {dmi::LockDstResolutionBoth, LockResolutionActive},
      {dmi::Color, LockColorActive},             {dmi::FuncSelectMargin, LockHeaderFooterActive}};
  DmWritePrivateHeader(c->settings, c);
  for (int row = 0; row < c->items->count; ++row) {
    const WORD id = ItemId(c->items->rows[row]);
    bool skip = id == 0 || CfgIsValidValueAt(2, id) || (id >= dmi::FontTableNum && id <= dmi::OptionFont);
    for (const auto &[lockedId, active] : kLocks) skip = skip || (lockedId == id && active(c));
    if (skip) continue;
    const LONG value = MdKeywordValue(id, c);
    if (id == dmi::PresetNo) {
      ItemSetByOptionId(c, id, ULONG_PTR(DWORD(value - 119)));
    } else {
      ItemSetFromOptionOrResource(c, id, DWORD(value));
    }
  }
  const WORD language = HelpFileLanguageId(c);
  ItemSetValue(c, dmi::LanguageID, language);
  ItemSetValue(c, dmi::DspLanguageID, language);
  WCHAR face[kFaceNameCapacity + 1] = {};
  GetDefaultFontName(c, face);
  for (WORD id : {dmi::HFFontName, dmi::CopyProtectFontName}) ItemSetString(c, ItemFindDescriptor(c, id), face);
  AuthCharsetRefresh(c, 3);
  DriverIdLoad(c);
  ItemSetAnsiCharset(c, dmi::CharSet);
}

TEST_F(DevmodeMerge, ItemDefaultsAreThoseOfTheItemByItemWrites) {
  // Settings that differ from every default, so that each write shows.
  std::memset(context->settings + kDmPublicSize, 0x5A, ContextSettingsBytes(context) - kDmPublicSize);
  DmWriteAreaOffsets(context->settings);
  const DefaultsState start = Capture(context);
  struct Case {
    const char *name;
    WORD lockBit;  // 0: no lock on
    bool outOfOrder;
  };
  const Case cases[] = {
      {"no lock", 0, false},        {"tray lock", 10419, false},         {"media lock", 10420, false},
      {"n-up lock", 10421, false},  {"duplex lock", 10423, false},       {"print-type lock", 10424, false},
      {"resolution lock", 10425, false}, {"colour lock", 10426, false}, {"header-footer lock", 10427, false},
      {"rows out of order", 0, true},
  };
  ItemRuntimeDescriptor *rows = context->items->rows;
  const int middle = context->items->count / 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Restore(context, start);
    if (c.lockBit) Set(c.lockBit, 1);
    if (c.outOfOrder) std::swap(rows[middle], rows[middle + 1]);
    const DefaultsState before = Capture(context);
    ItemDefaultsByIds(context);
    const DefaultsState expected = Capture(context);
    Restore(context, before);
    DmSetItemDefaults(context);
    const DefaultsState got = Capture(context);
    if (c.outOfOrder) std::swap(rows[middle], rows[middle + 1]);
    EXPECT_NE(expected.settings, before.settings);
    EXPECT_TRUE(got.settings == expected.settings);
    EXPECT_TRUE(got.flags == expected.flags);
    EXPECT_EQ(got.masks, expected.masks);
    EXPECT_EQ(got.dirty, expected.dirty);
  }
  Restore(context, start);
}

}  // namespace
