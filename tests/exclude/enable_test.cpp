// VORNDrvEnable and VORNDrvDisable: the handle, the INI entries the enable
// derives, and the clean failures that leave nothing behind.
#include "api_fixture.h"
#include "settings/api_state.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "model/condition_evaluator.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/memory.h"
#include "storage/saved_lists.h"

namespace vorntest {
namespace {

// Checks what enabling a printer yields and what it leaves behind, on success and on refusal. Most
// tests enable through the fixture, then look behind the handle at its context and state, at the
// INI entries the enable wrote, or at the load-share and availability tables. Those that derive
// INI entries read them back through the handle's own INI path and section. The API level is
// shared by the process rather than kept per handle, so the order of key changes, enables and init
// calls decides what the level checks see.
class ApiEnableTest : public ApiTest {};

TEST_F(ApiEnableTest, RefusedNamesLeaveNoHandle) {
  const std::string longName(400, 'O');
  const char *names[] = {nullptr, "", "Nobody", longName.c_str()};
  for (const char *name : names) {
    SCOPED_TRACE(name ? name : "(null)");
    EXPECT_EQ(VORNDrvEnable(name), 0u);
    EXPECT_EQ(ApiHandleCount(), 0);
  }
}

// The installed name has 260 letters and the requested one 261. Code that cut the request to 260
// would find that printer and return a handle, so a result of 0 shows the name was refused whole.
TEST_F(ApiEnableTest, PrinterNameTooLongForTheBufferIsNotCut) {
  const std::string name = std::string(261, 'a');
  plat::PrinterSpec spec;
  spec.name = std::u16string(260, u'a');
  spec.driver.name = kModelDriverName;
  plat::SpoolerInstallPrinter(spec);  // may refuse: either way no handle
  EXPECT_EQ(VORNDrvEnable(name.c_str()), 0u);
  EXPECT_EQ(ApiHandleCount(), 0);
}

TEST_F(ApiEnableTest, HandleNamesAContextWithItsState) {
  DrvApiHandle h = Enable();
  ASSERT_NE(h, 0u);
  DriverContext *context = Context(h);
  ASSERT_NE(context, nullptr);
  ApiState *state = context->work->apiState;
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->LastError, 0u);
  ASSERT_NE(state->Snapshot, nullptr);
  // The snapshot starts as a byte-for-byte copy of the whole settings buffer, not just of its
  // devmode part, so a restore before the first save has valid data.
  EXPECT_EQ(0, std::memcmp(state->Snapshot, context->settings, DmSettingsBufferSize()));
  EXPECT_EQ(std::u16string(context->work->printerName), kApiPrinterW);
  // The printer is open only during each operation.
  EXPECT_EQ(context->printer, nullptr);
  EXPECT_EQ(context->printer2, nullptr);
  EXPECT_NE(context->work->chapterTable, nullptr);

  DrvApiHandle second = Enable();
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, h);
  EXPECT_EQ(ApiHandleCount(), 2);
}

TEST_F(ApiEnableTest, DisabledOrUnknownIdsActAsZero) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(VORNDrvDisable(h), 1);
  handles_.clear();
  EXPECT_EQ(ApiHandleCount(), 0);
  for (DrvApiHandle id : {h, 0u, 77777u}) {
    SCOPED_TRACE(id);
    BYTE buffer[2048] = {};
    VornApiLevelRecord record{sizeof record, 12};
    // Disabling an id that names nothing still reports 1. The other calls fail with their own
    // value: -1 for the error, caps, devmode and status calls, 0 for the quality calls and the
    // init.
    EXPECT_EQ(VORNDrvDisable(id), 1);
    EXPECT_EQ(VORNDrvGetLastError(id), -1);
    EXPECT_EQ(VORNDrvGetCaps(id, 0, nullptr), -1);
    EXPECT_EQ(VORNDrvGetDevmode(id, 1, buffer), -1);
    EXPECT_EQ(VORNDrvGetDevmodeEx(id, 8, buffer, buffer), -1);
    EXPECT_EQ(VORNDrvGetStatus(id, 1, buffer, 1), -1);
    EXPECT_EQ(VORNDrvSetStatus(id, 1, buffer, buffer, 1), -1);
    EXPECT_EQ(VORNDrvSaveQualityData(id), 0);
    EXPECT_EQ(VORNDrvRestoreQualityData(id), 0);
    EXPECT_EQ(VORNDrvInit(0, &record), 0);
  }
  // EnableAt(18) set the level; the init calls on handle 0 asked for 12 and must not have changed
  // it, nor may the disable.
  EXPECT_EQ(ApiGetLevel(), 18);
}

TEST_F(ApiEnableTest, QualityEntry128IsDerivedFromEntry0) {
  struct Case {
    const char16_t *entry0;
    const char16_t *entry128;  // "" when nothing is written
  };
  // Entries name files that exist: the list keeps no entry of a missing one.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\q", nullptr));
  for (const char16_t *file : {u"C:\\q\\ab.qpo", u"C:\\q\\set.v1.qpo"}) {
    HANDLE f = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
  }
  // The derived name replaces the character before the last dot with y: ab.qpo gives ay.qpo, and
  // set.v1.qpo gives set.vy.qpo because its first dot is not the extension's.
  const Case cases[] = {
      {u"C:\\q\\ab.qpo", u"C:\\q\\ay.qpo"},
      {u"C:\\q\\set.v1.qpo", u"C:\\q\\set.vy.qpo"},
      {u"", u""},
      {u"noextension", u""},
      {u".qpo", u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.entry0, c.entry0 + std::char_traits<char16_t>::length(c.entry0)));
    // This first enable only supplies the INI path and section. It is disabled before the entries
    // are edited, so the second enable has to derive entry 128 from the new entry 0.
    DrvApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    const std::u16string ini = DriverIni(h);
    const std::u16string section = SectionName(h);
    VORNDrvDisable(h);
    handles_.clear();
    // A null value deletes the key. Without this, the entries left by the previous case or the
    // first enable could satisfy the checks below.
    WritePrivateProfileStringW(section.c_str(), u"QualityList128", nullptr, ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"QualityList128Name", nullptr, ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"QualityList0", c.entry0, ini.c_str());
    h = Enable();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(IniText(ini, section.c_str(), u"QualityList128"), c.entry128);
    EXPECT_EQ(IniText(ini, section.c_str(), u"QualityList128Name"), c.entry128[0] ? u"Application quality" : u"");
    VORNDrvDisable(h);
    handles_.clear();
  }
}

TEST_F(ApiEnableTest, Stamp256IsMadeFromStamp0WithAnEmptyText) {
  DrvApiHandle h = Enable();
  ASSERT_NE(h, 0u);
  DriverContext *context = Context(h);
  char16_t section[64] = {};
  {
    PrinterLent lent(context, printer_);
    StampFormatSection(section, 256, context);
  }
  const std::u16string kind = IniText(DriverIni(h), section, ItemGetKeyName(context, 117));
  // A filled item 117 shows that the section was written; otherwise the empty text of item 951
  // would prove nothing.
  EXPECT_FALSE(kind.empty());
  EXPECT_TRUE(IniText(DriverIni(h), section, ItemGetKeyName(context, 951)).empty());
}

TEST_F(ApiEnableTest, LoadShareRowsBelongToTheHandle) {
  DrvApiHandle h = Enable();
  ASSERT_NE(h, 0u);
  ApiLoadShareRow rows[kApiLoadShareRows];
  ASSERT_EQ(ApiGetLoadShareTable(Context(h), rows), 6);
  const struct {
    LONG api;
    DWORD loadShare;
    WORD option;
  } expected[] = {{0, 0, 2669}, {0, 16, 2672}, {1, 1, 2670}, {1, 17, 2673}, {2, 2, 2671}, {3, 18, 2674}};
  // API values 0 and 1 each have two rows, whose load shares lie 16 apart, so an API value alone
  // does not pick a row. Option ids follow the load share: 0 to 2 give 2669 to 2671, and 16 to 18
  // give 2672 to 2674.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rows[i].apiValue, expected[i].api);
    EXPECT_EQ(rows[i].loadShare, expected[i].loadShare);
    EXPECT_EQ(ApiLoadShareOptionId(i), expected[i].option);
    // The model's load-share options have rules that restrict none of
    // them: each condition answers 0, and every row is usable.
    EXPECT_EQ(MdEvalKeywordOptionCond(227, expected[i].option, Context(h)), 0);
    EXPECT_EQ(rows[i].usable, 1u);
  }
  // The rows still hold 1 from the call above, so the zeros must be written by this call: without
  // a context no row is usable.
  ApiGetLoadShareTable(nullptr, rows);
  for (const ApiLoadShareRow &row : rows) EXPECT_EQ(row.usable, 0u);
}

TEST_F(ApiEnableTest, LoadShareRowsFollowTheOptionRules) {
  ASSERT_NE(OpenModelVariantPrinter("load_share_rules", u"Load share"), nullptr);
  DrvApiHandle h = Enable("Load share");
  ASSERT_NE(h, 0u);
  ApiLoadShareRow rows[kApiLoadShareRows];
  ApiGetLoadShareTable(Context(h), rows);
  // Rows in table order: options 2669, 2672 (restricted), 2670, 2673, 2671,
  // 2674 (no entry).
  const DWORD usable[] = {1, 0, 1, 1, 1, 0};
  for (int i = 0; i < kApiLoadShareRows; ++i) EXPECT_EQ(rows[i].usable, usable[i]) << i;
}

TEST_F(ApiEnableTest, AvailabilityCoversEverySettingIdAtAnyLevel) {
  for (const char16_t *level : {u"2", u"18"}) {
    SetApiKey(u"VORNAPIVer", level);
    DrvApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    ApiState *state = Context(h)->work->apiState;
    // The size is the same at levels 2 and 18, so a setting id can index the table without a check
    // against the level.
    EXPECT_EQ(GlobalSize(state->Availability), SIZE_T(269) * 8 * sizeof(ApiAvailabilitySlot));
  }
}

TEST_F(ApiEnableTest, SecondEnableReplacesTheProcessLevels) {
  SetApiKey(u"VORNAPIVer", u"18");
  DrvApiHandle h = Enable();
  VornApiLevelRecord record{sizeof record, 12};
  VORNDrvInit(h, &record);
  ASSERT_EQ(ApiGetLevel(), 12);
  SetApiKey(u"VORNAPIVer", u"2");
  DrvApiHandle other = Enable();
  ASSERT_NE(other, 0u);
  // The level of 12 set through the first handle is gone although that handle is still enabled:
  // the second enable read the key again and replaced both levels with 2.
  EXPECT_EQ(ApiGetRequestedLevel(), 2);
  EXPECT_EQ(ApiGetLevel(), 2);
}

}  // namespace
}  // namespace vorntest
