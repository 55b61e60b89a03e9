// Exchange of job-control values with the job-control plug-in built by this
// project (platform/components/jobcontrol).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../platform/components/jobcontrol/include/job_control_plugin.h"
#include "model/model_queries.h"
#include "plat/modules.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/job_control.h"

namespace {

// These are ids of driver items. The plug-in numbers its values separately, as kinds: the user
// code is item 203 here but kind 1 in the plug-in, the owner name item 204 but kind 2.
constexpr WORD kUserCode = 203, kOwnerName = 204, kTelNo = 231, kTelLine = 232, kUserCodeGet = 736,
               kUserCodeDll = 739, kAuthUser = 1141, kAuthPassword = 1142, kAuthKey = 1143;
constexpr DWORD kNoInterface = 0x20000002;  // the plug-in's answer without a matching interface

// Holds one printer with its context and, once InstallPlugin has run, the test's own reference to
// the plug-in. Tests put values straight into the plug-in, run the driver's job-control calls and
// compare the items, or go the other way and take out what the driver sent. The plug-in's counts
// then show how many interfaces and connections the driver used and whether it gave them back.
class JobControlTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"P1");
    context_ = MakeContext(printer_);
    // A fatal failure here skips the test body, but TearDown still runs, hence its null checks.
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    // Some tests end with the session still open. It is closed while the test's own reference
    // still keeps the library loaded.
    if (context_) JcDispatch(context_, kJcOpClose, 0);
    if (plugin_) FreeLibrary(plugin_);
    PrinterTest::TearDown();
  }

  // Ships the plug-in and keeps it loaded, so that its kept values and
  // counts last across the loads of the code under test.
  void InstallPlugin() {
    // A failed ASSERT in this helper leaves only the helper, not the calling test.
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "TVNJC64.DLL"));
    plugin_ = LoadLibraryW(GetDriverDirFilePath(context_, kJcLibraryName));
    ASSERT_NE(plugin_, nullptr);
    put_ = reinterpret_cast<JcPluginPutFn>(GetProcAddress(plugin_, "JcPluginPut"));
    take_ = reinterpret_cast<JcPluginTakeFn>(GetProcAddress(plugin_, "JcPluginTake"));
    counts_ = reinterpret_cast<JcPluginCountsFn>(GetProcAddress(plugin_, "JcPluginGetCounts"));
    ASSERT_TRUE(put_ && take_ && counts_);
  }
  // A failure point stays on for all later calls until it is switched off with false, so a test
  // that moves on to another point may have to lift the first.
  void Fail(const char *point, bool fail = true) { ASSERT_TRUE(plat::ComponentSetFailure("TVNJC64", point, fail)); }

  void PutText(DWORD kind, const std::u16string &text) {
    // The size is in bytes and leaves out the terminator: "4711" goes in as 8 bytes.
    put_(kind, kJcFormatText, text.data(), uint32_t(text.size() * 2));
  }
  // The kept text of a kind; "<none>" when the plug-in has none.
  std::u16string TakeText(DWORD kind) {
    char16_t data[256] = {};
    uint32_t format = 0;
    // Two bytes less than the buffer are offered, 510 of 512, so at most 255 characters come back.
    uint32_t bytes = take_(kind, &format, data, sizeof data - 2);
    if (bytes == kJcPluginNoValue) return u"<none>";
    EXPECT_EQ(format, kJcFormatText);
    return std::u16string(data, bytes / 2);
  }
  JcPluginCounts Counts() {
    JcPluginCounts c{};
    counts_(&c);
    return c;
  }

  std::u16string Text(WORD id) {
    char16_t text[256] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 256);
    return text;
  }
  void SetText(WORD id, const char16_t *text) { ItemSetString(context_, ItemFindDescriptor(context_, id), text); }
  void RaiseStateFlags() {
    // Both flags are set to 1 first, so that a zero found later shows that the code under test
    // cleared them.
    DmSetUserCodeGet(context_, 1);
    DmSetUserCodeDLL(context_, 1);
  }
  void ExpectStateFlagsCleared() {
    EXPECT_EQ(ItemGetValue(context_, kUserCodeGet), 0u);
    EXPECT_EQ(ItemGetValue(context_, kUserCodeDll), 0u);
  }
  const JobControlPlugin &Record() { return context_->work->jobControl; }
  // interfacesAsked: interfaces handed out per one given back (a library
  // already loaded is asked again at each load).
  void ExpectReleased(uint32_t interfacesAsked = 1) {
    EXPECT_EQ(Record().module, nullptr);
    EXPECT_EQ(Record().iface, nullptr);
    EXPECT_EQ(Record().connection, nullptr);
    // Before InstallPlugin there are no counts to ask for, and only the driver's record is
    // checked.
    if (counts_) {
      JcPluginCounts c = Counts();
      // With interfacesAsked 2, one disposed interface matches two handed out. When none was
      // handed out, both sides are 0 and the check still holds.
      EXPECT_EQ(c.disposed * interfacesAsked, c.interfaces);
      EXPECT_EQ(c.closes, c.opens);
    }
  }

  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
  HMODULE plugin_ = nullptr;
  JcPluginPutFn put_ = nullptr;
  JcPluginTakeFn take_ = nullptr;
  JcPluginCountsFn counts_ = nullptr;
};

TEST_F(JobControlTest, ReadFetchesTheMaskedKindsIntoTheirItemsAndReleasesEverything) {
  InstallPlugin();
  PutText(1, u"4711");
  PutText(2, u"Owner");
  PutText(6, u"0123-456");
  // Text for a numeric item: leading blanks and the plus sign are accepted and reading stops at
  // the x, which gives 3.
  PutText(7, u"  +3x");
  PutText(10, u"s3cret");
  PutText(11, u"key");
  SetText(kAuthKey, u"old");
  RaiseStateFlags();

  // The mask bits do not simply follow the kinds: 0x0001, 0x0002, 0x0020 and 0x0040 select kinds
  // 1, 2, 6 and 7, but kind 10 is selected by 0x1000.
  EXPECT_EQ(JcReadFromPlugin(context_, 0x0001 | 0x0002 | 0x0020 | 0x0040 | 0x1000), 0u);
  EXPECT_EQ(Text(kUserCode), u"4711");
  EXPECT_EQ(Text(kOwnerName), u"Owner");
  EXPECT_EQ(Text(kTelNo), u"0123-456");
  EXPECT_EQ(ItemGetValue(context_, kTelLine), 3u);
  EXPECT_EQ(Text(kAuthPassword), u"s3cret");
  EXPECT_EQ(Text(kAuthKey), u"old");  // not in the mask
  ExpectStateFlagsCleared();
  ExpectReleased();
  JcPluginCounts c = Counts();
  // All five kinds were fetched over a single connection.
  EXPECT_EQ(c.opens, 1u);
  EXPECT_EQ(c.lastVersion, 0x205u);
  EXPECT_EQ(std::u16string(c.lastPrinter), u"P1");
}

TEST_F(JobControlTest, WriteSendsTextsNumbersProductVersionAndLanguage) {
  InstallPlugin();
  SetText(kUserCode, u"1234");
  SetText(kAuthUser, u"alice");
  SetText(kAuthPassword, u"pw");
  ItemSetValue(context_, kTelLine, 2);
  SetText(1291, u"7.66");          // wdmDriverVersion
  ItemSetValue(context_, 169, 1);  // qdmLanguageID: the US-English language

  EXPECT_EQ(JcWriteToPlugin(context_, kJcAllGroups), 0u);
  EXPECT_EQ(TakeText(1), u"1234");
  EXPECT_EQ(TakeText(2), u"");  // sent empty
  EXPECT_EQ(TakeText(7), u"2");
  EXPECT_EQ(TakeText(9), u"alice");
  EXPECT_EQ(TakeText(10), u"pw");
  EXPECT_EQ(TakeText(256), u"VORN");
  EXPECT_EQ(TakeText(257), u"7.66");
  uint32_t format = 0, language = 0;
  // Kind 258 travels as a 4-byte number, so it is taken directly; TakeText expects the text
  // format. The item's value 1 arrives as language 9.
  EXPECT_EQ(take_(258, &format, &language, 4), 4u);
  EXPECT_EQ(format, kJcFormatNumber);
  EXPECT_EQ(language, 0x0009u);  // primary language 9, sublanguage 0
  ExpectReleased();
  // Nothing is read back in a write.
  EXPECT_EQ(Counts().gets, 0u);
}

TEST_F(JobControlTest, OpenedSessionServesSingleTransfersUntilClosed) {
  InstallPlugin();
  PutText(1, u"99");
  RaiseStateFlags();
  // The mask is 0, yet this operation fetches the user code and clears the flags. Unlike
  // JcReadFromPlugin it leaves the connection open for the transfers below.
  EXPECT_EQ(JcDispatch(context_, kJcOpOpenAndFetch, 0), 0u);
  EXPECT_EQ(Text(kUserCode), u"99");
  ExpectStateFlagsCleared();
  EXPECT_NE(Record().connection, nullptr);
  // Opening again keeps the library and the connection.
  EXPECT_EQ(JcDispatch(context_, kJcOpOpen, 0), 0u);
  EXPECT_EQ(Counts().opens, 1u);

  SetText(kOwnerName, u"Bob");
  EXPECT_EQ(JcDispatch(context_, kJcOpSet, 0x0002), 0u);
  EXPECT_EQ(TakeText(2), u"Bob");

  // Reset and send: qdmTelLine goes back to the model's value first, the
  // texts to empty.
  ItemSetValue(context_, kTelLine, 3);
  const LONG modelLine = MdKeywordValue(kTelLine, context_);
  // The model's value must differ from the 3 just set, or the reset could not be told from no
  // change.
  ASSERT_NE(LONG(3), modelLine);
  EXPECT_EQ(JcDispatch(context_, kJcOpResetAndSet, 0x0040 | 0x0002), 0u);
  EXPECT_EQ(ItemGetValue(context_, kTelLine), ULONG_PTR(modelLine));
  // Builds the expected text from one digit, which works for model values 0 to 9.
  EXPECT_EQ(TakeText(7), std::u16string(1, char16_t(u'0' + modelLine)));
  EXPECT_EQ(Text(kOwnerName), u"");
  EXPECT_EQ(TakeText(2), u"");

  PutText(2, u"Carol");
  EXPECT_EQ(JcDispatch(context_, kJcOpGet, 0x0002), 0u);
  EXPECT_EQ(Text(kOwnerName), u"Carol");

  EXPECT_EQ(JcDispatch(context_, kJcOpClose2, 0), 0u);
  // The library was asked for an interface by both open operations but gave one connection, so two
  // interfaces stand against one disposal.
  ExpectReleased(2);
}

TEST_F(JobControlTest, WithoutAConnectionSingleTransfersDoNothing) {
  InstallPlugin();
  PutText(1, u"4711");
  // Without a connection the answer is 0, the same as success. The value put into the plug-in
  // would show up in the user code if a transfer took place.
  EXPECT_EQ(JcDispatch(context_, kJcOpGet, kJcAllGroups), 0u);
  EXPECT_EQ(JcDispatch(context_, kJcOpSet, kJcAllGroups), 0u);
  EXPECT_EQ(JcGetItem(context_, 1), 0u);
  EXPECT_EQ(JcSetItem(context_, 256, kJcOpSet), 0u);
  EXPECT_EQ(Text(kUserCode), u"");
  JcPluginCounts c = Counts();
  EXPECT_EQ(c.gets + c.sets + c.opens, 0u);
}

TEST_F(JobControlTest, KindsThatCannotTravelThatWay) {
  InstallPlugin();
  ASSERT_EQ(JcDispatch(context_, kJcOpOpen, 0), 0u);
  // Kinds 256 to 258, the product, version and language, can be sent but not fetched.
  for (DWORD kind : {0u, 12u, 256u, 257u, 258u}) EXPECT_EQ(JcGetItem(context_, kind), kJcNotTransferable) << kind;
  // 255 and 259 are the neighbours of the sendable range 256 to 258.
  for (DWORD kind : {0u, 12u, 255u, 259u}) EXPECT_EQ(JcSetItem(context_, kind, kJcOpSet), kJcNotTransferable) << kind;
  EXPECT_EQ(Counts().gets, 0u);
}

TEST_F(JobControlTest, UnreadableKindsAndFailedTransfersChangeNothing) {
  InstallPlugin();
  PutText(1, u"4711");
  SetText(kUserCode, u"11");
  ASSERT_EQ(JcDispatch(context_, kJcOpOpen, 0), 0u);
  Fail("capability");
  // A kind the plug-in reports as unreadable is passed over with 0, whereas a failed fetch below
  // returns the plug-in's error. The item keeps "11" in both cases.
  EXPECT_EQ(JcGetItem(context_, 1), 0u);
  EXPECT_EQ(Text(kUserCode), u"11");
  // Lifted first, since an unreadable kind would end the call before the failing fetch is reached.
  Fail("capability", false);
  Fail("get");
  EXPECT_EQ(JcGetItem(context_, 1), DWORD(ERROR_GEN_FAILURE));
  EXPECT_EQ(Text(kUserCode), u"11");
  Fail("set");
  EXPECT_EQ(JcSetItem(context_, 1, kJcOpSet), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(JobControlTest, LongValuesAreCutToTheItemAndTerminated) {
  InstallPlugin();
  PutText(2, std::u16string(40, u'n'));  // qdmOwnerName holds 16 characters
  ASSERT_EQ(JcDispatch(context_, kJcOpOpen, 0), 0u);
  EXPECT_EQ(JcGetItem(context_, 2), 0u);
  EXPECT_EQ(Text(kOwnerName), std::u16string(16, u'n'));
  // A plug-in that fills the whole buffer leaves no terminator of its own.
  PutText(1, u"1");
  Fail("fill");
  EXPECT_EQ(JcGetItem(context_, 1), 0u);
  // Only the length is checked, as the filler's content does not matter.
  EXPECT_LE(Text(kUserCode).size(), 8u);
}

TEST_F(JobControlTest, ReadWithAConnectionRefusedStillUnloadsAndClearsTheFlags) {
  InstallPlugin();
  PutText(1, u"4711");
  Fail("open");
  RaiseStateFlags();
  EXPECT_EQ(JcReadFromPlugin(context_, kJcAllGroups), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Text(kUserCode), u"");
  ExpectStateFlagsCleared();
  ExpectReleased();
  // The interface was handed out before the connection was refused, so it has to be disposed of
  // even though nothing was opened.
  EXPECT_EQ(Counts().interfaces, 1u);
  EXPECT_EQ(JcWriteToPlugin(context_, kJcAllGroups), DWORD(ERROR_ACCESS_DENIED));
  // The value put in at the start is still kept: the refused write sent nothing.
  EXPECT_EQ(TakeText(1), u"4711");
  ExpectReleased();
}

TEST_F(JobControlTest, LoadFailuresLeaveTheRecordUnloaded) {
  // No library in the driver directory.
  RaiseStateFlags();
  EXPECT_EQ(JcReadFromPlugin(context_, kJcAllGroups), DWORD(ERROR_MOD_NOT_FOUND));
  // With no library the read ends before it reaches the flags; after a refused connection it does
  // clear them.
  EXPECT_EQ(ItemGetValue(context_, kUserCodeGet), 1u);  // returned at once
  EXPECT_EQ(JcDispatch(context_, kJcOpOpen, 0), DWORD(ERROR_MOD_NOT_FOUND));
  ExpectReleased();

  // No interface of the version asked for.
  InstallPlugin();
  Fail("interface");
  EXPECT_EQ(JcDispatch(context_, kJcOpOpenAndFetch, 0), kNoInterface);
  // The version asked for stays in the record although no interface was obtained.
  EXPECT_EQ(Record().version, 0x205);
  ExpectReleased();
  EXPECT_EQ(Counts().opens, 0u);
}

TEST_F(JobControlTest, LibraryWithoutTheDisposeEntryIsNotUsed) {
  // Static because a lambda turned into a plain function pointer cannot capture a local. It is set
  // to 0 again below in case the test runs more than once in a process.
  static DWORD asked = 0;
  asked = 0;
  static const plat::ModuleExport exports[] = {
      {"JCGetInterface", reinterpret_cast<FARPROC>(+[](DWORD, void **) -> DWORD { return ++asked, 0; })}};
  WString path = GetDriverDirFilePath(context_, kJcLibraryName);
  ASSERT_TRUE(plat::ModuleRegisterInProcess(path.c_str(), exports, 1));
  EXPECT_EQ(JcDispatch(context_, kJcOpOpen, 0), DWORD(ERROR_PROC_NOT_FOUND));
  // The missing dispose entry is noticed before any interface is requested, so none is obtained
  // that could not be given back.
  EXPECT_EQ(asked, 0u);
  ExpectReleased();
  plat::ModuleUnregisterInProcess(path.c_str());
}

TEST_F(JobControlTest, GetValueCopiesAtMostTheCallersBuffer) {
  InstallPlugin();
  PutText(6, std::u16string(100, u'7'));
  PutText(1, u"4711");
  char16_t buffer[100];
  // The marker character shows afterwards which positions were written.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(JobControlGetValue(printer_, 6, kJcFormatText, buffer), TRUE);
  // 100 characters are kept, but 64 and the terminator are delivered: 65 units of 2 bytes, indices
  // 0 to 64.
  EXPECT_EQ(std::u16string(buffer), std::u16string(64, u'7'));
  EXPECT_EQ(buffer[65], u'#');  // 130 bytes and not one more

  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(JobControlGetValue(printer_, 1, kJcFormatText, buffer), TRUE);
  EXPECT_EQ(std::u16string(buffer), u"4711");
  EXPECT_EQ(buffer[9], u'#');
  ExpectReleased();
  // Each of the two calls opened a connection of its own.
  EXPECT_EQ(Counts().opens, 2u);
  EXPECT_EQ(std::u16string(Counts().lastPrinter), u"P1");
}

TEST_F(JobControlTest, GetValueAnswersZeroWithoutAValue) {
  char16_t buffer[65] = {};
  EXPECT_EQ(JobControlGetValue(printer_, 1, kJcFormatText, buffer), FALSE);  // no library
  InstallPlugin();
  EXPECT_EQ(JobControlGetValue(printer_, 1, kJcFormatText, buffer), FALSE);  // nothing kept
  PutText(1, u"4711");
  Fail("get");
  EXPECT_EQ(JobControlGetValue(printer_, 1, kJcFormatText, buffer), FALSE);  // the fetch failed
  // Lifted so that the next call can fail only at the connection.
  Fail("get", false);
  Fail("open");
  EXPECT_EQ(JobControlGetValue(printer_, 1, kJcFormatText, buffer), FALSE);
  EXPECT_EQ(JobControlGetValue(nullptr, 1, kJcFormatText, buffer), FALSE);
  ExpectReleased();
}

TEST_F(JobControlTest, OtherOperationsDoNothing) {
  InstallPlugin();
  RaiseStateFlags();
  // An unknown operation answers 0 and leaves the flags raised, even with a full mask.
  EXPECT_EQ(JcDispatch(context_, 0x12345, kJcAllGroups), 0u);
  EXPECT_EQ(ItemGetValue(context_, kUserCodeGet), 1u);
  EXPECT_EQ(JcDispatch(context_, kJcOpResetFlags, 0), 0u);
  ExpectStateFlagsCleared();
  // Clearing the flags works on the items alone, without asking the plug-in for an interface.
  EXPECT_EQ(Counts().interfaces, 0u);
}

}  // namespace
