// The user interface's static tables and locale languages.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/model_tables.h"
#include "data/ui_tables.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/modules.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "ui/framework/ui_environment.h"

namespace {

// Checks the interface's constant tables against expected rows written out in the tests, then a
// set of small yes-or-no questions about the system, the host process, the queue and the context.
// The table tests are plain TEST cases that read static data directly and walk it to its own end
// mark. The UiEnvironmentTest cases build on PrinterTest because they first change simulated state
// (a machine profile, a host path, printer data) and then ask the function under test, so each
// change has to come before its question.
TEST(UiTables, FinisherAndNupRows) {
  // Every row, in order: the item ids run 10049-10103 without 10051-10057,
  // 10062-10073 and 10085.
  int rows = 0;
  // The row with item id 0xFFFF ends the table and is not counted. The total follows from the ids:
  // 10049 to 10103 is 55 ids, less 7, 12 and 1 left out, which gives 35.
  for (const FinisherCodeRow *row = kFinisherCodeTable; row->itemId != 0xFFFF; ++row) ++rows;
  EXPECT_EQ(rows, 35);
  EXPECT_EQ(kFinisherCodeTable[0].itemId, 10049);
  EXPECT_EQ(kFinisherCodeTable[34].itemId, 10103);
  struct Case {
    WORD code;
    WCHAR flag;
    BOOL listed;
  };
  // Code and flag must match together: 5 is listed with a blank but not with 'A', and 31 the other
  // way round.
  for (const Case &c : {Case{5, u' ', TRUE}, Case{5, u'A', FALSE}, Case{31, u'A', TRUE}, Case{31, u' ', FALSE},
                        Case{33, u' ', TRUE}, Case{36, u' ', TRUE}, Case{0xFFFF, u'A', FALSE},
                        Case{41, u' ', FALSE}})
    EXPECT_EQ(ItemCharCodeIs(c.code, c.flag), c.listed) << c.code << " " << char(c.flag);
  int count = 0;
  const NupRow *nup = TrayPairTableGet(&count);
  // Fatal on purpose, because the loop below reads five rows through the pointer whatever the
  // count says.
  ASSERT_EQ(count, 5);
  const uint32_t pages[] = {1, 2, 4, 9, 16};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(nup[i].layoutKind, uint32_t(i));
    EXPECT_EQ(nup[i].pagesPerSheet, pages[i]);
  }
  // 1021 is accepted although it lies between two refused ids, so a single lower or upper bound
  // would not pass.
  EXPECT_FALSE(PageIsSheetable(1020));
  EXPECT_FALSE(PageIsSheetable(1025));
  EXPECT_TRUE(PageIsSheetable(1021));
}

// The option dialog's fix-up rules, row by row, with their lists.
TEST(UiTables, OptionRules) {
  struct Row {
    uint16_t key, item;
    int32_t value;
    std::vector<std::pair<uint16_t, int32_t>> on, off;
    uint32_t rebuild;
  };
  const uint16_t fin[] = {10090, 10091, 10092, 10093, 10098, 10099, 10100, 10101};
  // Builds the list that switches off the other members of a group of nine, with 10061 first and
  // then the order of fin. The order matters because the vectors are compared element by element:
  // othersOff(10091) starts 10061, 10090, 10092 and has eight entries.
  auto othersOff = [&](uint16_t self) {
    std::vector<std::pair<uint16_t, int32_t>> list;
    if (self != 10061) list.push_back({10061, 0});
    for (uint16_t item : fin)
      if (item != self) list.push_back({item, 0});
    return list;
  };
  // Rows are matched to the table by position, so a rule added or moved there needs the same
  // change here.
  const Row rows[] = {
      {146, 10014, 1, {}, {}, 0},
      {145, 10070, 1, {}, {}, 0},
      {273, 10020, 1, {{10019, 0}}, {{10018, 0}}, 1},
      {272, 10021, 1, {}, {}, 1},
      {421, 10018, 1, {}, {}, 1},
      {365, 10019, 1, {{10020, 0}}, {{10018, 0}}, 1},
      {333, 10056, 1, {}, {}, 0},
      {617, 10012, 617, {}, {{10012, 617}}, 0},
      {619, 10012, 619, {}, {{10012, 619}}, 0},
      {13731, 10061, 1, othersOff(10061), {}, 0},
      {13608, 10093, 1, othersOff(10093), {}, 0},
      {13609, 10090, 1, othersOff(10090), {}, 0},
      {13610, 10091, 1, othersOff(10091), {}, 0},
      {13611, 10092, 1, othersOff(10092), {}, 0},
      {13612, 10101, 1, othersOff(10101), {}, 0},
      {13613, 10098, 1, othersOff(10098), {}, 0},
      {13614, 10099, 1, othersOff(10099), {}, 0},
      {13615, 10100, 1, othersOff(10100), {}, 0},
  };
  // Copies a list up to its item 0. A null list gives an empty vector, so a rule without a list
  // compares equal to {}.
  auto list = [](const OptionSetting *s) {
    std::vector<std::pair<uint16_t, int32_t>> out;
    for (; s && s->item; ++s) out.push_back({s->item, s->optionId});
    return out;
  };
  const OptionRule *table = OptionRuleTableGet();
  ASSERT_EQ(table, kOptionRuleTable);
  int n = 0;
  for (const OptionRule *r = table; r->key; ++r, ++n) {
    // Stops the test before rows[n] is read past its 18 entries if the table grows.
    ASSERT_LT(n, 18);
    SCOPED_TRACE(r->key);
    const Row &want = rows[n];
    EXPECT_EQ(r->key, want.key);
    EXPECT_EQ(r->item, want.item);
    EXPECT_EQ(r->value, want.value);
    EXPECT_EQ(r->item2, 0);
    EXPECT_EQ(r->disableWhen, nullptr);
    EXPECT_EQ(list(r->onList), want.on);
    EXPECT_EQ(list(r->offList), want.off);
    EXPECT_EQ(r->rebuildTrays != 0, want.rebuild != 0);
    EXPECT_NE(r->redrawList, 0u);
    // Only the first large-capacity tray needs another option.
    EXPECT_EQ(r->requirements != nullptr, r->key == 421);
  }
  // The check inside the loop catches only surplus rules; this one catches missing ones.
  EXPECT_EQ(n, 18);
  // Index 4 is the rule with key 421, the one rule expected to have requirements. Item 0 ends its
  // list after two entries.
  const OptionRequirement *needs = table[4].requirements;
  ASSERT_NE(needs, nullptr);
  EXPECT_EQ(needs[0].item, 10020);
  EXPECT_EQ(needs[0].ruleKey, 273);
  EXPECT_EQ(needs[1].item, 10023);
  EXPECT_EQ(needs[1].ruleKey, 365);
  EXPECT_EQ(needs[2].item, 0);
}

TEST(UiLanguages, OnlyTheChineseRowsMatchALocale) {
  struct Case {
    DWORD lcid;
    WORD id;
  };
  // The low ten bits of a locale id are the primary language. 0x0804, 0x0404 and 0x0C04 share
  // primary language 4, yet give 16, 17 and no match (0xFFFF). A bare primary id is accepted too:
  // 0x0004 gives 16, like 0x0804.
  for (const Case &c : {Case{0x0804, 16}, Case{0x0404, 17}, Case{0x0409, 0xFFFF}, Case{0x0C04, 0xFFFF},
                        Case{0x0007, 4}, Case{0x0004, 16}})
    EXPECT_EQ(LanguageFromLcid(c.lcid), c.id) << std::hex << c.lcid;
  EXPECT_EQ(LanguageToWindowsPrimaryId(6), 12);
}

}  // namespace

namespace vorntest {
namespace {

class UiEnvironmentTest : public PrinterTest {};

TEST_F(UiEnvironmentTest, VersionTestsOfTheVersion5Family) {
  struct Case {
    DWORD major, minor;
    WORD servicePack;
    BOOL preSp4, sp4;
  };
  // Both tests want version 5.0 exactly, and service pack 5 satisfies neither, so the second is
  // not "4 or later".
  for (const Case &c : {Case{5, 0, 3, TRUE, FALSE}, Case{5, 0, 4, FALSE, TRUE}, Case{5, 0, 5, FALSE, FALSE},
                        Case{5, 1, 2, FALSE, FALSE}, Case{6, 0, 0, FALSE, FALSE}}) {
    // Starting from the current profile leaves the fields other than the version as they were.
    plat::MachineProfile profile = plat::MachineGet();
    profile.osMajor = c.major;
    profile.osMinor = c.minor;
    profile.servicePackMajor = c.servicePack;
    ASSERT_TRUE(plat::MachineSave(profile));
    EXPECT_EQ(OsIsWin2000PreSp4(), c.preSp4) << c.major << "." << c.minor << " sp" << c.servicePack;
    EXPECT_EQ(OsIsWin2000Sp4(), c.sp4) << c.major << "." << c.minor << " sp" << c.servicePack;
  }
}

TEST_F(UiEnvironmentTest, HostQueueAndPrinterDataTests) {
  WCHAR windows[261] = {};
  GetWindowsDirectoryW(windows, 261);
  plat::ModuleSetHostPath(std::u16string(windows) + u"\\EXPLORER.EXE");
  EXPECT_TRUE(EnvIsExplorerHost());
  plat::ModuleSetHostPath(std::u16string(windows) + u"\\system32\\spoolsv.exe");
  EXPECT_FALSE(EnvIsExplorerHost());

  HANDLE local = InstallPrinter(u"Local Queue");
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(PrnIsLocalQueue(local));
  PRINTER_INFO_2W info{};
  EXPECT_FALSE(PrnInfoIsConnection(&info));
  EXPECT_FALSE(PrnInfoIsConnection(nullptr));
  // Only the server name changes between the two answers, so it alone makes the queue a
  // connection.
  info.pServerName = const_cast<LPWSTR>(u"\\\\srv");
  EXPECT_TRUE(PrnInfoIsConnection(&info));

  // Nothing is stored under the name yet, so the answer is FALSE even though the variable passed
  // in holds 7.
  DWORD value = 7;
  EXPECT_FALSE(PrnAdminChangeIsSet(local, &value));
  std::u16string name = u"AdminChange";
  struct Case {
    DWORD type;
    std::vector<BYTE> bytes;
    BOOL set;
  };
  const Case cases[] = {
      {REG_DWORD, {1, 0, 0, 0}, TRUE},
      {REG_DWORD, {0, 0, 0, 0}, FALSE},
      {REG_BINARY, {1, 0}, FALSE},          // short: not the flag
      {REG_BINARY, {1, 0, 0, 0, 0}, FALSE},  // too long for the flag
  };
  // Each pass overwrites the same value. Both binary cases start with a 1 byte, so their FALSE
  // cannot come from a zero flag.
  for (const Case &c : cases) {
    ASSERT_EQ(SetPrinterDataW(local, name.data(), c.type, const_cast<BYTE *>(c.bytes.data()), DWORD(c.bytes.size())),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(PrnAdminChangeIsSet(local, &value), c.set) << c.bytes.size();
  }
  DriverContext *context = MakeContext(local);
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(UiModelFlag0(context));
}

// Most of these checks compare addresses, not contents: the getters must hand out the static
// tables themselves.
TEST(UiTableAccessors, AnswerTheGeneratedTables) {
  EXPECT_NE(UiGetHelpTopicTable(), nullptr);
  EXPECT_EQ(UiGetControlSizeTable(), kCellSizeTable);
  EXPECT_EQ(UiGetPictureLayoutTable(106), kPictureTable);
  EXPECT_EQ(OptionTableGet2(106), kHotSpotsPaperSource);
  EXPECT_EQ(OptionTableGet3(106), kHotSpotsOutputTray);
}

}  // namespace
}  // namespace vorntest
