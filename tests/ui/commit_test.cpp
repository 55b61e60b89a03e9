// Writing the settings back: by the document-properties mode, with the
// collate settlement and the job-control values emptied, and the apply of a
// sheet with its host callback.
#include <gtest/gtest.h>

#include <vector>

#include "export_fixture.h"
#include "setup/jc_plugin.h"
#include "settings/devmode_items.h"
#include "storage/printer_data.h"
#include "settings/paper_setters.h"
#include "settings/state_flags.h"
#include "ui/framework/commit_on_apply.h"
#include "ui/framework/sheet_state.h"

namespace vorntest {
namespace {

struct HostCall {
  HANDLE handle;
  UINT function;
  LONG_PTR a, b;
};
// The callback gets no pointer of the test's own, so its calls are collected in a global, emptied
// in SetUp and before each apply case.
std::vector<HostCall> gHostCalls;

LONG_PTR Host(HANDLE handle, UINT function, LONG_PTR a, LONG_PTR b) {
  gHostCalls.push_back({handle, function, a, b});
  return 1;
}

// Opens a context and works on its sheet state: a test fills in flags, buffers or a callback,
// calls the commit code, and looks at the outgoing devmode, the items and the printer's data.
class CommitTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    gHostCalls.clear();
    context_ = Open();
    ASSERT_NE(context_, nullptr);
    sheet_ = UiSheet(context_);
    ASSERT_NE(sheet_, nullptr);
  }
  // The buffers of the test body are gone by now and the sheet may still point to them, so it is
  // emptied before the context is released.
  void TearDown() override {
    *sheet_ = UiSheetState{};
    ContextRelease(context_);
    ExportTest::TearDown();
  }
  DriverContext *context_ = nullptr;
  UiSheetState *sheet_ = nullptr;
};

TEST_F(CommitTest, WriteBackByMode) {
  struct Case {
    DWORD flags;
    DWORD kind;
    bool written;
    bool exported;
  } cases[] = {
      {0, 0, false, false},
      {DOCPROP_PROMPT, 0, false, false},
      {DOCPROP_UPDATE, 0, true, false},
      {DOCPROP_COPY, 0, true, true},
      {DOCPROP_UPDATE, UI_KIND_DOCPROPS, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags * 100 + (c.kind ? 1 : 0));
    // The 0xAB fill shows what was written: an untouched dmSize reads 0xABAB, not 220, and the 16
    // extra bytes catch an overrun.
    std::vector<BYTE> out(DmTotalSize() + 16, 0xAB);
    context_->settings[285] = 9;  // a request left in the settings
    context_->settings[286] = 1;
    context_->work->kind = c.kind;
    *sheet_ = UiSheetState{};
    sheet_->docPropFlags = c.flags;
    sheet_->devmodeOut = Dm(out);
    // Set anew in each round, because a row that writes back empties it.
    ItemSetString(context_, ItemFindDescriptor(context_, 203), u"4711");
    EXPECT_EQ(DocumentWriteBack(context_), 1);
    EXPECT_EQ(Dm(out)->dmSize == 220, c.written);
    EXPECT_EQ(out[DmTotalSize()], 0xAB);  // nothing beyond the devmode
    if (c.written) {
      // Copy clears the request byte in the outgoing devmode; update passes the 9 on as it stood.
      EXPECT_EQ(out[285], c.exported ? 0 : 9);
    }
    // The job-control values are emptied whenever the settings go back.
    char16_t code[16] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, 203), code, 16);
    // The mask 3 covers update (1) and copy (2) but not prompt (4), which leaves the code in
    // place.
    EXPECT_EQ(std::u16string(code), c.flags & 3 ? u"" : u"4711");
  }
}

TEST_F(CommitTest, JobControlValuesAreEmptiedBeforeTheDevmodeLeaves) {
  ItemSetString(context_, ItemFindDescriptor(context_, 207), u"1234");
  std::vector<BYTE> out(DmTotalSize(), 0);
  sheet_->docPropFlags = DOCPROP_COPY;
  sheet_->devmodeOut = Dm(out);
  DocumentWriteBack(context_);
  // ItemGetString reads through a context, so the devmode that left is laid over the settings to
  // look at its item, and the saved settings are put back afterwards.
  std::vector<BYTE> saved(context_->settings, context_->settings + DmTotalSize());
  std::memcpy(context_->settings, out.data(), DmTotalSize());
  WCHAR text[8] = {};
  ItemGetString(context_, ItemFindDescriptor(context_, 207), text, 8);
  EXPECT_EQ(text[0], 0);
  std::memcpy(context_->settings, saved.data(), DmTotalSize());
}

TEST_F(CommitTest, CollateSettlement) {
  struct Case {
    const char *what;
    bool inCarriesCollate;
    DWORD callSrc;
    SHORT inCollate;
    SHORT expected;
  } cases[] = {
      {"application keeps its own", true, 0, 1, 1},
      {"printing preferences take the sort", true, 1, 1, 0},
      {"no collate in the input", false, 0, 1, 0},
  };
  // The sort is off while the input asks for collate, so the two disagree: a result of 1 means the
  // input's dmCollate won, 0 that the sort did.
  ItemSetValue(context_, dmi::FuncSelectSort, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = DefaultDevmode();
    Dm(in)->dmCollate = c.inCollate;
    // Sets or clears the field bit alone; dmCollate is 1 in all three rows, so the last shows that
    // a value without its bit does not count.
    Dm(in)->dmFields = c.inCarriesCollate ? (Dm(in)->dmFields | DM_COLLATE) : (Dm(in)->dmFields & ~DM_COLLATE);
    reinterpret_cast<DEVMODEW *>(context_->settings)->dmCollate = c.inCollate;
    DmSetCallSrc(context_, c.callSrc);
    std::vector<BYTE> out(DmTotalSize(), 0);
    *sheet_ = UiSheetState{};
    sheet_->docPropFlags = DOCPROP_COPY;
    sheet_->devmodeIn = Dm(in);
    sheet_->devmodeOut = Dm(out);
    DocumentWriteBack(context_);
    // Where collate is not available the row's expectation gives way: the value and its field bit
    // must both be cleared.
    if (CollateIsAvailable(context_)) {
      EXPECT_EQ(Dm(out)->dmCollate, c.expected);
    } else {
      EXPECT_EQ(Dm(out)->dmCollate, 0);
      EXPECT_FALSE(Dm(out)->dmFields & DM_COLLATE);
    }
  }
}

// A document sheet tells the host when the copy flag is set and stays silent on prompt alone; a
// device sheet tells it without any flag.
TEST_F(CommitTest, ApplyTellsTheHostByKind) {
  struct Case {
    DWORD kind, flags;
    size_t hostCalls;
    bool published;
  } cases[] = {
      {SHEET_KIND_DOCUMENT, DOCPROP_PROMPT, 0, false},
      {SHEET_KIND_DOCUMENT, DOCPROP_PROMPT | DOCPROP_COPY, 1, false},
      {SHEET_KIND_DEVICE, 0, 1, true},
  };
  JcPlugin plugin;
  plugin.Install();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.flags);
    gHostCalls.clear();
    plugin.Reset();
    // The plugin and the items start out different: it holds a user code the item lacks and an
    // owner other than the item's, so the direction of each transfer shows.
    plugin.PutText(1, u"4711");
    plugin.PutText(2, u"old");
    ItemSetString(context_, ItemFindDescriptor(context_, 203), u"");
    ItemSetString(context_, ItemFindDescriptor(context_, 204), u"Owner");
    ItemSetString(context_, ItemFindDescriptor(context_, 1143), u"");
    // A device setting the printer holds comes back into the items.
    const BYTE use = 1;
    SetPrinterDataW(printer_, const_cast<LPWSTR>(u"UserCodeUse"), REG_BINARY, const_cast<BYTE *>(&use), 1);
    // The printer says 1 and the item 0, so the 1 found after a device apply must have come from
    // the printer.
    ItemSetValue(context_, 10002, 0);
    std::vector<BYTE> out(DmTotalSize(), 0);
    *sheet_ = UiSheetState{};
    sheet_->sheetKind = c.kind;
    sheet_->docPropFlags = c.flags;
    sheet_->devmodeOut = Dm(out);
    sheet_->comPropSheetProc = Host;
    // An arbitrary mark that is just compared: the callback must receive it unchanged.
    sheet_->comPropSheetHandle = reinterpret_cast<HANDLE>(0x55);
    context_->settings[1225] = 1;  // qdmPresentUIMode
    EXPECT_EQ(CommitOnApply(context_), 1);
    EXPECT_EQ(sheet_->sheetApplied, 1u);
    EXPECT_EQ(context_->settings[1225], 1);
    // ASSERT, since the checks that follow index the first call and must not run on an empty list.
    ASSERT_EQ(gHostCalls.size(), c.hostCalls);
    if (c.hostCalls) {
      EXPECT_EQ(gHostCalls[0].handle, reinterpret_cast<HANDLE>(0x55));
      EXPECT_EQ(gHostCalls[0].function, COMPROPSHEET_SET_RESULT);
      EXPECT_EQ(gHostCalls[0].b, 1);
    }
    if (c.kind == SHEET_KIND_DEVICE) {
      // The preset list was refreshed, and is marked so.
      DWORD refreshed = 0;
      EXPECT_TRUE(PrnDataGet(printer_, &refreshed, 4, u"PresetRefresh"));
      EXPECT_EQ(refreshed, 1u);
      EXPECT_EQ(ItemGetValue(context_, 10002), 1u);
      EXPECT_EQ(plugin.TakeText(11), u"");  // the emptied network key went out
      EXPECT_EQ(plugin.TakeText(2), u"old");  // the document's values stay
    } else {
      // One session: the owner out, the user code in.
      EXPECT_EQ(plugin.TakeText(2), u"Owner");
      char16_t code[16] = {};
      ItemGetString(context_, ItemFindDescriptor(context_, 203), code, 16);
      EXPECT_EQ(std::u16string(code), u"4711");
    }
    EXPECT_GE(plugin.Counts().opens, 1u);
    // Equal counts mean that no session with the plugin was left open.
    EXPECT_EQ(plugin.Counts().opens, plugin.Counts().closes);
  }
}

// The device sheet's settings reach the printer before the commit reads
// them back: a lock chosen in the sheet is there afterwards, in the items
// and in the printer's data.
TEST_F(CommitTest, TheDeviceSheetsSettingsAreStoredBeforeTheyAreReadBack) {
  ItemSetValue(context_, 10419, 1);  // qdmLock000InfoBitTray
  *sheet_ = UiSheetState{};
  sheet_->sheetKind = SHEET_KIND_DEVICE;
  EXPECT_EQ(CommitOnApply(context_), 1);
  EXPECT_EQ(ItemGetValue(context_, 10419), 1u);
  // Starts at 0, so the bit 0x2 tested below can come from nowhere but the stored value.
  BYTE bits = 0;
  EXPECT_TRUE(PrnDataGet(printer_, &bits, 1, u"qdmLock000InfoBit"));
  EXPECT_EQ(bits & 0x2, 0x2);
}

TEST_F(CommitTest, DeviceCredentialsWithoutANetworkKeyAreEmptied) {
  ItemSetValue(context_, 10354, 0);  // authentication off: no credential counts
  ItemSetString(context_, ItemFindDescriptor(context_, 1143), u"key");
  DeviceCredentialStep(context_);
  // Starts with an x, so the zero checked below has to be written by ItemGetString.
  WCHAR text[8] = {u'x'};
  ItemGetString(context_, ItemFindDescriptor(context_, 1143), text, 8);
  EXPECT_EQ(text[0], 0);
  // The first step emptied the key, so it is set again for the case that keeps it.
  ItemSetString(context_, ItemFindDescriptor(context_, 1143), u"key");
  ItemSetValue(context_, 10354, 1);  // authentication in secure mode: the key counts
  ItemSetValue(context_, 10355, 1);
  DeviceCredentialStep(context_);
  ItemGetString(context_, ItemFindDescriptor(context_, 1143), text, 8);
  EXPECT_EQ(std::u16string(text), u"key");
}

}  // namespace
}  // namespace vorntest
