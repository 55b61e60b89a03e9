// The printer interface's job-control layer against the plug-in built by
// this project: what reaches the plug-in and its log, and what printer data
// keeps.
#include <gtest/gtest.h>

#include <string>

#include "jc_plugin.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "setup_fixture.h"
#include "ui/setup/job_control_ui.h"

namespace vorntest {
namespace {

// Runs the job-control layer between three places: the items of the context, the plug-in's kept
// values, and the printer data. Transfers to the plug-in count only between JobCtlBeginChange and
// JobCtlEndChange; outside that bracket they answer 0 and do nothing. Kinds are chosen by a mask
// in which bit n-1 stands for kind n, so 0x20 is kind 6. The plug-in's counts and log show which
// calls arrived.
constexpr WORD kUserId = 202, kUserCode = 203, kOwner = 204, kDocument = 206, kJobPassword = 207,
               kStoredPassword = 208, kTelNo = 231, kTelLine = 232, kAuthUser = 1141, kAuthPassword = 1142,
               kAuthKey = 1143, kJobPassword2 = 1145, kStoredPassword2 = 1146, kUserCodeGet = 736,
               kUserCodeDll = 739;

class JobControlUiTest : public SetupTest {
 protected:
  void TearDown() override {
    // Closes a bracket that a failed assertion left open, while the context still exists. The
    // plug-in is a member of the fixture and is unloaded only after this, when the fixture is
    // destroyed.
    JobCtlEndChange(context_);
    SetupTest::TearDown();
  }
  std::u16string Text(WORD id) {
    char16_t text[256] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 256);
    return text;
  }
  void SetText(WORD id, const char16_t *text) { ItemSetString(context_, ItemFindDescriptor(context_, id), text); }
  JcPlugin plugin_;
};

TEST_F(JobControlUiTest, BracketedOperationsReachThePlugin) {
  plugin_.Install();
  plugin_.PutText(1, u"4711");
  SetText(kOwner, u"Owner");
  EXPECT_EQ(JobCtlBeginChange(context_), 0u);
  EXPECT_EQ(plugin_.Counts().opens, 1u);
  // Mask 0x1 fetches kind 1, the user code put above, into its item. The next line's 0x2 sends
  // kind 2, the owner.
  JobCtlFetchKinds(context_, 0x1);
  JobCtlSendKinds(context_, 0x2);
  EXPECT_EQ(JobCtlCall(context_, 5), 0u);
  EXPECT_EQ(JobCtlSendLanguage(context_), 0u);
  JobCtlResetKinds(context_, 0x20);
  EXPECT_EQ(JobCtlEndChange(context_), 0u);
  EXPECT_EQ(plugin_.Counts().closes, 1u);
  EXPECT_EQ(Text(kUserCode), u"4711");
  EXPECT_EQ(plugin_.TakeText(2), u"Owner");
  EXPECT_EQ(plugin_.TakeText(6), u"");  // the fax number reset and sent empty
  const std::string log = plugin_.Log();
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // fetch and the send came earlier, yet the log has to begin with the command.
  EXPECT_EQ(log.rfind("KindCommand(5);DataSet(1,8,", 0), 0u) << log;
}

TEST_F(JobControlUiTest, OutsideABracketNothingReachesThePlugin) {
  plugin_.Install();
  plugin_.PutText(1, u"4711");
  SetText(kUserCode, u"mine");
  SetText(kOwner, u"Owner");
  JobCtlFetchKinds(context_, 0x1);
  JobCtlSendKinds(context_, 0x2);
  EXPECT_EQ(JobCtlCall(context_, 5), 0u);
  EXPECT_EQ(JobCtlSendLanguage(context_), 0u);
  // The 7 must survive: without a bracket the call answers 0 and leaves the output as it was, so
  // the answer alone does not show that a value was delivered.
  DWORD value = 7;
  EXPECT_EQ(JobCtlGetProperty(context_, 9, &value), 0u);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(Text(kUserCode), u"mine");
  EXPECT_EQ(plugin_.TakeText(2), u"<none>");
  const JcPluginCounts c = plugin_.Counts();
  // The sum is 0 only if the layer opened, read and wrote nothing. The text put directly by the
  // test is not counted either.
  EXPECT_EQ(c.gets + c.sets + c.opens, 0u);
  EXPECT_EQ(plugin_.Log(), "");
}

TEST_F(JobControlUiTest, ClearingEveryKindLeavesTheFaxNumberAndLine) {
  const WORD emptied[] = {kUserId, kUserCode, kOwner, kDocument, kJobPassword, kStoredPassword,
                          kAuthUser, kAuthPassword, kAuthKey, kJobPassword2, kStoredPassword2};
  for (WORD id : emptied) SetText(id, u"x");
  SetText(kTelNo, u"0123");
  ItemSetValue(context_, kTelLine, 2);
  // In 0x389F bits 5 and 6 are clear. Bit 5 is kind 6, the fax number, which therefore keeps its
  // text.
  EXPECT_EQ(JobCtlClearKinds(context_, 0x389F), 0u);
  for (WORD id : emptied) EXPECT_EQ(Text(id), u"") << id;
  EXPECT_EQ(Text(kTelNo), u"0123");
  EXPECT_EQ(ItemGetValue(context_, kTelLine), 2u);
}

TEST_F(JobControlUiTest, CapabilityProbeByInterfaceVersionAndProperty) {
  // Property 0x0FF has every lower bit set but not 0x100, so the answer must come from that one
  // bit. For version 0x204 the log stays empty: the version is checked before the mode or the
  // property is touched.
  struct Case {
    const char *what;
    uint32_t version;
    uint32_t property;
    int answer;
    const char *log;
  } cases[] = {
      {"version 0x205 with the bit", 0x205, 0x100, 1, "ModeSet(2,0);PropertyGet(9);ModeSet(0,2);"},
      {"version 0x205 without it", 0x205, 0x0FF, 0, "ModeSet(2,0);PropertyGet(9);ModeSet(0,2);"},
      {"version 0x204", 0x204, 0x100, 0, ""},
  };
  plugin_.Install();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    plugin_.Reset();
    plugin_.SetVersion(c.version);
    plugin_.SetProperty(9, c.property);
    EXPECT_EQ(JobCtlHasJobCapability(context_), c.answer);
    EXPECT_EQ(plugin_.Log(), c.log);
    // The probe must not leave its session behind, or later calls would find a bracket that nobody
    // began.
    EXPECT_EQ(context_->work->jobControl.connection, nullptr);
  }
}

TEST_F(JobControlUiTest, InitPrinterWithAndWithoutThePlugin) {
  const BYTE on = 1;
  SetData(u"ServerUse", REG_BINARY, &on, 1);
  SetData(u"UserCodeUse", REG_BINARY, &on, 1);
  // Nine bytes are the eight digits and the terminator.
  SetData(u"UserCode", REG_BINARY, "12345678", 9);
  // The round without the plug-in has to come first, since Install ships and loads it for the rest
  // of the test.
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    if (installed) plugin_.Install();
    // Set again in each round because the round without the plug-in clears both flags and replaces
    // the code.
    DmSetUserCodeGet(context_, 1);
    DmSetUserCodeDLL(context_, 1);
    SetText(kUserCode, u"none");
    const DWORD answer = JobCtlInitPrinter(context_);
    if (installed) {
      // A session could be had: the flags and the code stay.
      EXPECT_EQ(answer, 0u);
      EXPECT_EQ(ItemGetValue(context_, kUserCodeGet), 1u);
      EXPECT_EQ(Text(kUserCode), u"none");
      EXPECT_EQ(plugin_.TakeText(256), u"VORN");
      EXPECT_EQ(plugin_.Counts().opens, 2u);  // the probe's and the notification's
    } else {
      EXPECT_NE(answer, 0u);  // no plug-in to notify
      EXPECT_EQ(ItemGetValue(context_, kUserCodeGet), 0u);
      EXPECT_EQ(ItemGetValue(context_, kUserCodeDll), 0u);
      EXPECT_EQ(Text(kUserCode), u"12345678");
    }
  }
}

TEST_F(JobControlUiTest, PrinterDataNeverKeepsAUsersPasswords) {
  struct Item {
    WORD id;
    const char16_t *text;
    bool stored;
  } items[] = {{kUserCode, u"u1", true},         {kOwner, u"own", true},
               {kJobPassword, u"pw", false},     {kStoredPassword, u"st", false},
               {kAuthUser, u"alice", true},      {kAuthPassword, u"secret", false},
               {kAuthKey, u"netkey", true}};
  for (const Item &i : items) SetText(i.id, i.text);
  EXPECT_EQ(JobCtlStoreKindItems(context_, 0x389F | 0x700), 0u);
  for (const Item &i : items) {
    LPCWSTR key = ItemGetKeyName(context_, i.id);
    ASSERT_NE(key, nullptr);
    // A text that is not to be stored must leave no data under its key; the answer of the store
    // call is 0 all the same.
    EXPECT_EQ(Data(key).empty(), !i.stored) << i.id;
  }
  EXPECT_EQ(JobCtlStoreKindItem(context_, 256), kJcNotTransferable);
  EXPECT_EQ(JobCtlLoadKindItem(context_, 258), kJcNotTransferable);
  // Emptied so that a text found after the next call can only have come from printer data.
  for (const Item &i : items) SetText(i.id, u"");
  JobCtlApplyFlags(context_, 0x389E);
  EXPECT_EQ(Text(kUserCode), u"");  // kind 1 is not in the mask
  EXPECT_EQ(Text(kOwner), u"own");
  EXPECT_EQ(Text(kAuthKey), u"netkey");
  EXPECT_EQ(Text(kJobPassword), u"");
}

}  // namespace
}  // namespace vorntest
