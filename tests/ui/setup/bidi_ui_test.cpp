// The device query as the printer interface runs it, against the scripted
// bidirectional library: when a sheet asks the printer, the kind-15 fetch,
// the version refresh and the one-time copy of the device's default trays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bidi_fixture.h"
#include "data/item_descriptor.h"
#include "plat/dialog.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "plat/window.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/bidi_switches.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_variants.h"
#include "ui/setup/bidi_ui.h"

namespace {

using vorntest::BidiTest;

// A bidi library that answers the probe and, at the query's open, notes
// whether the please-wait window (captioned with the printer's name) is up.
struct WindowWatch {
  // Counts the opens since the last reset. The first is the probe and the second is the query, so
  // the count tells Open which one it is answering.
  static int opens;
  static bool windowSeen;
  // The probe gets a made-up handle of 1, which the other stubs ignore. The query's open is
  // refused once the window has been looked for, so no request follows and BidiRefresh answers 0
  // in the test that uses this library.
  static BOOL Open(LPCWSTR printer, HANDLE *device, DWORD *supported) {
    *device = nullptr;
    *supported = 1;
    if (++opens == 1) {
      *device = reinterpret_cast<HANDLE>(1);
      return TRUE;
    }
    // A null class name makes FindWindow match on the caption alone, whatever the window's class.
    windowSeen = FindWindowW(nullptr, printer) != nullptr;
    return FALSE;
  }
  static void Close(HANDLE) {}
  // The library's init export: it receives the table to fill. The entries after open and close
  // only report failure, as -1 from getData and FALSE from the others, so a query that got past
  // the refused open would still have no data.
  static BOOL Init(void *memory) {
    auto *table = static_cast<BidiApiTable *>(memory);
    table->open = Open;
    table->close = Close;
    table->request = [](HANDLE, void **, DWORD, DWORD *) -> BOOL { return FALSE; };
    table->propertyRequest = [](HANDLE, void **, WORD, DWORD) -> BOOL { return FALSE; };
    table->modelName = [](HANDLE, DWORD, LPWSTR, DWORD) -> BOOL { return FALSE; };
    table->getData = [](void *, DWORD, void *, DWORD, DWORD *) -> LONG { return -1; };
    table->getProperty = [](void *, DWORD, DWORD, void *, DWORD, DWORD *) -> BOOL { return FALSE; };
    return TRUE;
  }
};
int WindowWatch::opens = 0;
bool WindowWatch::windowSeen = false;

constexpr WORD kMemoryType = 10013, kSystemVersion = 10271, kEmulationVersion = 10272, kOther = 10274,
               kCoverDefTray = 10276, kMpDefTray = 10277, kChapterDefTray1 = 10278, kReverseDefTray = 10288;
// The trays that receive the device's defaults. One cover default feeds both the front and the
// back cover tray, while the multi-purpose, reverse and chapter trays have one each.
constexpr WORD kCoverTray = 125, kBackCoverTray = 127, kMpTray = 123, kReverseTray = 408, kChapterTray = 1023;

// The scripted device's answer, one keyword with its values per line. Tests that need another
// device replace the whole script, so a keyword left out there is one the device does not answer.
constexpr char kDevice[] =
    "model QL 7340\ntray 3 23 1 1\nmemorytype 1\nsystem SYS 1.02\nemulation EMU 3.1\nother OTHER\n";

// Runs the interface's query functions against the scripted device. A test chooses what the INI
// files, the printer data and the device say, makes one call, then checks the items, the stores
// and the library's counters. Those counters run on through a test, so table loops compare them
// with a reading taken just before the call.
class BidiUiTest : public BidiTest {
 protected:
  void SetUp() override {
    BidiTest::SetUp();
    Device(kDevice);
  }
  // Reads the item's bytes in place as single-byte text, so it depends on a terminator being
  // there.
  std::string Text(WORD id) {
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, id);
    return std::string(reinterpret_cast<const char *>(ItemCurrentAddress(context_, d)));
  }
  // Clears the whole item first, so a shorter text leaves nothing of a longer one behind it and
  // ends in a zero. The length is not checked: the text must be shorter than the item.
  void SetText(WORD id, const char *text) {
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, id);
    BYTE *bytes = ItemCurrentAddress(context_, d);
    std::memset(bytes, 0, ItemSize(*d));
    std::memcpy(bytes, text, std::strlen(text));
  }
  std::u16string CopyPath() {
    WCHAR path[260] = {};
    JoinSettingsDirPath(path, 260, BIDI_INI_NAME, context_);
    return path;
  }
  // A context of a user who cannot write the printer's data.
  DriverContext *UserContext() {
    // The rights are dropped before the printer is opened, so that the handle and the context made
    // on it are the restricted user's. The handle goes to user_ and is closed in TearDown, which
    // leaves room for one such context per test.
    BecomeUser();
    WString name = u"P1";
    EXPECT_TRUE(OpenPrinterW(name.data(), &user_, nullptr));
    return MakeContext(user_);
  }
  void TearDown() override {
    // Closed before the base fixture tears down the printer behind it.
    if (user_) ClosePrinter(user_);
    BidiTest::TearDown();
  }
  HANDLE user_ = nullptr;
  // Writes to the copy under the printer's name. A null value stands for an absent key, which the
  // tables use to clear what an earlier row wrote.
  void CopyKey(LPCWSTR key, LPCWSTR value) {
    IniWriteString(GetPrinterNameCached(context_), key, value, CopyPath().c_str());
  }
};

// The open-time decision: the copy in KT00C171.ini speaks first, then the
// printer data's answer; anything else asks the device.
TEST_F(BidiUiTest, OpenTimeDecisionByStoreAndSwitch) {
  struct Case {
    const char *name;
    LPCWSTR support;   // bIsBIDISupportForVORN
    LPCWSTR iniFlag;   // BidiFlag of the copy (null: absent)
    DWORD dataFlag;    // printer data BidiFlag (~0: absent)
    DWORD serverMode;  // QMD_qdmServerClientMode
    bool asks;
    int result;
  };
  // A 0 in the copy is an answer too: with 1 in the printer data the device is still asked. The
  // last row holds the same two values on a server queue, where the copy is skipped and the
  // printer data's 1 saves the query.
  const Case cases[] = {
      {"bidi not supported", u"0", nullptr, ~0u, 0, false, 1},
      {"copy says answered", u"1", u"1", ~0u, 0, false, 1},
      {"copy says not answered", u"1", u"0", 1, 0, true, 1},
      {"printer data answered", u"1", nullptr, 1, 0, false, 1},
      {"nothing stored", u"1", nullptr, ~0u, 0, true, 1},
      {"server queue ignores the copy", u"1", u"1", ~0u, 1, true, 1},
      {"server queue with printer data", u"1", u"0", 1, 1, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The switch and both stores are set again in each row, because a query that succeeds stores
    // its own BidiFlag.
    SetSupportKey(c.support);
    CopyKey(u"BidiFlag", c.iniFlag);
    if (c.dataFlag == ~0u) DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"));
    else SetPrinterDataDword(u"BidiFlag", c.dataFlag);
    DmSetServerClientMode(context_, c.serverMode);
    const DWORD before = Counts().requests;
    EXPECT_EQ(BidiRefreshOnOpen(context_, nullptr), c.result);
    // Compares only whether requests were sent; the number belonging to a full query is checked in
    // the gates test.
    EXPECT_EQ(Counts().requests != before, c.asks);
    ExpectReleased();
  }
}

// With BidiFlag stored as 1, the function byte is taken from BidiFunc, and a bind count of 0 shows
// that the library was not even loaded.
TEST_F(BidiUiTest, TheStoredAnswerTakesTheFunctionByteFromPrinterData) {
  SetPrinterDataDword(u"BidiFlag", 1);
  const BYTE func = 9;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFunc"), REG_BINARY, const_cast<BYTE *>(&func), 1),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(BidiRefreshOnOpen(context_, nullptr), 1);
  EXPECT_EQ(DmGetBidiFunc(context_), 9u);
  EXPECT_EQ(Counts().binds, 0u);
}

// The query never loads the library for a model without a [Models] entry,
// sends no request when a listed model does not match, and takes a request
// refused with "already set" as answered.
TEST_F(BidiUiTest, QueryGatesAndTheLibraryReleasedOnEveryPath) {
  struct Case {
    const char *name;
    const char *fail;
    bool noModelsEntry;
    LPCWSTR list;
    LPCWSTR perModel;  // bIsBIDISupportForVORNModel
    DWORD binds, requests;
    int result;
  };
  // The two counters show where a query stopped: 0 binds before the library was loaded, 1 bind and
  // 0 requests at the open or the model check, 1 request when the first one was refused. A full
  // answer takes 2. The per-model switch matters only when a model list exists: at 0 it blocks the
  // listed QL 7340 but not the row without a list.
  const Case cases[] = {
      {"full answer", nullptr, false, nullptr, u"1", 1, 2, 1},
      {"no [Models] entry", nullptr, true, nullptr, u"1", 0, 0, 0},
      {"listed model differs", nullptr, false, u"Other", u"1", 1, 0, 0},
      {"list without the per-model switch", nullptr, false, u"QL 7340", u"0", 1, 0, 0},
      {"no list, per-model switch off", nullptr, false, nullptr, u"0", 1, 2, 1},
      {"already set", "request102", false, nullptr, u"1", 1, 2, 1},
      {"request refused", "request", false, nullptr, u"1", 1, 1, 0},
      {"open refused", "open", false, nullptr, u"1", 1, 0, 0},
      {"no model name", "model", false, nullptr, u"1", 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Written in each row, so the entry removed for the second row is back for the third.
    IniWriteString(u"Models", vorntest::kTestDriverName, c.noModelsEntry ? nullptr : u"QL 7340",
                   GetCommonIniPath(context_));
    SetModelsList(c.list, nullptr);
    IniWriteString(GetLanguageCodeCached(context_), u"bIsBIDISupportForVORNModel", c.perModel,
                   GetDriverIniPath(context_));
    if (c.fail) Fail(c.fail);
    const BidiDeviceCounts before = Counts();
    EXPECT_EQ(BidiQueryPrinter(0, context_), c.result);
    EXPECT_EQ(Counts().binds - before.binds, c.binds);
    EXPECT_EQ(Counts().requests - before.requests, c.requests);
    ExpectReleased();
    // A scripted failure stays on until it is switched off, so it must not reach the next row.
    if (c.fail) Fail(c.fail, false);
  }
}

// Kind 15: the memory type, then the two texts, sizes first.
TEST_F(BidiUiTest, KindFifteenSubKinds) {
  // Longer than the item can hold; the table expects its first 15 characters.
  const std::string longText(40, 'E');
  struct Case {
    const char *name;
    std::string device;
    const char *fail;
    ULONG_PTR memoryType;
    std::string emulation, other;
  };
  // Memory type 1 is stored as 1, 2 as 0 and 7 as 1. A device without one answers size 0, which
  // also stores 1 but ends the step, so both texts keep their values. A failed sub-kind costs only
  // its own item: with the second failing, the third still arrives. A refused property request
  // changes nothing.
  const Case cases[] = {
      {"size 0 ends the step", "model QL 7340\nemulation EMU\nother OTHER\n", nullptr, 1, "keep", "keep"},
      {"value 1", "model QL 7340\nmemorytype 1\nemulation EMU\nother OTHER\n", nullptr, 1, "EMU", "OTHER"},
      {"value 2", "model QL 7340\nmemorytype 2\nemulation EMU\n", nullptr, 0, "EMU", "keep"},
      {"other value", "model QL 7340\nmemorytype 7\n", nullptr, 1, "keep", "keep"},
      {"answer longer than the item", "model QL 7340\nmemorytype 1\nemulation " + longText + "\n", nullptr, 1,
       longText.substr(0, 15), "keep"},
      {"size query denied with a size", "model QL 7340\nmemorytype 1\nemulation EMU\n", "deny2", 1, "EMU", "keep"},
      {"failed sub-kind keeps its item", "model QL 7340\nmemorytype 1\nemulation EMU\nother OTHER\n", "property2", 1,
       "keep", "OTHER"},
      {"property request refused", "model QL 7340\nmemorytype 2\nemulation EMU\n", "property", 5, "keep", "keep"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Device(c.device);
    // No answer maps to 5, so finding it afterwards means the item was not written.
    ItemSetValue(context_, kMemoryType, 5);
    SetText(kEmulationVersion, "keep");
    SetText(kOther, "keep");
    if (c.fail) Fail(c.fail);
    // The query answers 1 in each row: a failure in this step does not make the whole query fail.
    EXPECT_EQ(BidiQueryPrinter(0, context_), 1);
    EXPECT_EQ(ItemGetValue(context_, kMemoryType), c.memoryType);
    EXPECT_EQ(Text(kEmulationVersion), c.emulation);
    EXPECT_EQ(Text(kOther), c.other);
    if (c.fail) Fail(c.fail, false);
  }
}

TEST_F(BidiUiTest, VersionsAreRefreshedOrCleared) {
  struct Case {
    const char *name;
    LPCWSTR support;
    const char *fail;
    int result;
    std::string system, emulation;
  };
  // Unsupported and unreachable differ. Without support the old texts stay and the call answers 1;
  // when the device is supported but cannot be asked, both texts are emptied and it answers 0, so
  // no stale version is shown.
  const Case cases[] = {
      {"answered", u"1", nullptr, 1, "SYS 1.02", "EMU 3.1"},
      {"not supported", u"0", nullptr, 1, "old", "old"},
      {"request refused", u"1", "request", 0, "", ""},
      {"device not opened", u"1", "open", 0, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetSupportKey(c.support);
    SetText(kSystemVersion, "old");
    SetText(kEmulationVersion, "old");
    if (c.fail) Fail(c.fail);
    EXPECT_EQ(BidiRefreshVersions(context_, nullptr), c.result);
    EXPECT_EQ(Text(kSystemVersion), c.system);
    EXPECT_EQ(Text(kEmulationVersion), c.emulation);
    ExpectReleased();
    if (c.fail) Fail(c.fail, false);
  }
}

TEST_F(BidiUiTest, SilentRefreshAsksTheWholeAnswerWithoutAWindow) {
  // The variants are removed by hand at the end. The checks in between are EXPECTs, which carry on
  // after a failure, so the removal is reached.
  UiVariantsInstall();
  EXPECT_EQ(BidiRefreshSilent(context_), 1);
  EXPECT_EQ(Text(kEmulationVersion), "EMU 3.1");
  // The query has stored its own answer, which is what lets the next open skip the device.
  EXPECT_EQ(PrinterDataDword(u"BidiFlag"), 1u);
  // A sheet's refresh runs the same query with its please-wait window.
  EXPECT_EQ(BidiRefresh(context_, nullptr, BIDI_REFRESH_UI), 1);
  UiVariantsRemove();
  ExpectReleased();
}

// The switch lives in the copy for a printer that is not a server's and
// whose section holds it, else in printer data; a user who cannot write
// printer data always reads it on.
TEST_F(BidiUiTest, ExFlagStoresAndTheWritabilityRule) {
  struct Case {
    const char *name;
    LPCWSTR iniValue;
    DWORD dataValue;  // ~0: absent
    DWORD serverMode;
    bool user;
    int on;
    bool setWritesCopy;
  };
  // The copy wins even when it says off and the printer data says on, but not on a server queue.
  // Switching on writes only to the store that was read: a copy without the key does not gain one,
  // and printer data beside a valid copy keeps its value.
  const Case cases[] = {
      {"printer data off", nullptr, 0, 0, false, 0, false},
      {"printer data on", nullptr, 1, 0, false, 1, false},
      {"copy off over printer data on", u"0", 1, 0, false, 0, true},
      {"copy on", u"1", 0, 0, false, 1, true},
      {"server queue reads printer data", u"1", 0, 1, false, 0, false},
      {"printer data missing", nullptr, ~0u, 0, false, 0, false},
      {"user without rights", nullptr, 0, 0, true, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetPrinterDataDword(u"BidiFlag", 1);
    CopyKey(u"BidiExFlag", c.iniValue);
    if (c.dataValue == ~0u) DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag"));
    else SetPrinterDataDword(u"BidiExFlag", c.dataValue);
    DmSetServerClientMode(context_, c.serverMode);
    if (c.user) {
      // BecomeUser is not undone inside the loop, so this row has to stay last. It skips the
      // switching-on part, which needs the right to write printer data.
      DriverContext *user = UserContext();
      ASSERT_NE(user, nullptr);
      EXPECT_EQ(BidiExFlagIsOn(user), c.on);
      continue;
    }
    EXPECT_EQ(BidiExFlagIsOn(context_), c.on);
    {
      BidiSetExFlagOn(context_);
      EXPECT_EQ(BidiExFlagIsOn(context_), 1);
      EXPECT_EQ(PrinterDataDword(u"BidiExFlag"), c.setWritesCopy ? c.dataValue : 1u);
      // The default 7 marks a missing key. The copy must read 1 if the call wrote it, else the
      // digit the row put there, else 7.
      EXPECT_EQ(IniGetInt(GetPrinterNameCached(context_), u"BidiExFlag", 7, CopyPath().c_str()),
                c.setWritesCopy ? 1u : c.iniValue ? UINT(c.iniValue[0] - u'0') : 7u);
    }
  }
}

TEST_F(BidiUiTest, TrayDefaultsAreAppliedOnceAndKeptAtTheSecondOpen) {
  // A stored answer with the applied switch off is the state in which the defaults are copied.
  SetPrinterDataDword(u"BidiFlag", 1);
  SetPrinterDataDword(u"BidiExFlag", 0);
  // Picks a default that differs from the chapter tray's present value, 3 when that is 2 and
  // otherwise 2, so that the copy shows as a change.
  const WORD chapterDefault = WORD(ItemGetValue(context_, kChapterTray)) == 2 ? 3 : 2;
  ItemSetValue(context_, kCoverDefTray, 2);
  ItemSetValue(context_, kMpDefTray, 3);
  ItemSetValue(context_, kReverseDefTray, 4);
  ItemSetValue(context_, kChapterDefTray1, chapterDefault);
  // Reads the defaults back after setting them, so the checks compare with what the items really
  // hold, not with the numbers passed in.
  const ULONG_PTR cover = ItemGetValue(context_, kCoverDefTray), mp = ItemGetValue(context_, kMpDefTray),
                  reverse = ItemGetValue(context_, kReverseDefTray), chapter = ItemGetValue(context_, kChapterDefTray1);
  BidiApplyTrayDefaults(context_);
  EXPECT_EQ(ItemGetValue(context_, kCoverTray), cover);
  EXPECT_EQ(ItemGetValue(context_, kBackCoverTray), cover);
  EXPECT_EQ(ItemGetValue(context_, kMpTray), mp);
  EXPECT_EQ(ItemGetValue(context_, kReverseTray), reverse);
  EXPECT_EQ(ItemGetValue(context_, kChapterTray), chapter);
  const std::u16string key = ItemGetKeyName(context_, kChapterTray);
  // The chapter tray also goes to the driver's INI under the item's own key name. The default of
  // 999 keeps a missing key from passing for the tray's number.
  EXPECT_EQ(IniGetInt(GetIniSectionName(context_), key.c_str(), 999, GetDriverIniPath(context_)), UINT(chapter));

  // The sheet's OK marks them applied; the user's choices then stay.
  BidiSetExFlagOn(context_);
  ItemSetValue(context_, kCoverTray, 0);
  ItemSetValue(context_, kChapterTray, 0);
  BidiApplyTrayDefaults(context_);
  EXPECT_EQ(ItemGetValue(context_, kCoverTray), 0u);
  EXPECT_EQ(ItemGetValue(context_, kChapterTray), 0u);
}

// For such a user the switch reads as on, although the printer data says 0, so the defaults count
// as applied already. Without that rule they would come back at each open, since this user could
// not store the mark.
TEST_F(BidiUiTest, AUserWhoCannotWritePrinterDataNeverGetsTheDefaults) {
  SetPrinterDataDword(u"BidiFlag", 1);
  SetPrinterDataDword(u"BidiExFlag", 0);
  DriverContext *user = UserContext();
  ASSERT_NE(user, nullptr);
  ItemSetValue(user, kCoverDefTray, 2);
  const ULONG_PTR before = ItemGetValue(user, kCoverTray);
  // If the tray already held its default, the final check would pass even after a copy, so the
  // test stops here in that case.
  ASSERT_NE(before, ItemGetValue(user, kCoverDefTray));
  BidiApplyTrayDefaults(user);
  EXPECT_EQ(ItemGetValue(user, kCoverTray), before);
}

TEST_F(BidiUiTest, HookEventsCarryTheirRecords) {
  // No module answers event 65: no fresh query is forced.
  EXPECT_EQ(HookBidiForceQuery(context_), 0);
  // The print-type module answers event 17 with a sheet's refresh.
  EXPECT_EQ(HookBidiRefresh(context_, nullptr), 1);
  // Two requests are one full query. The total covers both calls, so it also shows that the first
  // one sent nothing.
  EXPECT_EQ(Counts().requests, 2u);
  ExpectReleased();
}

TEST_F(BidiUiTest, TheWaitWindowAndTheWarningSayTheirStrings) {
  HWND wait = BidiWaitDialogOpen(context_, nullptr);
  ASSERT_NE(wait, nullptr);
  char16_t text[256] = {};
  GetDlgItemTextW(wait, 5005, text, 256);
  EXPECT_EQ(std::u16string(text), u"Getting the printer's configuration. Please wait...");
  BidiWaitDialogClose(nullptr, wait);
  EXPECT_FALSE(IsWindow(wait));
  // Empties the message log, so the count of one below is this warning alone.
  plat::ui::DialogLogsReset();
  BidiShowQueryMessage(context_, nullptr);
  ASSERT_EQ(plat::ui::MessageBoxLog().size(), 1u);
  // With position 0, rfind can match only at the start, so this checks how the message begins and
  // leaves the rest of its text open.
  EXPECT_EQ(plat::ui::MessageBoxLog()[0].text.rfind(u"The printer's configuration could not be read.", 0), 0u);
  EXPECT_EQ(plat::ui::MessageBoxLog()[0].caption, u"P1");
}

// A sheet's refresh shows the please-wait window around the query through
// the interface's variant; the silent refresh and the settings library's
// own query show none.
TEST_F(BidiUiTest, ThePleaseWaitWindowIsUpDuringASheetsQueryOnly) {
  const std::u16string library = GetDriverDirFilePath(context_, BIDI_LIBRARY);
  const plat::ModuleExport exports[] = {{BIDI_INIT_EXPORT, reinterpret_cast<FARPROC>(WindowWatch::Init)}};
  // Registers the stub under the full path the driver builds for its bidi library, so that loading
  // that path reaches WindowWatch instead of the scripted device.
  ASSERT_TRUE(plat::ModuleRegisterInProcess(library.c_str(), exports, 1));
  struct Case {
    const char *name;
    bool uiVariants;
    DWORD flags;
    bool window;
  };
  // The window takes both the interface's variants and the UI flag. The last row passes the flag
  // without the variants and relies on the removal at the end of the row before.
  const Case cases[] = {
      {"a sheet's refresh", true, BIDI_REFRESH_UI, true},
      {"the silent refresh", true, BIDI_REFRESH_SILENT, false},
      {"the settings library's query", false, BIDI_REFRESH_UI, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.uiVariants) UiVariantsInstall();
    WindowWatch::opens = 0;
    WindowWatch::windowSeen = false;
    EXPECT_EQ(BidiRefresh(context_, nullptr, c.flags), 0);
    // Two opens prove that the query's open was reached; otherwise windowSeen would still be false
    // and the rows without a window would pass without having looked.
    EXPECT_EQ(WindowWatch::opens, 2);
    EXPECT_EQ(WindowWatch::windowSeen, c.window);
    // The query failed in each row, and the window has to be closed on that path too.
    EXPECT_EQ(FindWindowW(nullptr, GetPrinterNameCached(context_)), nullptr);
    UiVariantsRemove();
  }
  // Takes the stub off the library's path again, so that later tests in this process do not load
  // it.
  plat::ModuleUnregisterInProcess(library.c_str());
}

}  // namespace
