// The job-control plug-in asked at document start (the plug-in built by this
// project, platform/components/jobcontrol): which values reach which items,
// how passwords are transformed, when the plug-in is not asked, and that
// every interface is given back whatever the plug-in answers.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "../../platform/components/jobcontrol/include/job_control_plugin.h"
#include "data/item_descriptor.h"
#include "job_control_print.h"
#include "plat/machine.h"
#include "plat/registry.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"

namespace {

// The numbers by which the item store knows these items. One password group fills both 207 and
// 1145, and the group of 1146 also has item 208, which is written as a plain number below.
constexpr WORD kUserId = 202, kUserCode = 203, kOwner = 204, kDocument = 206, kJobPasswordOld = 207,
               kTelNo = 231, kTelLine = 232, kJobPassword = 1145, kStoredPassword = 1146, kAuthUser = 1141,
               kAuthPassword = 1142, kAuthKey = 1143;

// What the plug-in's transform makes of a text: the kind's digit, ':', hex.
std::string Transformed(char kind, const std::string &text) {
  static const char hex[] = "0123456789abcdef";
  std::string out = {kind, ':'};
  // Taken as unsigned, so that a byte above 0x7F can't give a negative index. Kind 4 turns "pw"
  // into "4:7077", and passing that on to kind 1 gives "1:343a37303737".
  for (unsigned char c : text) out += {hex[c >> 4], hex[c & 15]};
  return out;
}

// Ties a printer, its driver context and the loaded plug-in together. The tests set the plug-in's
// values with Put, let the driver ask for them with Run, then read the items and the plug-in's own
// counts.
class JobControlPrintTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"Identity Printer");
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "TVNJC64.DLL"));
    // Kept loaded so that its values and counts last across the loads of the
    // code under test.
    plugin_ = LoadLibraryW(GetDriverDirFilePath(context_, kJcLibraryName));
    ASSERT_NE(plugin_, nullptr);
    put_ = reinterpret_cast<JcPluginPutFn>(GetProcAddress(plugin_, "JcPluginPut"));
    counts_ = reinterpret_cast<JcPluginCountsFn>(GetProcAddress(plugin_, "JcPluginGetCounts"));
    auto reset = reinterpret_cast<JcPluginResetCountsFn>(GetProcAddress(plugin_, "JcPluginResetCounts"));
    lies_ = reinterpret_cast<JcPluginSetLiesFn>(GetProcAddress(plugin_, "JcPluginSetLies"));
    ASSERT_TRUE(put_ && counts_ && reset && lies_);
    // Starts the counts at zero and turns lying answers off, so a test sees only what it causes
    // itself.
    reset();
    lies_(nullptr);
  }
  // Also runs when SetUp stopped half-way, hence the null tests. The lies are reset before
  // FreeLibrary, because that function lies inside the plug-in.
  void TearDown() override {
    if (lies_) lies_(nullptr);
    for (const char *point : {"interface", "transform", "open"}) plat::ComponentSetFailure("TVNJC64", point, false);
    if (plugin_) FreeLibrary(plugin_);
    PrinterTest::TearDown();
  }

  // The size is passed in bytes, two for each UTF-16 unit, and does not count a terminator.
  void Put(DWORD kind, const std::u16string &text) { put_(kind, kJcFormatText, text.data(), uint32_t(text.size() * 2)); }
  std::string Text(WORD id) {
    ItemRuntimeDescriptor *d = nullptr;
    const auto *p = reinterpret_cast<const char *>(ItemGetValue(context_, id, &d));
    return p && d ? std::string(p, strnlen(p, ItemSize(*d))) : "<none>";
  }
  void SetText(WORD id, const char16_t *text) { ItemSetString(context_, ItemFindDescriptor(context_, id), text); }
  JcPluginCounts Counts() {
    JcPluginCounts c{};
    counts_(&c);
    return c;
  }
  // Compares pairs only, so it also holds when nothing was ever opened. Tests that need to know
  // whether the plug-in was asked check the result or the counts as well.
  void ExpectEverythingGivenBack() {
    const JcPluginCounts c = Counts();
    EXPECT_EQ(c.disposed, c.interfaces);
    EXPECT_EQ(c.transformDisposed, c.transformInterfaces);
    EXPECT_EQ(c.closes, c.opens);
    EXPECT_EQ(c.transformCloses, c.transformOpens);
  }
  void SecureMode(DWORD value) {
    // An array and not a literal, because SetPrinterDataW takes the name as a pointer to writable
    // text.
    WCHAR name[] = u"AuthenticationSecureMode";
    ASSERT_EQ(SetPrinterDataW(printer_, name, REG_DWORD, reinterpret_cast<BYTE *>(&value), 4), DWORD(ERROR_SUCCESS));
  }
  // Returns 1 when the plug-in was asked and 0 when it was not. By default all the groups of print
  // time are asked for and no job is named.
  int Run(DWORD mask = kJcPrintGroupMask, DWORD job = 0) { return GrRunJobControlPlugin(context_, printer_, job, mask); }

  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
  HMODULE plugin_ = nullptr;
  JcPluginPutFn put_ = nullptr;
  JcPluginCountsFn counts_ = nullptr;
  JcPluginSetLiesFn lies_ = nullptr;
};

TEST_F(JobControlPrintTest, PlainGroupsReachTheirItemsAndOthersStay) {
  Put(1, u"4711");
  Put(2, u"Owner Name");
  Put(4, u"uid");
  Put(5, u"Document");
  Put(6, u"0123");  // group 6 is not asked at print time
  Put(9, u"auth-user");
  Put(11, u"net-key");
  SetText(kTelNo, u"kept");
  EXPECT_EQ(Run(), 1);
  const struct {
    WORD item;
    const char *text;
  } want[] = {{kUserCode, "4711"}, {kOwner, "Owner Name"}, {kUserId, "uid"}, {kDocument, "Document"},
              {kAuthUser, "auth-user"}, {kAuthKey, "net-key"}, {kTelNo, "kept"}};
  for (const auto &w : want) EXPECT_EQ(Text(w.item), w.text) << w.item;
  EXPECT_EQ(std::u16string(Counts().lastPrinter), u"Identity Printer");
  ExpectEverythingGivenBack();
}

TEST_F(JobControlPrintTest, TelephoneLineIsStoredAsADecimalNumber) {
  const struct {
    const char16_t *text;
    ULONG_PTR line;
  } cases[] = {{u"12", 12}, {u"3x", 3}, {u"x", 0}};
  for (const auto &c : cases) {
    // A value none of the cases expects, so the 0 for "x" must have been written by the run and
    // can't be left over.
    ItemSetValue(context_, kTelLine, 77);
    Put(7, c.text);
    // Bit 6 of the mask asks for group 7 alone: 1 << (7 - 1) is 0x40. The number is read up to the
    // first character that is no digit, so "3x" gives 3.
    EXPECT_EQ(Run(0x40), 1);
    EXPECT_EQ(ItemGetValue(context_, kTelLine), c.line);
  }
}

TEST_F(JobControlPrintTest, ValuesLongerThanTheirGroupsBufferAreCut) {
  Put(1, u"123456789ABC");
  Put(2, std::u16string(40, u'o'));
  Put(9, std::u16string(300, u'u'));
  EXPECT_EQ(Run(), 1);
  // The limits differ by group: 12 characters are cut to 8, 40 to 16 and 300 to 128. The run still
  // counts as a success.
  EXPECT_EQ(Text(kUserCode), "12345678");
  EXPECT_EQ(Text(kOwner), std::string(16, 'o'));
  EXPECT_EQ(Text(kAuthUser), std::string(128, 'u'));
}

TEST_F(JobControlPrintTest, WithoutAValueTheJobsTextStays) {
  SetText(kUserCode, u"job");
  SetText(kOwner, u"owner");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Text(kUserCode), "job");
  EXPECT_EQ(Text(kOwner), "owner");
}

TEST_F(JobControlPrintTest, PasswordsPassTwoTransformsChosenBySecureMode) {
  Put(3, u"pw");
  Put(8, u"st");
  Put(10, u"secret");
  Put(9, u"auth-user");
  Put(11, u"net-key");
  // The inner call is the first pass. The second pass, of kind 1, works on the text the first
  // produced and not on the password itself.
  const std::string job = Transformed('1', Transformed('4', "pw"));
  const std::string stored = Transformed('1', Transformed('4', "st"));
  const struct {
    const char *name;
    bool setMode;
    DWORD mode;
    char first;
  } cases[] = {{"no secure-mode value", false, 0, '4'}, {"bit 0 clear", true, 2, '4'}, {"bit 0 set", true, 3, '2'}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The case without the value has to come first, since nothing removes the value once it is
    // set. Of the mode only bit 0 counts: 2 behaves as if there were no value, 3 changes the first
    // pass.
    if (c.setMode) SecureMode(c.mode);
    // Empties the list of kinds, which would otherwise still hold the passes of the case before.
    reinterpret_cast<JcPluginResetCountsFn>(GetProcAddress(plugin_, "JcPluginResetCounts"))();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Text(kJobPassword), job);
    EXPECT_EQ(Text(kStoredPassword), stored);
    // Only the password of group 10 follows the secure mode. Those of groups 3 and 8 keep kind 4
    // as their first pass in all the cases.
    EXPECT_EQ(Text(kAuthPassword), Transformed('1', Transformed(c.first, "secret")));
    const JcPluginCounts counts = Counts();
    // Groups 3, 8, then 10, each a first pass and a second of kind 1.
    EXPECT_EQ(std::string(counts.transformKinds), std::string("4141") + c.first + "1");
    if (c.first == '2') {
      EXPECT_EQ(counts.parameterCode, 256u);
      EXPECT_EQ(counts.parameterSize, 16u);
      // The first pass of group 10 needs the user name of group 9 and the key of group 11 as
      // parameters. Both must therefore be at hand when the password is transformed, although 11
      // is the higher number.
      EXPECT_EQ(std::u16string(counts.firstParameter), u"auth-user");
      EXPECT_EQ(std::u16string(counts.secondParameter), u"net-key");
    } else {
      EXPECT_EQ(counts.parameterCode, 0u) << "kind 4 takes no parameters";
    }
    ExpectEverythingGivenBack();
  }
}

TEST_F(JobControlPrintTest, PasswordGroupsAreEmptiedEvenWhenTheTransformFails) {
  // Old texts are put in so that emptying shows. A password that can't be transformed must leave
  // neither itself nor the job's earlier one in the items, and the run still returns 1.
  SetText(kJobPassword, u"old");
  SetText(kJobPasswordOld, u"old");
  SetText(kStoredPassword, u"old");
  Put(3, u"pw");
  Put(8, u"");
  ASSERT_TRUE(plat::ComponentSetFailure("TVNJC64", "transform", true));
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Text(kJobPassword), "");
  EXPECT_EQ(Text(kJobPasswordOld), "");
  EXPECT_EQ(Text(kStoredPassword), "");
  ExpectEverythingGivenBack();
}

TEST_F(JobControlPrintTest, WithoutAUserNameThePluginIsNotAskedButGivenBack) {
  Put(1, u"4711");
  SetText(kUserCode, u"job");
  SetMachine([](plat::MachineProfile &p) { p.userName = ""; });
  plat::JobSpec spec;
  spec.document = u"Doc";
  // This name counts as no name. As the machine's user name is empty too, there is nobody to ask
  // for.
  spec.userName = u"UNKNOWN";
  DWORD job = 0;
  ASSERT_EQ(plat::SpoolerAddJob(u"Identity Printer", spec, &job), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(Run(kJcPrintGroupMask, job), 0);
  EXPECT_EQ(Text(kUserCode), "job");
  const JcPluginCounts c = Counts();
  EXPECT_EQ(c.opens, 0u);
  // Both interfaces are fetched before the user name is looked at. They have to be released on
  // this early way out as well, though no session was opened.
  EXPECT_EQ(c.interfaces, 1u);
  EXPECT_EQ(c.transformInterfaces, 1u);
  ExpectEverythingGivenBack();

  // The job's own user name is enough.
  spec.userName = u"alice";
  ASSERT_EQ(plat::SpoolerAddJob(u"Identity Printer", spec, &job), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(Run(kJcPrintGroupMask, job), 1);
  EXPECT_EQ(Text(kUserCode), "4711");
}

TEST_F(JobControlPrintTest, RefusedInterfacesOrSessionsServeNothing) {
  Put(1, u"4711");
  SetText(kUserCode, u"job");
  for (const char *point : {"interface", "open"}) {
    SCOPED_TRACE(point);
    ASSERT_TRUE(plat::ComponentSetFailure("TVNJC64", point, true));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Text(kUserCode), "job");
    // Switched off again before the next point, so that each refusal is tried alone.
    ASSERT_TRUE(plat::ComponentSetFailure("TVNJC64", point, false));
    ExpectEverythingGivenBack();
  }
  // The same call succeeds once nothing is refused, which shows that the zeros above came from the
  // refusals.
  EXPECT_EQ(GrCallJobControlPlugin(context_, printer_, 0), 1);
  EXPECT_EQ(Text(kUserCode), "4711");
}

// A plug-in that lies about sizes or leaves no terminator: every item stays
// terminated within its size and everything is given back.
TEST_F(JobControlPrintTest, SeededLyingAnswersKeepItemsTerminated) {
  // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(105);
  const WORD items[] = {kUserId, kUserCode, kOwner, kDocument, kJobPassword, kStoredPassword, kAuthUser,
                        kAuthPassword, kAuthKey};
  const uint32_t needs[] = {0, 1, 2, 3, 17, 18, 19, 257, 600, 70000, 0x7FFFFFFF, 0xFFFFFFFF};
  for (int round = 0; round < 40; ++round) {
    for (DWORD kind : {1, 2, 3, 4, 5, 8, 9, 10, 11}) {
      std::u16string text(random() % 300, u'a');
      // Gives characters from '!' (33) to 'z' (122), so no text holds a zero of its own. A
      // terminator found in an item can't come from the middle of the value.
      for (char16_t &c : text) c = char16_t(u'!' + random() % 90);
      Put(kind, text);
    }
    JcPluginLies lies{};
    lies.needed = needs[random() % std::size(needs)];
    lies.fill = random() % 2;
    lies.transformed = needs[random() % std::size(needs)];
    lies_(&lies);
    // The result is not looked at, since lies may lead to either one. Only the state of the items
    // counts.
    Run();
    for (WORD id : items) {
      ItemRuntimeDescriptor *d = nullptr;
      const auto *p = reinterpret_cast<const char *>(ItemGetValue(context_, id, &d));
      ASSERT_TRUE(p && d);
      // strnlen returns the full size when it finds no terminator, so a smaller result proves that
      // there is one inside the item.
      EXPECT_LT(strnlen(p, ItemSize(*d)), ItemSize(*d)) << "item " << id << " round " << round;
    }
  }
  // Checked once after the 40 rounds, over the sums of them all.
  ExpectEverythingGivenBack();
}

TEST_F(JobControlPrintTest, ClearingAKindEmptiesItsItems) {
  const struct {
    DWORD kind;
    // A slot that is not given is 0, which is none of the item numbers below, so kinds 12 and 256
    // must leave each text as it was.
    WORD items[2];
    DWORD result;
  } cases[] = {{1, {kUserCode}, 0},       {2, {kOwner}, 0},     {3, {kJobPasswordOld, kJobPassword}, 0},
               {4, {kUserId}, 0},         {5, {kDocument}, 0},  {6, {kTelNo}, 0},
               {8, {208, kStoredPassword}, 0}, {9, {kAuthUser}, 0}, {10, {kAuthPassword}, 0},
               {11, {kAuthKey}, 0},      {12, {}, kJcNotTransferable}, {256, {}, kJcNotTransferable}};
  const WORD all[] = {kUserId, kUserCode, kOwner, kDocument, kJobPasswordOld, 208, kTelNo,
                      kJobPassword, kStoredPassword, kAuthUser, kAuthPassword, kAuthKey};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    // Refills the items each time, because the case before has emptied some of them.
    for (WORD id : all) SetText(id, u"x");
    ItemSetValue(context_, kTelLine, 5);
    EXPECT_EQ(JobCtlClearKindItem(context_, c.kind), c.result);
    for (WORD id : all) {
      const bool cleared = id == c.items[0] || id == c.items[1];
      EXPECT_EQ(Text(id), cleared ? "" : "x") << id;
    }
    // The telephone line is a number and belongs to kind 7 alone, so it must survive each of the
    // kinds in the table.
    EXPECT_EQ(ItemGetValue(context_, kTelLine), 5u);
  }
  // Tested apart from the table because it sets a number to 0 instead of emptying a text.
  EXPECT_EQ(JobCtlClearKindItem(context_, 7), 0u);
  EXPECT_EQ(ItemGetValue(context_, kTelLine), 0u);
}

}  // namespace
